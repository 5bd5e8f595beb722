// Small vector and rotation arithmetic on the record value types.
#pragma once

#include "core/records/ValueRecords.h"

#include <cmath>

namespace tevro {

inline Vec3 operator+(const Vec3& a, const Vec3& b) {
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}
inline Vec3 operator-(const Vec3& a, const Vec3& b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
inline Vec3 operator*(const Vec3& a, double s) {
    return {a.x * s, a.y * s, a.z * s};
}
inline Vec3 scaled(const Vec3& a, const Vec3& s) {
    return {a.x * s.x, a.y * s.y, a.z * s.z};
}

// Hamilton product, stored x, y, z, w. The order matters: rotate(a * b, v) turns v by b first and
// then by a.
inline Quat operator*(const Quat& a, const Quat& b) {
    return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y,
            a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
            a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w,
            a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}

// The axis must have length 1, or the result is no unit quaternion and rotate() would also scale.
// A half turn about z gives about {0, 0, 1, 0}.
inline Quat axisAngle(const Vec3& unitAxis, double radians) {
    const double s = std::sin(radians / 2);
    return {unitAxis.x * s, unitAxis.y * s, unitAxis.z * s, std::cos(radians / 2)};
}

// v turned by the unit quaternion q.
inline Vec3 rotate(const Quat& q, const Vec3& v) {
    // First half of q * v * conjugate(q), with v taken as a quaternion whose w is 0. The return
    // line multiplies by the conjugate.
    const double ix = q.w * v.x + q.y * v.z - q.z * v.y;
    const double iy = q.w * v.y + q.z * v.x - q.x * v.z;
    const double iz = q.w * v.z + q.x * v.y - q.y * v.x;
    const double iw = -q.x * v.x - q.y * v.y - q.z * v.z;
    return {ix * q.w + iw * -q.x + iy * -q.z - iz * -q.y,
            iy * q.w + iw * -q.y + iz * -q.x - ix * -q.z,
            iz * q.w + iw * -q.z + ix * -q.y - iy * -q.x};
}

// A local point of an object at `position`, turned by `quaternion`, with `scale`.
inline Vec3 localToWorld(const Vec3& local, const Vec3& position, const Quat& quaternion,
                         const Vec3& scale = {1, 1, 1}) {
    // Scale acts along the object's own axes, so it must come before the turn; the position is
    // added last.
    return position + rotate(quaternion, scaled(local, scale));
}

// Bits above the lowest 24 are ignored. 0xFF8000 gives 1, about 0.502, and 0.
inline ColorRgb colorFromHex(unsigned hex) {
    return {((hex >> 16) & 0xFF) / 255.0, ((hex >> 8) & 0xFF) / 255.0, (hex & 0xFF) / 255.0};
}

}  // namespace tevro
