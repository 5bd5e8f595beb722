// Orbit, pan and cursor zoom with damping.
#include "app/scene/OrbitControls.h"

#include <QVector2D>

#include <algorithm>
#include <cmath>

namespace tevro::scene {

namespace {

// Collects mouse input as pending turns, pans and a zoom factor, and applies them to the camera in
// update(). The input methods change neither camera position nor target, so several events between
// two updates add up. update() expresses the camera as angles and a radius around `target`,
// applies the pending amounts within the polar limits and notifies listeners of a change. With
// damping, a turn or pan is spread over later updates; a zoom takes effect at once.
constexpr float PI = 3.14159265358979f;
constexpr float EPS = 1e-6f;
constexpr float WHEEL_STEP_SCALE = 0.95f;

}  // namespace

// Both axes divide by the height, so a pixel turns by the same angle either way. In a view 600
// high at speed 1, dragging 150 pixels right gives a quarter turn, -PI/2.
void OrbitControls::rotateByPixels(QPointF delta, QSizeF view) {
    if (!enabled || view.height() <= 0) {
        return;
    }
    const float h = float(view.height());
    _thetaDelta -= 2 * PI * float(delta.x()) / h * rotateSpeed;
    _phiDelta -= 2 * PI * float(delta.y()) / h * rotateSpeed;
}

void OrbitControls::panByPixels(QPointF delta, QSizeF view) {
    if (!enabled || !_camera || view.height() <= 0 || view.width() <= 0) {
        return;
    }
    const QVector3D right = _camera->quaternion.rotatedVector(QVector3D(1, 0, 0));
    const QVector3D up = _camera->quaternion.rotatedVector(QVector3D(0, 1, 0));
    float dx = 0, dy = 0;
    if (auto* p = dynamic_cast<render::PerspectiveCamera*>(_camera)) {
        // Half the height visible at the target's distance. At distance 10 with a 90 degree fov it
        // is 10, so in a view 500 high one pixel pans 0.04 units and the target plane follows the
        // pointer.
        const float distance =
            (_camera->position - target).length() * std::tan(p->fov / 2 * PI / 180);
        dx = 2 * float(delta.x()) * distance / float(view.height());
        dy = 2 * float(delta.y()) * distance / float(view.height());
    } else if (auto* o = dynamic_cast<render::OrthographicCamera*>(_camera)) {
        dx = float(delta.x()) * (o->right - o->left) / o->zoom / float(view.width());
        dy = float(delta.y()) * (o->top - o->bottom) / o->zoom / float(view.height());
    }
    // Dragging right moves the camera left and dragging down moves it up, so the scene goes with
    // the pointer.
    _panOffset += (-right * dx + up * dy) * panSpeed;
}

// The caller must have checked the camera and a non-empty view. In an 800 by 600 view the cursor
// at (600, 150) maps to (0.5, 0.5), with y flipped because pixels count downwards.
QVector3D OrbitControls::cursorDirection(QPointF cursor, QSizeF view) const {
    const QVector2D ndc(float(cursor.x() / view.width() * 2 - 1),
                        float(1 - cursor.y() / view.height() * 2));
    _camera->updateWorldMatrix();
    const QVector3D far = _camera->unproject(QVector3D(ndc, 1));
    return (far - _camera->position).normalized();
}

void OrbitControls::zoomStep(double steps, QPointF cursor, QSizeF view) {
    if (!enabled || !_camera || steps == 0) {
        return;
    }
    // Factors multiply, so steps compound: two at speed 1 give 0.9025, taking a radius of 10 to
    // 9.025.
    _scale *= std::pow(WHEEL_STEP_SCALE, float(steps) * zoomSpeed);
    if (zoomToCursor && view.width() > 0 && view.height() > 0) {
        _dollyDirection = cursorDirection(cursor, view);
        _cursorZoom = true;
    }
}

void OrbitControls::dollyByPixels(double dy) {
    if (!enabled || !_camera || dy == 0) {
        return;
    }
    // Toward the target, not the cursor.
    _scale *= std::pow(WHEEL_STEP_SCALE, float(-dy / 10) * zoomSpeed);
}

bool OrbitControls::update() {
    if (!_camera) {
        return false;
    }
    const QVector3D before = _camera->position;
    const QVector3D targetBefore = target;
    QVector3D offset = _camera->position - target;
    float radius = offset.length();
    float theta = 0, phi = 0;
    if (radius > 0) {
        theta = std::atan2(offset.x(), offset.z());
        // The clamp keeps rounding from pushing the ratio beyond 1, where acos gives NaN.
        phi = std::acos(std::clamp(offset.y() / radius, -1.0f, 1.0f));
    }
    // Each update applies a share and keeps the rest: at 0.1 that is 0.1, 0.09, 0.081 and so on,
    // which adds up to the whole input.
    const float share = enableDamping ? dampingFactor : 1;
    // A camera with nothing to apply stays exactly where it was put: going
    // through the angles would move it by rounding.
    const bool idle = _thetaDelta == 0 && _phiDelta == 0 && _panOffset.isNull() && _scale == 1 &&
                      phi >= std::max(minPolarAngle, EPS) && phi <= std::min(maxPolarAngle, PI - EPS);
    theta += _thetaDelta * share;
    phi += _phiDelta * share;
    phi = std::clamp(phi, minPolarAngle, maxPolarAngle);
    // Keeps the camera off the poles, where the view direction would be parallel to the vertical
    // axis, even if the limits allow 0 or PI.
    phi = std::clamp(phi, EPS, PI - EPS);
    target += _panOffset * share;

    auto* perspective = dynamic_cast<render::PerspectiveCamera*>(_camera);
    const bool cursorZoom = zoomToCursor && _cursorZoom;
    if (perspective && !cursorZoom) {
        radius *= _scale;
    } else if (!perspective) {
        if (auto* o = dynamic_cast<render::OrthographicCamera*>(_camera)) {
            if (_scale != 1) {
                // An orthographic image does not change size with distance, so the zoom changes
                // instead of the radius; the floor keeps it positive.
                o->zoom = std::max(EPS, o->zoom / _scale);
                o->updateProjectionMatrix();
            }
        }
    }
    if (!idle) {
        const float sinPhi = std::sin(phi);
        offset = QVector3D(radius * sinPhi * std::sin(theta), radius * std::cos(phi),
                           radius * sinPhi * std::cos(theta));
        _camera->position = target + offset;
    }
    if (!idle || radius > 0) {
        _camera->lookAt(target);
    }

    // Must follow lookAt, as it uses the new view direction. With radius 10 and factor 0.95 the
    // camera moves 0.5 towards the cursor and the target is set 9.5 straight ahead, so the view
    // does not turn.
    if (perspective && cursorZoom) {
        const float newRadius = radius * _scale;
        _camera->position += _dollyDirection * (radius - newRadius);
        const QVector3D forward = _camera->quaternion.rotatedVector(QVector3D(0, 0, -1));
        target = _camera->position + forward * newRadius;
    }
    _camera->updateWorldMatrix();

    if (enableDamping) {
        _thetaDelta *= 1 - dampingFactor;
        _phiDelta *= 1 - dampingFactor;
        _panOffset *= 1 - dampingFactor;
    } else {
        _thetaDelta = _phiDelta = 0;
        _panOffset = QVector3D();
    }
    _scale = 1;
    _cursorZoom = false;
    // Listeners hear of every change since they last did, also one made to the
    // camera directly (a restored or preset view) before this update.
    if ((_lastPosition - _camera->position).lengthSquared() > EPS * EPS ||
        (_lastTarget - target).lengthSquared() > EPS * EPS) {
        _lastPosition = _camera->position;
        _lastTarget = target;
        _changed.notify();
    }
    // Covers this call alone: a camera moved directly beforehand notifies listeners, yet does not
    // by itself make this true.
    return (before - _camera->position).lengthSquared() > EPS * EPS ||
           (targetBefore - target).lengthSquared() > EPS * EPS;
}

float OrbitControls::getAzimuthalAngle() const {
    // Without a camera the offset gives angle 0. Pending input is not included until update()
    // applies it.
    const QVector3D offset = _camera ? _camera->position - target : QVector3D(0, 0, 1);
    return std::atan2(offset.x(), offset.z());
}

float OrbitControls::getPolarAngle() const {
    const QVector3D offset = _camera ? _camera->position - target : QVector3D(0, 1, 0);
    const float radius = offset.length();
    return radius > 0 ? std::acos(std::clamp(offset.y() / radius, -1.0f, 1.0f)) : 0;
}

}  // namespace tevro::scene
