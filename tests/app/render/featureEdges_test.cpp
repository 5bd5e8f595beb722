// Feature edges: creases and open borders only, welded across split vertices.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "app/render/featureEdges.h"
#include "app/render/primitives.h"

namespace tevro::render {
namespace {

std::size_t edgeCount(const std::vector<float>& segments) {
    return segments.size() / 6;
}

TEST(FeatureEdges, BoxHasItsTwelveEdgesAndNoDiagonals) {
    // The box has split vertices per face: welding joins them.
    EXPECT_EQ(edgeCount(featureEdges(boxMeshData(1, 2, 3), 1)), 12u);
}

TEST(FeatureEdges, FlatQuadKeepsOnlyItsBorder) {
    EXPECT_EQ(edgeCount(featureEdges(planeMeshData(1, 1), 1)), 4u);
}

TEST(FeatureEdges, ThresholdDecidesGentleFolds) {
    // Two triangles folded by 10 degrees along the x axis.
    MeshData folded;
    const float s = std::sin(std::numbers::pi_v<float> / 18),
                c = std::cos(std::numbers::pi_v<float> / 18);
    folded.positions = {0, 0, 0, 1, 0,  0, 0, 1, 0,      // in the x/y plane
                        0, 0, 0, 0, -c, s, 1, 0, 0};     // the other side, tilted
    EXPECT_EQ(edgeCount(featureEdges(folded, 1)), 5u);   // the fold counts
    EXPECT_EQ(edgeCount(featureEdges(folded, 20)), 4u);  // it does not
}

TEST(FeatureEdges, DegenerateAndOutOfRangeTrianglesAreSkipped) {
    MeshData bad;
    bad.positions = {0, 0, 0, 1, 0, 0, 1, 0, 0};
    bad.indices = {0, 1, 2, 0, 1, 7};
    EXPECT_TRUE(featureEdges(bad, 1).empty());
}

}  // namespace
}  // namespace tevro::render
