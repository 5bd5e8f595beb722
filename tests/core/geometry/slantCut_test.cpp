/*
 * Checks slanted end cuts on tubes and sheets, from the height of the cutting plane up to finished
 * meshes and plan outlines. A cut names an end, an axis and an angle in degrees: ends 0 and 1 are
 * the +z and -z ends, 2 and 3 the +x and -x sides of a sheet. A "y" cut on a z end slopes along x
 * and an "xz" cut along y, with one edge keeping the full length and the opposite edge losing the
 * most. Stored cuts go through clampSlantCuts before they shape a tube mesh, while the sheet
 * outline functions take them directly. Expected values are worked out from tangents, and whole
 * tubes are also checked by closedness and volume.
 */
#include "core/geometry/slantCut.h"

#include "core/geometry/solidChecks.h"
#include "core/geometry/tubeGeometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace tevro {
namespace {

double tanDeg(double d) {
    return std::tan(d * std::numbers::pi / 180);
}

double zExtremeNear(const MeshData& m, double x, double y, bool top) {
    // If no vertex lies at (x, y), the start value of 1e9 or -1e9 comes back, so a missing vertex
    // fails the comparison instead of passing unseen.
    double best = top ? -1e9 : 1e9;
    for (std::size_t v = 0; v < m.vertexCount(); ++v) {
        if (std::fabs(m.positions[v * 3] - x) < 1e-6 &&
            std::fabs(m.positions[v * 3 + 1] - y) < 1e-6) {
            const double z = m.positions[v * 3 + 2];
            best = top ? std::max(best, z) : std::min(best, z);
        }
    }
    return best;
}

TEST(SlantCut, CutPlaneOffsets) {
    const Vec3 size{0.05, 0.04, 1};
    const double t = tanDeg(30);
    // The sign picks the edge that gets shorter. On end 0 a positive "y" angle shortens +x: 0.05 *
    // tan 30 is 0.0289, leaving 0.4711 there and 0.5 at -x. For "xz" the sign turns round between
    // the ends: positive shortens -y on end 0 but +y on end 1.
    const struct {
        SlantCut cut;
        double x, y, z;
    } cases[] = {
        {{0, "y", 30}, 0.025, 0, 0.5 - 0.05 * t},
        {{0, "y", 30}, -0.025, 0, 0.5},
        {{0, "y", -30}, -0.025, 0, 0.5 - 0.05 * t},
        {{0, "xz", 30}, 0, -0.02, 0.5 - 0.04 * t},
        {{0, "xz", -30}, 0, 0.02, 0.5 - 0.04 * t},
        {{1, "y", 30}, 0.025, 0, -0.5 + 0.05 * t},
        {{1, "y", -30}, 0.025, 0, -0.5},
        {{1, "xz", 30}, 0, 0.02, -0.5 + 0.04 * t},
        {{1, "xz", -30}, 0, -0.02, -0.5 + 0.04 * t},
        {{0, "y", 0}, 0.025, 0, 0.5},
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(slantCutOffsetAt(c.x, c.y, size, c.cut), c.z, 1e-12)
            << c.cut.end << c.cut.axis << c.cut.angleDeg;
    }
    // Sheet ends: a positive angle shortens the +z side.
    const Vec3 sheet{1, 0.01, 2};
    // The offset isn't held within the sheet: 0.5 - 2 * tan 30 is -0.65, past the opposite side at
    // -0.5.
    EXPECT_NEAR(sheetEndOffsetAt(1, sheet, {2, "xz", 30}), 0.5 - 2 * t, 1e-12);
    EXPECT_NEAR(sheetEndOffsetAt(-1, sheet, {2, "y", 30}), 0.5, 1e-12);
    EXPECT_NEAR(sheetEndOffsetAt(-1, sheet, {3, "y", -30}), -0.5 + 2 * t, 1e-12);
}

TEST(SlantCut, EndHelpers) {
    EXPECT_EQ(oppositeSlantEnd(0), 1);
    EXPECT_EQ(oppositeSlantEnd(3), 2);
    // Ends pair up as 0 with 1 and 2 with 3, and an unknown end has no opposite.
    EXPECT_EQ(oppositeSlantEnd(7), -1);
    EXPECT_TRUE(isSheetEnd(2));
    EXPECT_FALSE(isSheetEnd(1));
    const std::vector<SlantCut> cuts{{1, "y", 5}, {0, "y", 10}, {0, "xz", 20}};
    // Two cuts name end 0, and the first in stored order is the one found.
    EXPECT_EQ(findSlantCut(cuts, 0)->angleDeg, 10);
    EXPECT_EQ(findSlantCut(cuts, 2), nullptr);
}

TEST(SlantCut, ClampsToWhatThePartAllows) {
    const struct {
        const char* what;
        Vec3 size;
        std::vector<SlantCut> stored;
        std::vector<double> expected;  // clamped angles, in order
    } cases[] = {
        {"long and narrow", {0.05, 0.05, 1}, {{0, "y", 89}}, {87.1276}},
        {"short and wide", {1, 1, 0.01}, {{0, "y", 89}}, {0.5629}},
        {"within the limit", {0.05, 0.05, 1}, {{0, "y", -45}}, {-45}},
        {"zero and NaN dropped", {0.05, 0.05, 1}, {{0, "y", 0}, {1, "y", NAN}}, {}},
        {"no length: dropped", {0.05, 0.05, 0}, {{0, "y", 30}}, {}},
        {"opposite signs share nothing",
         {0.05, 0.05, 0.1},
         {{0, "y", 60}, {1, "y", -60}},
         {60, -60}},
        {"same signs share the length",
         {0.05, 0.05, 0.1},
         {{0, "y", 60}, {1, "y", 60}},
         {14.99, 14.99}},
        {"a bevel takes the height",
         {0.05, 0.02, 0.1},
         {{0, "y", 30}, {1, "xz", 75}},
         {26.8832, 74.2858}},
        {"no length left", {0.05, 0.02, 0.1}, {{0, "y", 70}, {1, "xz", 45}}, {57.9846}},
        {"sheet side", {1, 0.01, 0.05}, {{2, "y", 89}}, {87.1276}},
    };
    for (const auto& c : cases) {
        const auto clamped = clampSlantCuts(c.stored, c.size);
        ASSERT_EQ(clamped.size(), c.expected.size()) << c.what;
        for (std::size_t i = 0; i < clamped.size(); ++i) {
            // The table is rounded to four decimals, hence half a unit of the last one.
            EXPECT_NEAR(clamped[i].angleDeg, c.expected[i], 5e-5) << c.what;
        }
    }
    EXPECT_NEAR(maxSlantAngle({0.05, 0.05, 1}, "xz", 1, nullptr, 0), 87.1276, 5e-5);
    // Without a width there is no slope, so the result is 0 and not the 90 degrees of an endless
    // ratio.
    EXPECT_EQ(maxSlantAngle({0, 0.05, 1}, "y", 1, nullptr, 0), 0);
}

TEST(SlantCut, TubeEndIsCutByTheFirstCutOfTheEnd) {
    const Vec3 size{0.05, 0.05, 1};
    MeshData tube = buildCylinderSurface(0.025, 1, TUBE_SEGMENTS, true);
    // The -20 cut of the same end has no effect on a tube. If it counted, the -x side would end at
    // 0.4818 instead of 0.5.
    applySlantCutsToGeometry(tube, size, clampSlantCuts({{0, "y", 45}, {0, "y", -20}}, size), true);
    EXPECT_NEAR(zExtremeNear(tube, -0.025, 0, true), 0.5, 1e-6);
    EXPECT_NEAR(zExtremeNear(tube, 0.025, 0, true), 0.45, 1e-6);  // +x side 0.05 shorter
    EXPECT_NEAR(zExtremeNear(tube, 0.025, 0, false), -0.5, 1e-6);
    EXPECT_EQ(meshDataProblem(tube), "");
}

TEST(SlantCut, SlantedTubesStayClosedWithTheirVolume) {
    const double R = 0.02, L = 0.6;
    const Vec3 size{2 * R, 2 * R, L};
    // The mesh is a 32-sided prism, so the area of the true circle would miss the volume by far
    // more than 1e-9.
    const double area = test::ngonPrismVolume(R, 1, 32);  // the 32-gon's area
    const double ri = R - 0.003, areaInner = test::ngonPrismVolume(ri, 1, 32);
    const struct {
        std::vector<SlantCut> cuts;
        // A slanted plane through a symmetric section takes as much volume as a flat cut at its
        // height on the centre line. That is half the loss at the edge: R * tan 30 = 0.0115 for
        // the first slant.
        double shortening;  // at the centre line
    } cases[] = {
        {{}, 0},
        {{{0, "y", 30}}, R * tanDeg(30)},
        {{{0, "y", -45}, {1, "xz", 20}}, R * tanDeg(45) + R * tanDeg(20)},
        {{{1, "y", 60}, {0, "xz", -10}}, R * tanDeg(60) + R * tanDeg(10)},
    };
    for (const auto& c : cases) {
        const auto clamped = clampSlantCuts(c.cuts, size);
        MeshData solid = buildCylinderSurface(R, L, 32, true);
        applySlantCutsToGeometry(solid, size, clamped, true);
        EXPECT_EQ(test::watertightProblem(solid), "");
        EXPECT_NEAR(test::signedVolume(solid), area * (L - c.shortening), 1e-9);

        MeshData hollow;
        const MeshData parts[] = {
            buildCylinderSurface(R, L, 32, false), buildCylinderSurface(ri, L, 32, false),
            buildFlatRing(ri, R, 32, L / 2, true), buildFlatRing(ri, R, 32, -L / 2, false)};
        // Each piece is copied and cut in place with the same cuts. The rims of walls and rings
        // meet only because all four follow the same planes.
        for (std::size_t i = 0; i < 4; ++i) {
            MeshData part = parts[i];
            applySlantCutsToGeometry(part, size, clamped, false);
            test::appendTriangles(hollow, part, i == 1);  // the inner wall is seen from inside
        }
        EXPECT_EQ(test::watertightProblem(hollow), "");
        EXPECT_NEAR(test::signedVolume(hollow), (area - areaInner) * (L - c.shortening), 1e-9);
    }
}

TEST(SlantCut, SheetOutlines) {
    const Vec3 sheet{1, 0.01, 2};
    const auto rect = slantPlanOutline(sheet, {});
    EXPECT_EQ(rect.size(), 4u);
    // Only "y" cuts shape a sheet.
    EXPECT_EQ(slantPlanOutline(sheet, {{0, "xz", 30}}).size(), 4u);
    EXPECT_TRUE(slantPlanLines(sheet, {{0, "xz", 30}}).empty());
    // Every "y" cut of an end clips, not only the first.
    const auto both = slantPlanOutline(sheet, {{0, "y", 30}, {0, "y", -30}});
    ASSERT_EQ(both.size(), 5u);
    double zMax = -1;
    for (const PlanPoint& p : both) {
        zMax = std::max(zMax, p.z);
    }
    EXPECT_NEAR(zMax, 1 - 0.5 * tanDeg(30), 1e-12);  // the apex in the middle
    // The deeper cut decides. At x = 0.25 the +30 cut takes 0.75 * tan 30 = 0.433, the -30 cut
    // only 0.144.
    const SlantZRange range = slantZRangeAt(0.25, sheet, {{0, "y", 30}, {0, "y", -30}});
    EXPECT_NEAR(range.zFront, 1 - 0.75 * tanDeg(30), 1e-12);
    EXPECT_NEAR(range.zBack, -1, 1e-12);
    // A side cut of end 2 moves the +x edge in at +z.
    const auto side = slantPlanOutline(sheet, {{2, "y", 10}});
    ASSERT_EQ(side.size(), 4u);
    bool moved = false;
    for (const PlanPoint& p : side) {
        moved =
            moved || (std::fabs(p.z - 1) < 1e-12 && std::fabs(p.x - (0.5 - 2 * tanDeg(10))) < 1e-9);
    }
    EXPECT_TRUE(moved);
    // Cut away entirely: empty.
    EXPECT_TRUE(slantPlanOutline(sheet, {{0, "y", 89.9}, {1, "y", -89.9}}).empty());
}

TEST(SlantCut, Breakpoints) {
    const Vec3 sheet{1, 0.01, 0.6};
    const auto xs = slantPlanBreakpoints(sheet, {{0, "y", 45}});  // reaches the back at x = 0.1
    ASSERT_EQ(xs.size(), 1u);
    EXPECT_NEAR(xs[0], 0.1, 1e-12);
    EXPECT_TRUE(slantPlanBreakpoints(sheet, {}).empty());
    // Neither slope reaches the back here, so the only break is where the two cross.
    const auto two = slantPlanBreakpoints({1, 0.01, 2}, {{0, "y", 30}, {0, "y", -30}});
    ASSERT_EQ(two.size(), 1u);
    EXPECT_NEAR(two[0], 0, 1e-12);
}

TEST(SlantCut, EndBandsEdgesAndCaps) {
    const Vec3 sheet{1, 0.01, 2};
    EXPECT_DOUBLE_EQ(slantEndBandWidth(sheet, 0), 0.04);
    // The width is no fixed share of the sheet: 0.05 deep gives 0.01, a fifth, while 0.25 wide
    // gives 0.02, which is 8 percent.
    EXPECT_DOUBLE_EQ(slantEndBandWidth({1, 0.01, 0.05}, 1), 0.01);
    EXPECT_DOUBLE_EQ(slantEndBandWidth({0.25, 0.01, 2}, 2), 0.02);

    const MeshData band = buildSlantEndBandGeometry(sheet, {}, 0);
    EXPECT_NEAR(-test::signedVolume(band), 0, 1e-12);  // flat
    double area = 0;
    for (std::size_t t = 0; t < band.triangleCount(); ++t) {
        const auto c = test::triangleCorners(band, t);
        const auto a = test::cornerAt(band, c[0]), b = test::cornerAt(band, c[1]),
                   d = test::cornerAt(band, c[2]);
        // Half the y component of the cross product is the triangle's signed area seen from +y, so
        // reversed winding would make the sum negative.
        area += 0.5 * ((b[2] - a[2]) * (d[0] - a[0]) - (b[0] - a[0]) * (d[2] - a[2]));
    }
    EXPECT_NEAR(area, 1 * 0.04, 1e-7);  // positive: it faces +y
    EXPECT_EQ(band.normals[1], 1.0f);

    // Edges run from low to high coordinate: -x to +x on an end, -z to +z on a side.
    const auto plain = slantEndEdgeSegment(sheet, {}, 0);
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->first, (PlanPoint{-0.5, 1}));
    EXPECT_EQ(plain->second, (PlanPoint{0.5, 1}));
    const auto cut = slantEndEdgeSegment(sheet, {{0, "y", 10}}, 0);
    ASSERT_TRUE(cut);
    EXPECT_NEAR(cut->second.z, 1 - tanDeg(10), 1e-12);
    const auto side = slantEndEdgeSegment(sheet, {}, 3);
    ASSERT_TRUE(side);
    EXPECT_EQ(side->first, (PlanPoint{-0.5, -1}));
    EXPECT_EQ(side->second, (PlanPoint{-0.5, 1}));

    // Negative means inside. The cut raises the -z end at +x to -1 + tan 10 = -0.824, so z = -0.9
    // is already beyond it.
    const auto inside = slantEndInsideFunction(sheet, {{1, "y", 10}}, 1);
    EXPECT_LT(inside({0, 0}), 0);
    EXPECT_GT(inside({0.5, -0.9}), 0);  // beyond the slanted -z end at +x

    const SlantCut tilt{0, "xz", 30};
    // The cap follows the cut it is given, and a null cut gives a flat one.
    const MeshData cap = buildSlantEndCapGeometry({0.04, 0.04, 1}, "circle", &tilt, 0);
    EXPECT_EQ(cap.triangleCount(), 64u);
    EXPECT_NEAR(zExtremeNear(cap, 0, 0.02, true), 0.5, 1e-6);
    EXPECT_NEAR(zExtremeNear(cap, 0, -0.02, true), 0.5 - 0.04 * tanDeg(30), 1e-6);
    const MeshData rect = buildSlantEndCapGeometry({0.04, 0.02, 1}, "rect", nullptr, 1);
    EXPECT_EQ(rect.triangleCount(), 2u);
    EXPECT_EQ(rect.positions[2], -0.5f);
}

TEST(SlantCut, LegacyCutAngles) {
    const struct {
        std::vector<double> angles;
        bool withSides;
        std::vector<SlantCut> expected;
    } cases[] = {
        {{10, 5, 0, 0, 0, 0, 0, 0}, false, {{0, "y", 10}}},
        {{0, 5, 0, -3}, false, {{0, "xz", 5}, {1, "xz", -3}}},
        {{NAN, 5, INFINITY, 0}, false, {{0, "xz", 5}}},
        {{0, 0, 0}, false, {}},
        {{0, 0, 0, 0, 7, 9, NAN, 9}, true, {{2, "y", 7}}},
        {{0, 0, 0, 0, 7, 9, -4, 9}, false, {}},
        {{0, 0, 0, 0, 7, 0, -4}, true, {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(slantCutsFromCutAngles(c.angles, c.withSides), c.expected);
    }
}

}  // namespace
}  // namespace tevro
