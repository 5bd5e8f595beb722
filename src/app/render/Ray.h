// A half-line and its tests against triangles, segments, points, boxes, spheres.
#pragma once

#include <QMatrix4x4>
#include <QVector3D>

#include <optional>

#include "app/render/Bounds.h"

namespace tevro::render {

struct Ray {
    QVector3D origin;
    QVector3D direction{0, 0, -1};  // unit length

    QVector3D at(float t) const { return origin + direction * t; }
    Ray transformed(const QMatrix4x4& m) const;

    // Distance along the ray to the triangle (a, b, c), or nothing. With
    // cullBackFace a triangle seen from behind (clockwise) is not hit.
    std::optional<float> intersectTriangle(const QVector3D& a, const QVector3D& b,
                                           const QVector3D& c, bool cullBackFace) const;
    bool intersectsSphere(const Sphere& sphere) const;
    bool intersectsBox(const Box3& box) const;

    struct SegmentClosest {
        float distanceSquared;
        QVector3D onRay;
        QVector3D onSegment;
    };
    SegmentClosest closestToSegment(const QVector3D& p0, const QVector3D& p1) const;
    QVector3D closestPointTo(const QVector3D& p) const;
    float distanceSquaredTo(const QVector3D& p) const {
        return (closestPointTo(p) - p).lengthSquared();
    }
};

}  // namespace tevro::render
