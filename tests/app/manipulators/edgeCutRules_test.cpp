// The edge-cut arithmetic without a scene: limits from the opposite edges, the
// bevel's tie of B to A, the 0.5 mm grid, mode switches and the modes several
// edges cannot share, fitting across a face, the angle field and the drag's
// metres per pixel.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "app/manipulators/edgeCutRules.h"

namespace tevro::manipulators {
namespace {

// The rules take and return metres; multiplying on the way in and dividing on the way out keeps
// the tables in millimetres.
constexpr double RULE_MM = 0.001;

// Distances default to zero for the cases where only the angle matters.
EdgeCutValues bevel(double angleDeg, double a = 0, double b = 0) {
    return {std::string(EDGE_MODE_CHAMFER), a, b, angleDeg};
}

TEST(EdgeCutRules, TypedAndDraggedDistancesFollowTheModeAndTheLimits) {
    struct Case {
        const char* name;
        EdgeCutValues start;
        EdgeCone cone;
        double metres;
        EdgeCutLimits limits;
        double expectA, expectB;
    };
    // Both limits are optional and empty here, which means unlimited, unlike a limit of 0.
    const EdgeCutLimits none{};
    // From cone B the bevel is solved backwards: 7 / tan 30 = 12.12, rounded to 12.0, and B stays
    // at 7. A limit on B acts through the tie: at 45 degrees B stops at 10 mm, so A comes back
    // from 30 to 10. On the grid 5.26 lies nearer to 5.5 than to 5.0.
    const std::vector<Case> cases{
        {"bevel 45: B follows A", bevel(45), 'A', 12 * RULE_MM, none, 12, 12},
        {"bevel 30: 12 x tan 30 = 6.93 rounds to 7.0", bevel(30), 'A', 12 * RULE_MM, none, 12, 7},
        {"bevel 30 from cone B: A = B / tan", bevel(30), 'B', 7 * RULE_MM, none, 12, 7},
        {"bevel: A stops at its limit", bevel(45), 'A', 30 * RULE_MM, {20 * RULE_MM, {}}, 20, 20},
        {"bevel: B's limit pulls A back", bevel(45), 'A', 30 * RULE_MM, {{}, 10 * RULE_MM}, 10, 10},
        {"cut: only the cone's distance", {"cut", 10 * RULE_MM, 4 * RULE_MM, 45}, 'B', 6 * RULE_MM, none, 10, 6},
        {"cut: held at the limit", {"cut", 0, 0, 45}, 'A', 25 * RULE_MM, {20 * RULE_MM, {}}, 20, 0},
        {"round: both take the value", {"round", 3 * RULE_MM, 3 * RULE_MM, 45}, 'A', 8 * RULE_MM, none, 8, 8},
        {"ellipse: free", {"roundEllipse", 3 * RULE_MM, 3 * RULE_MM, 45}, 'A', 8 * RULE_MM, none, 8, 3},
        {"grid of half millimetres", {"cut", 0, 0, 45}, 'A', 5.26 * RULE_MM, none, 5.5, 0},
        {"zero is kept", {"cut", 2 * RULE_MM, 0, 45}, 'A', 0, none, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto out = commitEdgeCutDistance(c.start, c.cone, c.metres, c.limits);
        ASSERT_TRUE(out);
        EXPECT_NEAR(out->distA / RULE_MM, c.expectA, 1e-9);
        EXPECT_NEAR(out->distB / RULE_MM, c.expectB, 1e-9);
        // Setting a distance never changes the mode in these cases, even when a limit cuts it
        // short.
        EXPECT_EQ(out->mode, c.start.mode);
    }
}

// An empty result tells the caller to keep its old values. Zero is not among the refused inputs;
// the table above accepts it.
TEST(EdgeCutRules, NegativeOrNonFiniteDistancesChangeNothing) {
    for (const double bad : {-0.001, std::numeric_limits<double>::quiet_NaN(),
                             std::numeric_limits<double>::infinity()}) {
        EXPECT_FALSE(commitEdgeCutDistance(bevel(45), 'A', bad, {}));
    }
}

TEST(EdgeCutRules, LimitsComeFromTheSameFaceOfTheOppositeEdge) {
    // 30 mm high and 40 mm deep: edge 0 sits at +y +z; edge 2 (-y) faces it
    // across face B's depth, edge 1 (-z) across face A's.
    const Vec3 size{1, 0.03, 0.04};
    struct Case {
        const char* name;
        std::vector<EdgeCut> stored;
        std::size_t selected;
        double expectA, expectB;
    };
    // Each limit is the face's size less what the opposite edge takes from that same face. Edge
    // 1's B of 12 mm leaves 40 - 12 = 28 for B, while its A of 5 lies on another face and doesn't
    // count. A stored 35 mm on a 30 mm face gives 0, not -5. The count after the stored cuts is
    // the number of selected edges; above one, stored cuts are ignored.
    const std::vector<Case> cases{
        {"no cuts: the whole size", {}, 1, 30, 40},
        {"edge 2's A leaves 20 mm for A", {{2, "cut", 10 * RULE_MM, 3 * RULE_MM}}, 1, 20, 40},
        {"two edges selected: the whole size", {{2, "cut", 10 * RULE_MM, 3 * RULE_MM}}, 2, 30, 40},
        {"edge 1's B limits B, not its A", {{1, "cut", 5 * RULE_MM, 12 * RULE_MM}}, 1, 30, 28},
        {"never below 0", {{2, "cut", 35 * RULE_MM, 0}}, 1, 0, 40},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const EdgeCutLimits limits = edgeCutLimits(0, size, c.stored, c.selected);
        // Both limits are optional, so they are checked before the lines below dereference them.
        ASSERT_TRUE(limits.a && limits.b);
        EXPECT_NEAR(*limits.a / RULE_MM, c.expectA, 1e-9);
        EXPECT_NEAR(*limits.b / RULE_MM, c.expectB, 1e-9);
    }
    // A box has edges 0 to 11, so 12 gives no limit at all instead of a size.
    EXPECT_FALSE(edgeCutLimits(12, size, {}, 1).a);
    // The opposite edge depends on the face crossed: edge 0 meets edge 2 across face A and edge 1
    // across face B.
    EXPECT_EQ(oppositeEdgeAcross(0, 'A'), 2);
    EXPECT_EQ(oppositeEdgeAcross(0, 'B'), 1);
    EXPECT_EQ(oppositeEdgeAcross(9, 'A'), 11);
}

TEST(EdgeCutRules, ModeSwitchesKeepTheCutsShape) {
    const EdgeCutValues cut{"cut", 10 * RULE_MM, 4 * RULE_MM, 45};
    const EdgeCutValues round = switchEdgeCutMode(cut, EDGE_MODE_ROUND, {});
    // One radius has to replace two distances, so the mean is used: (10 + 4) / 2 = 7.
    EXPECT_NEAR(round.distA / RULE_MM, 7, 1e-9);
    EXPECT_NEAR(round.distB / RULE_MM, 7, 1e-9);
    const EdgeCutValues bevelled = switchEdgeCutMode(cut, EDGE_MODE_CHAMFER, {});
    // The bevel takes its angle from the existing distances, atan(4 / 10) = 21.8, and not from the
    // stored 45. That way 10 and 4 mm survive the switch.
    EXPECT_NEAR(bevelled.angleDeg, 21.8, 0.05);
    EXPECT_NEAR(bevelled.distA / RULE_MM, 10, 1e-9);
    EXPECT_NEAR(bevelled.distB / RULE_MM, 4, 1e-9);
    EXPECT_EQ(edgeAngleFieldText(bevelled), "21.8\u00b0");
    const EdgeCutValues ellipse = switchEdgeCutMode(cut, EDGE_MODE_ROUND_ELLIPSE, {});
    // An ellipse can hold two different distances, so they are compared exactly: nothing may be
    // recomputed.
    EXPECT_EQ(ellipse.distA, cut.distA);
    EXPECT_EQ(ellipse.distB, cut.distB);
}

TEST(EdgeCutRules, SeveralEdgesFallBackToTheBevel) {
    struct Case {
        std::string_view mode;
        bool disabledForTwo;
    };
    // The modes with two free distances are the ones closed to several edges; the bevel and the
    // round stay open.
    for (const Case c : {Case{EDGE_MODE_CUT, true}, Case{EDGE_MODE_CHAMFER, false},
                         Case{EDGE_MODE_ROUND, false}, Case{EDGE_MODE_ROUND_ELLIPSE, true}}) {
        SCOPED_TRACE(std::string(c.mode));
        EXPECT_FALSE(isEdgeModeDisabled(c.mode, 1));
        EXPECT_EQ(isEdgeModeDisabled(c.mode, 2), c.disabledForTwo);
    }
    const EdgeCutValues cut{"cut", 10 * RULE_MM, 4 * RULE_MM, 45};
    // Empty means the mode may stay as it is, which is the case for a single edge.
    EXPECT_FALSE(fallbackEdgeCutMode(cut, 1, {}));
    const auto fallback = fallbackEdgeCutMode(cut, 2, {});
    ASSERT_TRUE(fallback);
    EXPECT_EQ(fallback->mode, EDGE_MODE_CHAMFER);
    // The fallback keeps the shape like an ordinary mode switch, so the angle comes from 10 and 4
    // mm.
    EXPECT_NEAR(fallback->angleDeg, 21.8, 0.05);
}

TEST(EdgeCutRules, TypedAnglesStayWithinTheBevel) {
    const auto at30 = commitChamferAngle(bevel(45, 12 * RULE_MM, 12 * RULE_MM), 30, {});
    ASSERT_TRUE(at30);
    // A stays at 12 mm and B is worked out again: 12 x tan 30 = 6.93, rounded to 7.0.
    EXPECT_NEAR(at30->distB / RULE_MM, 7, 1e-9);
    // Angles outside the range are brought to the nearest bound and still accepted. Only a wrong
    // mode or a value that is not a number gives an empty result.
    EXPECT_EQ(commitChamferAngle(bevel(45), 95, {})->angleDeg, CHAMFER_MAX_DEG);
    EXPECT_EQ(commitChamferAngle(bevel(45), 0, {})->angleDeg, CHAMFER_MIN_DEG);
    EXPECT_FALSE(commitChamferAngle({"cut", 0, 0, 45}, 30, {}));
    EXPECT_FALSE(commitChamferAngle(bevel(45), std::numeric_limits<double>::quiet_NaN(), {}));
}

TEST(EdgeCutRules, AngleFieldByMode) {
    struct Case {
        EdgeCutValues values;
        const char* text;
        bool editable;
    };
    // The bevel shows its own angle even with zero distances. A cut derives it from A and B, and
    // with A at zero, where B / A has no value, it shows 0.0. The rounded modes have no angle and
    // show a dash.
    const std::vector<Case> cases{
        {bevel(30), "30.0\u00b0", true},
        {{"cut", 10 * RULE_MM, 4 * RULE_MM, 45}, "21.8\u00b0", false},
        {{"cut", 0, 4 * RULE_MM, 45}, "0.0\u00b0", false},
        {{"round", 5 * RULE_MM, 5 * RULE_MM, 45}, "\u2014", false},
        {{"roundEllipse", 5 * RULE_MM, 2 * RULE_MM, 45}, "\u2014", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.values.mode);
        EXPECT_EQ(edgeAngleFieldText(c.values), c.text);
        EXPECT_EQ(isEdgeAngleEditable(c.values.mode), c.editable);
    }
}

TEST(EdgeCutRules, StoredCutsOpenWithTheirValues) {
    const EdgeCut chamfer{9, "chamfer45", 10 * RULE_MM, 4 * RULE_MM};
    const EdgeCutValues fromChamfer = valuesFromStoredCut(&chamfer, 45);
    // For a stored bevel the distances decide, so the 45 passed in is not used.
    EXPECT_NEAR(fromChamfer.angleDeg, 21.8, 0.05);
    const EdgeCut cut{9, "cut", 10 * RULE_MM, 4 * RULE_MM};
    // A plain cut has no angle of its own and keeps the one passed in.
    EXPECT_EQ(valuesFromStoredCut(&cut, 33).angleDeg, 33);
    // Without a stored cut everything goes back to the defaults, including the angle; the 33 is
    // dropped.
    EXPECT_EQ(valuesFromStoredCut(nullptr, 33), EdgeCutValues{});
}

TEST(EdgeCutRules, FourTopEdgesAreFittedAcrossTheNarrowFace) {
    // 30 mm wide, 40 mm high: edges 8 and 10 reach 20 + 20 mm across 30 mm.
    const std::vector<EdgeCut> cuts =
        fittedEdgeCuts({0, 1, 8, 10}, {"round", 20 * RULE_MM, 20 * RULE_MM, 45}, {0.03, 0.04, 1});
    // The lack of room is between edges 8 and 10 only, but edges 0 and 1 shrink as well, so all
    // four keep the same radius.
    ASSERT_EQ(cuts.size(), 4u);
    for (const EdgeCut& cut : cuts) {
        EXPECT_NEAR(cut.faceADist / RULE_MM, 15, 1e-9) << cut.edgeIndex;
        EXPECT_NEAR(cut.faceBDist / RULE_MM, 15, 1e-9) << cut.edgeIndex;
    }
}

TEST(EdgeCutRules, EndRingLimitsFollowTheModeAndTheOtherEnd) {
    struct Case {
        const char* name;
        std::string_view mode;
        double diameterMm, lengthMm, otherBMm;
        double expectA, expectB;
    };
    // A is measured across the end and B along the length. A round is held to the smaller of
    // radius and free length, for instance min(100, 100 - 30) = 70. A cut may cross the whole
    // diameter, and a bevel goes up to the radius. What the other end takes is subtracted from the
    // length.
    const std::vector<Case> cases{
        {"round on a 20 mm dowel: the radius", EDGE_MODE_ROUND, 20, 1000, 0, 10, 10},
        {"cut: the diameter", EDGE_MODE_CUT, 20, 1000, 0, 20, 1000},
        {"the other end's 30 mm leave 70 mm", EDGE_MODE_CUT, 200, 100, 30, 200, 70},
        {"round shares the smaller", EDGE_MODE_ROUND, 200, 100, 30, 70, 70},
        {"bevel: A up to the radius", EDGE_MODE_CHAMFER, 20, 100, 0, 10, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The table gives diameters, but the function takes the radius, hence the division by two.
        const EdgeCutLimits limits = roundEdgeLimits(c.mode, c.diameterMm / 2 * RULE_MM,
                                                     c.lengthMm * RULE_MM, c.otherBMm * RULE_MM);
        EXPECT_NEAR(*limits.a / RULE_MM, c.expectA, 1e-9);
        EXPECT_NEAR(*limits.b / RULE_MM, c.expectB, 1e-9);
    }
    // A bevel click on a ring starts at 45 degrees whatever the distances were.
    const EdgeCutValues bevelled =
        switchRoundEdgeMode({"cut", 6 * RULE_MM, 2 * RULE_MM, 30}, EDGE_MODE_CHAMFER, 0.01, 0.1, 0);
    EXPECT_EQ(bevelled.angleDeg, 45);
    // A stays at 6 mm and B follows at 45 degrees, so the earlier 2 mm is replaced by 6.
    EXPECT_NEAR(bevelled.distB / RULE_MM, 6, 1e-9);
}

TEST(EdgeCutRules, DragTravelIsMeasuredInTheViewsPixels) {
    // 100 px along a handle pointing right and down at 45 degrees.
    EXPECT_NEAR(pointerTravelAlong(30, 30, 70.710678, 70.710678), 100, 1e-4);
    // This movement is at right angles to the handle, so none of its 100 px count.
    EXPECT_NEAR(pointerTravelAlong(30, 30, -70.710678, 70.710678), 0, 1e-4);
    // A handle pointing straight at the viewer has no direction on screen; the travel is then 0
    // instead of a division by zero.
    EXPECT_EQ(pointerTravelAlong(0, 0, 5, 5), 0);
    // The same camera over a view half as high shows twice the metres per pixel.
    const double full = perspectiveMetresPerPixel(2, 20, 1000);
    EXPECT_NEAR(perspectiveMetresPerPixel(2, 20, 500), 2 * full, 1e-12);
    // At a distance of 2 m a 20 degree view is 2 x 2 x tan 10 = 0.705 m high, so each of 1000
    // pixels covers about 0.7 mm.
    EXPECT_NEAR(full, 2 * std::tan(10 * std::acos(-1) / 180) * 2 / 1000, 1e-12);
    // No distance is needed here: the frustum is 10 m high, zoom 2 shows half of it, and 5 m over
    // 500 px is 0.01 m.
    EXPECT_NEAR(orthographicMetresPerPixel(5, -5, 2, 500), 0.01, 1e-12);
}

}  // namespace
}  // namespace tevro::manipulators
