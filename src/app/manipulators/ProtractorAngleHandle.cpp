/*
 * Keeps an arrow beside the end of an angle and turns pointer drags and wheel steps into new
 * angles in degrees. After show, hitTest has to mark the arrow as hit before startDrag accepts;
 * drag then returns angles until endDrag or hide. Drags are worked out in pixels around a
 * projected centre, while the arrow itself lies in the group's local xz plane. Its place depends
 * on angle, radius and group scale together.
 */
#include "app/manipulators/ProtractorAngleHandle.h"

#include <cmath>
#include <numbers>

#include "app/manipulators/dragMath.h"
#include "app/manipulators/gizmoParts.h"
#include "app/render/Camera.h"
#include "app/render/Raycaster.h"

namespace tevro::manipulators {

ProtractorAngleHandle::ProtractorAngleHandle()
    : group(std::make_shared<render::Node>()),
      _handle(std::make_unique<ArrowHandle>(0x0000CC, 0.1f)) {
    group->add(_handle->group);
    group->visible = false;
}

Vec3 ProtractorAngleHandle::centre() const {
    return vec3Of(group->position);
}

Quat ProtractorAngleHandle::orientation() const {
    return quatOf(group->quaternion);
}

// A hidden handle ignores the wheel, and an empty result from the angle rule leaves the current
// angle untouched.
std::optional<double> ProtractorAngleHandle::applyWheelAdjustment(int steps) {
    if (!group->visible) {
        return std::nullopt;
    }
    const std::optional<double> next = protractorWheelAngle(_currentAngle, steps);
    if (next) {
        _currentAngle = *next;
        updateHandlePosition();
    }
    return next;
}

void ProtractorAngleHandle::show(const Vec3& position, const Quat& quaternion, double radius,
                                 double angle) {
    group->position = qv(position);
    group->quaternion = qq(quaternion);
    _currentRadius = radius;
    _currentAngle = angle;
    updateHandlePosition();
    group->visible = true;
}

void ProtractorAngleHandle::hide() {
    group->visible = false;
    _isDragging = false;
    _handle->reset();
}

void ProtractorAngleHandle::updateHandlePosition() {
    const double a = _currentAngle * std::numbers::pi / 180;
    const double s = group->scale.x() == 0 ? 1 : group->scale.x();
    // Dividing by the group scale cancels it: radius 0.1 at scale 2 gives 0.055 locally and 0.11
    // in the parent's units.
    const double r = _currentRadius * 1.1 / s;
    _handle->group->position = QVector3D(float(r * std::cos(a)), 0, float(r * std::sin(a)));
    // The tangent towards growing angles: at 0 degrees the arrow sits on +x and points to +z.
    const QVector3D along(float(-std::sin(a)), 0, float(std::cos(a)));
    _handle->group->quaternion = QQuaternion::rotationTo(QVector3D(0, 1, 0), along);
}

void ProtractorAngleHandle::updateScale(const render::Camera& camera) {
    if (!group->visible) {
        return;
    }
    const float s = float(gizmoScaleFactor(camera, group->position));
    group->scale = QVector3D(s, s, s);
    // The local position contains the scale, so it is stale until recomputed here.
    updateHandlePosition();
}

bool ProtractorAngleHandle::hitTest(const render::Raycaster& raycaster) {
    if (!group->visible) {
        return false;
    }
    const auto hits = intersectShown(raycaster, *group);
    _handle->reset();
    if (hits.empty()) {
        return false;
    }
    return _handle->hitTest(hits.front().object);
}

bool ProtractorAngleHandle::startDrag(QVector2D centrePx, QVector2D basePx, double angle,
                                      bool flipped, QVector2D pointerPx) {
    if (!_handle->isHit()) {
        return false;
    }
    _isDragging = true;
    _handle->select();
    _currentAngle = angle;
    _isFlipped = flipped;
    _screenCenter = centrePx;
    const QVector2D base = basePx - centrePx;
    // A base point on the centre has no direction, so +x stands in.
    _screenBaseDir = base.length() > 0 ? base.normalized() : QVector2D(1, 0);
    // Keeps the grab offset: a pointer at 50 degrees on an arrow at 45 stores 5, so a pointer at
    // 60 later asks for 55 before stepping.
    _dragAngleOffset = wrapDeg(computeMouseAngle(pointerPx) - angle);
    return true;
}

double ProtractorAngleHandle::computeMouseAngle(QVector2D pointerPx) const {
    return protractorPointerAngle(_screenCenter.x(), _screenCenter.y(), _screenBaseDir.x(),
                                  _screenBaseDir.y(), _isFlipped, pointerPx.x(), pointerPx.y());
}

std::optional<double> ProtractorAngleHandle::drag(QVector2D pointerPx, bool shift, bool alt) {
    // Within one pixel of the centre the pointer has no steady direction.
    if (!_isDragging || (pointerPx - _screenCenter).length() < 1) {
        return std::nullopt;
    }
    _currentAngle =
        stepProtractorDragAngle(wrapDeg(computeMouseAngle(pointerPx) - _dragAngleOffset), shift, alt);
    updateHandlePosition();
    return _currentAngle;
}

void ProtractorAngleHandle::endDrag() {
    _isDragging = false;
    _handle->reset();
}

}  // namespace tevro::manipulators
