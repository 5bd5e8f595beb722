// Axis-aligned boxes and bounding spheres, in a node's local space or in world space.
#pragma once

#include <QMatrix4x4>
#include <QVector3D>

#include <limits>

namespace tevro::render {

struct Box3 {
    QVector3D min{std::numeric_limits<float>::infinity(), std::numeric_limits<float>::infinity(),
                  std::numeric_limits<float>::infinity()};
    QVector3D max{-std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
                  -std::numeric_limits<float>::infinity()};

    bool isEmpty() const { return max.x() < min.x() || max.y() < min.y() || max.z() < min.z(); }
    void expandByPoint(const QVector3D& p);
    void unite(const Box3& other);
    QVector3D center() const { return (min + max) * 0.5f; }
    QVector3D size() const { return isEmpty() ? QVector3D() : max - min; }
    // The box around the eight corners after the transform.
    Box3 transformed(const QMatrix4x4& m) const;
};

struct Sphere {
    QVector3D center;
    float radius = -1;  // negative: empty

    bool isEmpty() const { return radius < 0; }
    // Scales the radius by the largest axis scale of the transform.
    Sphere transformed(const QMatrix4x4& m) const;
};

float maxScaleOnAxis(const QMatrix4x4& m);

}  // namespace tevro::render
