// The measure overlay: which legs show for a measurement, their thresholds in
// metric and imperial units, the label texts, and what clearing and a missing
// start do.
#include <gtest/gtest.h>

#include <optional>

#include "app/manipulators/MeasureRenderer.h"
#include "app/render/Camera.h"
#include "app/render/Scene.h"
#include "support/core/lengthUnit.h"

namespace tevro::manipulators {
namespace {

// Feeds the measure overlay start and end points and reads back which lines, dots and labels are
// visible, where they lie and what they say. The overlay must be shown and given a start before an
// end has any effect; from then on each new end updates the direct line and up to three axis legs.
// Dropping the start or hiding the overlay discards the measurement. Cases are table rows, in
// which an empty leg text or a null distance means that the wording is not checked.
struct LegCase {
    const char* name;
    UnitMode unit;
    Vec3 end;  // from the origin
    bool main;
    std::array<bool, 3> legs;
    std::array<const char*, 3> legTexts;  // checked where the leg shows
    const char* distance;
};

TEST(MeasureRenderer, ShowsOnlyTheLegsThatReachTheSmallestShownStep) {
    // The metric rows bracket the limit with 0.03 and 0.06 mm, the latter shown as 0.1 in the
    // one-decimal label. 1/64 inch is about 0.397 mm, so 0.3 mm stays hidden and 0.4 mm shows.
    const LegCase cases[] = {
        {"along X only", UnitMode::Metric, {0.25, 0, 0}, true, {true, false, false},
         {"X: +250 mm", "", ""}, "250 mm"},
        {"negative Z", UnitMode::Metric, {0, 0, -0.0405}, true, {false, false, true},
         {"", "", "Z: -40.5 mm"}, "40.5 mm"},
        {"0.03 mm stays hidden", UnitMode::Metric, {0.1, 0.00003, 0}, true, {true, false, false},
         {"X: +100 mm", "", ""}, "100 mm"},
        {"0.06 mm shows", UnitMode::Metric, {0.1, 0.00006, 0}, true, {true, true, false},
         {"X: +100 mm", "Y: +0.1 mm", ""}, "100 mm"},
        {"under 1/64 inch stays hidden", UnitMode::Imperial, {0.0254, 0.0003, 0}, true,
         {true, false, false}, {"", "", ""}, nullptr},
        {"1/64 inch shows", UnitMode::Imperial, {0.0254, 0.0004, 0}, true, {true, true, false},
         {"", "", ""}, nullptr},
        {"equal points", UnitMode::Metric, {0, 0, 0}, true, {false, false, false},
         {"", "", ""}, "0 mm"},
    };
    for (const LegCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The unit has to be in force before the end is set, since it decides both thresholds and
        // texts. The scope object lasts for one pass of the loop.
        test::LengthUnitScope unit(c.unit);
        render::Scene scene;
        MeasureRenderer overlay(scene);
        overlay.show();
        overlay.setStartPoint(Vec3{});
        overlay.updateEnd(c.end);
        EXPECT_EQ(overlay.mainLine().visible, c.main);
        // The distance label shows in every case, even for equal points, where it reads 0 mm and
        // all three legs are hidden.
        EXPECT_TRUE(overlay.mainLabel().visible);
        if (c.distance) {
            EXPECT_EQ(overlay.mainLabel().text, c.distance);
        }
        for (int axis = 0; axis < 3; ++axis) {
            EXPECT_EQ(overlay.axisLine(axis).visible, c.legs[std::size_t(axis)]) << axis;
            EXPECT_EQ(overlay.axisLabel(axis).visible, c.legs[std::size_t(axis)]) << axis;
            // Dereferencing the text looks at its first character, so an empty string skips the
            // comparison; the imperial rows use this to check visibility alone.
            if (c.legs[std::size_t(axis)] && *c.legTexts[std::size_t(axis)]) {
                EXPECT_EQ(overlay.axisLabel(axis).text, c.legTexts[std::size_t(axis)]);
            }
        }
    }
}

TEST(MeasureRenderer, LegsWalkXThenYThenZ) {
    render::Scene scene;
    MeasureRenderer overlay(scene);
    overlay.show();
    overlay.setStartPoint(Vec3{0, 0, 0});
    overlay.updateEnd(Vec3{1, 2, 3});
    const auto leg = [&](int axis) {
        const std::vector<float>& p = overlay.axisLine(axis).geometry->data().positions;
        return std::vector<float>(p.begin(), p.end());
    };
    // Each leg holds two points and starts where the one before ended: (0,0,0) to (1,0,0), on to
    // (1,2,0), then to (1,2,3).
    EXPECT_EQ(leg(0), (std::vector<float>{0, 0, 0, 1, 0, 0}));
    EXPECT_EQ(leg(1), (std::vector<float>{1, 0, 0, 1, 2, 0}));
    EXPECT_EQ(leg(2), (std::vector<float>{1, 2, 0, 1, 2, 3}));
    // Labels sit halfway along their lines: the Y leg runs from (1,0,0) to (1,2,0), so its label
    // is at (1,1,0).
    EXPECT_EQ(overlay.axisLabel(1).position, (Vec3{1, 1, 0}));
    EXPECT_EQ(overlay.mainLabel().position, (Vec3{0.5, 1, 1.5}));
    // Every segment keeps its own colour and width; the legs are dashed.
    EXPECT_EQ(overlay.mainLine().materials.front()->lineWidth, MEASURE_MAIN_WIDTH_PX);
    for (int axis = 0; axis < 3; ++axis) {
        const render::Material& m = *overlay.axisLine(axis).materials.front();
        EXPECT_TRUE(m.dashed);
        EXPECT_EQ(m.lineWidth, MEASURE_AXIS_WIDTH_PX);
        // With the depth test off, a leg is not covered by parts in front of it.
        EXPECT_FALSE(m.depthTest);
    }
}

TEST(MeasureRenderer, WithoutAStartNothingIsDrawnAndClearingHidesThePreviousMeasurement) {
    render::Scene scene;
    MeasureRenderer overlay(scene);
    overlay.show();
    // An end without a start is dropped, not kept for later, so end() stays empty.
    overlay.updateEnd(Vec3{1, 0, 0});
    EXPECT_FALSE(overlay.end().has_value());
    EXPECT_FALSE(overlay.mainLine().visible);
    EXPECT_TRUE(overlay.visibleLabels().empty());

    overlay.setStartPoint(Vec3{0, 0, 0});
    overlay.updateEnd(Vec3{1, 1, 0});
    EXPECT_EQ(overlay.visibleLabels().size(), 3u);  // X, Y and the distance
    // Removing the start also discards the end and hides the lines, the start dot and the labels,
    // while the overlay itself stays shown.
    overlay.setStartPoint(std::nullopt);
    EXPECT_FALSE(overlay.start().has_value());
    EXPECT_FALSE(overlay.end().has_value());
    EXPECT_FALSE(overlay.mainLine().visible);
    EXPECT_FALSE(overlay.axisLine(0).visible);
    EXPECT_FALSE(overlay.startDot().visible);
    EXPECT_TRUE(overlay.visibleLabels().empty());

    overlay.setStartPoint(Vec3{0, 0, 0});
    // Gives hide() a snap dot to clear besides the measurement.
    overlay.setSnapHover(Vec3{1, 0, 0});
    overlay.updateEnd(Vec3{1, 0, 0});
    overlay.hide();
    EXPECT_FALSE(overlay.isShown());
    EXPECT_FALSE(overlay.snapDot().visible);
    EXPECT_FALSE(overlay.start().has_value());
    // Showing again brings back nothing of the earlier measurement.
    overlay.show();
    EXPECT_FALSE(overlay.mainLine().visible);
    EXPECT_FALSE(overlay.startDot().visible);
}

TEST(MeasureRenderer, LineWidthsStayInPixelsAfterAResize) {
    render::Scene scene;
    MeasureRenderer overlay(scene);
    render::PerspectiveCamera camera(50, 1, 0.1f, 100);
    // The viewport is eight times as wide as it is high while the camera's aspect is 1, yet widths
    // are given in pixels and must not be stretched by either.
    overlay.updateScale(camera, 2400, 300);
    EXPECT_EQ(overlay.mainLine().materials.front()->lineWidth, MEASURE_MAIN_WIDTH_PX);
    EXPECT_EQ(overlay.axisLine(2).materials.front()->lineWidth, MEASURE_AXIS_WIDTH_PX);
}

TEST(MeasureRenderer, DisposeTakesTheGroupOutOfTheScene) {
    render::Scene scene;
    {
        MeasureRenderer overlay(scene);
        ASSERT_EQ(scene.children().size(), 1u);
        EXPECT_EQ(scene.children().front()->name, "MeasureRenderer");
        // Removes the group at once, before the overlay object itself goes out of scope.
        overlay.dispose();
        EXPECT_TRUE(scene.children().empty());
    }  // a second dispose from the destructor is harmless
    EXPECT_TRUE(scene.children().empty());
}

}  // namespace
}  // namespace tevro::manipulators
