// Feature edges: creases and open borders only, welded across split vertices.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <utility>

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

// Closed meshes mask their silhouette with the faces turned to the viewer alone.
TEST(FeatureEdges, ClosedOnlyWhenEveryEdgeHasTwoFacesRunningItBothWays) {
    const MeshData box = boxMeshData(1, 2, 3);
    MeshData openBox = box;  // one face (two triangles) left out
    openBox.indices.resize(openBox.indices.size() - 6);
    MeshData flipped = box;  // one triangle wound the other way
    std::swap(flipped.indices[1], flipped.indices[2]);
    MeshData doubled = box;  // a face twice: its edges have three or four faces
    doubled.indices.insert(doubled.indices.end(), box.indices.begin(), box.indices.begin() + 6);
    struct Case {
        const char* what;
        const MeshData& mesh;
        bool closed;
    };
    const Case cases[] = {{"box", box, true},
                          {"flat quad", planeMeshData(1, 1), false},
                          {"box without a face", openBox, false},
                          {"box with a flipped triangle", flipped, false},
                          {"box with a face twice", doubled, false},
                          {"nothing", MeshData{}, false}};
    for (const Case& c : cases) {
        EXPECT_EQ(meshEdges(c.mesh, 1).closed, c.closed) << c.what;
    }
    EXPECT_EQ(meshEdges(box, 1).features, featureEdges(box, 1));
}

}  // namespace
}  // namespace tevro::render
