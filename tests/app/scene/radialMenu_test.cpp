// The radial menu's ring: sectors, the hit test, keeping the ring in the
// view, label fitting, and its store.
#include "app/scene/RadialMenuHost.h"
#include "app/scene/RadialMenuStore.h"
#include "app/scene/radialMenuGeometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace tevro::scene {
namespace {

// Tests the radial menu from the bottom up: pure geometry, label wrapping, the store that holds
// the open session, and last the widget that animates the ring. Angles run clockwise from up and y
// grows downwards, so sector 0 is centred at the top and, with eight sectors, sector 2 lies to the
// right. The geometry functions take plain numbers and are checked with tables of worked points.
// The tests share no state, so their order does not matter.
constexpr double DEG = std::numbers::pi / 180;

// Turns a hit into text so that the table below can hold hub, sector index and miss in one column.
std::string hitText(const RadialHit& hit) {
    if (std::holds_alternative<RadialHub>(hit)) {
        return "hub";
    }
    if (const int* sector = std::get_if<int>(&hit)) {
        return std::to_string(*sector);
    }
    return "none";
}

// (dx, dy) of a point at `radius` and `degrees` clockwise from up.
std::pair<double, double> at(double radius, double degrees) {
    // With the centre at (0, 0) the point is itself the offset that the hit test takes.
    const RadialPoint p = radialPoint(0, 0, radius, degrees * DEG);
    return {p.x, p.y};
}

TEST(RadialMenuGeometry, EightSectorsSpanAboutThirtySevenDegreesWithGaps) {
    const std::vector<RadialSector> sectors = computeRadialSectors(8, 200, 150);
    ASSERT_EQ(sectors.size(), 8u);
    for (const RadialSector& s : sectors) {
        // Eight sectors share the circle at 45 degrees each: 37.69 of sector plus the 7.31 gap
        // checked below.
        EXPECT_NEAR((s.endAngle - s.startAngle) / DEG, 37.69, 0.01);
        EXPECT_NEAR(s.midAngle / DEG, 45 * s.index, 1e-9);
    }
    EXPECT_NEAR((sectors[1].startAngle - sectors[0].endAngle) / DEG, 7.31, 0.01);
    // Sector 2 is on the right, its label at the mid radius 94.
    EXPECT_NEAR(sectors[2].labelX, 294, 1e-9);
    EXPECT_NEAR(sectors[2].labelY, 150, 1e-9);
    EXPECT_TRUE(computeRadialSectors(0, 0, 0).empty());
    // A quarter turn from up ends on the right, at (20, 0); the inner arc then runs back the other
    // way, hence its sweep flag of 0.
    EXPECT_EQ(radialSectorPath(0, 0, 10, 20, 0, std::numbers::pi / 2),
              "M 0.000 -10.000 L 0.000 -20.000 A 20.000 20.000 0 0 1 20.000 0.000 "
              "L 10.000 0.000 A 10.000 10.000 0 0 0 0.000 -10.000 Z");
}

TEST(RadialMenuGeometry, HitTestBoundaries) {
    struct Row {
        double radius, degrees, scale;
        const char* expected;
    };
    // The hit zones grow with the scale: 62 / 1.25 = 49.6 falls in the hub, and 150 / 1.25 = 120
    // is within the outer radius of 125. The index changes at half of 45 degrees, so 22.4 gives 0
    // and 22.6 gives 1, and 359 wraps round to 0.
    const Row rows[] = {
        {50, 0, 1, "hub"},       {51, 0, 1, "0"},     {60, 0, 1, "0"},  // between hub and ring
        {125, 0, 1, "0"},        {126, 0, 1, "none"}, {94, 90, 1, "2"}, {94, 180, 1, "4"},
        {94, 270, 1, "6"},       {94, 22.4, 1, "0"},  {94, 22.6, 1, "1"},  // in the gap
        {94, 359, 1, "0"},       {62, 0, 1.25, "hub"}, {62, 0, 1, "0"},
        {150, 90, 1.25, "2"},    {150, 90, 1, "none"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.radius) + " at " + std::to_string(row.degrees));
        const auto [dx, dy] = at(row.radius, row.degrees);
        EXPECT_EQ(hitText(hitTestRadialMenu(dx, dy, 8, row.scale)), row.expected);
    }
    EXPECT_EQ(hitText(hitTestRadialMenu(0, -90, 0)), "none");
    EXPECT_NEAR(radialAngleFromUp(-1, 0), 270, 1e-9);
}

TEST(RadialMenuGeometry, TheRingStaysInsideTheView) {
    const RadialBounds view{0, 0, 800, 600};
    const RadialPoint nearRight = clampRadialCenter(790, 300, view);
    // 800 less the outer radius of 125; at scale 1.25 the margin becomes 156.25, and y is held off
    // the top by the same amount.
    EXPECT_EQ(nearRight.x, 675);
    EXPECT_EQ(nearRight.y, 300);
    EXPECT_EQ(clampRadialCenter(790, 10, view, 1.25).x, 800 - 156.25);
    EXPECT_EQ(clampRadialCenter(790, 10, view, 1.25).y, 156.25);
    const RadialPoint narrow = clampRadialCenter(20, 300, {0, 0, 240, 600});
    // A view 240 wide cannot hold a ring 250 across, so the ring is centred at 240 / 2.
    EXPECT_EQ(narrow.x, 120);
}

TEST(RadialMenuLabels, FitIntoTheirSector) {
    EXPECT_EQ(radialLabelMaxChars(8), 4);
    EXPECT_EQ(radialLabelMaxChars(0), 4);
    EXPECT_EQ(radialLabelMaxChars(3), 14);
    struct Row {
        const char* label;
        std::vector<std::string> lines;
    };
    // A limit of 4 means four wide characters or eight narrow ones per line. Text left over after
    // the second line is cut with an ellipsis.
    const Row rows[] = {
        {"  移動  ", {"移動"}},
        {"", {}},
        {"寸法線を追加", {"寸法線", "を追加"}},  // split where the script changes, balanced
        {"Place on the floor now", {"Place on", "th…"}},
        {"ABCDEFGHIJ", {"ABCDEFGH", "IJ"}},
        {"あいうえおかきくけこさしすせそ", {"あいうえ", "おかき…"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        EXPECT_EQ(wrapRadialLabel(row.label, 4), row.lines);
    }
    EXPECT_FALSE(splitRadialLabelAtScript("ア漢", 4));  // halves narrower than 1.5
    EXPECT_TRUE(isWideChar(U'ア'));
    EXPECT_FALSE(isWideChar(U'A'));
    EXPECT_EQ(radialScriptClass(U'を'), RadialScript::Hiragana);
}

TEST(RadialMenuStore, ChangesOnlyAnOpenSession) {
    RadialMenuStore store;
    int told = 0;
    Subscription s = store.subscribe([&](const RadialMenuState&) { ++told; });
    // Without a session these calls have nothing to change, so the subscriber must hear nothing.
    store.setActiveIndex(2);
    store.releasePress();
    store.close();
    EXPECT_EQ(told, 0);
    store.open({10, 20, defaultRadialMenuSlots(), std::nullopt, true});
    store.setActiveIndex(3);
    store.setActiveIndex(3);
    store.releasePress();
    store.releasePress();
    // One each for the opening, the first index change and the first release; the repeated calls
    // change nothing and stay silent.
    EXPECT_EQ(told, 3);
    EXPECT_EQ(store.state().session->activeIndex, 3);
    EXPECT_FALSE(store.state().session->pressing);
    store.close();
    EXPECT_FALSE(store.state().session);
}

TEST(RadialMenuHost, PopsOpenOrFadesInWithReducedMotion) {
    QWidget view;
    view.resize(400, 300);
    RadialMenuHost host(&view);
    const RadialMenuSession session{200, 150, defaultRadialMenuSlots(), std::nullopt, true};
    const std::vector<RadialItem> items(8, RadialItem{"Move", true});
    host.present(session, items, 1, false);
    EXPECT_NEAR(host.ringScale(), 0.72, 1e-9);
    EXPECT_EQ(host.ringOpacity(), 0);
    // Jumps to the end of the animation, so the test waits on no timer.
    host.finishAnimation();
    EXPECT_EQ(host.ringScale(), 1);
    EXPECT_EQ(host.ringOpacity(), 1);
    host.present(std::nullopt, {}, 1, false);
    EXPECT_FALSE(host.isVisible());

    host.present(session, items, 1, true);
    // Reduced motion skips the growth from 0.72 and animates the opacity alone.
    EXPECT_EQ(host.ringScale(), 1);
    EXPECT_EQ(host.ringOpacity(), 0);
    host.finishAnimation();
    EXPECT_EQ(host.ringOpacity(), 1);
}

}  // namespace
}  // namespace tevro::scene
