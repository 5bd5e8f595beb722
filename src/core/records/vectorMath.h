// Dot and cross products, lengths and unit vectors on the record value types,
// and the quaternion pieces the placement code needs beyond turning vectors.
#pragma once

#include "core/records/ValueRecords.h"
#include "core/records/poseMath.h"

#include <cmath>

namespace tevro {

inline double dot(const Vec3& a, const Vec3& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

inline Vec3 cross(const Vec3& a, const Vec3& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

inline double length(const Vec3& v) {
    return std::sqrt(dot(v, v));
}

// A zero vector stays zero.
inline Vec3 normalized(const Vec3& v) {
    const double len = length(v);
    return len > 0 ? v * (1 / len) : v;
}

inline Quat conjugate(const Quat& q) {
    return {-q.x, -q.y, -q.z, q.w};
}

// A quaternion without length becomes the identity.
inline Quat normalized(const Quat& q) {
    const double len = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
    return len > 0 ? Quat{q.x / len, q.y / len, q.z / len, q.w / len} : IDENTITY_QUATERNION;
}

}  // namespace tevro
