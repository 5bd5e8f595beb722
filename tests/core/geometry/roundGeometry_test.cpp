/*
 * Checks the geometry of round parts from the outline to the closed solid. End cuts yield profile
 * points, the lathe turns a profile about the z axis into a mesh, and cylinder walls and flat
 * rings are joined into tubes. The solids are judged by two measures: the mesh must be watertight,
 * and its signed volume must match that of the many-sided body actually built. The smaller tests
 * cover segment counts, the limits on cut sizes and the tube materials.
 */
#include "core/geometry/roundGeometry.h"

#include "core/geometry/solidChecks.h"
#include "core/geometry/tubeGeometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

namespace tevro {
namespace {

using test::latheVolume;
using test::ngonPrismVolume;
// The counts run from 32 to 96 in multiples of four. At radius 0.05 with 44 segments the sagitta
// is 0.05 * (1 - cos(pi / 44)), about 0.00013. Zero, negative and NaN radii get the lower limit,
// infinity the upper one.
TEST(RoundGeometry, SegmentCountKeepsTheSagittaSmall) {
    const struct {
        double radius;
        int segments;
    } cases[] = {{0.03, 32},
                 {0.0312, 36},
                 {0.05, 44},
                 {0.1, 60},
                 {0.15, 72},
                 {0.3, 96},
                 {5, 96},
                 {0.001, 32},
                 {0, 32},
                 {-1, 32},
                 {std::numeric_limits<double>::quiet_NaN(), 32},
                 {INFINITY, 96}};
    for (const auto& c : cases) {
        EXPECT_EQ(cylinderSegmentCount(c.radius), c.segments) << c.radius;
    }
}

TEST(RoundGeometry, EndCutPoints) {
    const double r = 0.02, L = 0.5;
    // The cut takes 0.005 off the radius and 0.01 off the length. Eight steps give nine points,
    // running from the side towards the end face.
    const auto round = roundEdgeArcPoints("round", r, 0.005, 0.01, L / 2, L / 2 - 0.01, 8);
    ASSERT_EQ(round.size(), 9u);
    EXPECT_EQ(round.front(), (RoundProfilePoint{r, L / 2 - 0.01, RoundFace::side}));
    EXPECT_EQ(round.back(), (RoundProfilePoint{r - 0.005, L / 2, RoundFace::side}));
    for (const auto& p : round) {  // on the quarter ellipse about (r - 0.005, L/2 - 0.01)
        // u and v are the distances from the ellipse's centre divided by its half axes, so the
        // first point is (1, 0), the last (0, 1), and the squares add up to 1 between them.
        const double u = (p.r - (r - 0.005)) / 0.005, v = (p.z - (L / 2 - 0.01)) / 0.01;
        EXPECT_NEAR(u * u + v * v, 1, 1e-12);
    }
    // A straight bevel needs just its two ends, so the step count of 8 has no effect.
    const auto bevel = roundEdgeArcPoints("cut", r, 0.005, 0.01, L / 2, L / 2 - 0.01, 8);
    EXPECT_EQ(bevel, (std::vector<RoundProfilePoint>{{r, L / 2 - 0.01, RoundFace::side},
                                                     {r - 0.005, L / 2, RoundFace::side}}));
    EXPECT_EQ(roundEdgeArcPoints("chamfer45", r, 0.005, 0.01, 0, 0.01, 8).size(), 2u);
    // Towards -z the arc runs downwards.
    const auto down = roundEdgeArcPoints("roundEllipse", r, 0.005, 0.01, -L / 2, -L / 2 + 0.01, 4);
    EXPECT_LT(down[2].z, down[1].z);
    // Deeper than the radius: the end face shrinks to the axis, the side stays put.
    const auto deep = roundEdgeArcPoints("round", r, 0.03, 0.01, L / 2, L / 2 - 0.01, 8);
    // 0.02 - 0.03 would put the end at a radius of -0.01, so it has to stop at 0.
    EXPECT_EQ(deep.front().r, r);
    EXPECT_EQ(deep.back().r, 0);
    for (const auto& p : deep) {
        EXPECT_LE(p.r, r);
    }
}

TEST(RoundGeometry, LatheOfAPlainBar) {
    const double r = 0.015, L = 0.9;
    // The profile runs from the axis at the top, down the side, to the axis at the bottom. Each
    // rim point is listed twice, once per face, which lets the cap and the side keep their own
    // normals and materials.
    const std::vector<RoundProfilePoint> profile{
        {0, L / 2, RoundFace::top},     {r, L / 2, RoundFace::top},
        {r, L / 2, RoundFace::side},    {r, -L / 2, RoundFace::side},
        {r, -L / 2, RoundFace::bottom}, {0, -L / 2, RoundFace::bottom}};
    const int n = 32;
    const MeshData m = buildLatheGeometry(profile, n);
    EXPECT_EQ(meshDataProblem(m), "");
    // Each cap gives n triangles, because its inner edge shrinks to a point on the axis, and the
    // side gives 2n: 128 in all for n = 32.
    EXPECT_EQ(m.triangleCount(), 4u * n);
    ASSERT_EQ(m.groups.size(), 3u);
    EXPECT_EQ(m.groups[0].count, 6u * n);  // side first
    EXPECT_EQ(m.groups[1].materialIndex, 1u);
    EXPECT_EQ(m.groups[2].materialIndex, 2u);
    EXPECT_EQ(test::watertightProblem(m), "");
    // Compared with the 32-sided prism and not the true cylinder, which is about 0.6 % larger, far
    // outside the tolerance.
    EXPECT_NEAR(test::signedVolume(m), ngonPrismVolume(r, L, n), 1e-9);
    // Side normals are radial and smooth; the rims are sharp.
    for (std::size_t v = 0; v < m.vertexCount(); ++v) {
        const float nz = m.normals[v * 3 + 2];
        EXPECT_TRUE(std::fabs(nz) < 1e-6f || std::fabs(std::fabs(nz) - 1) < 1e-6f) << v;
    }
    // The side texture goes once around: the last segment ends at u = 1.
    float uMax = 0;
    // The side group comes first, so its count serves directly as a range of vertices. A seam that
    // wrapped back to 0 would leave the maximum at 31/32.
    for (std::size_t v = 0; v < m.groups[0].count; ++v) {
        uMax = std::max(uMax, m.uvs[v * 2]);
    }
    EXPECT_EQ(uMax, 1.0f);
}

TEST(RoundGeometry, LatheWithBevelAndRoundIsClosed) {
    const double r = 0.02, L = 0.3;
    std::vector<RoundProfilePoint> profile{{0, L / 2, RoundFace::top},
                                           {r - 0.005, L / 2, RoundFace::top}};
    // The arc runs from the side to the end face, but the profile comes down from the top, so the
    // points go in reversed.
    auto top = roundEdgeArcPoints("round", r, 0.005, 0.01, L / 2, L / 2 - 0.01, 8);
    profile.insert(profile.end(), top.rbegin(), top.rend());
    profile.push_back({r, -L / 2 + 0.004, RoundFace::side});
    auto bottom = roundEdgeArcPoints("cut", r, 0.02, 0.004, -L / 2, -L / 2 + 0.004, 8);
    // Skips the first point, which equals the side point pushed just before. The bottom cut is as
    // deep as the radius, so it ends on the axis and the two bottom points after it coincide; they
    // must not spoil the closed mesh.
    profile.insert(profile.end(), bottom.begin() + 1, bottom.end());
    profile.push_back({0, -L / 2, RoundFace::bottom});
    profile.push_back({0, -L / 2, RoundFace::bottom});
    for (int n : {32, 44, 96}) {
        const MeshData m = buildLatheGeometry(profile, n);
        EXPECT_EQ(test::watertightProblem(m), "") << n;
        EXPECT_NEAR(test::signedVolume(m), latheVolume(profile, n), 1e-9);
        EXPECT_TRUE(test::allFinite(m));
    }
}

// Four inputs without a solid: no points, a profile lying on the axis, a NaN radius, and two
// segments, too few to enclose a volume.
TEST(RoundGeometry, LatheOfNothingIsEmpty) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_EQ(buildLatheGeometry({}, 32).triangleCount(), 0u);
    EXPECT_EQ(
        buildLatheGeometry({{0, 1, RoundFace::top}, {0, -1, RoundFace::side}}, 32).triangleCount(),
        0u);
    EXPECT_EQ(
        buildLatheGeometry({{0, 1, RoundFace::top}, {nan, 1, RoundFace::top}}, 32).triangleCount(),
        0u);
    EXPECT_EQ(
        buildLatheGeometry({{0, 1, RoundFace::top}, {1, 1, RoundFace::top}}, 2).triangleCount(),
        0u);
}

TEST(RoundGeometry, EditorLimits) {
    // A cut of 0.01 counts double for "cut" and once for the other two shapes.
    EXPECT_DOUBLE_EQ(edgeCutDepthFactor("cut", 0.01), 0.02);
    EXPECT_DOUBLE_EQ(edgeCutDepthFactor("round", 0.01), 0.01);
    EXPECT_DOUBLE_EQ(edgeCutDepthFactor("chamfer45", 0.01), 0.01);
    EXPECT_DOUBLE_EQ(remainingLength(0.1), 0.1);
    EXPECT_DOUBLE_EQ(remainingLength(0.1, 0.03), 0.07);
    // A negative cut takes nothing away, and one longer than the part leaves 0 instead of a
    // negative length.
    EXPECT_DOUBLE_EQ(remainingLength(0.1, -0.03), 0.1);
    EXPECT_DOUBLE_EQ(remainingLength(0.1, 0.3), 0);
    EXPECT_EQ(roundEndSign(0), 1);
    EXPECT_EQ(roundEndSign(1), -1);
    EXPECT_EQ(roundEndSign(2), std::nullopt);
    // Takes the index of the end, 0 or 1, and not its sign: end 1 of a 0.5 long part lies at
    // -0.25, while -1 is no index and gives no value.
    EXPECT_EQ(roundEndZ(1, 0.5), -0.25);
    EXPECT_EQ(roundEndZ(-1, 0.5), std::nullopt);
}

TEST(RoundGeometry, TubeMaterialBySubType) {
    const struct {
        const char* subType;
        double roughness, metalness;
    } cases[] = {{"pvc", 0.6, 0},        {"steel", 0.4, 0.8},    {"coated", 0.5, 0.3},
                 {"plated", 0.35, 0.85}, {"copper", 0.45, 0.75}, {"gold", 0.5, 0.5}};
    for (const auto& c : cases) {
        EXPECT_EQ(tubeMaterialParams(c.subType).roughness, c.roughness) << c.subType;
        EXPECT_EQ(tubeMaterialParams(c.subType).metalness, c.metalness) << c.subType;
    }
}

// Outer wall, inner wall (seen from inside: turned round) and the two end rings.
MeshData hollowTube(double R, double ri, double L) {
    MeshData out;
    // The last argument turns the triangles round. Without it on the inner wall the bore would add
    // to the signed volume instead of reducing it.
    test::appendTriangles(out, buildCylinderSurface(R, L, 32, false), false);
    test::appendTriangles(out, buildCylinderSurface(ri, L, 32, false), true);
    // The rings use the same 32 segments as the walls, as the rims must meet vertex on vertex for
    // the tube to be closed.
    test::appendTriangles(out, buildFlatRing(ri, R, 32, L / 2, true), false);
    test::appendTriangles(out, buildFlatRing(ri, R, 32, -L / 2, false), false);
    return out;
}

TEST(TubeGeometry, SolidAndHollowTubesAreClosed) {
    const double R = 0.0254, L = 1.2, w = 0.002;
    const MeshData solid = buildCylinderSurface(R, L, TUBE_SEGMENTS, true);
    EXPECT_EQ(meshDataProblem(solid), "");
    EXPECT_EQ(test::watertightProblem(solid), "");
    // The volume is worked out for 32 sides, so this also ties TUBE_SEGMENTS to 32.
    EXPECT_NEAR(test::signedVolume(solid), ngonPrismVolume(R, L, 32), 1e-9);

    const MeshData hollow = hollowTube(R, R - w, L);
    EXPECT_EQ(test::watertightProblem(hollow), "");
    EXPECT_NEAR(test::signedVolume(hollow),
                ngonPrismVolume(R, L, 32) - ngonPrismVolume(R - w, L, 32), 1e-9);
    // A wall of no radius and a ring of no width give empty meshes, not flat triangles.
    EXPECT_EQ(buildCylinderSurface(0, L, 32, true).triangleCount(), 0u);
    EXPECT_EQ(buildFlatRing(R, R, 32, 0, true).triangleCount(), 0u);
}

}  // namespace
}  // namespace tevro
