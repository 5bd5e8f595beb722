/*
 * Checks the geometry behind dimension lines: the cycle of face patterns, the quaternion that lays
 * a line along a segment, the pair of dimensions on one face of a box, and the small helpers for
 * ordinate dimensions. The tests share one convention: local +z runs along the measured segment
 * and local x points where the extension lines go. Expected points are worked out by hand from a
 * box's position and half sizes. Directions are checked by rotating unit axes, because q and -q
 * are the same turn; only the identity cases compare quaternions directly.
 */
#include "core/geometry/dimensionGeometry.h"

#include "core/records/poseMath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace tevro {
namespace {

void expectNear(const Vec3& a, const Vec3& b, double tolerance = 1e-12) {
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
}

// The vector must not be zero: 1 / len would be infinite and the result NaN.
Vec3 unit(const Vec3& v) {
    const double len = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    return v * (1 / len);
}

TEST(DimensionGeometry, PatternsCycle) {
    EXPECT_EQ(nextDimensionFacePattern("default"), "pattern2");
    EXPECT_EQ(nextDimensionFacePattern("pattern2"), "pattern3");
    EXPECT_EQ(nextDimensionFacePattern("pattern3"), "pattern4");
    EXPECT_EQ(nextDimensionFacePattern("pattern4"), "default");
    EXPECT_EQ(dimensionFacePattern("pattern3").dim1Side, -1);
    EXPECT_TRUE(dimensionFacePattern("pattern2").dim2Reverse);
    // An unknown pattern name falls back to the default one.
    EXPECT_EQ(dimensionFacePattern("whatever").name, "default");
}

TEST(DimensionGeometry, QuaternionForDimensionCases) {
    const struct {
        const char* what;
        Vec3 end;
        bool flat;  // extension lines horizontal
    } cases[] = {
        {"along x", {1, 0, 0}, false},
        {"against x", {-2, 0, 0}, false},
        {"level, diagonal", {1, 0, 1}, true},
        {"level, back", {-1, 0, -3}, true},
        {"up", {0, 1, 0}, false},
        {"in the yz plane", {0, 1, 1}, false},
        {"in the yz plane, down", {0, -2, 1}, false},
        {"anywhere", {1, -1, 1}, false},
        {"anywhere, up", {-0.3, 0.5, 2}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Quat q = quaternionForDimension({0, 0, 0}, c.end);
        EXPECT_NEAR(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w, 1, 1e-12);
        // Local +z lies along the segment (either way).
        const Vec3 z = rotate(q, {0, 0, 1});
        const Vec3 n = unit(c.end);
        // The absolute value accepts a quaternion whose +z runs from end to start as well.
        EXPECT_NEAR(std::fabs(z.x * n.x + z.y * n.y + z.z * n.z), 1, 1e-9);
        const Vec3 x = rotate(q, {1, 0, 0});
        if (c.flat) {
            EXPECT_NEAR(x.y, 0, 1e-12);
        } else {
            // Non-level segments stand in their vertical plane: local y is horizontal.
            const Vec3 y = rotate(q, {0, 1, 0});
            // A vertical segment has no horizontal part, so {-n.z, 0, n.x} would be zero and
            // unit() would divide by zero. The "up" row is therefore left out here.
            if (std::fabs(n.y) < 0.999) {
                const Vec3 across = unit({-n.z, 0, n.x});
                // The horizontal direction across the segment lies in the plane of local x and y,
                // so its two shares are |cos| and |sin| of one angle. They add up to 1 only if one
                // of the axes is parallel to it; at 45 degrees the sum would be 1.414.
                EXPECT_NEAR(std::fabs(across.x * y.x + across.z * y.z) +
                                std::fabs(across.x * x.x + across.z * x.z),
                            1, 1e-9);
            }
        }
    }
    // The Part's two anchors.
    const Quat identity = quaternionForDimension({0, 0, 0}, {0, 0, 1});
    EXPECT_EQ(identity, IDENTITY_QUATERNION);
    const Quat alongX = quaternionForDimension({0, 0, 0}, {1, 0, 0});
    expectNear(rotate(alongX, {0, 0, 1}), {1, 0, 0});
    expectNear(rotate(alongX, {1, 0, 0}), {0, 1, 0});
    EXPECT_EQ(quaternionForDimension({1, 2, 3}, {1, 2, 5}), IDENTITY_QUATERNION);
}

TEST(DimensionGeometry, FaceDimensionPairOnTheTopOfABoard) {
    // The box spans x 0.7 to 1.3, y -0.009 to 0.009 and z -0.15 to 0.15, which gives the corner
    // points below.
    const BoxPose pose{{1, 0, 0}, IDENTITY_QUATERNION, {0.6, 0.018, 0.3}};
    const DimensionPair pair = computeFaceDimensionPair(pose, "yPlus", "default");
    // dim1 measures x along the +z edge, reversed (from +x to -x).
    expectNear(pair.dim1.start, {1.3, 0.009, 0.15});
    expectNear(pair.dim1.end, {0.7, 0.009, 0.15});
    // dim2 measures z along the +x edge, from -z to +z.
    expectNear(pair.dim2.start, {1.3, 0.009, -0.15});
    expectNear(pair.dim2.end, {1.3, 0.009, 0.15});
    // Local z along the segment, local x toward the extension side.
    expectNear(rotate(pair.dim1.quaternion, {0, 0, 1}), {-1, 0, 0});
    expectNear(rotate(pair.dim1.quaternion, {1, 0, 0}), {0, 0, 1});
    expectNear(rotate(pair.dim2.quaternion, {1, 0, 0}), {1, 0, 0});

    // The third pattern moves both lines to the opposite edges: dim1 to z = -0.15 and dim2 to x =
    // 0.7, whose extension lines then point to -x.
    const DimensionPair p3 = computeFaceDimensionPair(pose, "yPlus", "pattern3");
    expectNear(p3.dim1.start, {0.7, 0.009, -0.15});
    expectNear(p3.dim2.start, {0.7, 0.009, 0.15});
    expectNear(rotate(p3.dim2.quaternion, {1, 0, 0}), {-1, 0, 0});
}

TEST(DimensionGeometry, FaceDimensionPairFollowsThePose) {
    // A quarter turn about y: the part's +x edge faces world -z.
    const Quat q = axisAngle({0, 1, 0}, std::numbers::pi / 2);
    // The turn maps local (x, y, z) to world (z, y, -x), so the corner {0.2, 0.1, 0.05} lands at
    // {0.05, 0.1, -0.2}. The box sits at the origin, so rotating local points is enough.
    const BoxPose pose{{0, 0, 0}, q, {0.4, 0.2, 0.1}};
    const DimensionPair pair = computeFaceDimensionPair(pose, "zPlus", "default");
    // zPlus: dim1 measures y, dim2 measures x; the face is at local z = 0.05 -> world x.
    expectNear(pair.dim1.start, rotate(q, {0.2, 0.1, 0.05}));
    expectNear(pair.dim1.end, rotate(q, {0.2, -0.1, 0.05}));
    expectNear(rotate(pair.dim1.quaternion, {1, 0, 0}), rotate(q, {1, 0, 0}));
}

TEST(DimensionGeometry, OrdinateHelpers) {
    EXPECT_DOUBLE_EQ(ordinateAuxWidth(ORDINATE_OFFSET), 0.15);
    // A text closer than 0.03 to the previous one switches level: a gap of 0.02 moves it from 0 to
    // 1, and a gap of 0.01 after level 1 brings it back to 0. With room enough, or no previous
    // text, the level is 0.
    EXPECT_EQ(ordinateTextLevel(0.10, 0.12, 0, 0.03), 1);
    EXPECT_EQ(ordinateTextLevel(0.10, 0.20, 1, 0.03), 0);
    EXPECT_EQ(ordinateTextLevel(0.10, 0.11, 1, 0.03), 0);
    EXPECT_EQ(ordinateTextLevel(0.10, std::nullopt, 0, 0.03), 0);

    // Only the part along the axis counts: 0.00005 is too short for a segment, although the point
    // is 0.3 away sideways.
    EXPECT_FALSE(ordinateSegment({0, 0, 0}, {1, 0, 0}, {0.00005, 0.3, 0}).has_value());
    const auto seg = ordinateSegment({1, 0, 0}, {1, 0, 0}, {1.25, 0.3, -0.1});
    ASSERT_TRUE(seg.has_value());
    expectNear(seg->end, {1.25, 0, 0});
    EXPECT_DOUBLE_EQ(seg->distance, 0.25);

    // The largest share of the direction is -0.2 along x, so the answer is that axis with its
    // sign, not just +x.
    const auto axis = nearestAxisDirection({0, 0, 0}, {-0.2, 0.05, 0.1}, WORLD_AXES);
    ASSERT_TRUE(axis.has_value());
    expectNear(*axis, {-1, 0, 0});
    EXPECT_FALSE(nearestAxisDirection({0, 0, 0}, {1e-7, 0, 0}, WORLD_AXES).has_value());
    const auto turned = quaternionAxes(axisAngle({0, 0, 1}, std::numbers::pi / 2));
    expectNear(*nearestAxisDirection({0, 0, 0}, {0.1, 1, 0}, turned), {0, 1, 0});

    // The share along the axis is removed first: {1, 0, 2} leaves {0, 0, 2}, of unit length {0, 0,
    // 1}. When nothing is left, as in the next two lines, a fixed direction perpendicular to the
    // axis is used.
    expectNear(perpendicularOffsetDirection({1, 0, 0}, {0, 0, 0}, {1, 0, 2}), {0, 0, 1});
    expectNear(perpendicularOffsetDirection({1, 0, 0}, {0, 0, 0}, {1, 0, 0}), {0, 1, 0});
    expectNear(perpendicularOffsetDirection({0, 1, 0}, {0, 0, 0}, {0, 3, 0}), {1, 0, 0});

    EXPECT_TRUE(isDimensionReversed(IDENTITY_QUATERNION, {0, 0, 1}, {0, 0, 0}));
    EXPECT_FALSE(isDimensionReversed(IDENTITY_QUATERNION, {0, 0, 0}, {0, 0, 1}));
    // A tiny backward step is within the tolerance and does not count as reversed.
    EXPECT_FALSE(isDimensionReversed(IDENTITY_QUATERNION, {0, 0, 0}, {0, 0, -1e-10}));
    const auto p = projectOnAxis({0, 1, 0}, {0, 0, 1}, {5, 2, 0.5});
    EXPECT_DOUBLE_EQ(p.distance, 0.5);
    expectNear(p.point, {0, 1, 0.5});
}

}  // namespace
}  // namespace tevro
