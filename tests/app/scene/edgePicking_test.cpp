// The edge tool's decisions without a scene: the box edge nearest to a lit
// segment of a part with cut corners, cut lists merged in stored order, and the
// slanted end under a ray.
#include <gtest/gtest.h>

#include "app/scene/edgePicking.h"
#include "core/geometry/slantCut.h"

namespace tevro::scene {
namespace {

// Calls the picking and merging functions directly with plain numbers, so a failure here points at
// the calculation and not at events or drawing. Edge picks turn a segment into an edge index,
// slant picks turn a ray into an end and a distance along it, and the merge functions turn a
// stored list and a change into the new list. The tests share no state. Lengths are in metres and
// PICK_MM is one millimetre.
constexpr double PICK_MM = 0.001;

TEST(EdgePicking, ASegmentMapsToTheNearestOfTheTwelveEdges) {
    // The rows use the half sizes 0.2, 0.05 and 0.15 as corner coordinates. Edge 9 runs along Z at
    // x = 0.2, y = -0.05, so a cut line at x = 0.19 lies 10 mm beside it.
    const Vec3 size{0.4, 0.1, 0.3};
    struct Case {
        const char* name;
        Vec3 start, end;
        int expected;
    };
    const std::vector<Case> cases{
        {"edge 0 itself", {-0.2, 0.05, 0.15}, {0.2, 0.05, 0.15}, 0},
        {"either direction", {0.2, 0.05, 0.15}, {-0.2, 0.05, 0.15}, 0},
        // A chamfered edge 9 lights its two cut lines, both nearer to 9 than to 8 or 11.
        {"a cut line beside edge 9", {0.19, -0.05, -0.15}, {0.19, -0.05, 0.15}, 9},
        {"the other cut line of edge 9", {0.2, -0.04, -0.15}, {0.2, -0.04, 0.15}, 9},
        {"a vertical edge", {-0.2, -0.05, -0.15}, {-0.2, 0.05, -0.15}, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(nearestBoxEdgeIndex(c.start, c.end, size), c.expected);
    }
}

TEST(EdgePicking, ChangedCutsReplaceTheirEdgesAndZeroRemoves) {
    // Deliberately not sorted by edge index: a merge that sorted its result would fail the first
    // row, which expects 0, 7, 3, 5.
    const std::vector<EdgeCut> stored{{0, "cut", 2 * PICK_MM, 2 * PICK_MM},
                                      {7, "cut", 3 * PICK_MM, 3 * PICK_MM},
                                      {3, "round", 1 * PICK_MM, 1 * PICK_MM}};
    struct Case {
        const char* name;
        std::vector<EdgeCut> changed;
        std::vector<int> expectedOrder;
    };
    const std::vector<Case> cases{
        {"a new edge goes last", {{5, "chamfer45", 5 * PICK_MM, 5 * PICK_MM}}, {0, 7, 3, 5}},
        {"a changed edge moves last", {{0, "chamfer45", 5 * PICK_MM, 5 * PICK_MM}}, {7, 3, 0}},
        {"both distances 0 remove it", {{7, "chamfer45", 0, 0}}, {0, 3}},
        {"one distance is enough to keep it", {{7, "cut", 0, 1 * PICK_MM}}, {0, 3, 7}},
        {"several in the order reported",
         {{3, "chamfer45", 0, 0}, {9, "chamfer45", PICK_MM, PICK_MM}, {1, "chamfer45", PICK_MM, PICK_MM}},
         {0, 7, 9, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<int> order;
        // Only the order of the indices is compared. In the last row edge 3 is reported with zeros
        // and drops out, then 9 and 1 are appended as reported, giving 0, 7, 9, 1.
        for (const EdgeCut& cut : mergeEdgeCuts(stored, c.changed)) {
            order.push_back(cut.edgeIndex);
        }
        EXPECT_EQ(order, c.expectedOrder);
    }
}

TEST(SlantEndPicking, SheetEndsWithinTwiceTheBandAndThreeMillimetresBeyond) {
    const Vec3 wire{0.9, 0.003, 1.8};  // the band is 4 cm: 8 % of 1.8 m, at most 4 cm
    const Vec3 down{0, -1, 0};
    struct Row {
        const char* name;
        double x, z;
        std::optional<int> end;
    } rows[] = {
        {"2 mm beyond the end still picks it", 0, 0.902, 0},
        {"5 mm beyond picks nothing", 0, 0.905, std::nullopt},
        {"7 cm inside is within twice the band", 0, 0.83, 0},
        {"the middle picks nothing", 0, 0, std::nullopt},
        {"the far end", 0.1, -0.85, 1},
        {"a side end", 0.44, 0.2, 2},
    };
    for (const Row& row : rows) {
        // The ray falls straight down from y = 1, so x and z are the place where it meets the
        // sheet.
        const auto hit = slantEndUnderRay({row.x, 1, row.z}, down, ObjectType::WireMesh, wire, {});
        // An optional keeps end 0 apart from no hit at all.
        EXPECT_EQ(hit ? std::optional<int>(hit->end) : std::nullopt, row.end) << row.name;
    }
    // This ray runs parallel to the sheet and never crosses it at a single point, so there is no
    // place to judge.
    EXPECT_FALSE(slantEndUnderRay({0, 1, 0.85}, {1, 0, 0}, ObjectType::WireMesh, wire, {}))
        << "a ray along the sheet";
}

TEST(SlantEndPicking, PrismEndsOnTheirCutPlanesTheNearerWinning) {
    const Vec3 tube{0.0486, 0.0486, 1.0};
    const double r = tube.x / 2;
    const Vec3 back{0, 0, -1};
    // A ray along the tube's axis from z = 2, shifted sideways by x. End 0 is at z = 0.5, half the
    // length, which makes the distance 2 - 0.5 = 1.5.
    const auto at = [&](double x, const std::vector<SlantCut>& cuts = {}) {
        return slantEndUnderRay({x, 0, 2}, back, ObjectType::Tube, tube, cuts);
    };
    ASSERT_TRUE(at(0));
    EXPECT_EQ(at(0)->end, 0) << "end 0 lies nearer than end 1";
    EXPECT_DOUBLE_EQ(at(0)->t, 1.5);
    EXPECT_TRUE(at(r + 0.002)) << "within 3 mm of the section";
    EXPECT_FALSE(at(r + 0.005));
    const std::vector<SlantCut> cut{{0, "y", 30}};
    // The offset is the z at which the cut plane crosses the axis, so the ray's way to it is 2
    // minus that value.
    EXPECT_NEAR(at(0, cut)->t, 2 - slantCutOffsetAt(0, 0, tube, cut[0]), 1e-12)
        << "the end follows its cut";
    const auto fromBehind = slantEndUnderRay({0, 0, -2}, {0, 0, 1}, ObjectType::Tube, tube, {});
    EXPECT_EQ(fromBehind->end, 1);
    // The same ray and size that hit the tube give nothing for a board: the part's type decides
    // whether it has such ends.
    EXPECT_FALSE(slantEndUnderRay({0, 0, 2}, back, ObjectType::Board, tube, {}));
}

TEST(SlantEndPicking, AReportedCutReplacesItsEndAndZeroRemovesIt) {
    const std::vector<SlantCut> stored{{0, "y", 10}, {1, "xz", -5}};
    // Cuts are matched by end alone: the new one has another axis, yet it replaces the old cut of
    // end 0 and moves to the back of the list.
    EXPECT_EQ(replaceSlantCut(stored, {0, "xz", 20}),
              (std::vector<SlantCut>{{1, "xz", -5}, {0, "xz", 20}}));
    // An angle of 0 removes the cut of that end, even though the axis reported with it differs
    // from the stored one.
    EXPECT_EQ(replaceSlantCut(stored, {1, "y", 0}), (std::vector<SlantCut>{{0, "y", 10}}));
}

}  // namespace
}  // namespace tevro::scene
