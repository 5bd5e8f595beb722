/*
 * Answers whether a registered mesh crosses the selection box, walking its triangles only when
 * cheaper answers fail. begin() fixes the camera, canvas and rectangle that the crosses() calls
 * after it read, so it must come first. Raising one generation number outdates all slots at once
 * without touching them.
 */
#include "app/scene/AreaCrossingCache.h"

#include "app/render/Drawable.h"
#include "app/render/Geometry.h"
#include "app/render/Node.h"

namespace tevro::scene {

void AreaCrossingCache::begin(const QMatrix4x4& viewProjection, double width, double height,
                              const ScreenRect& rect) {
    if (_camera == 0 || viewProjection != _viewProjection || width != _width ||
        height != _height) {
        _viewProjection = viewProjection;
        _width = width;
        _height = height;
        ++_camera;
    }
    // The rectangle is not part of what dates a slot: a box that grows under a still camera keeps
    // the projections.
    _rect = rect;
}

bool AreaCrossingCache::crosses(std::size_t slot, const render::Node& node) {
    const MeshData* data = crossingTestData(node);
    if (!data) {
        return false;
    }
    if (slot >= _slots.size()) {
        _slots.resize(slot + 1);
    }
    Slot& s = _slots[slot];
    const render::Geometry& geometry = *static_cast<const render::Drawable&>(node).geometry;
    if (s.camera != _camera || s.geometryId != geometry.id() ||
        s.geometryVersion != geometry.version() || s.world != node.worldMatrix()) {
        s.camera = _camera;
        s.geometryId = geometry.id();
        s.geometryVersion = geometry.version();
        s.world = node.worldMatrix();
        s.toClip = _viewProjection * s.world;
        s.bounds = projectedBoxBounds(geometry.boundingBox(), s.toClip, _width, _height);
        // A remembered triangle was found under the old projection or geometry, where its index
        // may mean another triangle.
        s.crossing.reset();
    }
    if (s.bounds && boundsMissScreenRect(*s.bounds, _rect)) {
        return false;
    }
    if (s.crossing &&
        meshTriangleCrossesScreenRect(*data, *s.crossing, s.toClip, _rect, _width, _height)) {
        return true;
    }
    // A miss leaves this empty, so the next move skips the one-triangle check.
    s.crossing = firstTriangleCrossingScreenRect(*data, s.toClip, _rect, _width, _height);
    return s.crossing.has_value();
}

}  // namespace tevro::scene
