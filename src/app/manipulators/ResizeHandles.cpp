/*
 * Turns pointer drags and wheel steps on four face arrows into a new size and centre for a part.
 * The usual path is showWithRotation, hitTest, startDrag on the arrow that was hit, drag for each
 * pointer move, then endDrag. _current holds the size and centre worked on; the group carries the
 * same centre, and the arrows sit on the faces by dividing out the group's scale. Results are
 * returned to the caller, which has to apply them to the part itself.
 */
#include "app/manipulators/ResizeHandles.h"

#include "app/manipulators/gizmoParts.h"
#include "app/render/Camera.h"
#include "app/render/Raycaster.h"
#include "core/records/vectorMath.h"

namespace tevro::manipulators {

ResizeHandles::ResizeHandles() : group(std::make_shared<render::Node>()) {
    // Colours, turns and _handles share one index, the direction number, so their order has to
    // match the RESIZE_ constants used in setHandleConfig.
    const std::uint32_t colors[4] = {0xCC0000, 0x00CC00, 0x0000CC, 0xCCCC00};
    // Each turn brings the arrow's own +y onto the face direction named beside it.
    const QQuaternion turns[4] = {
        QQuaternion::fromAxisAndAngle(0, 0, -1, 90),  // +x
        QQuaternion::fromAxisAndAngle(1, 0, 0, 90),   // +z
        QQuaternion::fromAxisAndAngle(1, 0, 0, -90),  // -z
        QQuaternion::fromAxisAndAngle(0, 0, 1, 90),   // -x
    };
    for (int i = 0; i < 4; ++i) {
        _handles[std::size_t(i)] = std::make_unique<ArrowHandle>(colors[i], RESIZE_ARROW_LENGTH);
        _handles[std::size_t(i)]->group->quaternion = turns[i];
        group->add(_handles[std::size_t(i)]->group);
    }
    group->visible = false;
}

int ResizeHandles::hoveredDirection() const {
    for (int i = 0; i < 4; ++i) {
        if (_handles[std::size_t(i)]->isHit()) {
            return i;
        }
    }
    return RESIZE_NONE;
}

Quat ResizeHandles::orientation() const {
    return quatOf(group->quaternion);
}

bool ResizeHandles::isHandleShown(int direction) const {
    return direction >= 0 && direction < 4 && _handles[std::size_t(direction)]->isVisible();
}

std::optional<Vec3> ResizeHandles::getActiveHandleLocalPosition() const {
    return getHandleLocalPosition(_activeDirection);
}

std::optional<Vec3> ResizeHandles::getHandleLocalPosition(int direction) const {
    const int axis = resizeAxisIndex(direction);
    if (axis < 0) {
        return std::nullopt;
    }
    const double s = group->scale.x() == 0 ? 1 : group->scale.x();
    return resizeLocalDirection(direction) * (_current.size[axis] / 2 / s);
}

std::optional<double> ResizeHandles::capOf(int axis) const {
    // The config holds a width cap only; there is no length cap to read.
    if (axis == 0 && _config.maxSize) {
        return _config.maxSize->x;
    }
    return std::nullopt;
}

void ResizeHandles::overrideCurrentSizeAndPosition(const Vec3& size, const Vec3& position) {
    _current = {size, position};
    group->position = qv(position);
    updateHandlePositions();
}

void ResizeHandles::showWithRotation(const Vec3& position, const Quat& quaternion,
                                     const Vec3& size) {
    group->position = qv(position);
    group->quaternion = qq(quaternion);
    _current = {size, position};
    updateHandlePositions();
    group->visible = true;
}

void ResizeHandles::updateHandlePositions() {
    for (int i = 0; i < 4; ++i) {
        // The result is used unchecked, which relies on directions 0 to 3 having an axis.
        _handles[std::size_t(i)]->group->position = qv(*getHandleLocalPosition(i));
    }
}

void ResizeHandles::updateScale(const render::Camera& camera) {
    if (!group->visible) {
        return;
    }
    const float s = float(gizmoScaleFactor(camera, group->position));
    group->scale = QVector3D(s, s, s);
    // A new scale changes the local face positions, so the arrows would drift off the faces
    // without this.
    updateHandlePositions();
}

void ResizeHandles::hide() {
    group->visible = false;
    _activeDirection = RESIZE_NONE;
    for (auto& h : _handles) {
        h->reset();
    }
}

bool ResizeHandles::hitTest(const render::Raycaster& raycaster) {
    std::vector<ArrowHandle*> arrows;
    for (auto& h : _handles) {
        arrows.push_back(h.get());
    }
    return hitTestArrows(raycaster, *group, arrows);
}

bool ResizeHandles::startDrag(QVector2D ndc, const Vec3& size, const Vec3& position) {
    const int direction = hoveredDirection();
    if (direction < 0) {
        return false;
    }
    _activeDirection = direction;
    _handles[std::size_t(direction)]->select();
    _prevNdc = ndc;
    _dragStart = _current = {size, position};
    // A remainder left from an earlier drag would otherwise shift the first step.
    _snapResidual = 0;
    return true;
}

bool ResizeHandles::symmetric(int direction) const {
    return resizeAxisIndex(direction) == 0 ? _config.symmetricAxes.x : _config.symmetricAxes.z;
}

std::optional<SizeAndCentre> ResizeHandles::drag(QVector2D ndc, const render::Camera& camera,
                                                 bool shift, bool alt) {
    if (_activeDirection < 0) {
        return std::nullopt;
    }
    // Works from the previous pointer position, not from the drag's start, and measures at the
    // depth of the current centre.
    const Vec3 d = pointerDisplacement(camera, _prevNdc, ndc);
    const Vec3 arrow = rotate(orientation(), resizeLocalDirection(_activeDirection));
    const double amount = resizeDragAmount(d, arrow, camera.isPerspective(),
                                           dragDistance(camera, qv(_current.position)));
    const SteppedAmount s = stepWithResidual(amount, _snapResidual, dragStepFor(shift, alt));
    // The remainder and the pointer are stored before the early return, so moves too small for a
    // step add up instead of being lost.
    _snapResidual = s.residual;
    _prevNdc = ndc;
    if (s.moved == 0) {
        return std::nullopt;
    }
    _current = resizeAlongArrow(_current, orientation(), _activeDirection, s.moved,
                                symmetric(_activeDirection),
                                capOf(resizeAxisIndex(_activeDirection)));
    // The centre can move with the size, so the group follows before the arrows are placed around
    // it.
    group->position = qv(_current.position);
    updateHandlePositions();
    return _current;
}

// Needs no hover or drag; the sign of steps gives the sign of the change, so -3 steps of 0.001 ask
// for -0.003.
std::optional<SizeAndCentre> ResizeHandles::applyWheelAdjustment(int direction, int steps,
                                                                 double lengthStep) {
    if (!group->visible || direction < 0 || steps == 0) {
        return std::nullopt;
    }
    const SizeAndCentre next =
        resizeAlongArrow(_current, orientation(), direction, steps * lengthStep,
                         symmetric(direction), capOf(resizeAxisIndex(direction)));
    const int axis = resizeAxisIndex(direction);
    // A change fully held back by a limit counts as none, and the caller gets nothing to apply.
    if (next.size[axis] == _current.size[axis]) {
        return std::nullopt;
    }
    _current = next;
    group->position = qv(_current.position);
    updateHandlePositions();
    return _current;
}

void ResizeHandles::endDrag() {
    _activeDirection = RESIZE_NONE;
    for (auto& h : _handles) {
        h->reset();
    }
}

void ResizeHandles::setHandleConfig(const ResizeHandleConfig& config) {
    _config = config;
    _handles[RESIZE_X_PLUS]->setVisible(config.visibleHandles.xPlus);
    _handles[RESIZE_Z_PLUS]->setVisible(config.visibleHandles.zPlus);
    _handles[RESIZE_Z_MINUS]->setVisible(config.visibleHandles.zMinus);
    _handles[RESIZE_X_MINUS]->setVisible(config.visibleHandles.xMinus);
}

}  // namespace tevro::manipulators
