/*
 * Turns raw pointer displacements and angles into the stepped, clamped amounts that gizmo drags
 * apply. A move typically passes through axisDragAmount or resizeDragAmount, then
 * stepWithResidual, whose remainder the caller must hand back on the next event. Rotation goes
 * from screenAngleDeg through rotationDragRaw to stepRotationAngle. A resize of several parts
 * first matches their faces with computeMultiResizeTargets and then applies one delta to each
 * target. The functions hold no state, so running totals and start values belong to the caller.
 */
#include "app/manipulators/dragMath.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "core/records/vectorMath.h"

namespace tevro::manipulators {

namespace {

constexpr double DEG = 180 / std::numbers::pi;

}  // namespace

double dragStepFor(bool shift, bool alt) {
    if (shift) {
        return DRAG_STEP_FINE_M;
    }
    return alt ? DRAG_STEP_COARSE_M : DRAG_STEP_M;
}

// With a step of 0.001, an amount of 0.0007 moves 0.001 and leaves -0.0003; a second 0.0007 then
// totals 0.0004, moves nothing and carries 0.0004. The residual can therefore be negative, and
// dropping it would make the part drift away from the pointer.
SteppedAmount stepWithResidual(double amount, double residual, double step) {
    const double total = amount + residual;
    // An unusable step still carries the total on, but a total that is not finite is dropped,
    // since it would spoil each later event through the residual.
    if (!(step > 0) || !std::isfinite(total)) {
        return {0, std::isfinite(total) ? total : 0};
    }
    const double moved = std::floor(total / step + 0.5) * step;
    return {moved, total - moved};
}

// Rounding at each addition keeps binary errors from building up. The grid is far finer than the
// smallest drag step of 0.0005, so no real step is lost.
double addSteps(double total, double moved) {
    return std::round((total + moved) * 1e12) / 1e12;
}

double perspectiveGizmoScale(double fovDegrees, double distance) {
    return fovDegrees * 0.002 * distance * 3.5;
}

double orthographicGizmoScale(double top, double bottom, double zoom) {
    return (top - bottom) / (zoom == 0 ? 1 : zoom) * 0.4;
}

double axisDragAmount(const Vec3& displacement, const Vec3& axis, bool perspective,
                      double cameraDistance) {
    const double along = dot(displacement, axis);
    return perspective ? along * PERSPECTIVE_DRAG_GAIN * cameraDistance : along;
}

// For a displacement of (-0.0003, 0.0004, 0) along +x at distance 2, the part along the arrow is
// negative and the length is 0.0005, so the result is -0.0005 x 50 x 2 = -0.05.
double resizeDragAmount(const Vec3& displacement, const Vec3& arrow, bool perspective,
                        double cameraDistance) {
    const double along = dot(displacement, arrow);
    if (!perspective) {
        return along;
    }
    const double whole = length(displacement) * PERSPECTIVE_DRAG_GAIN * cameraDistance;
    return along < 0 ? -whole : whole;
}

double wrapDegrees180(double degrees) {
    if (!std::isfinite(degrees)) {
        return 0;
    }
    // fmod keeps the sign of its input, so one correction is enough: 190 becomes -170 and -190
    // becomes 170. Both 180 and -180 stay as they are.
    double a = std::fmod(degrees, 360.0);
    if (a > 180) {
        a -= 360;
    } else if (a < -180) {
        a += 360;
    }
    return a;
}

double screenAngleDeg(double dx, double dy) {
    if (dx == 0) {
        return dy > 0 ? 90 : -90;
    }
    return wrapDegrees180(std::atan2(dy, dx) * DEG);
}

// The 45-degree test looks at the already rounded angle: at a step of 1, a raw 39.6 becomes 40 and
// snaps to 45 although it lay 5.4 away. Zero is a multiple too, so small turns hold at 0 until
// they leave the window or Shift is held.
RotationStep stepRotationAngle(double rawDegrees, double step, bool shift) {
    RotationStep out;
    out.angle = step > 0 ? std::round(rawDegrees / step) * step : rawDegrees;
    if (!shift) {
        const double nearest45 = std::round(out.angle / 45) * 45;
        // A tiny allowance so that 50.0 at tenths still counts as within 5 of 45.
        if (std::abs(out.angle - nearest45) <= SNAP_45_WINDOW_DEG + 1e-9) {
            out.angle = nearest45;
            out.snappedTo45 = true;
        }
    }
    if (out.angle == 0) {
        out.angle = 0;  // no negative zero in reports
    }
    return out;
}

// Start minus pointer makes a counter-clockwise drag positive, since screen angles grow clockwise.
// One wrap is enough while both angles lie in -180..180: from 170 to -170 the difference of 340
// becomes -20, so crossing the seam causes no jump.
double rotationDragRaw(double startAngleDeg, double pointerAngleDeg) {
    double raw = startAngleDeg - pointerAngleDeg;
    if (raw > 180) {
        raw -= 360;
    } else if (raw < -180) {
        raw += 360;
    }
    return raw;
}

Vec3 resizeLocalDirection(int direction) {
    switch (direction) {
        case RESIZE_X_PLUS:
            return {1, 0, 0};
        case RESIZE_X_MINUS:
            return {-1, 0, 0};
        case RESIZE_Z_PLUS:
            return {0, 0, 1};
        case RESIZE_Z_MINUS:
            return {0, 0, -1};
        default:
            return {0, 0, 0};
    }
}

int resizeAxisIndex(int direction) {
    if (direction == RESIZE_X_PLUS || direction == RESIZE_X_MINUS) {
        return 0;
    }
    if (direction == RESIZE_Z_PLUS || direction == RESIZE_Z_MINUS) {
        return 2;
    }
    return -1;
}

namespace {

double clampLength(double length, std::optional<double> cap) {
    double out = std::max(MIN_RESIZE_LENGTH_M, length);
    if (cap) {
        out = std::min(out, *cap);  // a cap below 1 mm wins
    }
    return out;
}

}  // namespace

SizeAndCentre resizeAlongArrow(const SizeAndCentre& running, const Quat& orientation,
                               int direction, double amount, bool symmetric,
                               std::optional<double> cap) {
    const int axis = resizeAxisIndex(direction);
    if (axis < 0 || !std::isfinite(amount)) {
        return running;
    }
    if (symmetric) {
        amount *= 2;
    }
    SizeAndCentre out = running;
    out.size[axis] = clampLength(running.size[axis] + amount, cap);
    // The change is taken after clamping, so the centre stops when the length does. A length of
    // 0.1 with an amount of -0.2 ends at 0.001, and the centre moves by half of -0.099, not half
    // of -0.2.
    const double change = out.size[axis] - running.size[axis];
    if (!symmetric) {
        out.position =
            running.position + rotate(orientation, resizeLocalDirection(direction)) * (change / 2);
    }
    return out;
}

namespace {

struct FaceDirection {
    const char* key;
    Vec3 normal;
    char axis;
    int sign;
};

// Serves both as the faces of the dragged part and as the own faces of each candidate. The keys
// must stay equal to those of resizeFaceKey, or a lookup by arrow finds nothing.
constexpr std::array<FaceDirection, 4> RESIZE_FACE_DIRECTIONS{{
    {"xPlus", {1, 0, 0}, 'x', 1},
    {"xMinus", {-1, 0, 0}, 'x', -1},
    {"zPlus", {0, 0, 1}, 'z', 1},
    {"zMinus", {0, 0, -1}, 'z', -1},
}};

}  // namespace

// Compares face normals after each part's own turn. A part turned 90 degrees about y may have its
// z face pointing along the dragged +x, so it is listed under "xPlus" with axis 'z'. The tolerance
// of 1e-4 allows about 0.006 degrees of difference. A face that nobody matches gets no key.
std::map<std::string, std::vector<MultiResizeTarget>> computeMultiResizeTargets(
    const Quat& dragged, const std::vector<MultiResizeCandidate>& candidates) {
    std::map<std::string, std::vector<MultiResizeTarget>> out;
    for (const FaceDirection& face : RESIZE_FACE_DIRECTIONS) {
        const Vec3 n = rotate(dragged, face.normal);
        std::vector<MultiResizeTarget> targets;
        for (const MultiResizeCandidate& c : candidates) {
            if (c.excluded) {
                continue;
            }
            for (const FaceDirection& own : RESIZE_FACE_DIRECTIONS) {
                if (length(rotate(c.quaternion, own.normal) - n) < FACE_NORMAL_MATCH_EPS) {
                    const bool symmetric = own.axis == 'x' ? c.symmetricX : c.symmetricZ;
                    targets.push_back({c.id, own.axis, symmetric ? 0 : own.sign});
                    break;
                }
            }
        }
        if (!targets.empty()) {
            out[face.key] = std::move(targets);
        }
    }
    return out;
}

// Works from the start values, so delta is the total since the drag began, not the latest
// increment. It is the whole change of length even for a target that grows on both sides; it is
// not doubled here.
SizeAndCentre applyResizeDelta(const MultiResizeTarget& target, const Vec3& startSize,
                               const Vec3& startPosition, const Quat& quaternion, double delta,
                               std::optional<double> cap) {
    const int axis = target.axis == 'x' ? 0 : 2;
    SizeAndCentre out{startSize, startPosition};
    if (!std::isfinite(delta)) {
        return out;
    }
    out.size[axis] = clampLength(startSize[axis] + delta, cap);
    const double change = out.size[axis] - startSize[axis];
    if (target.posSign != 0 && change != 0) {
        const Vec3 local = axis == 0 ? Vec3{1, 0, 0} : Vec3{0, 0, 1};
        // The local axis is the positive one and posSign picks the side: with posSign -1 a growth
        // of 0.02 moves the centre by -0.01 along it.
        out.position = startPosition + rotate(quaternion, local) * (change / 2 * target.posSign);
    }
    return out;
}

std::string resizeFaceKey(int direction) {
    switch (direction) {
        case RESIZE_X_PLUS:
            return "xPlus";
        case RESIZE_X_MINUS:
            return "xMinus";
        case RESIZE_Z_PLUS:
            return "zPlus";
        case RESIZE_Z_MINUS:
            return "zMinus";
        default:
            return {};
    }
}

double wrapDeg(double degrees) {
    if (!std::isfinite(degrees)) {
        return 0;
    }
    double a = std::fmod(degrees, 360.0);
    if (a < 0) {
        a += 360;
    }
    // Adding 360 to a tiny negative remainder can round to exactly 360, which has to read as 0.
    return a >= 360 ? 0 : a;
}

double protractorPointerAngle(double centreX, double centreY, double baseX, double baseY,
                              bool flipped, double pointerX, double pointerY) {
    const double vx = pointerX - centreX;
    const double vy = pointerY - centreY;
    const double len = std::hypot(vx, vy);
    if (len < 1) {
        return 0;
    }
    // Rounding can push the cosine just past 1, where acos would give NaN, hence the clamp. The
    // arc cosine covers 0..180, and the sign of the cross product picks the half: with base (1,
    // 0), a pointer straight below reads 90 and one straight above 270; flipped swaps them.
    double angle = std::acos(std::clamp((baseX * vx + baseY * vy) / len, -1.0, 1.0)) * DEG;
    double crossValue = baseX * vy - baseY * vx;
    if (flipped) {
        crossValue = -crossValue;
    }
    if (crossValue < 0) {
        angle = 360 - angle;
    }
    return angle;
}

double stepProtractorDragAngle(double degrees, bool shift, bool alt) {
    double a;
    if (shift) {
        a = std::round(degrees * 10) / 10;
    } else if (alt) {
        a = std::round(degrees / 5) * 5;
    } else {
        a = std::round(degrees);
    }
    // The ends of the range win over the grid: with Alt, 2 rounds to 0 and becomes 1, while 358
    // rounds to 360 and becomes 359.
    if (a <= 0) {
        return 1;
    }
    return a >= 360 ? 359 : a;
}

std::optional<double> protractorWheelAngle(double current, int steps) {
    if (steps == 0) {
        return std::nullopt;
    }
    // A drag can leave an angle above 180; from 200 a single step in either direction lands on
    // 180.
    const double next = std::clamp(current + steps * 0.1, 0.0, 180.0);
    if (std::abs(next - current) < 1e-12) {
        return std::nullopt;
    }
    return next;
}

}  // namespace tevro::manipulators
