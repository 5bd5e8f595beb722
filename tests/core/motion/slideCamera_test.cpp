/*
 * Checks the maths that moves a camera from one slide to the next, from the small helpers up to
 * whole flights. The early tests pin duration, interpolation and easing with values that can be
 * worked by hand. The flight tests then combine them: planSlideFlight turns a starting state and a
 * slide into an end state and a duration, and slideFlightAt samples that plan at an elapsed time
 * in milliseconds. Each test builds its own inputs, so order does not matter.
 */
#include "core/motion/slideCamera.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

#include "core/records/poseMath.h"
#include "core/records/vectorMath.h"

namespace tevro {
namespace {

// Zero lies along +z and the angle grows toward +x, in the range -180 to 180. It is the inverse of
// onAzimuth for horizontal vectors.
double azimuthDegrees(const Vec3& v) {
    return std::atan2(v.x, v.z) * 180 / std::numbers::pi;
}

Vec3 onAzimuth(double degrees) {
    const double r = degrees * std::numbers::pi / 180;
    return {std::sin(r), 0, std::cos(r)};
}

TEST(SlideTransitionMs, GrowsWithTravelBetweenBaseAndCap) {
    struct Case {
        double travel;
        double baseMs;
        double expected;
    };
    // Up to 3.5 m the base time holds, then it grows in proportion: 7 m doubles 320 to 640. At 20
    // m proportion would give about 1829, so the cap of 900 applies. A zero or negative base comes
    // back unchanged.
    for (const Case c : {Case{0, 320, 320}, Case{3.5, 320, 320}, Case{7, 320, 640},
                         Case{20, 320, 900}, Case{5, 0, 0}, Case{5, -10, -10}}) {
        EXPECT_DOUBLE_EQ(slideTransitionMs({0, 0, 0}, {c.travel, 0, 0}, {}, {}, c.baseMs),
                         c.expected)
            << c.travel << " m at base " << c.baseMs;
    }
    // Target travel counts as much as camera travel.
    EXPECT_DOUBLE_EQ(slideTransitionMs({}, {3.5, 0, 0}, {}, {0, 3.5, 0}), 640);
}

TEST(GeometricLerp, ConstantRatioForPositiveEndsElseLinear) {
    // The ratio 4 / 1 raised to 0.5 is 2, where a linear blend would give 2.5. A zero or negative
    // end has no usable ratio, hence the linear results below.
    EXPECT_DOUBLE_EQ(geometricLerp(1, 4, 0.5), 2);
    EXPECT_DOUBLE_EQ(geometricLerp(2, 8, 2), 32);  // t is not clamped
    EXPECT_DOUBLE_EQ(geometricLerp(1, 0, 0.5), 0.5);
    EXPECT_DOUBLE_EQ(geometricLerp(2, -2, 0.25), 1);
    EXPECT_DOUBLE_EQ(geometricLerp(0, 4, 0.5), 2);
}

TEST(SphericalCameraLerp, AzimuthTurnsTheShortWayThroughTheBack) {
    const Vec3 from = onAzimuth(170);
    const Vec3 to = onAzimuth(-170);
    // The halfway point sits on the seam where atan2 may return 180 or -180, so only the size is
    // compared. The short way spans 20 degrees, which puts a quarter of it at 175.
    EXPECT_NEAR(std::abs(azimuthDegrees(sphericalCameraLerp(from, to, {}, {}, 0.5))), 180, 1e-9);
    EXPECT_NEAR(azimuthDegrees(sphericalCameraLerp(from, to, {}, {}, 0.25)), 175, 1e-9);
}

TEST(SphericalCameraLerp, RadiusGeometricAboutALinearTarget) {
    const Vec3 fromTarget{0, 0, 0};
    const Vec3 toTarget{2, 0, 0};
    const Vec3 at = sphericalCameraLerp(fromTarget + Vec3{0, 0, 1}, toTarget + Vec3{0, 0, 4},
                                        fromTarget, toTarget, 0.5);
    // Halfway, the target is at (1, 0, 0) and the radius has gone from 1 to 4 by ratio, giving 2.
    // Measuring from any other point would mix target travel into the radius.
    EXPECT_NEAR(length(at - Vec3{1, 0, 0}), 2, 1e-9);
    const Vec3 end = sphericalCameraLerp({0, 0, 1}, {2, 0, 4}, fromTarget, toTarget, 1);
    EXPECT_NEAR(length(end - Vec3{2, 0, 4}), 0, 1e-9);
}

TEST(SphericalCameraLerp, StraightAboveStaysFiniteAndAZeroRadiusStaysOnTheTarget) {
    // An offset straight up has no horizontal part, so its azimuth is undefined and must not leak
    // NaN into the position.
    const Vec3 up = sphericalCameraLerp({0, 5, 0}, {0, 5, 0}, {}, {}, 0.5);
    EXPECT_TRUE(std::isfinite(up.x) && std::isfinite(up.y) && std::isfinite(up.z));
    EXPECT_NEAR(up.y, 5, 1e-6);
    const Vec3 still = sphericalCameraLerp({1, 1, 1}, {1, 1, 1}, {1, 1, 1}, {1, 1, 1}, 0.5);
    EXPECT_NEAR(length(still - Vec3{1, 1, 1}), 0, 1e-12);
}

TEST(EaseOutCubic, ClampedEaseOut) {
    EXPECT_DOUBLE_EQ(easeOutCubic(0), 0);
    EXPECT_DOUBLE_EQ(easeOutCubic(0.5), 0.875);
    EXPECT_DOUBLE_EQ(easeOutCubic(1), 1);
    // Without the clamp, 3 would give 1 - (1 - 3)^3 = 9, far past the end.
    EXPECT_DOUBLE_EQ(easeOutCubic(3), 1);
}

TEST(FitOrthoFrustumToCanvas, KeepsHeightAndCentreWidthFollowsTheCanvas) {
    const OrthoFrustum takenAt2to1{-3, 5, 3, -1};  // centre (1, 1), half height 2
    const OrthoFrustum square = fitOrthoFrustumToCanvas(takenAt2to1, 1);
    // Half height 2 at aspect 1 gives half width 2 around x = 1, so the sides are -1 and 3.
    EXPECT_EQ(square, (OrthoFrustum{-1, 3, 3, -1}));
    EXPECT_DOUBLE_EQ(square.right - square.left, (takenAt2to1.right - takenAt2to1.left) / 2);
    EXPECT_EQ(fitOrthoFrustumToCanvas(takenAt2to1, 0), square);  // no canvas counts as 1
}

TEST(PlanSlideFlight, SwitchToOrthoFliesTowardTheMatchingFov) {
    SlideCamera slide;
    slide.position = {0, 0, 10};
    slide.fov = 40;
    slide.isOrthographic = true;
    slide.zoom = 2;
    slide.orthoFrustum = OrthoFrustum{-4, 4, 2, -2};
    const SlideCameraState from{{0, 0, 8}, {}, 50, 1, std::nullopt, false};
    const SlideFlight flight = planSlideFlight(from, slide, 320, true, 1.5);
    // Half height 2 at zoom 2 from 10 m: 2 atan(0.1).
    EXPECT_NEAR(flight.to.fov, 2 * std::atan(0.1) * 180 / std::numbers::pi, 1e-12);
    // Only the width is refitted: half height 2 times aspect 1.5 gives 3. The zoom goes into the
    // matching fov, not into these bounds.
    EXPECT_EQ(flight.to.frustum, (OrthoFrustum{-3, 3, 2, -2}));
    EXPECT_DOUBLE_EQ(flight.durationMs, 320);
    // Without the switch the fov is the slide's own.
    EXPECT_DOUBLE_EQ(planSlideFlight(from, slide, 320, false, 1.5).to.fov, 40);
}

TEST(SlideFlightAt, EasesFromStartToExactEndAndJumpsWithoutDuration) {
    SlideCamera slide;
    slide.position = {0, 0, 4};
    slide.fov = 20;
    const SlideCameraState from{{0, 0, 1}, {}, 60, 1, std::nullopt, false};
    const SlideFlight flight = planSlideFlight(from, slide, 320, false, 1);
    EXPECT_NEAR(length(slideFlightAt(flight, 0).position - from.position), 0, 1e-12);
    const SlideCameraState mid = slideFlightAt(flight, 160);
    // Half the time eases to 0.875, so fov has covered 35 of its 40 degrees and stands at 25. The
    // distance runs by ratio from 1 to 4 instead, hence the power below.
    EXPECT_DOUBLE_EQ(mid.fov, 60 - 40 * 0.875);
    EXPECT_NEAR(mid.position.z, std::pow(4.0, 0.875), 1e-9);
    // Exact equality is intended: the end must be the slide's own position, without rounding left
    // from the interpolation.
    EXPECT_EQ(slideFlightAt(flight, 320).position, slide.position);
    EXPECT_TRUE(slideFlightDone(flight, 320));
    EXPECT_FALSE(slideFlightDone(flight, 319));
    const SlideFlight jump = planSlideFlight(from, slide, 0, false, 1);
    EXPECT_TRUE(slideFlightDone(jump, 0));
    EXPECT_EQ(slideFlightAt(jump, 0).fov, 20);
}

TEST(SlideFlightAt, OrthographicFlightRunsZoomAndFrustumByRatio) {
    SlideCamera slide;
    slide.position = {0, 0, 5};
    slide.isOrthographic = true;
    slide.zoom = 4;
    slide.orthoFrustum = OrthoFrustum{-4, 4, 4, -4};
    const SlideCameraState from{{0, 0, 5}, {}, 50, 1, OrthoFrustum{-1, 1, 1, -1}, true};
    const SlideFlight flight = planSlideFlight(from, slide, 320, false, 1);
    // Eased 0.5 at u where 1 - (1 - u)^3 = 0.5.
    const double u = 1 - std::cbrt(0.5);
    const SlideCameraState at = slideFlightAt(flight, u * flight.durationMs);
    EXPECT_NEAR(at.zoom, 2, 1e-9);
    EXPECT_NEAR(at.frustum->top, 2, 1e-9);
    // Even the negative side follows the ratio: a linear blend of -1 and -4 would give -2.5.
    EXPECT_NEAR(at.frustum->left, -2, 1e-9);
}

TEST(SanitizedSlideCamera, NonFiniteAndEmptyValuesFallBackToHome) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    SlideCamera bad;
    bad.position = {nan, 1, 2};
    bad.target = {1, 1, 1};
    bad.fov = std::numeric_limits<double>::infinity();
    bad.zoom = nan;
    // Left equals right, so this frustum has no width and is dropped.
    bad.orthoFrustum = OrthoFrustum{1, 1, 2, -2};
    const SlideCamera safe = sanitizedSlideCamera(bad, {3, 2.5, 3}, {}, 50);
    EXPECT_EQ(safe.position, (Vec3{3, 2.5, 3}));
    // The target given was finite, yet it falls back too: one bad position component replaces
    // position and target as a pair.
    EXPECT_EQ(safe.target, (Vec3{}));
    EXPECT_EQ(safe.fov, 50);
    EXPECT_FALSE(safe.zoom);
    EXPECT_FALSE(safe.orthoFrustum);
    SlideCamera good;
    good.position = {1, 2, 3};
    good.zoom = 2;
    good.orthoFrustum = OrthoFrustum{-1, 1, 1, -1};
    EXPECT_EQ(sanitizedSlideCamera(good, {3, 2.5, 3}, {}, 50), good);
}

}  // namespace
}  // namespace tevro
