#include "core/geometry/waveBoardGeometry.h"

#include "core/geometry/slantCut.h"
#include "core/records/recordFactories.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>

namespace tevro {
namespace {

TEST(WaveBoardGeometry, ProfileParamsByKind) {
    const struct {
        const char* subType;
        double pitch, depth;
        WaveShape shape;
    } cases[] = {
        {"sineSmall", 0.032, 0.009, WaveShape::sine},
        {"sineLarge", 0.0762, 0.018, WaveShape::sine},
        {"trapezoidal", 0.15, 0.015, WaveShape::trapezoidal},
        {"corrugatedCardboard", 0.032, 0.009, WaveShape::sine},
    };
    for (const auto& c : cases) {
        const WaveProfileParams p = waveProfileParams(c.subType);
        EXPECT_EQ(p.pitch, c.pitch) << c.subType;
        EXPECT_EQ(p.depth, c.depth) << c.subType;
        EXPECT_EQ(p.shape, c.shape) << c.subType;
    }
    EXPECT_EQ(waveProfileParams("sineSmall").samplesPerPitch, 64);
}

TEST(WaveBoardGeometry, SineProfileSamplesEveryHalfMillimetre) {
    const auto points = buildWaveProfile(0.655, waveProfileParams("sineSmall"));
    ASSERT_EQ(points.size(), 1311u);
    EXPECT_DOUBLE_EQ(points.front().x, -0.3275);
    EXPECT_DOUBLE_EQ(points.back().x, 0.3275);
    EXPECT_DOUBLE_EQ(points.front().y, 0);
    // Rising from mid height; a quarter pitch in it is on the crest.
    EXPECT_GT(points[1].y, 0);
    EXPECT_NEAR(points[16].y, 0.0045, 1e-6);
    // Too narrow for a sample still gives both edges.
    EXPECT_EQ(buildWaveProfile(0, waveProfileParams("sineLarge")).size(), 2u);
}

TEST(WaveBoardGeometry, TrapezoidProfileLaysWholePitchesAndEndsAtTheEdge) {
    WaveProfileParams p = waveProfileParams("trapezoidal");
    p.depth = 0.02;
    const auto points = buildWaveProfile(0.3, p);
    ASSERT_EQ(points.size(), 11u);
    const double expectedX[] = {0,       0.02625, 0.04875, 0.10125, 0.12375, 0.15,
                                0.17625, 0.19875, 0.25125, 0.27375, 0.3};
    const double expectedY[] = {0.01, 0.01,  -0.01, -0.01, 0.01, 0.01,
                                0.01, -0.01, -0.01, 0.01,  0.01};
    for (std::size_t i = 0; i < points.size(); ++i) {
        EXPECT_NEAR(points[i].x, expectedX[i] - 0.15, 1e-12) << i;
        EXPECT_DOUBLE_EQ(points[i].y, expectedY[i]) << i;
    }
    // A point beyond the width ends the pitch: 0.2 wide stops where the trough
    // begins, and the edge keeps the trough's height.
    const auto shorter = buildWaveProfile(0.2, p);
    ASSERT_EQ(shorter.size(), 9u);
    EXPECT_DOUBLE_EQ(shorter.back().x, 0.1);
    EXPECT_DOUBLE_EQ(shorter.back().y, -0.01);
    // Nothing laid: one point at the right edge, at mid height.
    const auto none = buildWaveProfile(0, p);
    ASSERT_EQ(none.size(), 1u);
    EXPECT_EQ(none[0].y, 0);
}

TEST(WaveBoardGeometry, EndCutInsertsThePointWhereItMeetsTheFrontEnd) {
    const Vec3 size{0.655, 0.02, 1.82};
    const auto cuts = clampSlantCuts({{2, "y", 30}}, size);
    ASSERT_EQ(cuts.size(), 1u);
    const auto breaks = slantPlanBreakpoints(size, cuts);
    ASSERT_EQ(breaks.size(), 1u);
    const auto profile = buildWaveProfile(size.x, waveProfileParams("sineSmall"));
    const auto cut = cutWaveProfile(profile, size, cuts);

    const auto atBreak = std::find_if(cut.begin(), cut.end(),
                                      [&](const WaveProfilePoint& p) { return p.x == breaks[0]; });
    ASSERT_NE(atBreak, cut.end());
    EXPECT_NEAR(atBreak->zFront, size.z / 2, 1e-12);
    EXPECT_EQ(cut.size(), profile.size() + 1);
    // The +x edge is shorter on its +z side only; the -x edge keeps its length.
    EXPECT_LT(cut.back().zFront, size.z / 2 - 0.1);
    EXPECT_DOUBLE_EQ(cut.back().zBack, -size.z / 2);
    EXPECT_DOUBLE_EQ(cut.front().zFront, size.z / 2);
    // The inserted point lies on the wave between its neighbours.
    const auto before = atBreak - 1, after = atBreak + 1;
    const double t = (atBreak->x - before->x) / (after->x - before->x);
    EXPECT_NEAR(atBreak->y, before->y + (after->y - before->y) * t, 1e-15);
}

// Twice the area of each triangle of a mesh, in square metres.
std::vector<double> doubledAreas(const MeshData& m) {
    std::vector<double> out;
    for (std::size_t t = 0; t < m.triangleCount(); ++t) {
        std::array<std::uint32_t, 3> c{};
        EXPECT_TRUE(triangleAt(m, t, c));
        const auto at = [&](std::uint32_t v) {
            return Vec3{m.positions[v * 3], m.positions[v * 3 + 1], m.positions[v * 3 + 2]};
        };
        const Vec3 a = at(c[0]), b = at(c[1]), d = at(c[2]);
        out.push_back(length(cross(b - a, d - a)));
    }
    return out;
}

// A cut that reaches the far end leaves a profile point whose front and back
// meet; the strip beside it must not become a triangle of no area (readers
// turn those into stray lines).
TEST(WaveBoardGeometry, CutCornersLeaveNoZeroAreaTriangle) {
    const struct {
        const char* name;
        std::vector<SlantCut> cuts;
    } cases[] = {
        {"end 2 across the whole length", {{2, "y", 30}}},
        {"end 2 steep", {{2, "y", 80}}},
        {"end 3 steep", {{3, "y", 80}}},
        {"ends 0 and 2", {{0, "y", 45}, {2, "y", 60}}},
        {"ends 0 and 1 the same way", {{0, "y", 70}, {1, "y", -70}}},
        {"ends 0 and 1 crossing", {{0, "y", 60}, {1, "y", 60}}},
    };
    for (const char* kind : {"sineSmall", "trapezoidal"}) {
        for (const auto& c : cases) {
            ObjectRecord r = newObjectRecord(ObjectType::WaveBoard);
            r.size = {0.655, 0.02, 0.4};
            r.as<WaveBoardRecord>().subType = kind;
            r.as<WaveBoardRecord>().slantCuts = c.cuts;
            const SceneObject mesh = createWaveBoardMesh(r);
            ASSERT_FALSE(mesh.children.empty()) << c.name;
            const MeshData& sheet = mesh.children.front().geometry;
            ASSERT_GT(sheet.triangleCount(), 0u) << c.name;
            const std::vector<double> areas = doubledAreas(sheet);
            const auto smallest = *std::min_element(areas.begin(), areas.end());
            EXPECT_GT(smallest, 1e-12) << kind << ", " << c.name;
        }
    }
}

TEST(WaveBoardGeometry, NoCutsKeepTheFullLength) {
    const Vec3 size{0.3, 0.02, 2};
    auto cut = cutWaveProfile(buildWaveProfile(0.3, waveProfileParams("sineSmall")), size, {});
    for (const WaveProfilePoint& p : cut) {
        EXPECT_EQ(p.zFront, 1);
        EXPECT_EQ(p.zBack, -1);
    }
}

TEST(WaveBoardGeometry, SheetRowsNormalsAndWinding) {
    const Vec3 size{0.1, 0.02, 1};
    const auto points =
        cutWaveProfile(buildWaveProfile(size.x, waveProfileParams("sineSmall")), size, {});
    const MeshData sheet = buildWaveSheetGeometry(points, size.x, WaveShape::sine);
    const std::size_t n = points.size();
    ASSERT_EQ(sheet.vertexCount(), 2 * n);
    ASSERT_EQ(sheet.triangleCount(), 2 * (n - 1));
    EXPECT_EQ(meshDataProblem(sheet), "");
    for (std::size_t v = 0; v < sheet.vertexCount(); ++v) {
        EXPECT_GE(sheet.normals[v * 3 + 1], 0) << v;  // turned up
        EXPECT_EQ(sheet.normals[v * 3 + 2], 0) << v;
        EXPECT_EQ(sheet.uvs[v * 2 + 1], v < n ? 0.0f : 1.0f);
    }
    EXPECT_FLOAT_EQ(sheet.uvs[0], 0);
    EXPECT_FLOAT_EQ(sheet.uvs[(n - 1) * 2], 1);
    EXPECT_FLOAT_EQ(sheet.positions[2], -0.5f);  // back row first
    EXPECT_FLOAT_EQ(sheet.positions[n * 3 + 2], 0.5f);
    // Triangles face up like their normals.
    for (std::size_t t = 0; t < sheet.triangleCount(); ++t) {
        const auto corner = [&](int k) {
            const std::uint32_t i = sheet.indices[t * 3 + k];
            return Vec3{sheet.positions[i * 3], sheet.positions[i * 3 + 1],
                        sheet.positions[i * 3 + 2]};
        };
        EXPECT_GT(cross(corner(1) - corner(0), corner(2) - corner(0)).y, 0) << t;
    }

    WaveProfileParams trapezoid = waveProfileParams("trapezoidal");
    const auto trapezoidPoints = cutWaveProfile(buildWaveProfile(0.3, trapezoid), size, {});
    const MeshData flat = buildWaveSheetGeometry(trapezoidPoints, 0.3, WaveShape::trapezoidal);
    EXPECT_TRUE(flat.indices.empty());
    EXPECT_EQ(flat.vertexCount(), 6 * (trapezoidPoints.size() - 1));
    // A flank triangle has the flank's own normal at all three corners.
    EXPECT_EQ(flat.normals[6 * 3], flat.normals[7 * 3]);
    EXPECT_FLOAT_EQ(flat.normals[1], 1);        // along the first crest
    EXPECT_LT(flat.normals[6 * 3 + 1], 0.99f);  // down the first flank

    EXPECT_EQ(buildWaveSheetGeometry({points[0]}, 0.1, WaveShape::sine).vertexCount(), 0u);
}

TEST(WaveBoardGeometry, ProfileEdgesRunAlongBothEnds) {
    const Vec3 size{0.3, 0.015, 1};
    const auto points =
        cutWaveProfile(buildWaveProfile(0.3, waveProfileParams("trapezoidal")), size, {});
    const MeshData edges = buildWaveProfileEdges(points);
    ASSERT_EQ(edges.vertexCount(), 4 * (points.size() - 1));
    EXPECT_FLOAT_EQ(edges.positions[2], -0.5f);
    EXPECT_FLOAT_EQ(edges.positions[edges.positions.size() - 1], 0.5f);
}

}  // namespace
}  // namespace tevro
