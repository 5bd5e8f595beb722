/*
 * Computes dimension placement from points, axes and quaternions, keeping no state between calls.
 * For a box face, one table row gives the axes and another the sides and directions; the ends are
 * built in box space, taken to world space and given a frame. A free segment gets its orientation
 * from a choice of cases by which of its components vanish. For ordinate chains the functions pick
 * an axis, project points on it and alternate label levels, with the caller passing in the
 * previous distance and level.
 */
#include "core/geometry/dimensionGeometry.h"

#include "core/records/vectorMath.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace tevro {

namespace {

constexpr double ZERO = 1e-10;
constexpr double MIN_SEGMENT = 1e-9;
constexpr double MIN_AXIS_DISTANCE = 1e-6;
constexpr double MIN_ORDINATE_DISTANCE = 0.0001;
constexpr double PI = std::numbers::pi;

double safeAcos(double v) {
    // Rounding can push the dot product of two unit vectors just past 1, where acos would return
    // NaN.
    return std::acos(std::clamp(v, -1.0, 1.0));
}

Vec3 unitAxis(int axis) {
    return WORLD_AXES[static_cast<std::size_t>(axis)];
}

double component(const Vec3& v, int axis) {
    return axis == 0 ? v.x : axis == 1 ? v.y : v.z;
}

// The rotation whose matrix has the columns x, y, z (an orthonormal, right-handed frame).
Quat quaternionFromAxes(const Vec3& x, const Vec3& y, const Vec3& z) {
    const double m11 = x.x, m12 = y.x, m13 = z.x;
    const double m21 = x.y, m22 = y.y, m23 = z.y;
    const double m31 = x.z, m32 = y.z, m33 = z.z;
    const double trace = m11 + m22 + m33;
    Quat q;
    // Each branch divides by four times a quaternion component that is large in its case, which
    // avoids dividing by nearly zero. Here that component is w: sqrt(trace + 1) equals 2w, so s is
    // 1 / (4w).
    if (trace > 0) {
        const double s = 0.5 / std::sqrt(trace + 1);
        q = {(m32 - m23) * s, (m13 - m31) * s, (m21 - m12) * s, 0.25 / s};
    } else if (m11 > m22 && m11 > m33) {
        const double s = 2 * std::sqrt(1 + m11 - m22 - m33);
        q = {0.25 * s, (m12 + m21) / s, (m13 + m31) / s, (m32 - m23) / s};
    } else if (m22 > m33) {
        const double s = 2 * std::sqrt(1 + m22 - m11 - m33);
        q = {(m12 + m21) / s, 0.25 * s, (m23 + m32) / s, (m13 - m31) / s};
    } else {
        const double s = 2 * std::sqrt(1 + m33 - m11 - m22);
        q = {(m13 + m31) / s, (m23 + m32) / s, 0.25 * s, (m21 - m12) / s};
    }
    return normalized(q);
}

const FaceDimensionAxes& faceAxes(std::string_view face) {
    for (const FaceDimensionAxes& f : FACE_DIMENSION_AXES) {
        if (f.face == face) {
            return f;
        }
    }
    return FACE_DIMENSION_AXES[0];
}

DimensionEnds faceDimension(const BoxPose& pose, const FaceDimensionAxes& f, int measured,
                            int other, int side, bool reverse) {
    const Vec3 M = unitAxis(measured), O = unitAxis(other), N = unitAxis(f.normalAxis);
    const double c = component(pose.size, measured) / 2;
    const double l = component(pose.size, other) / 2;
    const double u = component(pose.size, f.normalAxis) / 2;
    // Middle of the chosen edge in box space. For "yPlus" with the "default" pattern and size
    // (0.6, 0.02, 0.4), the first dimension has mid (0, 0.01, 0.2) and, being reversed, runs from
    // x = 0.3 to x = -0.3.
    const Vec3 mid = N * (f.normalSign * u) + O * (side * l);
    const Vec3 a = reverse ? mid + M * c : mid - M * c;
    const Vec3 b = reverse ? mid - M * c : mid + M * c;
    DimensionEnds d;
    d.start = localToWorld(a, pose.position, pose.quaternion);
    d.end = localToWorld(b, pose.position, pose.quaternion);
    const Vec3 n = normalized(d.end - d.start);
    const Vec3 s = rotate(pose.quaternion, O * side);
    // Removing the part along n keeps x perpendicular to it despite rounding, as
    // quaternionFromAxes needs. The order n cross x makes the frame right-handed.
    const Vec3 x = normalized(s - n * dot(s, n));
    d.quaternion = quaternionFromAxes(x, cross(n, x), n);
    return d;
}

}  // namespace

const DimensionFacePattern& dimensionFacePattern(std::string_view name) {
    for (const DimensionFacePattern& p : DIMENSION_FACE_PATTERNS) {
        if (p.name == name) {
            return p;
        }
    }
    return DIMENSION_FACE_PATTERNS[0];
}

std::string_view nextDimensionFacePattern(std::string_view name) {
    for (std::size_t i = 0; i < DIMENSION_FACE_PATTERNS.size(); ++i) {
        if (DIMENSION_FACE_PATTERNS[i].name == name) {
            return DIMENSION_FACE_PATTERNS[(i + 1) % DIMENSION_FACE_PATTERNS.size()].name;
        }
    }
    // An unknown name counts as "default", so its successor is the second row.
    return DIMENSION_FACE_PATTERNS[1].name;
}

DimensionPair computeFaceDimensionPair(const BoxPose& pose, std::string_view face,
                                       std::string_view pattern) {
    const FaceDimensionAxes& f = faceAxes(face);
    const DimensionFacePattern& p = dimensionFacePattern(pattern);
    // The two dimensions swap roles: the axis one measures is the axis along which the other is
    // moved to its edge.
    return {faceDimension(pose, f, f.dim1Axis, f.dim2Axis, p.dim1Side, p.dim1Reverse),
            faceDimension(pose, f, f.dim2Axis, f.dim1Axis, p.dim2Side, p.dim2Reverse)};
}

Quat quaternionForDimension(const Vec3& start, const Vec3& end) {
    Vec3 n = end - start;
    const auto zero = [](double v) { return std::fabs(v) < ZERO; };
    if (zero(n.x) && zero(n.y)) {
        return IDENTITY_QUATERNION;
    }
    // The flags are taken before normalising, so the zero limit applies to the real extents, not
    // to their ratios.
    const bool zZero = zero(n.z), yZero = zero(n.y), xZero = zero(n.x);
    n = normalized(n);
    const Vec3 X{1, 0, 0}, Y{0, 1, 0}, Z{0, 0, 1};
    Quat q;
    if (zZero) {
        // acos only yields 0 to 180 degrees, which covers the half plane with x >= 0; a direction
        // on the other side is flipped into it.
        if (n.x < 0) {
            n = n * -1;
        }
        q = axisAngle(X, PI / 2) * axisAngle(Y, PI - safeAcos(dot(n, Y)));
    } else if (yZero) {
        if (n.x < 0) {
            n = n * -1;
        }
        q = axisAngle(Y, safeAcos(dot(n, Z)));
    } else if (xZero) {
        if (n.y > 0) {
            n = n * -1;
        }
        // This turns local +z to the upward direction along the segment, so it opposes end - start
        // when the end is lower. isDimensionReversed detects that.
        q = axisAngle(Z, PI / 2) * axisAngle(Y, PI - safeAcos(dot(n, Z)));
    } else {
        Vec3 h = normalized(Vec3{n.x, 0, n.z});
        if (h.x < 0) {
            h = h * -1;
        }
        // First turn about y into the segment's vertical plane, then tilt about the turned x axis.
        // For end - start = (2, 1, 2) the first turn is 45 degrees, n flips to point down and the
        // tilt is about 160.5 degrees, so local +z runs from end to start.
        const Quat r1 = axisAngle(Y, safeAcos(dot(h, Z)));
        const Vec3 a = rotate(r1, Z);
        if (n.y > 0) {
            n = n * -1;
        }
        q = r1 * axisAngle(X, safeAcos(dot(n, a)));
    }
    return normalized(q);
}

double ordinateAuxWidth(double offset) {
    return 2 * offset;
}

bool isDimensionReversed(const Quat& quaternion, const Vec3& start, const Vec3& end) {
    const Vec3 d = end - start;
    // A segment this short has no usable direction and counts as not reversed.
    if (length(d) < MIN_SEGMENT) {
        return false;
    }
    return dot(rotate(quaternion, {0, 0, 1}), d) < 0;
}

int ordinateTextLevel(double distance, std::optional<double> lastDistance, int lastLevel,
                      double gap) {
    // Only the previous label is compared, so points must come in chain order. With a gap of 0.03,
    // distances 0.5, 0.51, 0.515 and 0.6 get levels 0, 1, 0 and 0.
    if (!lastDistance || std::fabs(distance - *lastDistance) >= gap) {
        return 0;
    }
    return lastLevel == 0 ? 1 : 0;
}

std::array<Vec3, 3> quaternionAxes(const Quat& quaternion) {
    return {rotate(quaternion, {1, 0, 0}), rotate(quaternion, {0, 1, 0}),
            rotate(quaternion, {0, 0, 1})};
}

std::optional<Vec3> nearestAxisDirection(const Vec3& from, const Vec3& to,
                                         const std::array<Vec3, 3>& axes) {
    const Vec3 d = to - from;
    if (length(d) < MIN_AXIS_DISTANCE) {
        return std::nullopt;
    }
    const Vec3* best = &axes[0];
    for (const Vec3& axis : axes) {
        // Comparing dot products ranks the axes by angle only if they have equal length. On a tie
        // the earlier axis stays.
        if (std::fabs(dot(axis, d)) > std::fabs(dot(*best, d))) {
            best = &axis;
        }
    }
    return dot(*best, d) < 0 ? *best * -1 : *best;
}

AxisProjection projectOnAxis(const Vec3& origin, const Vec3& axis, const Vec3& point) {
    // The axis must have unit length for this to be a distance. It is negative for points behind
    // the origin.
    const double distance = dot(point - origin, axis);
    return {distance, origin + axis * distance};
}

Vec3 perpendicularOffsetDirection(const Vec3& axis, const Vec3& from, const Vec3& to) {
    const Vec3 d = to - from;
    const Vec3 across = d - axis * dot(d, axis);
    if (length(across) >= MIN_AXIS_DISTANCE) {
        return normalized(across);
    }
    // The points lie along the axis, so any perpendicular will do. World y serves unless the axis
    // is nearly y itself, where its remainder would almost vanish; then x is used.
    const Vec3 reference = std::fabs(axis.y) < 0.99 ? Vec3{0, 1, 0} : Vec3{1, 0, 0};
    return normalized(reference - axis * dot(reference, axis));
}

std::optional<OrdinateSegment> ordinateSegment(const Vec3& origin, const Vec3& axis,
                                               const Vec3& point) {
    const AxisProjection p = projectOnAxis(origin, axis, point);
    // The absolute value keeps points on the negative side, and the stored distance retains its
    // sign.
    if (std::fabs(p.distance) < MIN_ORDINATE_DISTANCE) {
        return std::nullopt;
    }
    return OrdinateSegment{origin, p.point, p.distance};
}

}  // namespace tevro
