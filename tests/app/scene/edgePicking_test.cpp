// The edge tool's decisions without a scene: the box edge nearest to a lit
// segment of a part with cut corners, and cut lists merged in stored order.
#include <gtest/gtest.h>

#include "app/scene/edgePicking.h"

namespace tevro::scene {
namespace {

constexpr double PICK_MM = 0.001;

TEST(EdgePicking, ASegmentMapsToTheNearestOfTheTwelveEdges) {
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
        for (const EdgeCut& cut : mergeEdgeCuts(stored, c.changed)) {
            order.push_back(cut.edgeIndex);
        }
        EXPECT_EQ(order, c.expectedOrder);
    }
}

}  // namespace
}  // namespace tevro::scene
