// The arithmetic of gizmo drags, without a scene: the drag steps with their
// remainder, the screen-constant scale, rotation stepping and 45-degree snapping,
// resize lengths with their floor and caps, the faces other selected parts follow
// in a resize, and the protractor's angle ranges.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/records/ValueRecords.h"

namespace tevro::manipulators {

inline constexpr double DRAG_STEP_M = 0.001;
inline constexpr double DRAG_STEP_FINE_M = 0.0005;    // Shift
inline constexpr double DRAG_STEP_COARSE_M = 0.01;    // Alt without Shift
inline constexpr double PERSPECTIVE_DRAG_GAIN = 50;   // depth 0 lies 0.02 m before the eye
inline constexpr double MIN_RESIZE_LENGTH_M = 0.001;
inline constexpr double SNAP_45_WINDOW_DEG = 5;
inline constexpr double CTRL_ROTATION_STEP_DEG = 5;
inline constexpr double ROTATION_GIZMO_SCALE = 1.2;
inline constexpr double FACE_NORMAL_MATCH_EPS = 1e-4;

// Shift wins over Alt.
double dragStepFor(bool shift, bool alt);

struct SteppedAmount {
    double moved = 0;     // a whole number of steps
    double residual = 0;  // what is carried to the next event
};
// Adds the amount to the residual and moves by the whole steps of it (a half
// step rounds toward positive). A step that is not positive moves nothing.
SteppedAmount stepWithResidual(double amount, double residual, double step);

// A running total of steps kept on a picometre grid, so that steps that cancel
// out bring a drag back exactly to its start.
double addSteps(double total, double moved);

// The world size of gizmo units at a point: fov x 0.002 x distance x 3.5 with
// the perspective camera, (top - bottom) / zoom x 0.4 with the orthographic one.
double perspectiveGizmoScale(double fovDegrees, double distance);
double orthographicGizmoScale(double top, double bottom, double zoom);

// The part of a displacement along a unit axis, carried to the gizmo's depth
// under the perspective camera.
double axisDragAmount(const Vec3& displacement, const Vec3& axis, bool perspective,
                      double cameraDistance);
// A resize takes the whole displacement under the perspective camera, signed by
// its part along the arrow; the orthographic camera takes only that part.
double resizeDragAmount(const Vec3& displacement, const Vec3& arrow, bool perspective,
                        double cameraDistance);

// Into -180..180.
double wrapDegrees180(double degrees);
// The pointer's angle round a screen centre, increasing clockwise (y grows down).
double screenAngleDeg(double dx, double dy);

struct RotationStep {
    double angle = 0;
    bool snappedTo45 = false;
};
// Rounds to whole steps, then (unless Shift is held) snaps to the nearest
// multiple of 45 degrees within 5 degrees of it.
RotationStep stepRotationAngle(double rawDegrees, double step, bool shift);
// The raw angle of a rotation drag: from the start angle to the pointer's, wrapped.
double rotationDragRaw(double startAngleDeg, double pointerAngleDeg);

enum ResizeDirection { RESIZE_NONE = -1, RESIZE_X_PLUS = 0, RESIZE_Z_PLUS = 1, RESIZE_Z_MINUS = 2,
                       RESIZE_X_MINUS = 3 };
Vec3 resizeLocalDirection(int direction);
// 0 for the x arrows, 2 for the z arrows, -1 for none.
int resizeAxisIndex(int direction);

struct SizeAndCentre {
    Vec3 size;
    Vec3 position;
};
// One arrow's change of length: at least 1 mm, then at most the cap; a
// symmetric axis takes the amount twice and keeps the centre, otherwise the
// centre moves half the real change toward the arrow so the opposite face stays.
SizeAndCentre resizeAlongArrow(const SizeAndCentre& running, const Quat& orientation,
                               int direction, double amount, bool symmetric,
                               std::optional<double> cap);

struct MultiResizeCandidate {
    std::string id;
    Quat quaternion;
    bool symmetricX = false;
    bool symmetricZ = false;
    bool excluded = false;
};
struct MultiResizeTarget {
    std::string id;
    char axis = 'x';  // 'x' or 'z'
    int posSign = 0;  // 0: grows on both sides
    friend bool operator==(const MultiResizeTarget&, const MultiResizeTarget&) = default;
};
// Face key ("xPlus", "xMinus", "zPlus", "zMinus") to the parts that have a side
// face pointing the way that face of the dragged part points.
std::map<std::string, std::vector<MultiResizeTarget>> computeMultiResizeTargets(
    const Quat& dragged, const std::vector<MultiResizeCandidate>& candidates);
SizeAndCentre applyResizeDelta(const MultiResizeTarget& target, const Vec3& startSize,
                               const Vec3& startPosition, const Quat& quaternion, double delta,
                               std::optional<double> cap);
// "xPlus" and so on for a ResizeDirection; empty for none.
std::string resizeFaceKey(int direction);

// The protractor: 0 up to 360; a drag keeps 1..359 in whole degrees (tenths
// with Shift, fives with Alt); the wheel moves 0.1 degree a step within 0..180.
double wrapDeg(double degrees);
// Screen points in pixels; the base direction is a unit vector.
double protractorPointerAngle(double centreX, double centreY, double baseX, double baseY,
                              bool flipped, double pointerX, double pointerY);
double stepProtractorDragAngle(double degrees, bool shift, bool alt);
// Nothing when the angle stays the same.
std::optional<double> protractorWheelAngle(double current, int steps);

}  // namespace tevro::manipulators
