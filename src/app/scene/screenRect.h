// The crossing tests of area selection, in screen pixels: a triangle or a
// segment against a rectangle, and a mesh's triangles projected by a camera.
#pragma once

#include <QMatrix4x4>
#include <QPointF>
#include <QRectF>

#include <cstddef>
#include <optional>

#include "app/render/Bounds.h"
#include "core/geometry/MeshData.h"

namespace tevro::render {
class Camera;
class Node;
}  // namespace tevro::render

namespace tevro::scene {

// Left <= right and top <= bottom, canvas pixels.
struct ScreenRect {
    double left = 0;
    double top = 0;
    double right = 0;
    double bottom = 0;

    static ScreenRect spanning(QPointF a, QPointF b);
    bool contains(QPointF p) const {
        return p.x() >= left && p.x() <= right && p.y() >= top && p.y() <= bottom;
    }
};

// Two segments cross unless both ends of one lie strictly on one side of the
// other's line; touching and lying on one line count.
bool segmentsCross(QPointF a, QPointF b, QPointF c, QPointF d);
bool segmentIntersectsScreenRect(QPointF a, QPointF b, const ScreenRect& rect);
bool triangleIntersectsScreenRect(QPointF a, QPointF b, QPointF c, const ScreenRect& rect);
// The screen bounds of a local box's corners under `toClip` (projection, view
// and the mesh's world matrix); none for an empty box or a corner outside
// depth -1..1, where nothing can be ruled out. With every corner in depth, every
// point of the box projects inside these bounds.
std::optional<ScreenRect> projectedBoxBounds(const render::Box3& box, const QMatrix4x4& toClip,
                                             double width, double height);
// True when bounds (from projectedBoxBounds) stay clear of the rectangle; the
// half-pixel margin keeps rounding on the safe side.
bool boundsMissScreenRect(const ScreenRect& bounds, const ScreenRect& rect);
// One triangle of the mesh against the rectangle; false when a corner is out of
// range or outside depth -1..1.
bool meshTriangleCrossesScreenRect(const MeshData& data, std::size_t triangle,
                                   const QMatrix4x4& toClip, const ScreenRect& rect, double width,
                                   double height);
// The first triangle that crosses the rectangle, in mesh order.
std::optional<std::size_t> firstTriangleCrossingScreenRect(const MeshData& data,
                                                           const QMatrix4x4& toClip,
                                                           const ScreenRect& rect, double width,
                                                           double height);
// The mesh data a crossing test reads: a mesh node's own geometry with
// positions, or null.
const MeshData* crossingTestData(const render::Node& node);
// The node's own triangles (not its children's) against the rectangle; a triangle
// with a corner outside depth -1..1 is dropped. False without positions.
bool meshIntersectsScreenRect(const render::Node& mesh, const ScreenRect& rect,
                              const render::Camera& camera, double width, double height);
// The same with the camera's projection times its inverse world matrix, which a
// box selection works out once for all meshes.
bool meshIntersectsScreenRect(const render::Node& mesh, const ScreenRect& rect,
                              const QMatrix4x4& viewProjection, double width, double height);

}  // namespace tevro::scene
