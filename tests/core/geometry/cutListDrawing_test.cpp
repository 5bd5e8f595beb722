#include "core/geometry/cutListDrawing.h"

#include <gtest/gtest.h>

#include <utility>

#include "core/records/ModelEnvironment.h"
#include "debianFonts.h"

namespace tevro {
namespace {

void useMetric(bool metric) {
    ModelEnvironment environment;
    environment.interfaceLanguage = [] { return std::string("ja"); };
    environment.unitSettings = [metric] {
        UnitSettings s;
        s.lengthUnit = metric ? UnitMode::Metric : UnitMode::Imperial;
        return s;
    };
    setModelEnvironment(std::move(environment));
}

// Fonts loaded once for the whole program of tests.
FontManager& loadedFonts() {
    static test::DebianFontAssets assets;
    static FontManager fonts;
    static const bool loaded = [] {
        fonts.setAssetSource(&assets);
        return fonts.Load().get();
    }();
    EXPECT_TRUE(loaded);
    return fonts;
}

TEST(CutListDrawing, DimensionLabels) {
    useMetric(true);
    EXPECT_EQ(dimensionLabel(0.6), "600");
    EXPECT_EQ(dimensionLabel(0.6005), "600.5");
    EXPECT_EQ(dimensionLabel(0.0125), "12.5");
    useMetric(false);
    EXPECT_EQ(dimensionLabel(0.0254).find('"'), std::string::npos);  // never a unit mark
    setModelEnvironment({});
}

TEST(CutListDrawing, TextIsCentredAndScaledForTheSheet) {
    DrawingText text;
    text.CreateText("棚板 600", 0x112233, "JP", loadedFonts());
    ASSERT_FALSE(text.Mesh().geometry.positions.empty());
    const DrawingSize base = text.MeshSize(1 / DrawingText::SIZE_RANGE_CUTLIST);
    EXPECT_GT(base.width, 3 * 2);  // font size 3: wider than two ideographs
    const DrawingSize size = text.MeshSize();
    EXPECT_NEAR(size.width, base.width * 0.006, 1e-9);
    text.setLocation({1, 2, 3});
    text.Update();
    EXPECT_EQ(text.Mesh().position, (Vec3{1, 2, 3}));
    EXPECT_NEAR(text.Mesh().scale.x, 0.006, 1e-12);
    EXPECT_EQ(text.Mesh().color, 0x112233u);

    FontManager none;  // nothing loaded: an empty text, no error
    DrawingText empty;
    empty.CreateText("600", 0x000000, "EN", none);
    EXPECT_TRUE(empty.Mesh().geometry.positions.empty());
    EXPECT_EQ(empty.MeshSize().width, 0);
}

TEST(CutListDrawing, DimensionLayoutInBothLayers) {
    useMetric(true);
    DrawingDimension dim(DrawingLayer::CutListOuter);
    dim.setSize({1, 0, 0.6});
    dim.UpdateLayout(true, DrawingLayer::CutListOuter, {}, loadedFonts());
    EXPECT_EQ(dim.TextObject().Text(), "600");
    const auto parts = dim.Objects();
    ASSERT_EQ(parts.size(), 7u);
    EXPECT_EQ(parts[0]->name, "Dim.auxLine1");
    EXPECT_TRUE(parts[0]->visible);
    EXPECT_EQ(parts[0]->scale, (Vec3{1, 0, 0.6}));
    // Perspective: o = 1, s = 0.5 - 0.004.
    EXPECT_NEAR(parts[2]->position.x, 0.496, 1e-12);
    EXPECT_NEAR(parts[3]->position.z, 0.3, 1e-12);
    EXPECT_NEAR(parts[4]->position.z, -0.3, 1e-12);
    EXPECT_NEAR(parts[3]->scale.x, 0.032, 1e-12);
    EXPECT_TRUE(parts[3]->visible);   // the value is narrower than the line
    EXPECT_FALSE(parts[5]->visible);  // points never show in the cut list
    const DrawingSize text = dim.TextObject().MeshSize();
    EXPECT_NEAR(dim.TextObject().Location().x, 0.496 + 0.75 * text.height, 1e-12);
    EXPECT_NEAR(dim.RealHeight(), 0.496 + 1.75 * text.height, 1e-12);

    // Orthographic and inner: o = 1 x 0.04 x 5 = 0.2, s = max(0.096, 0.05); no
    // extension lines; a value wider than the line moves out and hides the arrows.
    dim.setSize({1, 0, 0.01});
    dim.UpdateLayout(false, DrawingLayer::CutListInner, "123456789", loadedFonts());
    EXPECT_FALSE(dim.Objects()[0]->visible);
    EXPECT_NEAR(dim.Objects()[2]->position.x, 0.096, 1e-12);
    EXPECT_FALSE(dim.Objects()[3]->visible);
    const DrawingSize wide = dim.TextObject().MeshSize();
    EXPECT_NEAR(dim.TextObject().Location().x, 0.096 + 1.1 * wide.height, 1e-12);

    dim.DimensionTextPosChange(DimensionTextPosition::Bottom);
    dim.UpdateLayout(false, DrawingLayer::CutListInner, "123456789", loadedFonts());
    EXPECT_NEAR(dim.TextObject().Location().x, 0.096 - 0.75 * wide.height, 1e-12);
    setModelEnvironment({});
}

TEST(CutListDrawing, TextLiesFlatAndTurnsOverBelowTheLine) {
    DrawingDimension dim(DrawingLayer::CutListOuter);
    // -90 degrees about x, then -90 about the turned z: the text reads along +z,
    // its up points to +x (away from the line), its face looks up.
    const Quat top = dim.TextObject().Quaternion();
    EXPECT_NEAR(top.x, -0.5, 1e-12);
    EXPECT_NEAR(top.y, -0.5, 1e-12);
    EXPECT_NEAR(top.z, -0.5, 1e-12);
    EXPECT_NEAR(top.w, 0.5, 1e-12);
    dim.DimensionTextPosChange(DimensionTextPosition::Bottom);
    const Quat bottom = dim.TextObject().Quaternion();
    // A half turn more: the two orientations are 180 degrees apart.
    EXPECT_NEAR(std::abs(bottom.w * top.w + bottom.x * top.x + bottom.y * top.y + bottom.z * top.z),
                0, 1e-12);
    dim.SetDimMaterial(0xFF0000);
    for (const DrawingPart* part : dim.Objects()) {
        EXPECT_EQ(part->color, 0xFF0000u) << part->name;
    }
}

}  // namespace
}  // namespace tevro
