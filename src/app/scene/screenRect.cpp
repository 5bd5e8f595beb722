/*
 * Tests whether a mesh touches a screen rectangle by projecting its triangles to canvas pixels and
 * comparing them there in two dimensions. The mesh test first projects the geometry's box and
 * gives up early when those bounds miss the rectangle; otherwise it walks the triangles until one
 * crosses. Points, edges and rectangle share one frame, with y growing downwards, so the same
 * width and height must go into each step. No state is kept between calls.
 */
#include "app/scene/screenRect.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>

#include <QMatrix4x4>
#include <QVector3D>

#include "app/render/Camera.h"
#include "app/render/Drawable.h"
#include "app/render/Bounds.h"
#include "app/render/Geometry.h"

namespace tevro::scene {

namespace {

// The sign tells on which side of the line a-b the point p lies, and zero means on the line. With
// a (0,0) and b (10,0), p (5,3) gives 30 and p (5,-3) gives -30.
double side(QPointF a, QPointF b, QPointF p) {
    return (b.x() - a.x()) * (p.y() - a.y()) - (b.y() - a.y()) * (p.x() - a.x());
}

// A zero from either point makes this false, which is how touching ends up counting as crossing in
// segmentsCross.
bool strictlyOneSide(QPointF a, QPointF b, QPointF c, QPointF d) {
    const double sc = side(a, b, c);
    const double sd = side(a, b, d);
    return (sc > 0 && sd > 0) || (sc < 0 && sd < 0);
}

std::array<std::pair<QPointF, QPointF>, 4> sides(const ScreenRect& r) {
    const QPointF tl(r.left, r.top), tr(r.right, r.top), br(r.right, r.bottom),
        bl(r.left, r.bottom);
    return {{{tl, tr}, {tr, br}, {br, bl}, {bl, tl}}};
}

}  // namespace

ScreenRect ScreenRect::spanning(QPointF a, QPointF b) {
    return {std::min(a.x(), b.x()), std::min(a.y(), b.y()), std::max(a.x(), b.x()),
            std::max(a.y(), b.y())};
}

bool segmentsCross(QPointF a, QPointF b, QPointF c, QPointF d) {
    return !strictlyOneSide(a, b, c, d) && !strictlyOneSide(c, d, a, b);
}

bool segmentIntersectsScreenRect(QPointF a, QPointF b, const ScreenRect& rect) {
    // A segment lying wholly inside crosses no side, so the ends have to be tested before the
    // sides.
    if (rect.contains(a) || rect.contains(b)) {
        return true;
    }
    for (const auto& [p, q] : sides(rect)) {
        if (segmentsCross(a, b, p, q)) {
            return true;
        }
    }
    return false;
}

bool triangleIntersectsScreenRect(QPointF a, QPointF b, QPointF c, const ScreenRect& rect) {
    // Catches the triangle that lies wholly inside the rectangle, whose edges meet none of the
    // sides.
    if (rect.contains(a) || rect.contains(b) || rect.contains(c)) {
        return true;
    }
    const std::pair<QPointF, QPointF> edges[3] = {{a, b}, {b, c}, {c, a}};
    for (const auto& [p, q] : sides(rect)) {
        for (const auto& [e0, e1] : edges) {
            if (segmentsCross(p, q, e0, e1)) {
                return true;
            }
        }
    }
    return false;
}

std::optional<ScreenRect> projectedBoxBounds(const render::Box3& box, const QMatrix4x4& toClip,
                                             double width, double height) {
    if (box.isEmpty()) {
        return std::nullopt;
    }
    // The bounds start inside out, so that the first corner sets all four of them.
    double left = 1e300, top = 1e300, right = -1e300, bottom = -1e300;
    // The three low bits of the number choose max or min for x, y and z: corner 5 (binary 101) is
    // max x, min y, max z.
    for (int corner = 0; corner < 8; ++corner) {
        const QVector3D local((corner & 1) ? box.max.x() : box.min.x(),
                              (corner & 2) ? box.max.y() : box.min.y(),
                              (corner & 4) ? box.max.z() : box.min.z());
        const QVector3D p = toClip.map(local);
        // Written as a negated range so that a NaN depth also ends here instead of reaching the
        // bounds.
        if (!(p.z() >= -1 && p.z() <= 1)) {
            return std::nullopt;
        }
        // Maps -1..1 to pixels and turns y over. At 800 by 600, the point (0.5, 0.5) lands on x
        // 600, y 150.
        const double x = width / 2 * (p.x() + 1);
        const double y = height / 2 * (1 - p.y());
        left = std::min(left, x);
        right = std::max(right, x);
        top = std::min(top, y);
        bottom = std::max(bottom, y);
    }
    return ScreenRect{left, top, right, bottom};
}

bool boundsMissScreenRect(const ScreenRect& bounds, const ScreenRect& rect) {
    constexpr double MARGIN_PX = 0.5;
    return bounds.right + MARGIN_PX < rect.left || bounds.left - MARGIN_PX > rect.right ||
           bounds.bottom + MARGIN_PX < rect.top || bounds.top - MARGIN_PX > rect.bottom;
}

bool meshTriangleCrossesScreenRect(const MeshData& data, std::size_t triangle,
                                   const QMatrix4x4& toClip, const ScreenRect& rect, double width,
                                   double height) {
    const std::size_t vertexCount = data.vertexCount();
    QPointF s[3];
    for (std::size_t k = 0; k < 3; ++k) {
        const std::size_t at = triangle * 3 + k;
        // Without indices the vertices are taken in order, so triangle 2 reads 6, 7 and 8. With
        // indices, the caller must keep the triangle below elementCount() / 3.
        const std::uint32_t i = data.indices.empty() ? std::uint32_t(at) : data.indices[at];
        // Keeps a bad index from reading past the end of the positions.
        if (i >= vertexCount) {
            return false;
        }
        const QVector3D p = toClip.map(
            QVector3D(data.positions[i * 3], data.positions[i * 3 + 1], data.positions[i * 3 + 2]));
        if (p.z() < -1 || p.z() > 1) {
            return false;
        }
        s[k] = QPointF(width / 2 * (p.x() + 1), height / 2 * (1 - p.y()));
    }
    return triangleIntersectsScreenRect(s[0], s[1], s[2], rect);
}

std::optional<std::size_t> firstTriangleCrossingScreenRect(const MeshData& data,
                                                           const QMatrix4x4& toClip,
                                                           const ScreenRect& rect, double width,
                                                           double height) {
    // The whole-number division leaves out one or two elements that make no full triangle.
    const std::size_t triangles = data.elementCount() / 3;
    for (std::size_t t = 0; t < triangles; ++t) {
        if (meshTriangleCrossesScreenRect(data, t, toClip, rect, width, height)) {
            return t;
        }
    }
    return std::nullopt;
}

const MeshData* crossingTestData(const render::Node& node) {
    // The kind has to be checked before the cast, which does no check of its own.
    if (node.kind() != render::NodeKind::Mesh) {
        return nullptr;
    }
    const auto& mesh = static_cast<const render::Drawable&>(node);
    if (!mesh.geometry || mesh.geometry->data().positions.empty()) {
        return nullptr;
    }
    return &mesh.geometry->data();
}

bool meshIntersectsScreenRect(const render::Node& node, const ScreenRect& rect,
                              const render::Camera& camera, double width, double height) {
    return meshIntersectsScreenRect(node, rect,
                                    camera.projectionMatrix() * camera.worldMatrix().inverted(),
                                    width, height);
}

bool meshIntersectsScreenRect(const render::Node& node, const ScreenRect& rect,
                              const QMatrix4x4& viewProjection, double width, double height) {
    const MeshData* data = crossingTestData(node);
    if (!data) {
        return false;
    }
    const auto& mesh = static_cast<const render::Drawable&>(node);
    // Applied from right to left: local to world first, then world to clip space.
    const QMatrix4x4 toClip = viewProjection * mesh.worldMatrix();
    const std::optional<ScreenRect> bounds =
        projectedBoxBounds(mesh.geometry->boundingBox(), toClip, width, height);
    // Missing bounds rule nothing out: a box with one corner outside the depth range may still
    // hold triangles that fit, so the triangles are then tested.
    if (bounds && boundsMissScreenRect(*bounds, rect)) {
        return false;
    }
    return firstTriangleCrossingScreenRect(*data, toClip, rect, width, height).has_value();
}

}  // namespace tevro::scene
