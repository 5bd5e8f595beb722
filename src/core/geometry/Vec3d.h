// The double-precision vector the mesh builders compute with; meshes store floats,
// but plane intersections and cut math need the extra digits.
#pragma once

#include "core/model/ValueRecords.h"

#include <cmath>

namespace tevro {

struct Vec3d {
    double x = 0;
    double y = 0;
    double z = 0;

    constexpr Vec3d() = default;
    constexpr Vec3d(double x_, double y_, double z_) : x(x_), y(y_), z(z_) {}
    // Records hold sizes and points as Vec3; the builders take them as they are.
    constexpr Vec3d(const Vec3& v) : x(v.x), y(v.y), z(v.z) {}

    friend bool operator==(const Vec3d&, const Vec3d&) = default;
    Vec3d operator+(const Vec3d& o) const { return {x + o.x, y + o.y, z + o.z}; }
    Vec3d operator-(const Vec3d& o) const { return {x - o.x, y - o.y, z - o.z}; }
    Vec3d operator-() const { return {-x, -y, -z}; }
    Vec3d operator*(double s) const { return {x * s, y * s, z * s}; }
    Vec3d& operator+=(const Vec3d& o) {
        x += o.x;
        y += o.y;
        z += o.z;
        return *this;
    }
    // Component by axis: 0 x, 1 y, 2 z.
    double operator[](int axis) const { return axis == 0 ? x : axis == 1 ? y : z; }
    double& operator[](int axis) { return axis == 0 ? x : axis == 1 ? y : z; }
};

inline double dot(const Vec3d& a, const Vec3d& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

inline Vec3d cross(const Vec3d& a, const Vec3d& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

inline double length(const Vec3d& v) {
    return std::sqrt(dot(v, v));
}

// A zero vector stays zero instead of becoming NaN.
inline Vec3d normalized(const Vec3d& v) {
    const double len = length(v);
    return v * (1.0 / (len > 0 ? len : 1.0));
}

}  // namespace tevro
