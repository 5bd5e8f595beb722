// The small value records every object record is made of: points and extents,
// rotations and colours, with the two rotations the factories share.
#pragma once

namespace tevro {

// Points, extents and directions, in metres where they are lengths. The mesh
// builders compute in double too: plane intersections and cut math need the digits.
struct Vec3 {
    double x = 0;
    double y = 0;
    double z = 0;
    friend bool operator==(const Vec3&, const Vec3&) = default;
    constexpr Vec3 operator-() const { return {-x, -y, -z}; }
    constexpr Vec3& operator+=(const Vec3& o) {
        x += o.x;
        y += o.y;
        z += o.z;
        return *this;
    }
    // Component by axis: 0 x, 1 y, 2 z.
    constexpr double operator[](int axis) const { return axis == 0 ? x : axis == 1 ? y : z; }
    constexpr double& operator[](int axis) { return axis == 0 ? x : axis == 1 ? y : z; }
};

struct Quat {
    double x = 0;
    double y = 0;
    double z = 0;
    double w = 1;
    friend bool operator==(const Quat&, const Quat&) = default;
};

struct ColorRgb {
    double r = 0;
    double g = 0;
    double b = 0;
    friend bool operator==(const ColorRgb&, const ColorRgb&) = default;
};

// A background colour; `a` is its opacity.
struct ColorRgba {
    double r = 0;
    double g = 0;
    double b = 0;
    double a = 1;
    friend bool operator==(const ColorRgba&, const ColorRgba&) = default;
};

inline constexpr Quat IDENTITY_QUATERNION{0, 0, 0, 1};
// -90 degrees about x: local +z onto world +y, so discs lie flat and pillars stand.
inline constexpr Quat LYING_QUATERNION{-0.7071067811865475, 0, 0, 0.7071067811865476};

}  // namespace tevro
