// The slide camera flight: how long a move to a slide takes, how the camera
// travels (orbiting a target that moves in a straight line, its distance and
// zoom changing at a constant ratio) and which values it starts and ends on.
// Plain functions of time, so the live view and a frame-stepped video export
// fly the same path: plan once with `planSlideFlight`, then `slideFlightAt`.
#pragma once

#include <optional>

#include "core/records/SlideRecord.h"
#include "core/records/ValueRecords.h"

namespace tevro {

inline constexpr double SLIDE_TRANSITION_BASE_MS = 320;
inline constexpr double SLIDE_TRANSITION_DISTANCE_UNIT = 3.5;  // metres per base duration
inline constexpr double SLIDE_TRANSITION_MAX_MS = 900;

// Camera travel plus target travel, scaled from the base; a base <= 0 is a jump
// and is returned as it is.
double slideTransitionMs(const Vec3& fromPos, const Vec3& toPos, const Vec3& fromTarget,
                         const Vec3& toTarget, double baseMs = SLIDE_TRANSITION_BASE_MS);

// a * (b / a)^t, or linear when either end is not positive. t is not clamped.
double geometricLerp(double a, double b, double t);

// The camera position at t: azimuth the short way, polar angle kept off the
// poles, radius by `geometricLerp`, about the linearly moving target.
Vec3 sphericalCameraLerp(const Vec3& fromPos, const Vec3& toPos, const Vec3& fromTarget,
                         const Vec3& toTarget, double t);

// 1 - (1 - u)^3 with u clamped to 0..1.
double easeOutCubic(double u);

// Keeps the centre and half height; the width follows the canvas aspect
// (width / height; <= 0 or non-finite counts as 1).
OrthoFrustum fitOrthoFrustumToCanvas(const OrthoFrustum& frustum, double canvasAspect);

// The perspective field of view (degrees) that shows the fitted frustum's half
// height at the slide's zoom from the slide's distance, so the switch to the
// orthographic camera at the end of the flight shows no jump. None when the
// distance or the height is not positive.
std::optional<double> fovMatchingOrthoFrustum(const OrthoFrustum& fitted,
                                              std::optional<double> zoom, const Vec3& position,
                                              const Vec3& target);

// What the active camera shows: the perspective camera uses `fov`, the
// orthographic one `zoom` and `frustum`.
struct SlideCameraState {
    Vec3 position;
    Vec3 target;
    double fov = 50;
    double zoom = 1;
    std::optional<OrthoFrustum> frustum;  // orthographic camera only
    bool orthographic = false;
};

struct SlideFlight {
    SlideCameraState from;
    SlideCameraState to;
    double durationMs = 0;  // <= 0: a jump
};

// The flight of the active camera `from` to the slide camera. When switching
// to an orthographic slide the perspective camera flies toward the matching
// field of view. The slide camera should be sanitized first.
SlideFlight planSlideFlight(const SlideCameraState& from, const SlideCamera& slide, double baseMs,
                            bool switchingToOrtho, double canvasAspect);

// The camera at elapsed milliseconds since the flight began (eased; the end
// values from `durationMs` on, and at once for a jump).
SlideCameraState slideFlightAt(const SlideFlight& flight, double elapsedMs);

bool slideFlightDone(const SlideFlight& flight, double elapsedMs);

// A slide camera safe to fly to: non-finite position, target or fov take the
// home view's values, a non-finite or non-positive zoom and an empty or
// non-finite orthographic frustum are dropped.
SlideCamera sanitizedSlideCamera(const SlideCamera& camera, const Vec3& homePosition,
                                 const Vec3& homeTarget, double homeFov);

}  // namespace tevro
