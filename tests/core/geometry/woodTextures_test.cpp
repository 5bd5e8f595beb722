/*
 * Generates the wood, wire mesh and snap dot pictures in memory and checks their pixels, then
 * checks the list of texture paths. Seams are judged by comparison: the step across opposite
 * borders is measured against the step between two neighbouring lines in the middle of the same
 * picture. The remaining picture tests look at single pixels or count alpha values.
 */
#include "core/geometry/woodTextures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "core/geometry/textureFiles.h"
#include "core/geometry/wireMeshTextures.h"

namespace tevro {
namespace {

// Mean absolute difference of two pixel columns (or rows), 0..255.
double edgeJump(const PixelImage& image, bool acrossX) {
    double sum = 0;
    int n = 0;
    // Walking the border between last and first column needs one step per row, hence the height
    // when acrossX is set, and the width otherwise.
    const int count = acrossX ? image.height : image.width;
    for (int i = 0; i < count; ++i) {
        const std::uint8_t* a =
            acrossX ? image.at(image.width - 1, i) : image.at(i, image.height - 1);
        const std::uint8_t* b = acrossX ? image.at(0, i) : image.at(i, 0);
        for (int c = 0; c < 3; ++c) {
            sum += std::abs(int(a[c]) - int(b[c]));
            // Counts channel samples, three per pixel, so 64 rows give a mean over 192
            // differences. Any alpha channel is left out.
            ++n;
        }
    }
    return sum / n;
}

// The same for two neighbouring columns inside the picture, as a yardstick.
double innerJump(const PixelImage& image, bool acrossX) {
    double sum = 0;
    int n = 0;
    const int count = acrossX ? image.height : image.width;
    // For a width of 64 this is 32, so columns 31 and 32 are compared.
    const int mid = (acrossX ? image.width : image.height) / 2;
    for (int i = 0; i < count; ++i) {
        const std::uint8_t* a = acrossX ? image.at(mid - 1, i) : image.at(i, mid - 1);
        const std::uint8_t* b = acrossX ? image.at(mid, i) : image.at(i, mid);
        for (int c = 0; c < 3; ++c) {
            sum += std::abs(int(a[c]) - int(b[c]));
            ++n;
        }
    }
    return sum / n;
}

TEST(WoodTextures, EveryKindTilesWithoutASeamAndIsDeterministic) {
    for (int id = 1; id <= 7; ++id) {
        SCOPED_TRACE(id);
        const PbrTextureSet* set = findPbrTextureSet(id);
        ASSERT_NE(set, nullptr);
        // A quarter of the real resolution over the same patch: the same features, coarser.
        const WoodMaps maps =
            generateWoodMaps(id, set->width / 4, set->height / 4, set->physicalSize);
        ASSERT_EQ(maps.color.width, set->width / 4);
        for (const PixelImage* image : {&maps.color, &maps.normal, &maps.roughness}) {
            for (bool acrossX : {true, false}) {
                // An inner step of 4 allows a border step below 12. The added 2 keeps nearly flat
                // maps, whose inner step is close to 0, from failing over tiny differences.
                EXPECT_LT(edgeJump(*image, acrossX), innerJump(*image, acrossX) * 2.5 + 2);
            }
        }
        EXPECT_EQ(
            maps.color.pixels,
            generateWoodMaps(id, set->width / 4, set->height / 4, set->physicalSize).color.pixels);
    }
}

TEST(WoodTextures, UnknownKindGivesNothing) {
    // 0 and 8 lie just outside the valid ids 1 to 7.
    EXPECT_TRUE(generateWoodMaps(0, 64, 64, {1, 1}).color.empty());
    EXPECT_TRUE(generateWoodMaps(8, 64, 64, {1, 1}).color.empty());
}

TEST(WoodTextures, FlatHeightGivesStraightUpNormals) {
    std::vector<float> flat(16 * 8, 0.25f);
    const PixelImage normal = normalMapFromHeight(flat.data(), 16, 8, 0.001, 0.001, 1);
    // A zero slope leaves x and y of the normal at 0, which is stored as the middle value 128, and
    // z at 1, stored as 255. The constant height 0.25 itself does not matter.
    EXPECT_EQ(normal.at(3, 3)[0], 128);
    EXPECT_EQ(normal.at(3, 3)[1], 128);
    EXPECT_EQ(normal.at(3, 3)[2], 255);
}

TEST(WoodTextures, SlopeUpTheRightTiltsTheNormalLeft) {
    // Height rising with x: the normal leans towards -x (red below the middle).
    std::vector<float> ramp(16 * 8);
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 16; ++x) {
            ramp[y * 16 + x] = float(x) * 0.001f;
        }
    }
    const PixelImage normal = normalMapFromHeight(ramp.data(), 16, 8, 0.001, 0.001, 1);
    // Column 5 is well inside the picture, away from the borders where the ramp would jump between
    // 0.015 and 0 if the picture is tiled.
    EXPECT_LT(normal.at(5, 4)[0], 100);
    // Rows are identical, so there is no slope along y and green stays in the middle.
    EXPECT_EQ(normal.at(5, 4)[1], 128);
}

TEST(WireMeshTextures, WireIsOpaqueAndHolesAreClear) {
    for (const WireMeshPicture& picture : WIRE_MESH_PICTURES) {
        SCOPED_TRACE(picture.subType);
        const PixelImage image = generateWireMeshPicture(picture.subType, 256);
        ASSERT_EQ(image.width, 256);
        int opaque = 0;
        int clear = 0;
        // Pixels are four bytes with alpha last, so this visits alpha only. Partly transparent
        // pixels count as neither opaque nor clear.
        for (std::size_t i = 3; i < image.pixels.size(); i += 4) {
            opaque += image.pixels[i] == 255;
            clear += image.pixels[i] == 0;
        }
        const int total = 256 * 256;
        // Of 65536 pixels, more than 1310 must be solid wire and more than 32768 fully clear.
        EXPECT_GT(opaque, total / 50);
        EXPECT_GT(clear, total / 2);
    }
    EXPECT_TRUE(generateWireMeshPicture("round").empty());
}

TEST(WireMeshTextures, SnapDotIsARoundSpot) {
    const PixelImage dot = generateSnapDot(64);
    EXPECT_EQ(dot.at(32, 32)[3], 255);
    EXPECT_EQ(dot.at(0, 0)[3], 0);
    // The middle of the top side is clear as well as the corner, so the spot ends before it
    // reaches the border.
    EXPECT_EQ(dot.at(32, 1)[3], 0);
}

TEST(TextureFiles, ListsEveryServedPictureOnce) {
    const std::vector<TextureFile> files = textureFileList();
    EXPECT_EQ(files.size(), 1u + 3u + 7u + 21u);
    std::set<std::string> paths;
    for (const TextureFile& f : files) {
        // The set refuses a path it already holds, which makes second false for a duplicate.
        EXPECT_TRUE(paths.insert(f.path).second) << f.path;
    }
    EXPECT_TRUE(paths.count("/textures/wood/plywood/color.jpg"));
    EXPECT_TRUE(paths.count("/textures/texWoodG.bmp"));
    EXPECT_TRUE(paths.count("/textures/wire_mesh_hex.png"));
    EXPECT_TRUE(paths.count("/textures/snap_dot.png"));
}

}  // namespace
}  // namespace tevro
