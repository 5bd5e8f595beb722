// The wood a part's faces show: the set's three maps with its repeat and turn,
// the legacy bitmap on round parts, and each file read once.
#include "core/geometry/sceneMaterialFromPbr.h"

#include "core/geometry/meshFactory.h"
#include "core/records/recordFactories.h"

#include <gtest/gtest.h>

#include "support/core/countingAssets.h"

#include <map>
#include <numbers>
#include <set>
#include <string>

namespace tevro {
namespace {

using test::CountingAssets;

// Installs a cache over counting files for the builders, and takes it away again.
class PartTextures : public ::testing::Test {
  protected:
    // The builders get no cache as an argument; they find the one installed here, so this must run
    // before the first part is built.
    void SetUp() override { setPartTextureCache(&cache); }
    // The cache dies with the fixture, so the installed pointer has to be cleared first or it
    // would dangle.
    void TearDown() override { setPartTextureCache(nullptr); }

    static ObjectRecord part(ObjectType type, Vec3 size, int textureId) {
        ObjectRecord r = newObjectRecord(type);
        r.size = size;
        r.textureId = textureId;
        r.color = {0.8, 0.6, 0.4};
        return r;
    }

    // Must stay above the cache, which is built from it and therefore has to be created after it
    // and destroyed before it. GoogleTest makes a new fixture for each test, so the read counts
    // start from zero.
    CountingAssets assets;
    std::vector<std::string> warnings;
    TextureCache cache{assets, [this](const std::string& w) { warnings.push_back(w); }};
};

TEST_F(PartTextures, ABoardShowsItsSetsThreeMapsWithTheSetsRepeatAndTurn) {
    struct Row {
        int textureId;
        double repeatU, repeatV, rotation;
        const char* color;
    };
    const Row rows[] = {
        {6, 0.5, 1, std::numbers::pi / 2, "/textures/wood/plywood/color.jpg"},
        {1, 0.5, 1, std::numbers::pi / 2, "/textures/wood/spf/color.jpg"},
        {5, 1 / 0.3, 1 / 0.3, 0, "/textures/wood/iron/color.jpg"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.textureId);
        const auto materials =
            buildFaceMaterials(part(ObjectType::Board, {0.6, 0.018, 1.8}, row.textureId), {});
        ASSERT_EQ(materials.size(), 6u);
        // One repeat is expected on the six faces although the board measures 0.6, 0.018 and 1.8:
        // it belongs to the texture set, not to the size of the face.
        for (const SceneMaterial& m : materials) {
            ASSERT_TRUE(m.map && m.normalMap && m.roughnessMap);
            EXPECT_EQ(m.map->path, row.color);
            // Only the colour map holds colours to be converted from sRGB; the normal map holds
            // directions, which a conversion would bend.
            EXPECT_TRUE(m.map->srgb);
            EXPECT_FALSE(m.normalMap->srgb);
            for (const TextureRef* t : {&*m.map, &*m.normalMap, &*m.roughnessMap}) {
                EXPECT_NEAR(t->repeatU, row.repeatU, 1e-12);
                EXPECT_NEAR(t->repeatV, row.repeatV, 1e-12);
                EXPECT_NEAR(t->rotation, row.rotation, 1e-12);
                // The turn is about the middle of the texture, not its corner.
                EXPECT_EQ(t->centerU, 0.5);
                EXPECT_EQ(t->centerV, 0.5);
            }
            // Textured faces keep the part's colour at full strength.
            EXPECT_EQ(*m.color, (ColorRgb{0.8, 0.6, 0.4}));
            EXPECT_EQ(m.roughness, UNPAINTED_ROUGHNESS);
        }
    }
}

TEST_F(PartTextures, RoundPartsRepeatTheLegacyBitmapFourTimesPerMetre) {
    const auto bar = buildCylinderMaterials(part(ObjectType::Cylinder, {0.03, 0.03, 1}, 3));
    ASSERT_TRUE(bar[0].map);
    EXPECT_EQ(bar[0].map->path, "/textures/texWoodR.bmp");
    // Around the bar the length is the circumference: pi * 0.03 is 0.094 m, which at four per
    // metre gives 0.377 repeats. Along the bar one metre gives 4.
    EXPECT_NEAR(bar[0].map->repeatU, std::numbers::pi * 0.03 * 4, 1e-12);
    EXPECT_NEAR(bar[0].map->repeatV, 4, 1e-12);
    EXPECT_FALSE(bar[0].normalMap);
    // The untextured ends show the colour darkened.
    EXPECT_FALSE(bar[1].map);
    EXPECT_NEAR(bar[1].color->r, 0.8 * UNPAINTED_COLOR_FACTOR, 1e-12);

    const auto disc = buildCylinderMaterials(part(ObjectType::RoundBoard, {0.3, 0.3, 0.018}, 3));
    // The other way round from the bar: the disc's rim stays plain and its two flat faces carry
    // the bitmap, 0.3 * 4 = 1.2 repeats across.
    EXPECT_FALSE(disc[0].map);
    ASSERT_TRUE(disc[1].map && disc[2].map);
    EXPECT_NEAR(disc[1].map->repeatU, 0.3 * 4, 1e-12);
}

TEST_F(PartTextures, EachFileIsReadOnceWhateverThePartsAndTheirRepeats) {
    // Nine parts of three types and three lengths share texture 6, so repeats may differ while the
    // files stay the same.
    for (double length : {0.5, 1.0, 2.0}) {
        buildFaceMaterials(part(ObjectType::Lumber, {0.09, 0.045, length}, 6), {});
        buildFaceMaterials(part(ObjectType::Board, {0.9, 0.012, length}, 6), {});
        buildCylinderMaterials(part(ObjectType::Cylinder, {0.03, 0.03, length}, 6));
    }
    EXPECT_EQ(assets.reads.size(), 4u);  // three maps of the set and one legacy bitmap
    for (const auto& [path, count] : assets.reads) {
        EXPECT_EQ(count, 1) << path;
    }
    const auto a = buildFaceMaterials(part(ObjectType::Board, {1, 0.01, 1}, 6), {});
    const auto b = buildFaceMaterials(part(ObjectType::Lumber, {0.1, 0.1, 3}, 6), {});
    // A board and a lumber of other sizes must still point to one source.
    EXPECT_EQ(a[0].map->source, b[0].map->source);
}

TEST_F(PartTextures, AnUnreadableFileDrawsThePartInItsColourAndWarnsOnce) {
    // Has to be set before the first build, since a file that has been read is not read again.
    assets.missing.insert("/textures/wood/osb/color.jpg");
    // Three builds but a single warning: the cache must remember the failure too. Only the colour
    // map is lost; the set's normal map stays in use.
    for (int i = 0; i < 3; ++i) {
        const auto materials = buildFaceMaterials(part(ObjectType::Board, {1, 0.01, 1}, 4), {});
        EXPECT_FALSE(materials[0].map);
        EXPECT_TRUE(materials[0].normalMap);
        EXPECT_EQ(*materials[0].color, (ColorRgb{0.8, 0.6, 0.4}));
    }
    EXPECT_EQ(warnings.size(), 1u);
}

TEST_F(PartTextures, NoTextureAndExtrudedPartsFollowTheirOwnRules) {
    const auto plain = buildFaceMaterials(part(ObjectType::Board, {1, 0.01, 1}, 0), {});
    EXPECT_FALSE(plain[0].map);
    EXPECT_EQ(*plain[0].color, (ColorRgb{0.8, 0.6, 0.4}));  // boards count as textured
    EXPECT_FALSE(plain[0].legacyTextureId);

    // Texture 6 is set on purpose: an extruded part ignores it and shows its colour darkened, with
    // a roughness of its own.
    const SceneObject printed = createExtrudeMesh(part(ObjectType::Extrude, {0.1, 0.1, 0.1}, 6));
    ASSERT_FALSE(printed.materials.empty());
    EXPECT_FALSE(printed.materials[0].map);
    EXPECT_NEAR(printed.materials[0].color->g, 0.6 * UNPAINTED_COLOR_FACTOR, 1e-12);
    EXPECT_EQ(printed.materials[0].roughness, EXTRUDED_UNPAINTED_ROUGHNESS);
}

TEST(SceneMaterialFromPbr, CarriesTheRoughFinishMapAndSkipsEmptyTextures) {
    const PaintLook rough{{0.2, 0.3, 0.4}, "rough"};
    const PbrMaterial painted = createPaintedMaterial(&rough, nullptr, {1, 1, 1}, true);
    const SceneMaterial m = sceneMaterialFromPbr(painted);
    ASSERT_TRUE(m.normalMap);
    // The finish map is sampled without smoothing and is read as plain data, not as colours.
    EXPECT_TRUE(m.normalMap->nearest);
    EXPECT_FALSE(m.normalMap->srgb);
    EXPECT_EQ(m.normalMap->repeatU, 16);
    EXPECT_EQ(m.normalScaleX, 0.4);
    EXPECT_EQ(m.metalness, 0.6);
    EXPECT_TRUE(m.polygonOffset);

    PbrMaterial empty = createPaintedMaterial(nullptr, nullptr, {1, 1, 1}, true);
    // A default Texture has no picture. The optional map is set all the same, so the conversion
    // must look inside it and leave the map out.
    empty.map = Texture{};
    EXPECT_FALSE(sceneMaterialFromPbr(empty).map);
}

}  // namespace
}  // namespace tevro
