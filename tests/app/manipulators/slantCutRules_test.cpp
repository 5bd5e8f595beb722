// The slant-cut arithmetic without a scene: cones and guides of an uncut and a
// cut end agreeing with the mesh builder's cut plane, the limit before the
// opposite end, the 15-degree drag snap, the wheel stopping at 0 and sheets.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "app/manipulators/slantCutRules.h"
#include "core/geometry/slantCut.h"

namespace tevro::manipulators {
namespace {

constexpr double EPS = 1e-9;
constexpr double DEG = std::numbers::pi / 180;
constexpr double OFFSET = 0.08;
// The part is centred on its origin, so end 0 lies at z = 0.5 and the tube's half width is 0.0243.
const Vec3 TUBE{0.0486, 0.0486, 1.0};  // 48.6 mm tube, 1 m long

void expectNear(const Vec3& got, const Vec3& want, const char* what) {
    EXPECT_NEAR(got.x, want.x, 1e-9) << what;
    EXPECT_NEAR(got.y, want.y, 1e-9) << what;
    EXPECT_NEAR(got.z, want.z, 1e-9) << what;
}

// Returns a pointer into h.cones, so h must stay alive and unchanged while it is used. The result
// is null when no cone has that axis and side.
const SlantConePlace* coneOf(const SlantHandles& h, std::string_view axis, int side) {
    for (const SlantConePlace& c : h.cones) {
        if (c.axis == axis && c.side == side) {
            return &c;
        }
    }
    return nullptr;
}

TEST(SlantCutRules, AnUncutTubeEndHasFourConesAroundItAndBothGuidesAcross) {
    const SlantHandles h = placeSlantHandles(0, TUBE, false, 0, 0, OFFSET);
    ASSERT_EQ(h.cones.size(), 4u);
    const double r = TUBE.x / 2;
    // Cones for the y axis sit along x; those for xz sit along y with the sign reversed, so side
    // +1 is at -y. Each stands OFFSET outside the surface: 0.0243 + 0.08 = 0.1043 from the centre.
    struct Case {
        std::string_view axis;
        int side;
        Vec3 at;
    } cases[] = {{SLANT_AXIS_Y, 1, {r + OFFSET, 0, 0.5}},
                 {SLANT_AXIS_Y, -1, {-r - OFFSET, 0, 0.5}},
                 {SLANT_AXIS_XZ, 1, {0, -r - OFFSET, 0.5}},
                 {SLANT_AXIS_XZ, -1, {0, r + OFFSET, 0.5}}};
    for (const Case& c : cases) {
        const SlantConePlace* cone = coneOf(h, c.axis, c.side);
        ASSERT_NE(cone, nullptr);
        EXPECT_TRUE(cone->shown);
        expectNear(cone->position, c.at, "cone");
        expectNear(cone->up, {0, 0, -1}, "points into the part");
    }
    ASSERT_EQ(h.guides.size(), 2u);
    expectNear(h.guides[0].from, {r, 0, 0.5}, "guide A");
    expectNear(h.guides[0].to, {-r, 0, 0.5}, "guide A");
    expectNear(h.guides[1].from, {0, -r, 0.5}, "guide B");
    expectNear(h.panelAnchor, {0, 0, 0.5}, "panel over the end's centre");
}

TEST(SlantCutRules, ACutEndKeepsOneConeOnTheCutLineBeyondTheRecedingSide) {
    const double angle = 30;
    const SlantHandles h = placeSlantHandles(0, TUBE, false, angle, 0, OFFSET);
    // A cone that the cut rules out can stay in the list with shown false, so the flags are added
    // up instead of taking the list's size.
    int shown = 0;
    for (const SlantConePlace& c : h.cones) {
        shown += c.shown;
    }
    EXPECT_EQ(shown, 1);
    const SlantConePlace* cone = coneOf(h, SLANT_AXIS_Y, 1);
    ASSERT_TRUE(cone && cone->shown);

    // The cone and the guide lie on the plane the mesh builder cuts the end with.
    const SlantCut cut{0, "y", angle};
    const double r = TUBE.x / 2;
    // A positive angle pivots on the edge at x = -r, z = 0.5. The cone stands a full width plus
    // OFFSET down the slope from there, 0.1286 m, which at 30 degrees gives x = 0.0871 and z =
    // 0.4357.
    const double along = 2 * r + OFFSET;
    const Vec3 want{-r + along * std::cos(angle * DEG), 0, 0.5 - along * std::sin(angle * DEG)};
    expectNear(cone->position, want, "on the cut line");
    // The edge opposite the pivot recedes by 0.0486 * tan(30°) = 0.0281, which puts the cut at z =
    // 0.4719 there.
    EXPECT_NEAR(slantCutOffsetAt(r, 0, TUBE, cut), 0.5 - TUBE.x * std::tan(angle * DEG), 1e-9);
    const Vec3 guideEnd = h.guides[0].to;
    EXPECT_NEAR(guideEnd.z, slantCutOffsetAt(guideEnd.x, 0, TUBE, cut), 1e-9) << "guide on the cut";
    EXPECT_TRUE(h.guides[0].shown);
    EXPECT_FALSE(h.guides[1].shown) << "the other axis's guide goes";
    expectNear(cone->up, {-std::sin(angle * DEG), 0, -std::cos(angle * DEG)}, "square to the cut");
    EXPECT_NEAR(h.panelAnchor.z, slantCutOffsetAt(0, 0, TUBE, cut), 1e-9);
}

TEST(SlantCutRules, AnglesStopShortOfTheOppositeEndAndKeepATenthOfADegree) {
    // A slant across 0.0486 m that uses up the whole 1 m length has atan(1 / 0.0486) = 87.22
    // degrees, hence 87.2 once only a tenth is kept.
    EXPECT_DOUBLE_EQ(limitSlantAngle(TUBE, 0, SLANT_AXIS_Y, 89, {}), 87.2);
    EXPECT_DOUBLE_EQ(limitSlantAngle(TUBE, 0, SLANT_AXIS_Y, -89, {}), -87.2);
    EXPECT_DOUBLE_EQ(limitSlantAngle(TUBE, 0, SLANT_AXIS_Y, 12.345, {}), 12.3);
    EXPECT_DOUBLE_EQ(limitSlantAngle(TUBE, 1, SLANT_AXIS_XZ, -0.04, {}), 0);
    // The opposite end's cut leaves less room on the side it recedes towards.
    const double free = limitSlantAngle({0.05, 0.05, 0.1}, 0, SLANT_AXIS_Y, 80, {});
    // Across 0.05 m, a length of 0.1 m allows at most atan(0.1 / 0.05) = 63.4 degrees. Asking for
    // 80 therefore makes both calls return their limit, and the limits are what is compared.
    const double shared =
        limitSlantAngle({0.05, 0.05, 0.1}, 0, SLANT_AXIS_Y, 80, {{1, "y", 45}});
    EXPECT_LT(shared, free);
}

TEST(SlantCutRules, ADragNearFifteenDegreeStepsSnapsUnlessShiftIsHeld) {
    // End 0 about y: a pointer 0.1 m across from the pivot, tan(44°) x 0.1 m inside.
    const double r = TUBE.x / 2;
    const double depth = 0.1 * std::tan(44 * DEG);
    const Vec3 origin{0.1 - r, 1, 0.5 - depth};
    const Vec3 down{0, -1, 0};
    // The ray drops onto the plane y = 0 at x = 0.0757, z = 0.4034. From the pivot at x = -r that
    // is 0.1 across and 0.0966 inwards, which reads as 44 degrees.
    const auto angle = [&](bool shift, double current = 0, int side = 1) {
        return slantDragAngle(origin, down, 0, SLANT_AXIS_Y, TUBE, current, side, shift);
    };
    EXPECT_NEAR(*angle(false), 45, EPS);
    EXPECT_NEAR(*angle(true), 44, 1e-6);
    // A ray along the working plane or pointing away from it changes nothing.
    EXPECT_FALSE(slantDragAngle(origin, {1, 0, 0}, 0, SLANT_AXIS_Y, TUBE, 0, 1, false));
    EXPECT_FALSE(slantDragAngle(origin, {0, 1, 0}, 0, SLANT_AXIS_Y, TUBE, 0, 1, false));
    // From the other side the negative reading wins.
    const Vec3 mirrored{-(0.1 - r), 1, 0.5 - depth};
    // Side -1 pivots at x = +r, so the mirrored pointer is again 0.1 m across and only the sign
    // changes.
    EXPECT_NEAR(*slantDragAngle(mirrored, down, 0, SLANT_AXIS_Y, TUBE, 0, -1, true), -44, 1e-6);
}

TEST(SlantCutRules, WheelStepsGrowTheMagnitudeAndStopAtZero) {
    struct Case {
        double current;
        int steps;
        int hoveredSide;
        double want;
    } cases[] = {
        {0, 1, -1, -1}, {-1, 1, -1, -2}, {-2, -1, -1, -1}, {0.5, -1, 1, 0},
        {-0.5, -1, 1, 0}, {0, 3, 1, 3},  {10, -2, -1, 8},
    };
    // The hovered side sets the sign only when the current angle is 0. Otherwise the angle keeps
    // its own sign, as in 10 by -2 with side -1 giving 8. A step past zero stops there: 0.5 by -1
    // gives 0, not -0.5.
    for (const Case& c : cases) {
        EXPECT_DOUBLE_EQ(slantWheelAngle(c.current, c.steps, c.hoveredSide), c.want)
            << c.current << " by " << c.steps;
    }
}

TEST(SlantCutRules, SheetsTurnAboutYOnlyAndTheirSideEndsLieAcrossTheLength) {
    const Vec3 sheet{0.9, 0.01, 1.8};
    const SlantHandles h = placeSlantHandles(2, sheet, true, 0, 0, OFFSET);
    ASSERT_EQ(h.cones.size(), 2u);
    ASSERT_EQ(h.guides.size(), 1u);
    expectNear(coneOf(h, SLANT_AXIS_Y, 1)->position, {0.45, 0, 0.9 + OFFSET}, "end 2, side +1");
    expectNear(coneOf(h, SLANT_AXIS_Y, 1)->up, {-1, 0, 0}, "into the sheet");
    EXPECT_EQ(inwardSign(3), 1);
    // End 3 lies at x = -0.45, so inwards is +x and its edge runs along z, with a lateral half of
    // 1.8 / 2 = 0.9.
    EXPECT_DOUBLE_EQ(halfLateral(3, sheet), 0.9);
    EXPECT_DOUBLE_EQ(outEdge(3, sheet), -0.45);
}

TEST(SlantCutRules, TheCurrentCutUsesOneAxis) {
    // Two zero angles mean no cut and give an empty result. The second argument is the y angle and
    // the third the xz angle; the nonzero one decides the axis.
    EXPECT_FALSE(currentCutForEnd(0, 0, 0));
    EXPECT_EQ(currentCutForEnd(1, 0, -5)->axis, "xz");
    EXPECT_EQ(currentCutForEnd(1, 7, 0)->angleDeg, 7);
}

}  // namespace
}  // namespace tevro::manipulators
