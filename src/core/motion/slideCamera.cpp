/*
 * Plans a camera move as two end states and a duration, then evaluates it at a given time without
 * keeping state between calls. Planning first evens out the start state, then fits the slide's
 * frustum to the canvas and fills in what the slide leaves open. Evaluation eases the elapsed time
 * once and feeds that one fraction to position, target and lens, so they stay in step. The camera
 * offset from its target is blended in spherical coordinates, while sizes and distances are
 * blended by ratio.
 */
#include "core/motion/slideCamera.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "core/records/poseMath.h"
#include "core/records/vectorMath.h"

namespace tevro {

namespace {

// Radians. At a pole the sine of the polar angle is 0, so the azimuth would no longer affect the
// position and the view would run along the Y axis.
constexpr double POLAR_MARGIN = 0.000001;

struct Spherical {
    double radius = 0;
    double polar = 0;    // from +Y
    double azimuth = 0;  // about +Y, from +Z toward +X
};

// A zero offset has no direction, so both angles stay 0 and the polar angle is then lifted to the
// margin. For (5, 0, 0) the radius is 5 and both angles are pi / 2.
Spherical toSpherical(const Vec3& v) {
    Spherical s;
    s.radius = length(v);
    if (s.radius > 0) {
        s.azimuth = std::atan2(v.x, v.z);
        // Rounding can push the ratio slightly past 1, where acos gives NaN.
        s.polar = std::acos(std::clamp(v.y / s.radius, -1.0, 1.0));
    }
    s.polar = std::clamp(s.polar, POLAR_MARGIN, std::numbers::pi - POLAR_MARGIN);
    return s;
}

Vec3 fromSpherical(const Spherical& s) {
    const double ring = s.radius * std::sin(s.polar);
    return {ring * std::sin(s.azimuth), s.radius * std::cos(s.polar), ring * std::cos(s.azimuth)};
}

Vec3 lerp(const Vec3& a, const Vec3& b, double t) {
    return a + (b - a) * t;
}

bool finite(const Vec3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

bool usableFrustum(const OrthoFrustum& f) {
    return std::isfinite(f.left) && std::isfinite(f.right) && std::isfinite(f.top) &&
           std::isfinite(f.bottom) && f.right != f.left && f.top != f.bottom;
}

// Blends centre and half sizes instead of the four sides, so the view grows at an even ratio. Half
// widths 2 and 8 give 4 at the middle, not 5.
OrthoFrustum lerpFrustum(const OrthoFrustum& a, const OrthoFrustum& b, double t) {
    const double cx = std::lerp((a.left + a.right) / 2, (b.left + b.right) / 2, t);
    const double cy = std::lerp((a.top + a.bottom) / 2, (b.top + b.bottom) / 2, t);
    const double halfWidth = geometricLerp((a.right - a.left) / 2, (b.right - b.left) / 2, t);
    const double halfHeight = geometricLerp((a.top - a.bottom) / 2, (b.top - b.bottom) / 2, t);
    return {cx - halfWidth, cx + halfWidth, cy + halfHeight, cy - halfHeight};
}

}  // namespace

// With a base of 320, a travel of 7 takes 640 ms and a travel of 14 would take 1280 but is cut to
// 900. Travel below one unit still takes the full base.
double slideTransitionMs(const Vec3& fromPos, const Vec3& toPos, const Vec3& fromTarget,
                         const Vec3& toTarget, double baseMs) {
    if (baseMs <= 0) {
        return baseMs;
    }
    const double travel = length(fromPos - toPos) + length(fromTarget - toTarget);
    return std::min(baseMs * std::max(1.0, travel / SLIDE_TRANSITION_DISTANCE_UNIT),
                    SLIDE_TRANSITION_MAX_MS);
}

// From 1 to 4 the middle is 2, the same factor on both sides. The linear branch avoids dividing by
// zero and a power of a negative ratio.
double geometricLerp(double a, double b, double t) {
    if (a <= 0 || b <= 0) {
        return a + (b - a) * t;
    }
    return a * std::pow(b / a, t);
}

Vec3 sphericalCameraLerp(const Vec3& fromPos, const Vec3& toPos, const Vec3& fromTarget,
                         const Vec3& toTarget, double t) {
    const Spherical u = toSpherical(fromPos - fromTarget);
    const Spherical w = toSpherical(toPos - toTarget);
    double turn = w.azimuth - u.azimuth;
    // Both azimuths lie within -pi..pi, so their difference can be almost a full turn. From 170 to
    // -170 degrees it is -340, which becomes a turn of +20.
    while (turn > std::numbers::pi) {
        turn -= 2 * std::numbers::pi;
    }
    while (turn < -std::numbers::pi) {
        turn += 2 * std::numbers::pi;
    }
    const Spherical at{geometricLerp(u.radius, w.radius, t), u.polar + (w.polar - u.polar) * t,
                       u.azimuth + turn * t};
    // The offset is added to the target at the same t. slideFlightAt moves its target by the same
    // lerp, so the camera orbits the point it looks at.
    return lerp(fromTarget, toTarget, t) + fromSpherical(at);
}

double easeOutCubic(double u) {
    const double rest = 1 - std::clamp(u, 0.0, 1.0);
    return 1 - rest * rest * rest;
}

OrthoFrustum fitOrthoFrustumToCanvas(const OrthoFrustum& frustum, double canvasAspect) {
    const double aspect = std::isfinite(canvasAspect) && canvasAspect > 0 ? canvasAspect : 1;
    const double half = (frustum.top - frustum.bottom) / 2;
    const double cx = (frustum.left + frustum.right) / 2;
    const double cy = (frustum.top + frustum.bottom) / 2;
    return {cx - half * aspect, cx + half * aspect, cy + half, cy - half};
}

// Half height 5 at zoom 2 shows 2.5, and from a distance of 2.5 that is 2 * atan(1), or 90
// degrees.
std::optional<double> fovMatchingOrthoFrustum(const OrthoFrustum& fitted,
                                              std::optional<double> zoom, const Vec3& position,
                                              const Vec3& target) {
    const double z = zoom && *zoom > 0 ? *zoom : 1;
    const double half = (fitted.top - fitted.bottom) / 2 / z;
    const double distance = length(position - target);
    // Written as negated comparisons so that NaN is refused as well.
    if (!(distance > 0) || !(half > 0)) {
        return std::nullopt;
    }
    return 2 * std::atan(half / distance) * 180 / std::numbers::pi;
}

SlideFlight planSlideFlight(const SlideCameraState& from, const SlideCamera& slide, double baseMs,
                            bool switchingToOrtho, double canvasAspect) {
    SlideFlight flight;
    flight.from = from;
    if (from.orthographic) {
        flight.from.fov = slide.fov;  // the perspective fov is not the one flying
    } else {
        // An earlier zoom or frustum must not leak into a perspective flight. This has to come
        // before the end state is filled, which falls back on these values.
        flight.from.zoom = 1;
        flight.from.frustum.reset();
    }
    SlideCameraState& to = flight.to;
    to.orthographic = from.orthographic;
    to.position = slide.position;
    to.target = slide.target;
    to.fov = slide.fov;
    std::optional<OrthoFrustum> fitted;
    if (slide.orthoFrustum) {
        fitted = fitOrthoFrustumToCanvas(*slide.orthoFrustum, canvasAspect);
    }
    if (switchingToOrtho && fitted) {
        if (const auto fov = fovMatchingOrthoFrustum(*fitted, slide.zoom, to.position, to.target)) {
            to.fov = *fov;
        }
    }
    // A slide without a zoom or frustum keeps the one the flight starts with.
    to.zoom = slide.zoom ? *slide.zoom : flight.from.zoom;
    to.frustum = fitted ? fitted : flight.from.frustum;
    flight.durationMs =
        slideTransitionMs(from.position, to.position, from.target, to.target, baseMs);
    return flight;
}

bool slideFlightDone(const SlideFlight& flight, double elapsedMs) {
    return flight.durationMs <= 0 || elapsedMs >= flight.durationMs;
}

SlideCameraState slideFlightAt(const SlideFlight& flight, double elapsedMs) {
    if (slideFlightDone(flight, elapsedMs)) {
        return flight.to;  // exactly the end values, not a rounded power
    }
    const double s = easeOutCubic(elapsedMs / flight.durationMs);
    const SlideCameraState& a = flight.from;
    const SlideCameraState& b = flight.to;
    // Starting from a copy holds every value that is not blended below. A perspective flight
    // therefore keeps zoom 1 and no frustum until the end state takes over.
    SlideCameraState at = a;
    at.position = sphericalCameraLerp(a.position, b.position, a.target, b.target, s);
    at.target = lerp(a.target, b.target, s);
    if (a.orthographic) {
        at.zoom = geometricLerp(a.zoom, b.zoom, s);
        if (a.frustum && b.frustum) {
            at.frustum = lerpFrustum(*a.frustum, *b.frustum, s);
        }
    } else {
        at.fov = a.fov + (b.fov - a.fov) * s;
    }
    return at;
}

SlideCamera sanitizedSlideCamera(const SlideCamera& camera, const Vec3& homePosition,
                                 const Vec3& homeTarget, double homeFov) {
    SlideCamera safe = camera;
    // Position and target are replaced together, since one home value paired with one slide value
    // would give an arbitrary view.
    if (!finite(camera.position) || !finite(camera.target)) {
        safe.position = homePosition;
        safe.target = homeTarget;
    }
    if (!std::isfinite(camera.fov) || camera.fov <= 0 || camera.fov >= 180) {
        safe.fov = homeFov;
    }
    if (safe.zoom && !(std::isfinite(*safe.zoom) && *safe.zoom > 0)) {
        safe.zoom.reset();
    }
    if (safe.orthoFrustum && !usableFrustum(*safe.orthoFrustum)) {
        safe.orthoFrustum.reset();
    }
    return safe;
}

}  // namespace tevro
