/*
 * Shows three cubes along a part's local z axis and reports which one the pointer is over or has
 * clicked. show places and colours them, updateScale fits them to the camera in use, and hitTest
 * keeps the hover state that refreshColors paints. A click only calls onChangeRequest; the active
 * cube changes when the owner calls show again with the new index.
 */
#include "app/manipulators/RefPositionHandles.h"

#include <algorithm>

#include "app/manipulators/gizmoParts.h"
#include "app/render/Camera.h"
#include "app/render/Raycaster.h"
#include "app/render/primitives.h"

namespace tevro::manipulators {

namespace {

constexpr float REF_CUBE_SIZE = 0.035f;
constexpr double CUBE_SCALE = 0.6;
constexpr double MIN_SPACING_M = 0.05;
constexpr std::uint32_t HOVERED_COLOR = GIZMO_HIGHLIGHT_COLOR;
constexpr std::uint32_t ACTIVE_COLOR = 0xFFAA22;
constexpr std::uint32_t IDLE_COLOR = 0x4477AA;

}  // namespace

RefPositionHandles::RefPositionHandles() : group(std::make_shared<render::Node>()) {
    for (int i = 0; i < 3; ++i) {
        Cube& c = _cubes[std::size_t(i)];
        c.group = std::make_shared<render::Node>();
        c.cube = hittable(render::makeMesh(
            std::make_shared<render::Geometry>(render::boxMeshData(REF_CUBE_SIZE, REF_CUBE_SIZE, REF_CUBE_SIZE)),
            gizmoMaterial(render::Shading::Lambert, IDLE_COLOR, 0.7f)));
        c.cube->renderOrder = 1000;
        c.edge = render::makeLineSegments(std::make_shared<render::Geometry>(boxEdges(REF_CUBE_SIZE)),
                                          gizmoMaterial(render::Shading::Unlit, GIZMO_OUTLINE_COLOR, 1));
        c.edge->renderOrder = 1001;
        for (const auto& part : {c.cube, c.edge}) {
            part->frustumCulled = false;
            c.group->add(part);
        }
        // Index 0 lies on -z, 1 at the centre and 2 on +z; the half-metre spacing only holds until
        // show sets the real one.
        c.group->position = QVector3D(0, 0, float(i - 1) * 0.5f);
        group->add(c.group);
    }
    group->visible = false;
    refreshColors();
}

// Brings the matrices up to date first, so the answer is right even before the next frame; an
// index outside 0..2 is clamped.
Vec3 RefPositionHandles::cubePosition(int index) const {
    group->updateWorldMatrix(true, true);
    return vec3Of(_cubes[std::size_t(std::clamp(index, 0, 2))].group->worldPosition());
}

void RefPositionHandles::show(const Vec3& centre, const Quat& quaternion, double length,
                              int activeIndex) {
    group->position = qv(centre);
    group->quaternion = qq(quaternion);
    // A length of 0.8 puts the outer cubes 0.4 from the centre; one of 0.06 would give 0.03, so
    // the minimum of 0.05 keeps them apart.
    const double spacing = std::max(length / 2, MIN_SPACING_M);
    for (int i = 0; i < 3; ++i) {
        _cubes[std::size_t(i)].group->position = QVector3D(0, 0, float((i - 1) * spacing));
    }
    _activeIndex = activeIndex;
    refreshColors();
    group->visible = true;
}

void RefPositionHandles::hide() {
    group->visible = false;
    _hoveredIndex = -1;
    refreshColors();
}

void RefPositionHandles::updateScale(const render::Camera& camera) {
    if (!group->visible) {
        return;
    }
    const float s = float(CUBE_SCALE * gizmoScaleFactor(camera, group->position));
    for (Cube& c : _cubes) {
        // Scaling the shared group instead would also stretch the spacing.
        c.group->scale = QVector3D(s, s, s);
    }
}

// Tests the cube faces, not the outlines, and returns the nearest hit or -1; on equal distances
// the lower index stays.
int RefPositionHandles::cubeUnder(const render::Raycaster& raycaster) {
    if (!group->visible) {
        return -1;
    }
    group->updateWorldMatrix(true, true);
    int nearest = -1;
    float best = 0;
    for (int i = 0; i < 3; ++i) {
        const auto hits = raycaster.intersectObject(*_cubes[std::size_t(i)].cube, false);
        if (!hits.empty() && (nearest < 0 || hits.front().distance < best)) {
            nearest = i;
            best = hits.front().distance;
        }
    }
    return nearest;
}

bool RefPositionHandles::hitTest(const render::Raycaster& raycaster) {
    if (!group->visible) {
        return false;
    }
    const int under = cubeUnder(raycaster);
    if (under != _hoveredIndex) {
        _hoveredIndex = under;
        refreshColors();
    }
    return under >= 0;
}

// Finds the cube afresh, not from the hover state, and counts the click as taken even when no
// callback is set.
bool RefPositionHandles::handleClick(const render::Raycaster& raycaster) {
    const int under = cubeUnder(raycaster);
    if (under < 0) {
        return false;
    }
    if (onChangeRequest) {
        onChangeRequest(under);
    }
    return true;
}

void RefPositionHandles::refreshColors() {
    for (int i = 0; i < 3; ++i) {
        // Hover wins over active, so the active cube also lights up under the pointer.
        const std::uint32_t c = i == _hoveredIndex  ? HOVERED_COLOR
                                : i == _activeIndex ? ACTIVE_COLOR
                                                    : IDLE_COLOR;
        setMaterialColor(*_cubes[std::size_t(i)].cube, c);
    }
}

}  // namespace tevro::manipulators
