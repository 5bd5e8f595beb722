#include "app/scene/screenRect.h"

#include <algorithm>
#include <array>

#include "app/render/Camera.h"
#include "app/render/Drawable.h"

namespace tevro::scene {

namespace {

double side(QPointF a, QPointF b, QPointF p) {
    return (b.x() - a.x()) * (p.y() - a.y()) - (b.y() - a.y()) * (p.x() - a.x());
}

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

bool meshIntersectsScreenRect(const render::Node& node, const ScreenRect& rect,
                              const render::Camera& camera, double width, double height) {
    if (node.kind() != render::NodeKind::Mesh) {
        return false;
    }
    const auto& mesh = static_cast<const render::Drawable&>(node);
    if (!mesh.geometry) {
        return false;
    }
    const MeshData& data = mesh.geometry->data();
    if (data.positions.empty()) {
        return false;
    }
    const QMatrix4x4 toClip =
        camera.projectionMatrix() * camera.worldMatrix().inverted() * mesh.worldMatrix();
    const std::size_t vertexCount = data.vertexCount();
    const auto screenPoint = [&](std::uint32_t i, QPointF& out) {
        if (i >= vertexCount) {
            return false;
        }
        const QVector3D p = toClip.map(
            QVector3D(data.positions[i * 3], data.positions[i * 3 + 1], data.positions[i * 3 + 2]));
        if (p.z() < -1 || p.z() > 1) {
            return false;
        }
        out = QPointF(width / 2 * (p.x() + 1), height / 2 * (1 - p.y()));
        return true;
    };
    const std::size_t elements = data.elementCount();
    for (std::size_t t = 0; t + 2 < elements; t += 3) {
        QPointF s[3];
        bool front = true;
        for (std::size_t k = 0; k < 3 && front; ++k) {
            const std::uint32_t index =
                data.indices.empty() ? std::uint32_t(t + k) : data.indices[t + k];
            front = screenPoint(index, s[k]);
        }
        if (front && triangleIntersectsScreenRect(s[0], s[1], s[2], rect)) {
            return true;
        }
    }
    return false;
}

}  // namespace tevro::scene
