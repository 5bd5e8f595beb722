/*
 * Turns pointer movement into steps along one of three arrows and keeps the arrows placed, sized
 * and shown to suit the camera. A drag begins on the arrow that reports a hit, so hitTest has to
 * run before startDrag. Each drag call then converts the pointer's move since the last call into
 * an amount along that arrow, adds it to a running total and rebuilds the position from the drag's
 * start. _activeAxis ties the parts together: it gates drag, keeps the dragged arrow visible and
 * protects it from clearHover until endDrag or hide resets it.
 */
#include "app/manipulators/MoveGizmo.h"

#include <cmath>

#include "app/manipulators/dragMath.h"
#include "app/manipulators/gizmoParts.h"
#include "app/render/Camera.h"
#include "app/render/Raycaster.h"
#include "core/records/vectorMath.h"

namespace tevro::manipulators {

Vec3 gizmoAxisDirection(int axis) {
    switch (axis) {
        case 0:
            return {0, 0, 1};
        case 1:
            return {0, 1, 0};
        case 2:
            return {1, 0, 0};
        default:
            return {0, 0, 0};
    }
}

MoveGizmo::MoveGizmo() : group(std::make_shared<render::Node>()) {
    // These turns carry an arrow built along +y onto the directions of gizmoAxisDirection: 90
    // degrees about x takes +y to +z, no turn leaves +y, and 90 degrees about -z takes +y to +x.
    // The two tables must stay in step, or an arrow would drag along a line it does not point to.
    const QQuaternion turns[3] = {QQuaternion::fromAxisAndAngle(1, 0, 0, 90), QQuaternion(),
                                  QQuaternion::fromAxisAndAngle(0, 0, -1, 90)};
    for (int i = 0; i < 3; ++i) {
        _handles[std::size_t(i)] = std::make_unique<ArrowHandle>(AXIS_COLORS[i]);
        _handles[std::size_t(i)]->group->quaternion = turns[i];
        group->add(_handles[std::size_t(i)]->group);
    }
    group->visible = false;
}

int MoveGizmo::hoveredAxis() const {
    for (int i = 0; i < 3; ++i) {
        if (_handles[std::size_t(i)]->isHit()) {
            return i;
        }
    }
    return -1;
}

Vec3 MoveGizmo::getWorldAxisVector(int axis) const {
    return rotate(_spaceQuat, gizmoAxisDirection(axis));
}

void MoveGizmo::syncPosition(const Vec3& point) {
    _currentPosition = _dragStartPosition = point;
    // Start, current position and total are reset together because drag computes start plus total;
    // a stale total would make the next step jump.
    _moved = 0;
    group->position = qv(point);
}

void MoveGizmo::setSpaceQuaternion(const Quat& q) {
    _spaceQuat = q;
    group->quaternion = qq(q);
}

void MoveGizmo::show(const Vec3& point) {
    syncPosition(point);
    for (auto& h : _handles) {
        h->setVisible(true);
    }
    group->visible = true;
}

void MoveGizmo::updateScale(const render::Camera& camera) {
    if (!group->visible) {
        return;
    }
    const float s = float(gizmoScaleFactor(camera, group->position));
    group->scale = QVector3D(s, s, s);
    updateHandleVisibility(camera);
}

void MoveGizmo::updateHandleVisibility(const render::Camera& camera) {
    const QVector3D sight = camera.isPerspective()
                                ? (group->position - camera.worldPosition()).normalized()
                                : camera.worldDirection();
    for (int i = 0; i < 3; ++i) {
        // The dragged arrow is exempt, so turning the camera in mid-drag cannot hide it.
        if (i == _activeAxis) {
            _handles[std::size_t(i)]->setVisible(true);
            continue;
        }
        const double c = std::abs(dot(getWorldAxisVector(i), vec3Of(sight)));
        // The absolute cosine treats both ends of the arrow alike. 0.966 is about cos 15 degrees:
        // an arrow 10 degrees off the line of sight gives 0.985 and is hidden, one at 20 degrees
        // gives 0.940 and stays.
        _handles[std::size_t(i)]->setVisible(c < FACE_ON_COS_THRESHOLD);
    }
}

void MoveGizmo::hide() {
    group->visible = false;
    _activeAxis = MOVE_AXIS_NONE;
    for (auto& h : _handles) {
        h->reset();
    }
}

void MoveGizmo::clearHover() {
    for (int i = 0; i < 3; ++i) {
        if (i != _activeAxis) {
            _handles[std::size_t(i)]->reset();
        }
    }
}

bool MoveGizmo::hitTest(const render::Raycaster& raycaster) {
    std::vector<ArrowHandle*> arrows;
    for (auto& h : _handles) {
        arrows.push_back(h.get());
    }
    return hitTestArrows(raycaster, *group, arrows);
}

bool MoveGizmo::startDrag(QVector2D ndc, const Vec3& start) {
    const int axis = hoveredAxis();
    if (axis < 0) {
        return false;
    }
    _activeAxis = axis;
    _handles[std::size_t(axis)]->select();
    _prevNdc = ndc;
    _dragStartPosition = _currentPosition = start;
    _snapResidual = 0;
    _moved = 0;
    return true;
}

std::optional<Vec3> MoveGizmo::drag(QVector2D ndc, const render::Camera& camera, bool shift,
                                    bool alt) {
    if (_activeAxis < 0) {
        return std::nullopt;
    }
    const Vec3 d = pointerDisplacement(camera, _prevNdc, ndc);
    const Vec3 a = getWorldAxisVector(_activeAxis);
    const double amount =
        axisDragAmount(d, a, camera.isPerspective(), dragDistance(camera, qv(_currentPosition)));
    const SteppedAmount s = stepWithResidual(amount, _snapResidual, dragStepFor(shift, alt));
    _snapResidual = s.residual;
    _moved = addSteps(_moved, s.moved);
    // Rebuilding from the start keeps rounding errors from piling up in the position. With an
    // unturned space, a start of x = 2 and a total of 0.3 on axis 2 give x = 2.3.
    _currentPosition = _dragStartPosition + a * _moved;
    _prevNdc = ndc;
    group->position = qv(_currentPosition);
    return _currentPosition;
}

void MoveGizmo::endDrag() {
    _activeAxis = MOVE_AXIS_NONE;
    for (auto& h : _handles) {
        h->reset();
    }
}

}  // namespace tevro::manipulators
