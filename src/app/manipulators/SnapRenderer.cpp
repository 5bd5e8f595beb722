/*
 * Keeps one point cloud with room for 256 points and rewrites it for each snap result instead of
 * building a new one. The constructor adds it to the given scene, hidden; showSnap() fills it and
 * shows it if there are points, hide() hides it, and the destructor takes it out of the scene and
 * releases its resources.
 */
#include "app/manipulators/SnapRenderer.h"

#include <algorithm>
#include <utility>

namespace tevro::manipulators {

SnapRenderer::SnapRenderer(render::Node& scene, std::shared_ptr<render::Texture> dot) {
    MeshData data;
    data.positions.assign(std::size_t(SNAP_MARKER_CAPACITY) * 3, 0.0f);
    _geometry = std::make_shared<render::Geometry>(std::move(data));
    _geometry->setDrawRange(0, 0);
    auto material = std::make_shared<render::Material>(render::Shading::Unlit, QVector3D(1, 1, 1));
    material->pointSize = SNAP_MARKER_SIZE_PX;
    material->map = std::move(dot);
    material->transparent = true;
    material->depthTest = false;
    material->depthWrite = false;
    _points = render::makePoints(_geometry, material);
    _points->renderOrder = SNAP_MARKER_RENDER_ORDER;
    _points->visible = false;
    _points->frustumCulled = false;
    scene.add(_points);
}

SnapRenderer::~SnapRenderer() {
    dispose();
}

void SnapRenderer::showSnap(const MoveSnapResult& result) {
    // Points past the capacity are left out: 300 matches draw the first 256.
    const int count = int(std::min<std::size_t>(result.dstVertices.size(), SNAP_MARKER_CAPACITY));
    std::vector<float>& p = _geometry->mutableData().positions;
    for (int i = 0; i < count; ++i) {
        const Vec3& v = result.dstVertices[std::size_t(i)];
        p[std::size_t(i) * 3] = float(v.x);
        p[std::size_t(i) * 3 + 1] = float(v.y);
        p[std::size_t(i) * 3 + 2] = float(v.z);
    }
    // Slots past count still hold points of earlier snaps; the draw range below keeps them from
    // being drawn.
    _geometry->changed();
    _geometry->setDrawRange(0, count);
    _points->visible = count > 0;
}

void SnapRenderer::hide() {
    _points->visible = false;
    _geometry->setDrawRange(0, 0);
}

void SnapRenderer::dispose() {
    if (_points) {
        _points->removeFromParent();
        _points->disposeResources();
    }
}

}  // namespace tevro::manipulators
