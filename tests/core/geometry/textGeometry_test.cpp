/*
 * Checks that text becomes closed solid meshes, both as extruded glyphs at a given em size and as
 * a part stretched to fill a box. The meshes from buildTextGeometry and buildTextExtrudeGeometry
 * go to closedProblem, which pairs up their edges, and to boundsOf, which measures them.
 * closedProblem answers with an empty string or a message naming an edge, so a failed comparison
 * shows where the surface is open. Without a font, or with nothing to draw, the part is expected
 * to be a plain box with fallback set.
 */
#include "core/geometry/textGeometry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "core/geometry/mergeVertices.h"
#include "debianFonts.h"

namespace tevro {
namespace {

// Every edge of a closed surface belongs to exactly two triangles, once in each direction.
std::string closedProblem(const MeshData& mesh) {
    // Edges are matched by vertex index, so corners at the same place must share one index first;
    // otherwise faces that touch would look unconnected.
    const MeshData welded = mergeVertices(mesh, 1e-7);
    std::map<std::pair<std::uint32_t, std::uint32_t>, int> directed;
    for (std::size_t i = 0; i + 2 < welded.indices.size(); i += 3) {
        for (int k = 0; k < 3; ++k) {
            const std::uint32_t a = welded.indices[i + k];
            const std::uint32_t b = welded.indices[i + (k + 1) % 3];
            // Welding can pull both ends of a very short edge into one vertex. Such an edge has no
            // direction and is left out.
            if (a != b) {
                ++directed[{a, b}];
            }
        }
    }
    // Triangle 0, 1, 2 records 0-1, 1-2 and 2-0, and its neighbour across the first edge must
    // record 1-0. A count of 2 means two triangles run along the edge the same way.
    for (const auto& [edge, count] : directed) {
        auto back = directed.find({edge.second, edge.first});
        if (count != 1 || back == directed.end() || back->second != 1) {
            return "edge " + std::to_string(edge.first) + "-" + std::to_string(edge.second) +
                   " is used " + std::to_string(count) + " times";
        }
    }
    return "";
}

// Starts inside out so that the first vertex sets both ends; a mesh without vertices leaves min
// above max.
struct Box {
    float min[3] = {1e9f, 1e9f, 1e9f};
    float max[3] = {-1e9f, -1e9f, -1e9f};
};

Box boundsOf(const MeshData& mesh) {
    Box b;
    for (std::size_t i = 0; i + 2 < mesh.positions.size(); i += 3) {
        for (int k = 0; k < 3; ++k) {
            b.min[k] = std::min(b.min[k], mesh.positions[i + k]);
            b.max[k] = std::max(b.max[k], mesh.positions[i + k]);
        }
    }
    return b;
}

TEST(TextGeometry, JapaneseAndLatinBecomeClosedOutlines) {
    const auto font = test::japaneseFont();
    ASSERT_TRUE(font);
    // Twelve characters, counted from 0: the ideographs are 0 and 1, the spaces 2 and 8, "e" is 5,
    // and "600" is 9 to 11. The hole checks below use these positions.
    const std::string text = "棚板 Shelf 600";
    const auto glyphs = layoutTextOutline(*font, text, 0.1, 8);
    ASSERT_EQ(glyphs.size(), 12u);
    const auto drawn = std::count_if(glyphs.begin(), glyphs.end(),
                                     [](const PlacedGlyph& g) { return !g.shapes.empty(); });
    EXPECT_EQ(drawn, 10);  // the two spaces have no outline
    // Holes where the letters have them: e has one, 6 one, each 0 one.
    auto holesOf = [&](std::size_t i) {
        std::size_t n = 0;
        for (const GlyphShape& s : glyphs[i].shapes) {
            n += s.holes.size();
        }
        return n;
    };
    EXPECT_EQ(holesOf(5), 1u);
    EXPECT_EQ(holesOf(9), 1u);
    EXPECT_EQ(holesOf(10), 1u);
    EXPECT_EQ(holesOf(11), 1u);

    const MeshData mesh = buildTextGeometry(*font, text, 0.1, 0.01, 8);
    EXPECT_EQ(meshDataProblem(mesh), "");
    EXPECT_EQ(closedProblem(mesh), "");
    ASSERT_EQ(mesh.groups.size(), 2u);
    const Box box = boundsOf(mesh);
    // Two full-width characters, eight Latin ones, two spaces at 0.1 m per em.
    EXPECT_NEAR(box.min[0], 0.0, 0.01);
    EXPECT_GT(box.max[0], 0.6);
    EXPECT_LT(box.max[0], 0.72);
    EXPECT_GT(box.max[1], 0.07);  // the ideographs rise to near the em top
    EXPECT_LT(box.max[1], 0.095);
    EXPECT_LT(box.min[1], 0.0);  // 棚 reaches below the baseline
    EXPECT_GT(box.min[1], -0.02);
    // Here the extrusion runs from z = 0 to the depth, while the fitted part further down is
    // centred on the origin.
    EXPECT_FLOAT_EQ(box.min[2], 0.f);
    EXPECT_FLOAT_EQ(box.max[2], 0.01f);
}

TEST(TextGeometry, EachGlyphShapeIsClosed) {
    const auto font = test::japaneseFont();
    for (const char* text : {"O", "8", "B", "回", "鬱", "%"}) {
        EXPECT_EQ(closedProblem(buildTextGeometry(*font, text, 1, 0.2, 6)), "") << text;
    }
    MeshData open = buildTextGeometry(*font, "O", 1, 0.2, 6);
    // Dropping three indices removes the last triangle, which leaves its neighbours' edges without
    // a partner.
    open.indices.resize(open.indices.size() - 3);
    EXPECT_NE(closedProblem(open), "");  // the check itself sees a missing triangle
}

TEST(TextGeometry, ExtrudedPartFillsItsBox) {
    const auto font = test::japaneseFont();
    const Vec3 size{0.3, 0.1, 0.02};
    const TextExtrudeGeometry result = buildTextExtrudeGeometry("棚板", size, font.get());
    EXPECT_FALSE(result.fallback);
    // The aspect belongs to the text, not to the requested box, whose 0.3 by 0.1 would give 3.
    EXPECT_GT(result.aspect, 1.5);  // two square-ish ideographs
    EXPECT_LT(result.aspect, 2.5);
    const Box box = boundsOf(result.geometry);
    EXPECT_NEAR(box.min[0], -0.15, 1e-5);
    EXPECT_NEAR(box.max[0], 0.15, 1e-5);
    EXPECT_NEAR(box.min[1], -0.05, 1e-5);
    EXPECT_NEAR(box.max[1], 0.05, 1e-5);
    EXPECT_NEAR(box.max[2], 0.01, 1e-5);
    EXPECT_EQ(closedProblem(result.geometry), "");
}

TEST(TextGeometry, EmptyTextShowsTextAndNoFontGivesTheBox) {
    const auto font = test::japaneseFont();
    const Vec3 size{0.2, 0.05, 0.01};
    const TextExtrudeGeometry empty = buildTextExtrudeGeometry("", size, font.get());
    const TextExtrudeGeometry word = buildTextExtrudeGeometry("Text", size, font.get());
    EXPECT_FALSE(empty.fallback);
    // Empty text is replaced by the word "Text", so the positions must match exactly.
    EXPECT_EQ(empty.geometry.positions, word.geometry.positions);

    const TextExtrudeGeometry none = buildTextExtrudeGeometry("棚", size, nullptr);
    EXPECT_TRUE(none.fallback);
    EXPECT_EQ(none.aspect, 1);
    EXPECT_EQ(closedProblem(none.geometry), "");
    const Box box = boundsOf(none.geometry);
    // The box is centred too, so each bound is half the size: 0.2 gives 0.1 and 0.05 gives 0.025.
    EXPECT_FLOAT_EQ(box.max[0], 0.1f);
    EXPECT_FLOAT_EQ(box.min[1], -0.025f);
    EXPECT_FLOAT_EQ(box.max[2], 0.005f);

    // Only spaces: no outline, so the box.
    EXPECT_TRUE(buildTextExtrudeGeometry("   ", size, font.get()).fallback);
}

}  // namespace
}  // namespace tevro
