// Ray tests used by the ray caster.
#include "app/render/Ray.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace tevro::render {

// Geometric tests on a half-line whose direction must have unit length: that makes the parameter t
// a distance and lets the projections skip a division. Transforming a ray normalizes its direction
// again, so a t found with the new ray is measured in the target space and not in the original
// one. The point and sphere tests share one clamped projection, so nothing behind the origin
// counts as the nearest point.
Ray Ray::transformed(const QMatrix4x4& m) const {
    const QVector3D o = m.map(origin);
    const QVector3D d = m.mapVector(direction);
    return Ray{o, d.normalized()};
}

std::optional<float> Ray::intersectTriangle(const QVector3D& a, const QVector3D& b,
                                            const QVector3D& c, bool cullBackFace) const {
    // Möller-Trumbore; counter-clockwise triangles face the viewer.
    const QVector3D e1 = b - a;
    const QVector3D e2 = c - a;
    const QVector3D p = QVector3D::crossProduct(direction, e2);
    const float det = QVector3D::dotProduct(e1, p);
    constexpr float EPS = 1e-12f;
    // det is positive for a triangle seen from the front, negative from behind and near zero when
    // the ray runs parallel to it. Culling therefore drops the sign check on one side only by
    // omitting abs().
    if (cullBackFace ? det < EPS : std::abs(det) < EPS) {
        return std::nullopt;
    }
    const float inv = 1.0f / det;
    const QVector3D s = origin - a;
    const float u = QVector3D::dotProduct(s, p) * inv;
    // u and v are the weights of b and c. For a = (0, 0, 0), b = (1, 0, 0), c = (0, 1, 0) and a
    // ray from (0.25, 0.25, 1) along -z, det is 1, u and v are 0.25 and t is 1. Points on an edge
    // count as hits.
    if (u < 0 || u > 1) {
        return std::nullopt;
    }
    const QVector3D q = QVector3D::crossProduct(s, e1);
    const float v = QVector3D::dotProduct(direction, q) * inv;
    if (v < 0 || u + v > 1) {
        return std::nullopt;
    }
    const float t = QVector3D::dotProduct(e2, q) * inv;
    if (t < 0) {
        return std::nullopt;
    }
    return t;
}

bool Ray::intersectsSphere(const Sphere& sphere) const {
    if (sphere.isEmpty()) {
        return false;
    }
    return distanceSquaredTo(sphere.center) <= sphere.radius * sphere.radius;
}

bool Ray::intersectsBox(const Box3& box) const {
    if (box.isEmpty()) {
        return false;
    }
    // The interval of t inside the box shrinks axis by axis. Starting at 0 rules out boxes behind
    // the origin and accepts an origin inside the box.
    float tMin = 0, tMax = std::numeric_limits<float>::infinity();
    for (int axis = 0; axis < 3; ++axis) {
        const float o = origin[axis], d = direction[axis];
        // A ray parallel to this pair of planes never crosses them, so it must already lie between
        // them; this also avoids dividing by zero.
        if (std::abs(d) < 1e-20f) {
            if (o < box.min[axis] || o > box.max[axis]) {
                return false;
            }
            continue;
        }
        float t0 = (box.min[axis] - o) / d, t1 = (box.max[axis] - o) / d;
        // A negative direction meets the max plane first: from 5 along -1, the slab 1 to 3 gives 4
        // and 2, swapped to 2 and 4.
        if (t0 > t1) {
            std::swap(t0, t1);
        }
        tMin = std::max(tMin, t0);
        tMax = std::min(tMax, t1);
        if (tMin > tMax) {
            return false;
        }
    }
    return true;
}

QVector3D Ray::closestPointTo(const QVector3D& p) const {
    const float t = std::max(0.0f, QVector3D::dotProduct(p - origin, direction));
    return at(t);
}

Ray::SegmentClosest Ray::closestToSegment(const QVector3D& p0, const QVector3D& p1) const {
    // The squared distance is convex over t >= 0, s in [0, 1]: take the interior
    // minimum when it is inside, else the best of the three boundary cases.
    const QVector3D e = p1 - p0;
    const QVector3D w = origin - p0;
    const float b = QVector3D::dotProduct(direction, e);
    const float c = QVector3D::dotProduct(e, e);
    const float d = QVector3D::dotProduct(direction, w);
    const float f = QVector3D::dotProduct(e, w);
    auto make = [&](float t, float s) {
        const QVector3D onRay = at(t);
        const QVector3D onSeg = p0 + e * s;
        return SegmentClosest{(onRay - onSeg).lengthSquared(), onRay, onSeg};
    };
    const float denom = c - b * b;  // |direction| = 1
    // denom is the squared length of the segment's part across the ray, zero when they are
    // parallel. The limit grows with the squared segment length, because the rounding error does
    // too.
    if (denom > 1e-12f * std::max(1.0f, c)) {
        const float t = (b * f - c * d) / denom;
        const float s = (f - b * d) / denom;
        if (t >= 0 && s >= 0 && s <= 1) {
            return make(t, s);
        }
    }
    // The last case checks c because a segment of zero length has no direction to project on; s =
    // 0 then picks its only point.
    std::array<SegmentClosest, 3> options{
        make(std::max(0.0f, -d), 0),                                             // nearest to p0
        make(std::max(0.0f, QVector3D::dotProduct(p1 - origin, direction)), 1),  // to p1
        make(0, c > 0 ? std::clamp(f / c, 0.0f, 1.0f) : 0),  // the origin to the segment
    };
    return *std::min_element(options.begin(), options.end(), [](const auto& x, const auto& y) {
        return x.distanceSquared < y.distanceSquared;
    });
}

}  // namespace tevro::render
