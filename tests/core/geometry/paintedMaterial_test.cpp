/*
 * Checks how a paint look, a base colour, a texture and an opacity become material values. The
 * first tests go straight to the resolver and to createPaintedMaterial; a null paint there means
 * an unpainted part. The later ones build a texturing per kind of part from a cache over fake
 * assets and hand its faces and unpainted roughness to createPartMaterial. The edge tool flag
 * outlives a test, so the test that raises it lowers it again.
 */
#include "core/geometry/paintedMaterial.h"

#include <gtest/gtest.h>

#include <cmath>

#include "core/geometry/partTexturing.h"

namespace tevro {
namespace {

// Answers a read with the characters of the path itself, so no test needs texture files on disk
// and different paths give different bytes. The tests look at whether maps are there and how they
// repeat, not at pixels.
class FakeAssets : public AssetSource {
  public:
    std::optional<std::vector<std::uint8_t>> read(const std::string& path) override {
        return std::vector<std::uint8_t>(path.begin(), path.end());
    }
};

// Three arbitrary bytes are enough here, because the table below asks whether a map is kept and
// does not look at the picture.
Texture someTexture() {
    Texture t;
    auto source = std::make_shared<TextureSource>();
    source->path = "/textures/texWoodG.bmp";
    source->encoded = {1, 2, 3};
    t.source = source;
    return t;
}

// Three different channels, so that swapped channels would show, and none equal to a paint colour
// used below.
constexpr ColorRgb BASE{0.8, 0.6, 0.4};

// One table covers the rules. BASE is passed in the painted rows too, so their expected colour
// shows that paint replaces the base rather than tinting it.
TEST(PaintedMaterial, ParameterRules) {
    const Texture tex = someTexture();
    const PaintLook flat{{0.1, 0.2, 0.3}, "flat"};
    const PaintLook smooth{{0.1, 0.2, 0.3}, "smooth"};
    const PaintLook rough{{0.1, 0.2, 0.3}, "rough"};
    const PaintLook wood{{0.1, 0.2, 0.3}, "wood"};
    const PaintLook clear{{0.1, 0.2, 0.3}, "transparent"};
    struct Case {
        const char* what;
        const PaintLook* paint;
        // Whether a texture is handed over is separate from the textured flag below: "wood
        // untextured drops it" passes a texture with the flag off and expects no map.
        bool withTexture;
        bool textured;
        // This is the input, and opacity_ further down is the expected result. An empty input
        // counts as 1.
        std::optional<double> opacity;
        ColorRgb color;
        double roughness;
        double metalness;
        double opacity_;
        // Expected in just those rows whose resulting opacity is below 1.
        bool transparent;
        bool keepsMap;
    };
    // NaN fails both comparisons of a plain clamp, so it needs its own rule: it counts as fully
    // opaque.
    const double nan = std::nan("");
    // The dimming to 0.7 touches unpainted, untextured parts: 0.8, 0.6, 0.4 become 0.56, 0.42,
    // 0.28. The wood row with the flag off keeps its paint colour at full strength.
    const Case cases[] = {
        {"unpainted textured", nullptr, true, true, {}, BASE, 0.7, 0, 1, false, true},
        {"unpainted untextured dims colour",
         nullptr,
         true,
         false,
         {},
         {0.56, 0.42, 0.28},
         0.7,
         0,
         1,
         false,
         false},
        {"unpainted textured, no texture", nullptr, false, true, {}, BASE, 0.7, 0, 1, false, false},
        {"unpainted half opaque", nullptr, false, true, 0.5, BASE, 0.7, 0, 0.5, true, false},
        {"opacity above 1 clamps", nullptr, false, true, 3.0, BASE, 0.7, 0, 1, false, false},
        {"opacity below 0 clamps", nullptr, false, true, -1.0, BASE, 0.7, 0, 0, true, false},
        {"opacity not finite is 1", nullptr, false, true, nan, BASE, 0.7, 0, 1, false, false},
        {"flat", &flat, true, true, {}, {0.1, 0.2, 0.3}, 0.85, 0, 1, false, false},
        {"smooth", &smooth, true, true, {}, {0.1, 0.2, 0.3}, 0.3, 0.05, 1, false, false},
        {"rough", &rough, true, true, {}, {0.1, 0.2, 0.3}, 0.7, 0.6, 1, false, false},
        {"wood keeps texture", &wood, true, true, {}, {0.1, 0.2, 0.3}, 0.85, 0, 1, false, true},
        {"wood untextured drops it",
         &wood,
         true,
         false,
         {},
         {0.1, 0.2, 0.3},
         0.85,
         0,
         1,
         false,
         false},
        {"transparent on 0.5", &clear, false, true, 0.5, {0.1, 0.2, 0.3}, 0.2, 0, 0.3, true, false},
    };
    for (const Case& c : cases) {
        // Names the row in a failure, since the expectations below let the loop run on.
        SCOPED_TRACE(c.what);
        const MaterialParams p = resolvePaintMaterialParams(c.paint, c.withTexture ? &tex : nullptr,
                                                            BASE, c.textured, c.opacity);
        // Colours may be products such as 0.8 x 0.7, which doubles do not hit exactly, hence the
        // tolerance. Roughness and metalness are compared exactly.
        EXPECT_NEAR(p.color.r, c.color.r, 1e-12);
        EXPECT_NEAR(p.color.g, c.color.g, 1e-12);
        EXPECT_NEAR(p.color.b, c.color.b, 1e-12);
        EXPECT_EQ(p.roughness, c.roughness);
        EXPECT_EQ(p.metalness, c.metalness);
        EXPECT_NEAR(p.opacity, c.opacity_, 1e-12);
        EXPECT_EQ(p.transparent, c.transparent);
        EXPECT_EQ(p.map.has_value(), c.keepsMap);
    }
}

TEST(PaintedMaterial, TransparentPaintWritesNoDepth) {
    const PaintLook clear{{1, 1, 1}, "transparent"};
    const PbrMaterial m = createPaintedMaterial(&clear, nullptr, BASE, true, 0.5);
    EXPECT_NEAR(m.opacity, 0.3, 1e-12);
    EXPECT_TRUE(m.transparent);
    // A see-through surface that wrote depth would hide whatever is drawn behind it later.
    EXPECT_FALSE(m.depthWrite);
    // A positive offset pushes the filled faces slightly away from the viewer, so lines lying in
    // the same plane are not swallowed by them.
    EXPECT_TRUE(m.polygonOffset);
    EXPECT_EQ(m.polygonOffsetFactor, 1);
    EXPECT_EQ(m.polygonOffsetUnits, 1);
    EXPECT_TRUE(createPaintedMaterial(nullptr, nullptr, BASE, true).depthWrite);
}

TEST(PaintedMaterial, WoodPaintKeepsTheSetsMapsFlatPaintDropsThem) {
    FakeAssets assets;
    TextureCache cache(assets);
    // Texture 6 is a set with colour, normal and roughness maps, as the bare material at the end
    // confirms.
    const PartTexturing board = lumberTexturing(cache, 6);
    const PaintLook wood{{0.5, 0.3, 0.2}, "wood"};
    const PaintLook flat{{0.5, 0.3, 0.2}, "flat"};
    const PbrMaterial w =
        createPartMaterial(&wood, BASE, {}, board.faces, board.unpaintedRoughness);
    EXPECT_TRUE(w.map && w.normalMap && w.roughnessMap);
    EXPECT_EQ(w.color, wood.color);
    const PbrMaterial f =
        createPartMaterial(&flat, BASE, {}, board.faces, board.unpaintedRoughness);
    // Joined with "or", so a single map left over fails the check.
    EXPECT_FALSE(f.map || f.normalMap || f.roughnessMap);
    // The control: without it, the flat case would also pass on a set that had no maps at all.
    const PbrMaterial bare =
        createPartMaterial(nullptr, BASE, {}, board.faces, board.unpaintedRoughness);
    EXPECT_TRUE(bare.map && bare.normalMap && bare.roughnessMap);
}

TEST(PaintedMaterial, OnlyRoughPaintsCarryTheSharedNormalMap) {
    const PaintLook rough{{0.5, 0.5, 0.5}, "rough"};
    const PbrMaterial a = createPaintedMaterial(&rough, nullptr, BASE, false);
    const PbrMaterial b = createPaintedMaterial(&rough, nullptr, {0, 0, 0}, true);
    ASSERT_TRUE(a.normalMap && b.normalMap);
    // Different base colours and textured flags still lead to one picture, so a new rough material
    // does not bring its own copy.
    EXPECT_TRUE(a.normalMap->sharesPictureWith(*b.normalMap));
    EXPECT_EQ(a.normalScaleX, 0.4);
    EXPECT_EQ(a.normalScaleY, 0.4);
    for (const char* finish : {"flat", "smooth", "wood", "transparent"}) {
        const PaintLook other{{0.5, 0.5, 0.5}, finish};
        EXPECT_FALSE(createPaintedMaterial(&other, nullptr, BASE, true).normalMap) << finish;
    }
    EXPECT_FALSE(createPaintedMaterial(nullptr, nullptr, BASE, true).normalMap);
}

// An unrecognised finish gets the 0.85 roughness of the flat row above and stays opaque, instead
// of failing.
TEST(PaintedMaterial, UnknownFinishIsDrawnFlat) {
    const PaintLook odd{{0.5, 0.5, 0.5}, "glossy"};
    const MaterialParams p = resolvePaintMaterialParams(&odd, nullptr, BASE, true);
    EXPECT_EQ(p.roughness, 0.85);
    EXPECT_EQ(p.opacity, 1);
}

TEST(PaintedMaterial, SaturationPatchSharesOneProgramKey) {
    PbrMaterial m = createPaintedMaterial(nullptr, nullptr, BASE, true);
    EXPECT_EQ(m.saturation, 0.5);
    EXPECT_EQ(m.programKey(), "sat=0.5000");
    PbrMaterial plain;
    // 0.999 is close enough to 1 to count as no change, so the key stays empty like that of an
    // unpatched material.
    applySaturationDown(plain, 0.999);
    EXPECT_EQ(plain.programKey(), "");
    applySaturationDown(plain, 0.25);
    // The amount enters the key with four decimals, so equal amounts give equal keys.
    EXPECT_EQ(plain.programKey(), "sat=0.2500");
    // Grey stays grey; a pure red moves half way to its luminance.
    const ColorRgb grey = saturationDown({0.4, 0.4, 0.4}, 0.5);
    EXPECT_NEAR(grey.g, 0.4, 1e-12);
    // The luminance of pure red is its weight, 0.2126. Half way there, red is 0.6063 and green,
    // coming up from 0, is 0.1063.
    const ColorRgb red = saturationDown({1, 0, 0}, 0.5);
    EXPECT_NEAR(red.r, (1 + 0.2126) / 2, 1e-12);
    EXPECT_NEAR(red.g, 0.2126 / 2, 1e-12);
}

TEST(PaintedMaterial, EdgeToolFlag) {
    // Holds only while no earlier test has left the flag on, which is why the last step below
    // clears it.
    EXPECT_FALSE(isEdgeToolActive());
    setEdgeToolActive(true);
    EXPECT_TRUE(isEdgeToolActive());
    setEdgeToolActive(false);
    EXPECT_FALSE(isEdgeToolActive());
}

TEST(PartTexturing, RepeatAndTexturedRulesPerPart) {
    FakeAssets assets;
    TextureCache cache(assets);
    // A board with no texture keeps its colour at full strength.
    const PartTexturing bare = lumberTexturing(cache, 0);
    // Textured although there is no map: the flag is what spares the colour the 0.7 dimming.
    EXPECT_TRUE(bare.faces.textured);
    EXPECT_FALSE(bare.faces.map);
    EXPECT_EQ(createPartMaterial(nullptr, BASE, {}, bare.faces, bare.unpaintedRoughness).color,
              BASE);
    // One image per `long` metres along the part and per `short` across.
    const PartTexturing spf = lumberTexturing(cache, 1);
    // Repeats are per metre here, so 0.5 means an image 2 m long and 1 means one that is 1 m
    // across.
    EXPECT_EQ(spf.faces.map->repeatU, 0.5);
    EXPECT_EQ(spf.faces.map->repeatV, 1);
    const PartTexturing iron = lumberTexturing(cache, 5);
    // The normal map carries a repeat of its own, about 3.33 images per metre for a 0.3 m image.
    EXPECT_NEAR(iron.faces.setMaps->normalMap.repeatU, 1 / 0.3, 1e-12);
    EXPECT_EQ(iron.faces.map->rotation, 0);
    // Round parts: the side of a long one, the ends of a short one.
    const PartTexturing pole = roundTexturing(cache, 1, 0.05, 1.0);
    // The circumference, pi x 0.05, times 4 images per metre; the length of 1 m gives 4 the other
    // way.
    EXPECT_NEAR(pole.faces.map->repeatU, 3.141592653589793 * 0.05 * 4, 1e-12);
    EXPECT_EQ(pole.faces.map->repeatV, 4);
    EXPECT_TRUE(pole.faces.textured);
    EXPECT_FALSE(pole.ends.textured);
    const PartTexturing disc = roundTexturing(cache, 1, 0.3, 0.02);
    EXPECT_FALSE(disc.faces.textured);
    EXPECT_TRUE(disc.ends.textured);
    // The ends count across the diameter: 0.3 x 4 = 1.2.
    EXPECT_NEAR(disc.ends.map->repeatU, 1.2, 1e-12);
    // Texture 0 leaves a round part untextured, unlike the board above.
    EXPECT_FALSE(roundTexturing(cache, 0, 0.05, 1.0).faces.textured);
    // Merged solids: set repeat length / long, width / short, sizes at least 1 cm.
    const PartTexturing merged = solidTexturing(cache, 6, 0.001, 1.0, true);
    // The length of 1.0 over 2 m gives 0.5. The width of 0.001 is first raised to 0.01, so it
    // gives 0.01 and not 0.001.
    EXPECT_EQ(merged.faces.map->repeatU, 0.5);
    EXPECT_NEAR(merged.faces.map->repeatV, 0.01, 1e-12);
    EXPECT_EQ(merged.unpaintedRoughness, 1);
    // With texture 0 the last argument alone decides whether the solid counts as textured, and so
    // whether its colour is dimmed.
    EXPECT_TRUE(solidTexturing(cache, 0, 1, 1, true).faces.textured);
    EXPECT_FALSE(solidTexturing(cache, 0, 1, 1, false).faces.textured);
    EXPECT_EQ(solidTexturing(cache, 0, 1, 1, false).unpaintedRoughness, 0.7);
    // An extruded part: its colour x 0.7, roughness 0.55.
    const PartTexturing extruded = extrudedTexturing();
    const PbrMaterial e =
        createPartMaterial(nullptr, BASE, {}, extruded.faces, extruded.unpaintedRoughness);
    EXPECT_NEAR(e.color.r, 0.56, 1e-12);
    // This comes from the texturing's unpainted roughness and takes the place of the 0.7 seen on
    // other unpainted parts.
    EXPECT_EQ(e.roughness, 0.55);
}

}  // namespace
}  // namespace tevro
