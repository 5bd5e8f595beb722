/*
 * Checks the 2D cross-sections of metal bars and the solids extruded from them. An outline is
 * built from a shape name, a width, a height and a wall; its area is compared with a closed
 * formula, then the same area times the length must equal the volume of the extruded mesh. The
 * mesh checks come from solidChecks.h and match corners by exact floats. Later tests cover slanted
 * ends, input that gives no mesh, and material values.
 */
#include "core/geometry/steelProfileGeometry.h"

#include "core/geometry/slantCut.h"
#include "core/geometry/solidChecks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace tevro {
namespace {

// The sign of doubledSignedArea depends on winding, so dropping it lets outer loops and the
// opposite-wound holes share this helper.
double loopArea(const Loop2& loop) {
    return std::fabs(doubledSignedArea(loop)) / 2;
}

// Correct only while the holes lie inside the outer loop and don't overlap each other.
double sectionArea(const SectionOutline& s) {
    double area = loopArea(s.outer);
    for (const Loop2& h : s.holes) {
        area -= loopArea(h);
    }
    return area;
}

TEST(SteelProfileGeometry, OutlinesAndTheirAreas) {
    const double W = 0.1, H = 0.2, a = 0.01;
    const struct {
        const char* shape;
        std::size_t points;
        // Worked out by hand from non-overlapping strips. For lAngle, 0.1 * 0.01 + 0.19 * 0.01 =
        // 0.0029; for squareTube, 0.02 - 0.08 * 0.18 = 0.0056.
        double area;
    } cases[] = {
        {"lAngle", 6, W * a + (H - a) * a},
        {"flatBar", 4, W * H},
        {"squareTube", 4, W * H - (W - 2 * a) * (H - 2 * a)},
        {"channel", 8, W * a + 2 * (H - a) * a},
        {"hBeam", 12, 2 * W * a + (H - 2 * a) * a},
        {"cBeam", 12, W * a + 2 * (H - 2 * a) * a + 2 * (W / 3) * a},
        {"tBeam", 8, W * a + (H - a) * a},
        {"iBeam", 4, W * H},
    };
    for (const auto& c : cases) {
        const SectionOutline s = steelSectionOutline(c.shape, W, H, a);
        EXPECT_EQ(s.outer.size(), c.points) << c.shape;
        EXPECT_GT(doubledSignedArea(s.outer), 0) << c.shape << " is counter-clockwise";
        EXPECT_NEAR(sectionArea(s), c.area, 1e-12) << c.shape;
        // The section must be centred on the origin; the slack only absorbs rounding.
        for (const Point2& p : s.outer) {
            EXPECT_LE(std::fabs(p.x), W / 2 + 1e-15) << c.shape;
            EXPECT_LE(std::fabs(p.y), H / 2 + 1e-15) << c.shape;
        }
    }
    EXPECT_EQ(steelSectionOutline("squareTube", W, H, a).holes.size(), 1u);
    // A hole winds clockwise, against its outer loop.
    EXPECT_LT(doubledSignedArea(steelSectionOutline("squareTube", W, H, a).holes[0]), 0);
}

TEST(SteelProfileGeometry, HBeamWebIsTheWallThickFromFlangeToFlange) {
    const SectionOutline s = steelSectionOutline("hBeam", 0.1, 0.2, 0.01);
    // (o, -h+a), (o, h-a) and their mirror bound the web.
    EXPECT_NEAR(s.outer[3].x, 0.005, 1e-15);
    EXPECT_NEAR(s.outer[3].y, -0.09, 1e-15);
    EXPECT_NEAR(s.outer[4].x, 0.005, 1e-15);
    EXPECT_NEAR(s.outer[4].y, 0.09, 1e-15);
    // Point 9 is on the web's left face at x = -0.005, so the difference is the wall with a minus
    // sign.
    EXPECT_NEAR(s.outer[9].x - s.outer[4].x, -0.01, 1e-15);
}

TEST(SteelProfileGeometry, WallIsLimitedToHalfTheSmallerSide) {
    const SectionOutline tube = steelSectionOutline("squareTube", 0.04, 0.02, 0.05);
    ASSERT_EQ(tube.holes.size(), 1u);
    // The tube's left side is at x = -0.02, so adding 0.02 to a left corner of the hole gives the
    // wall really used.
    const double inset = tube.holes[0][0].x + 0.02;
    EXPECT_LT(inset, 0.01);
    EXPECT_GT(inset, 0.01 - 1e-5);
    EXPECT_GT(loopArea(tube.holes[0]), 0);
    // Half the smaller side is 0.01; stopping 1e-6 short leaves the hole 2e-6 high instead of
    // collapsing to a line.
    EXPECT_DOUBLE_EQ(steelWallLimit(0.04, 0.02), 0.01 - 1e-6);
    // A zero side gives exactly 0, not -1e-6.
    EXPECT_EQ(steelWallLimit(0, 0.02), 0);
    // A negative or missing wall draws no wall at all.
    const SectionOutline none = steelSectionOutline("lAngle", 0.04, 0.04, NAN);
    EXPECT_EQ(none.outer[2].y, none.outer[1].y);
}

TEST(SteelProfileGeometry, EveryExtrudedShapeIsAClosedSolidOfItsVolume) {
    const struct {
        double W, H, a, L;
    } sizes[] = {{0.03, 0.03, 0.003, 1}, {0.1, 0.2, 0.01, 0.5}, {0.05, 0.02, 0.5, 0.3}};
    // The last size asks for a wall of 0.5 on a 0.05 by 0.02 section, so it also extrudes the
    // limited, nearly closed shapes.
    for (const auto& sz : sizes) {
        for (const char* shape :
             {"lAngle", "flatBar", "squareTube", "channel", "hBeam", "cBeam", "tBeam"}) {
            const SectionOutline s = steelSectionOutline(shape, sz.W, sz.H, sz.a);
            const MeshData m = extrudeSection(s, sz.L);
            SCOPED_TRACE(std::string(shape) + " " + std::to_string(sz.W));
            EXPECT_EQ(test::watertightProblem(m), "");
            // The volume is signed, so a mesh wound inside out fails here even though it is
            // watertight.
            EXPECT_NEAR(test::signedVolume(m), sectionArea(s) * sz.L, 1e-9);
            EXPECT_TRUE(m.indices.empty());
            EXPECT_EQ(m.normals.size(), m.positions.size());
            EXPECT_TRUE(test::allFinite(m));
            // These starting values work because the longest bar reaches only from -0.5 to 0.5.
            float zMin = 1, zMax = -1;
            for (std::size_t v = 0; v < m.vertexCount(); ++v) {
                zMin = std::min(zMin, m.positions[v * 3 + 2]);
                zMax = std::max(zMax, m.positions[v * 3 + 2]);
            }
            EXPECT_FLOAT_EQ(zMin, static_cast<float>(-sz.L / 2));
            EXPECT_FLOAT_EQ(zMax, static_cast<float>(sz.L / 2));
        }
    }
}

TEST(SteelProfileGeometry, FlatNormalsAreThoseOfTheFaces) {
    const MeshData m = extrudeSection(steelSectionOutline("flatBar", 0.02, 0.01, 0), 1);
    // Four sides and two end caps, two triangles each. The corner arithmetic below relies on the
    // mesh having no index.
    ASSERT_EQ(m.triangleCount(), 12u);
    for (std::size_t t = 0; t < m.triangleCount(); ++t) {
        const auto corner = [&](std::size_t k) {
            return Vec3{m.positions[(t * 3 + k) * 3], m.positions[(t * 3 + k) * 3 + 1],
                        m.positions[(t * 3 + k) * 3 + 2]};
        };
        const Vec3 n = normalized(cross(corner(1) - corner(0), corner(2) - corner(0)));
        for (std::size_t k = 0; k < 3; ++k) {
            const Vec3 vn{m.normals[(t * 3 + k) * 3], m.normals[(t * 3 + k) * 3 + 1],
                          m.normals[(t * 3 + k) * 3 + 2]};
            // The face normal follows from the winding, so a stored normal pointing inward would
            // give -1.
            EXPECT_NEAR(dot(n, vn), 1, 1e-6) << t;
        }
    }
}

TEST(SteelProfileGeometry, SlantedEndsStayClosed) {
    const Vec3 size{0.05, 0.1, 1};
    const auto cuts = clampSlantCuts({{0, "y", 30}, {1, "xz", -20}}, size);
    MeshData m = extrudeSection(steelSectionOutline("hBeam", size.x, size.y, 0.005), size.z);
    // Taken first because the cuts change the mesh in place.
    const double before = test::signedVolume(m);
    applySlantCutsToGeometry(m, size, cuts, true);
    EXPECT_EQ(test::watertightProblem(m), "");
    EXPECT_LT(test::signedVolume(m), before);
}

TEST(SteelProfileGeometry, NothingToExtrude) {
    EXPECT_EQ(extrudeSection(steelSectionOutline("flatBar", 0, 0.02, 0), 1).vertexCount(), 0u);
    EXPECT_EQ(extrudeSection(steelSectionOutline("flatBar", 0.02, 0.02, 0), 0).vertexCount(), 0u);
    // NaN needs its own case: it compares false with 0 in any ordering, so a plain "length <= 0"
    // test would let it through.
    EXPECT_EQ(extrudeSection(steelSectionOutline("flatBar", 0.02, 0.02, 0), NAN).vertexCount(), 0u);
}

TEST(SteelProfileGeometry, MaterialsByMetal) {
    EXPECT_EQ(steelSectionMaterial("alumi").metalness, 0.85);
    EXPECT_EQ(steelSectionMaterial("alumi").roughness, 0.35);
    EXPECT_EQ(steelSectionMaterial("steel").metalness, 0.6);
    EXPECT_EQ(steelSectionMaterial("brass").roughness, 0.55);
}

}  // namespace
}  // namespace tevro
