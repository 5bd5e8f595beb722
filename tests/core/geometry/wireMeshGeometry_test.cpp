/*
 * Follows a wire mesh sheet from its subtype to its triangles. The subtype, with an optional cell
 * size, gives a tile size; sheet size and tile size give the texture repeats; sheet size and slant
 * cuts give an outline, which is built into a flat fan. The sheet lies in the x-z plane and faces
 * +y, so its y size has no effect on the expected repeats.
 */
#include "core/geometry/wireMeshGeometry.h"

#include <gtest/gtest.h>

#include <string>

namespace tevro {
namespace {

TEST(WireMeshGeometry, KindsAndTheirTiles) {
    EXPECT_EQ(std::string(wireMeshKind("hex").imagePath), "/textures/wire_mesh_hex.png");
    EXPECT_EQ(std::string(wireMeshKind("square").imagePath), "/textures/wire_mesh_square.png");
    EXPECT_EQ(std::string(wireMeshKind("diamond").imagePath), "/textures/wire_mesh_diamond.png");
    EXPECT_EQ(std::string(wireMeshKind("chicken").subType), "hex");

    const struct {
        const char* subType;
        std::optional<double> cellSize;
        double tile;
    } cases[] = {
        {"hex", std::nullopt, 0.2}, {"square", std::nullopt, 0.3}, {"diamond", std::nullopt, 0.25},
        {"square", 0.1, 0.1},       {"square", 0.0, 0.3},          {"square", -1.0, 0.3},
        {"square", NAN, 0.3},       {"square", INFINITY, 0.3},
    };
    // A cell size replaces the subtype's own tile only when it is positive and finite: square with
    // 0.1 gives 0.1, while 0, -1, NaN and infinity fall back to 0.3.
    for (const auto& c : cases) {
        EXPECT_EQ(wireMeshTileSize(c.subType, c.cellSize), c.tile) << c.subType;
    }
}

TEST(WireMeshGeometry, RepeatsOverTheSheet) {
    const Vec3 size{1, 0.001, 1};
    const TextureRepeat square = wireMeshRepeat(size, wireMeshTileSize("square", std::nullopt));
    EXPECT_NEAR(square.u, 3.33, 0.01);
    EXPECT_NEAR(square.v, 3.33, 0.01);
    const TextureRepeat fine = wireMeshRepeat(size, wireMeshTileSize("square", 0.1));
    EXPECT_DOUBLE_EQ(fine.u, 10);
    EXPECT_DOUBLE_EQ(fine.v, 10);
    // The repeat is sheet size over tile size, x for u and z for v: 0.45 / 0.2 = 2.25 and 1 / 0.2
    // = 5.
    const TextureRepeat strip = wireMeshRepeat({0.45, 0.001, 1}, 0.2);
    EXPECT_DOUBLE_EQ(strip.u, 2.25);
    EXPECT_DOUBLE_EQ(strip.v, 5);
}

TEST(WireMeshGeometry, FlatFanFacingUp) {
    const Vec3 size{0.4, 0.001, 1};
    const MeshData plain = buildWireMeshGeometry(wireMeshOutline(size, {}), size);
    ASSERT_EQ(plain.vertexCount(), 4u);
    ASSERT_EQ(plain.triangleCount(), 2u);
    for (std::size_t v = 0; v < 4; ++v) {
        EXPECT_EQ(plain.positions[v * 3 + 1], 0);
        EXPECT_EQ(plain.normals[v * 3 + 1], 1);
    }
    // (-x/2, -z/2) is at u 0, v 1; (x/2, z/2) at u 1, v 0.
    EXPECT_FLOAT_EQ(plain.uvs[0], 0);
    EXPECT_FLOAT_EQ(plain.uvs[1], 1);
    EXPECT_FLOAT_EQ(plain.uvs[4], 1);
    EXPECT_FLOAT_EQ(plain.uvs[5], 0);
    for (std::size_t t = 0; t < plain.triangleCount(); ++t) {
        const auto corner = [&](int k) {
            const std::uint32_t i = plain.indices[t * 3 + k];
            return Vec3{plain.positions[i * 3], 0, plain.positions[i * 3 + 2]};
        };
        // A positive y in the cross product means the corner order itself faces up, in agreement
        // with the stored normals.
        EXPECT_GT(cross(corner(1) - corner(0), corner(2) - corner(0)).y, 0);
    }
}

TEST(WireMeshGeometry, CutOutlineOrTheRectangle) {
    const Vec3 size{0.5, 0.001, 1};
    const auto cuts = clampSlantCuts({{0, "y", 20}}, size);
    const auto outline = wireMeshOutline(size, cuts);
    EXPECT_EQ(outline.size(), slantPlanOutline(size, cuts).size());
    // A fan over n corners has n - 2 triangles, so the plain rectangle gives 2.
    EXPECT_EQ(buildWireMeshGeometry(outline, size).triangleCount(), outline.size() - 2);
    EXPECT_EQ(wireMeshOutline(size, {}).size(), 4u);
    EXPECT_EQ(buildWireMeshGeometry({}, size).vertexCount(), 0u);
}

}  // namespace
}  // namespace tevro
