/*
 * Builds an arrow from three drawables under one group and recolours them together from two flags,
 * hit and selected. A hover pass goes through hitTestArrows, which resets the arrows and then
 * offers the nearest hit to each shown one.
 */
#include "app/manipulators/ArrowHandle.h"

#include "app/manipulators/gizmoParts.h"

namespace tevro::manipulators {

namespace {

constexpr int ARROW_RENDER_ORDER = 999;

}  // namespace

ArrowHandle::ArrowHandle(std::uint32_t color, float length)
    : group(std::make_shared<render::Node>()), _color(color), _length(length) {
    // The length is passed on as the offset along y, so the cone starts where the shaft ends and
    // the mesh itself needs no position.
    _cone = hittable(render::makeMesh(
        std::make_shared<render::Geometry>(coneAlongY(ARROW_CONE_RADIUS, ARROW_CONE_HEIGHT, 32, length)),
        gizmoMaterial(render::Shading::Lambert, color, 0.8f)));
    _ring = render::makeLineSegments(
        std::make_shared<render::Geometry>(circleAcrossY(ARROW_CONE_RADIUS, 32, length)),
        gizmoMaterial(render::Shading::Unlit, color, 1));
    _shaft = render::makeLineSegments(
        std::make_shared<render::Geometry>(linesOf({QVector3D(0, 0, 0), QVector3D(0, length, 0)})),
        gizmoMaterial(render::Shading::Unlit, color, 0.5f));
    for (const auto& part : {_cone, _ring, _shaft}) {
        part->renderOrder = ARROW_RENDER_ORDER;
        part->frustumCulled = false;
        group->add(part);
    }
}

QVector3D ArrowHandle::coneWorldCentre() const {
    // The point lies a third of the cone's height above its base: with the default length, 0.225 +
    // 0.1 / 3, about 0.258 along y before the world matrix is applied.
    return _cone->worldMatrix().map(QVector3D(0, _length + ARROW_CONE_HEIGHT / 3, 0));
}

bool ArrowHandle::owns(const render::Node* object) const {
    return object == _cone.get() || object == _ring.get() || object == _shaft.get();
}

bool ArrowHandle::hitTest(const render::Node* object) {
    // The flag is overwritten, so a miss also clears an earlier hit.
    _isHit = owns(object);
    updateHighlight();
    return _isHit;
}

void ArrowHandle::select() {
    _isSelected = true;
    updateHighlight();
}

void ArrowHandle::reset() {
    _isHit = false;
    _isSelected = false;
    updateHighlight();
}

void ArrowHandle::updateHighlight() {
    const std::uint32_t c = _isHit || _isSelected ? GIZMO_HIGHLIGHT_COLOR : _color;
    for (const auto& part : {_cone, _ring, _shaft}) {
        setMaterialColor(*part, c);
    }
}

bool hitTestArrows(const render::Raycaster& raycaster, render::Node& root,
                   const std::vector<ArrowHandle*>& arrows) {
    // Under a hidden root the arrows keep their flags, since the reset comes later. Past this
    // point a call also drops any selection, even when nothing is hit.
    if (!root.visible) {
        return false;
    }
    const auto hits = intersectShown(raycaster, root);
    for (ArrowHandle* arrow : arrows) {
        arrow->reset();
    }
    if (hits.empty()) {
        return false;
    }
    // Only the first hit counts: if another object under the root lies in front, no arrow is
    // marked.
    for (ArrowHandle* arrow : arrows) {
        if (arrow->isVisible() && arrow->hitTest(hits.front().object)) {
            return true;
        }
    }
    return false;
}

}  // namespace tevro::manipulators
