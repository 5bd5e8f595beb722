// Box and sphere helpers.
#include "app/render/Bounds.h"

#include <QVector4D>

#include <algorithm>
#include <cmath>

namespace tevro::render {

// An empty box has min at +infinity and max at -infinity, so the first point becomes both corners
// without a special case.
void Box3::expandByPoint(const QVector3D& p) {
    min = QVector3D(std::min(min.x(), p.x()), std::min(min.y(), p.y()), std::min(min.z(), p.z()));
    max = QVector3D(std::max(max.x(), p.x()), std::max(max.y(), p.y()), std::max(max.z(), p.z()));
}

void Box3::unite(const Box3& other) {
    // Needed: the infinite corners of an empty box would otherwise stretch this one to infinity.
    if (other.isEmpty()) {
        return;
    }
    expandByPoint(other.min);
    expandByPoint(other.max);
}

Box3 Box3::transformed(const QMatrix4x4& m) const {
    Box3 out;
    if (isEmpty()) {
        return out;
    }
    for (int i = 0; i < 8; ++i) {
        // The three bits of i pick min or max per axis: i = 5 gives (max x, min y, max z).
        const QVector3D corner(i & 1 ? max.x() : min.x(), i & 2 ? max.y() : min.y(),
                               i & 4 ? max.z() : min.z());
        out.expandByPoint(m.map(corner));
    }
    return out;
}

// The first three columns are the images of the axes, their lengths the scales. Squares are
// compared so that one root is enough.
float maxScaleOnAxis(const QMatrix4x4& m) {
    const float sx = QVector3D(m(0, 0), m(1, 0), m(2, 0)).lengthSquared();
    const float sy = QVector3D(m(0, 1), m(1, 1), m(2, 1)).lengthSquared();
    const float sz = QVector3D(m(0, 2), m(1, 2), m(2, 2)).lengthSquared();
    return std::sqrt(std::max({sx, sy, sz}));
}

Sphere Sphere::transformed(const QMatrix4x4& m) const {
    if (isEmpty()) {
        return *this;
    }
    return Sphere{m.map(center), radius * maxScaleOnAxis(m)};
}

}  // namespace tevro::render
