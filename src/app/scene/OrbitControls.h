// Orbiting the camera around a target: rotate, pan parallel to the screen and
// zoom toward the point under the cursor, with damping (each update applies a
// share of what is still to move). Pointer input arrives as pixel deltas, so
// the controls work the same for a mouse, a trackpad or a test.
#pragma once

#include <QPointF>
#include <QSizeF>
#include <QVector3D>

#include "app/render/Camera.h"
#include "core/base/Listeners.h"

namespace tevro::scene {

class OrbitControls {
  public:
    enum class Action { None, Rotate, Pan, Dolly };
    // What each mouse button does (left, middle, right).
    struct ButtonMap {
        Action left = Action::None;
        Action middle = Action::Pan;
        Action right = Action::Rotate;
        bool operator==(const ButtonMap&) const = default;
    };

    explicit OrbitControls(render::Camera* camera) : _camera(camera) {}

    render::Camera* camera() const { return _camera; }
    void setCamera(render::Camera* camera) { _camera = camera; }

    QVector3D target;
    bool enabled = true;
    bool enableDamping = true;
    float dampingFactor = 0.05f;
    float rotateSpeed = 1;
    float panSpeed = 1;
    float zoomSpeed = 1;
    bool zoomToCursor = false;
    float minPolarAngle = 0;
    float maxPolarAngle = 3.14159265f;
    Action leftButton = Action::None;
    Action middleButton = Action::Pan;
    Action rightButton = Action::Rotate;
    ButtonMap buttons() const { return {leftButton, middleButton, rightButton}; }
    void setButtons(const ButtonMap& map) {
        leftButton = map.left;
        middleButton = map.middle;
        rightButton = map.right;
    }

    // Pixel deltas over a view of the given size (CSS pixels).
    void rotateByPixels(QPointF delta, QSizeF view);
    void panByPixels(QPointF delta, QSizeF view);
    // One wheel step: towards the target for steps > 0. `cursor` in view pixels.
    void zoomStep(double steps, QPointF cursor, QSizeF view);
    // A dolly drag: down moves away, up closer (ten pixels make one wheel step).
    void dollyByPixels(double dy);

    // Applies the pending movement to the camera; true when it moved, and then
    // the change listeners hear of it.
    bool update();
    Subscription subscribeChange(std::function<void()> listener) {
        return _changed.subscribe(std::move(listener));
    }
    // The camera around the target in radians: the azimuth about the up axis
    // (0 looking from +z) and the polar angle from straight above.
    float getAzimuthalAngle() const;
    float getPolarAngle() const;

  private:
    QVector3D cursorDirection(QPointF cursor, QSizeF view) const;

    render::Camera* _camera;
    float _thetaDelta = 0;
    float _phiDelta = 0;
    QVector3D _panOffset;
    float _scale = 1;
    bool _cursorZoom = false;
    QVector3D _dollyDirection;
    Listeners<> _changed;
    QVector3D _lastPosition;
    QVector3D _lastTarget;
};

}  // namespace tevro::scene
