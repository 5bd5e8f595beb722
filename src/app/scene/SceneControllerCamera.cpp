// SceneController's camera: the perspective and orthographic cameras and the
// face lock, preset views and the short eased moves (pan, dolly, zoom, home),
// fitting a preview, trackpad gestures, the camera keys and the follow lights.
#include <QWheelEvent>

#include <cmath>
#include <utility>

#include "app/render/GlView.h"
#include "app/render/Renderer.h"
#include "app/render/WorldBounds.h"
#include "app/scene/OrbitControls.h"
#include "app/scene/SceneController.h"
#include "app/scene/previewFit.h"
#include "app/scene/qtValues.h"
#include "core/model/EditorStore.h"
#include "app/manipulators/Manipulator.h"
#include "app/manipulators/SpaceNavigation.h"

namespace tevro::scene {

namespace {

// Compared with squared lengths, so it stands for a distance of 0.0001.
constexpr float CAMERA_MOVE_EPS_SQ = 1e-8f;
constexpr double TRACKPAD_MAX_PIXEL_DELTA = 50;
constexpr double FILL_LIGHT_BEARING_OFFSET_DEG = 30;

// Starts fast and settles slowly: p = 0 gives 0, p = 0.5 gives 1 - 0.125 = 0.875, and p = 1 gives
// exactly 1, so a move lands on its end point.
double easeOutCubic(double p) {
    return 1 - (1 - p) * (1 - p) * (1 - p);
}

}  // namespace

// Turns a Qt wheel event into one gesture with both deltas negated. An angle of 120 becomes -120
// for a plain wheel, but -15 with inPixels set when the event carries a scroll phase. Control and
// Meta both count as ctrl.
WheelGesture wheelGestureOf(const QWheelEvent& event) {
    const Qt::KeyboardModifiers m = event.modifiers();
    WheelGesture g;
    g.ctrl = m.testFlag(Qt::ControlModifier) || m.testFlag(Qt::MetaModifier);
    g.shift = m.testFlag(Qt::ShiftModifier);
    // A wheel's notches come as angles (120 a notch); a trackpad reports pixels.
    if (!event.pixelDelta().isNull()) {
        g.inPixels = true;
        g.deltaX = -event.pixelDelta().x();
        g.deltaY = -event.pixelDelta().y();
    } else if (event.phase() != Qt::NoScrollPhase) {
        // A gesture without pixel deltas: an eighth of a degree is about a pixel.
        g.inPixels = true;
        g.deltaX = -event.angleDelta().x() / 8.0;
        g.deltaY = -event.angleDelta().y() / 8.0;
    } else {
        g.deltaX = -event.angleDelta().x();
        g.deltaY = -event.angleDelta().y();
    }
    return g;
}

// Directions run from the target towards the camera and are about one unit long, so a caller can
// multiply by a distance. Top and bottom lean by 0.001 in z, because looking straight along the Y
// axis leaves a Y-up camera with no defined sideways direction. An unknown name gives nullopt.
std::optional<QVector3D> presetViewDirection(const std::string& name) {
    if (name == "front") return QVector3D(0, 0, 1);
    if (name == "back") return QVector3D(0, 0, -1);
    if (name == "left") return QVector3D(-1, 0, 0);
    if (name == "right") return QVector3D(1, 0, 0);
    if (name == "top") return QVector3D(0, 1, 0.001f);
    if (name == "bottom") return QVector3D(0, -1, 0.001f);
    if (name == "perspective") return QVector3D(1, 0.8f, 1).normalized();
    return std::nullopt;
}

// Swaps the active camera while keeping the viewpoint. It also clears the face lock, so a caller
// that wants the lock has to set it after this call, as enterOrthographic does.
void SceneController::setOrthographic(bool on) {
    requestRender();
    _spaceNavigationOrthoLocked = false;
    _orthoLockedFace.reset();
    if (_spaceNavigation) {
        _spaceNavigation->SetViewMode(false);
    }
    const QVector3D target = getCameraTarget();
    if (on) {
        const float d = (_camera.position - target).length();
        // Half the height the perspective view shows at the target's distance, so at zoom 1 the
        // target keeps its apparent size. With d = 10 and a fov of 50 degrees, h is 10 * tan(25°),
        // about 4.66; an aspect of 2 then makes halfWidth about 9.33.
        const float h = d * std::tan(_camera.fov / 2 * float(M_PI) / 180);
        const float halfWidth = h * _camera.aspect;
        _orthoCamera.position = _camera.position;
        _orthoCamera.lookAt(target);
        _orthoCamera.left = -halfWidth;
        _orthoCamera.right = halfWidth;
        _orthoCamera.top = h;
        _orthoCamera.bottom = -h;
        _orthoCamera.updateProjectionMatrix();
        _activeCamera = &_orthoCamera;
    } else {
        _camera.position = _orthoCamera.position;
        _camera.lookAt(target);
        _activeCamera = &_camera;
    }
    _activeCamera->updateWorldMatrix();
    // The controls hold on to a camera of their own, so without this they would go on steering the
    // one just left.
    if (_controls) {
        _controls->setCamera(_activeCamera);
        _controls->update();
    }
}

// With an editor store its flag decides whether a switch is needed; without one, the active camera
// does. If the view is already orthographic, only the lock and the face are renewed.
void SceneController::enterOrthographic(const std::optional<std::string>& face) {
    if (_stores.editor && !_stores.editor->state().isOrthographic) {
        setOrthographic(true);
        _stores.editor->toggleOrthographic();
    } else if (!_stores.editor && _activeCamera != &_orthoCamera) {
        setOrthographic(true);
    }
    // Set after the switch, since setOrthographic resets both fields.
    _spaceNavigationOrthoLocked = true;
    _orthoLockedFace = face;
    if (_spaceNavigation) {
        _spaceNavigation->SetViewMode(true, face.value_or(""));
    }
}

void SceneController::exitOrthographic() {
    if (_stores.editor && _stores.editor->state().isOrthographic) {
        setOrthographic(false);
        _stores.editor->toggleOrthographic();
    } else if (!_stores.editor && _activeCamera != &_camera) {
        setOrthographic(false);
    }
    // Cleared even when no switch took place, so no lock outlives this call.
    _spaceNavigationOrthoLocked = false;
    _orthoLockedFace.reset();
    if (_spaceNavigation) {
        _spaceNavigation->SetViewMode(false);
    }
}

// Shared by the eased moves of position and target. The start values are copied once and each step
// interpolates from them, so rounding doesn't build up. An absent position or target is left out
// of the interpolation.
void SceneController::easeCamera(std::optional<QVector3D> toPosition,
                                 std::optional<QVector3D> toTarget, bool needsControls) {
    const QVector3D fromPosition = _activeCamera->position;
    const QVector3D fromTarget = getCameraTarget();
    const auto step = [=, this](double p) {
        // Checked at each step, not just at the start, because the controls may be gone before the
        // move ends.
        if (needsControls && !_controls) {
            return;
        }
        const float e = float(easeOutCubic(p));
        // Looked up at each step, so a move goes on with the new camera if the projection is
        // switched midway, as showFace does.
        render::Camera& camera = *_activeCamera;
        if (toTarget && _controls) {
            _controls->target = fromTarget + (*toTarget - fromTarget) * e;
        }
        if (toPosition) {
            camera.position = fromPosition + (*toPosition - fromPosition) * e;
        }
        camera.lookAt(getCameraTarget());
        camera.updateWorldMatrix();
        if (_controls) {
            _controls->update();
        }
    };
    startEffect(CAMERA_MOVE_MS, step, {}, true);
}

// Keeps the present distance to the target: with the target at the origin and the camera 10 away,
// "right" ends at (10, 0, 0). An unknown name does nothing, not even the sound.
void SceneController::setPresetView(const std::string& name) {
    const std::optional<QVector3D> direction = presetViewDirection(name);
    if (!direction) {
        return;
    }
    const QVector3D target = getCameraTarget();
    const float d = (_activeCamera->position - target).length();
    playSfx("hyuin");
    easeCamera(target + *direction * d, std::nullopt, false);
}

// The name is checked first, because setPresetView ignores an unknown one silently and the view
// would still be locked to it. The move starts before the switch; since it ends at its starting
// distance, the orthographic size worked out on entry suits the final view too.
void SceneController::showFace(const std::string& face) {
    if (!presetViewDirection(face)) {
        return;
    }
    setPresetView(face);
    enterOrthographic(face);
}

void SceneController::panCameraTo(const QVector3D& point) {
    if (!_controls) {
        return;
    }
    // Camera and target move by the same shift, so the viewing direction and distance end up
    // unchanged.
    const QVector3D shift = point - _controls->target;
    if (shift.lengthSquared() < CAMERA_MOVE_EPS_SQ) {
        return;
    }
    easeCamera(_activeCamera->position + shift, point, true);
}

void SceneController::focusOnSelection() {
    if (!_stores.editor || _stores.editor->state().selectedObjectIds.empty()) {
        return;
    }
    panCameraTo(toQt(computeSelectionCenter(_stores.editor->state().selectedObjectIds)));
}

// The target is left alone, so the camera travels to the destination while still looking at the
// same point.
void SceneController::animateCameraDolly(const QVector3D& destination) {
    easeCamera(destination, std::nullopt, true);
}

// Acts on the orthographic camera whichever one is active. The starting zoom is captured once, and
// the projection matrix is rebuilt at each step because a new zoom has no effect without it.
void SceneController::animateOrthoZoom(double zoom) {
    const float from = _orthoCamera.zoom;
    startEffect(
        CAMERA_MOVE_MS,
        [this, from, zoom](double p) {
            if (!_controls) {
                return;
            }
            _orthoCamera.zoom = from + (float(zoom) - from) * float(easeOutCubic(p));
            _orthoCamera.updateProjectionMatrix();
            requestRender();
        },
        {}, true);
}

// Merges the previews' world boxes into one, then lets previewFitMove decide whether the view has
// to zoom, dolly or stay. Null meshes and empty boxes are skipped; if nothing remains, the camera
// is untouched.
void SceneController::ensurePreviewMeshesVisible(const std::vector<render::Node*>& meshes) {
    if (!_controls || meshes.empty()) {
        return;
    }
    render::Box3 box;
    for (render::Node* mesh : meshes) {
        if (!mesh) {
            continue;
        }
        // Brings the transforms up to date first, since the box is measured in world space and a
        // preview may have moved since its matrices were last computed.
        mesh->updateWorldMatrix(true, true);
        const render::Box3 b = render::worldBox(*mesh);
        if (!b.isEmpty()) {
            box.expandByPoint(b.min);
            box.expandByPoint(b.max);
        }
    }
    if (box.isEmpty()) {
        return;
    }
    std::vector<QVector3D> corners;
    // Each bit of i picks min or max on one axis: i = 5 (binary 101) gives max x, min y, max z.
    for (int i = 0; i < 8; ++i) {
        corners.emplace_back(i & 1 ? box.max.x() : box.min.x(), i & 2 ? box.max.y() : box.min.y(),
                             i & 4 ? box.max.z() : box.min.z());
    }
    PreviewFitView view;
    view.cameraPosition = _activeCamera->position;
    view.target = _controls->target;
    view.orthographic = _activeCamera == &_orthoCamera;
    view.fovDeg = _camera.fov;
    view.nearM = _camera.near;
    // An 800 by 400 canvas gives 2. A zero height is treated as 1, so the aspect is then the
    // width; with no canvas it is 1.
    view.aspect = _canvas && _canvas->height() > 0 ? double(_canvas->width()) / _canvas->height()
                  : _canvas                        ? double(_canvas->width())
                                                   : 1;
    view.left = _orthoCamera.left;
    view.right = _orthoCamera.right;
    view.top = _orthoCamera.top;
    view.bottom = _orthoCamera.bottom;
    view.zoom = _orthoCamera.zoom;
    const PreviewFitMove move = previewFitMove(view, corners);
    if (move.zoomTo) {
        animateOrthoZoom(*move.zoomTo);
    } else if (move.dollyTo) {
        animateCameraDolly(*move.dollyTo);
    }
}

void SceneController::goHome() {
    // Comes first so that the comparison and the move below work on the perspective camera.
    exitOrthographic();
    if (!_controls) {
        // A new design before any view still starts from home.
        restoreCamera(CAMERA_HOME_POSITION, CAMERA_HOME_TARGET);
        return;
    }
    // Both position and target must already be home to skip the move; a matching position with a
    // shifted target still eases back.
    if ((_activeCamera->position - CAMERA_HOME_POSITION).lengthSquared() < CAMERA_MOVE_EPS_SQ &&
        (_controls->target - CAMERA_HOME_TARGET).lengthSquared() < CAMERA_MOVE_EPS_SQ) {
        return;
    }
    playSfx("hyuin");
    easeCamera(CAMERA_HOME_POSITION, CAMERA_HOME_TARGET, true);
}

// Returns true when the wheel was used up as a pan or rotation; false leaves it to the caller, for
// example for zooming.
bool SceneController::tryTrackpadPanOrRotate(const WheelGesture& wheel) {
    if (!_controls || !_canvas || wheel.ctrl) {
        return false;
    }
    // Any sideways movement counts, but a purely vertical one must be in pixels and below 50. A
    // plain notch of 120 is therefore refused, and so is a vertical pixel delta of 60.
    const bool gesture = wheel.deltaX != 0 ||
                         (wheel.inPixels && std::abs(wheel.deltaY) < TRACKPAD_MAX_PIXEL_DELTA);
    if (!gesture) {
        return false;
    }
    const bool mouseStyle =
        _stores.settings && _stores.settings->state().viewNavStyle.value_or(
                                ViewNavStyle::Trackpad) == ViewNavStyle::Mouse;
    const QSizeF view(_canvas->width(), std::max(1, _canvas->height()));
    // Undoes the sign flip made in wheelGestureOf, so the controls get the deltas in Qt's own
    // direction.
    const QPointF delta(-wheel.deltaX, -wheel.deltaY);
    if (mouseStyle && !wheel.shift) {
        // In mouse style without shift, only mostly sideways movement pans: deltas of 3 across and
        // 10 down are turned away, 10 across and 3 down are taken.
        if (std::abs(wheel.deltaX) <= std::abs(wheel.deltaY)) {
            return false;
        }
        _controls->panByPixels(delta, view);
    } else if (wheel.shift && !mouseStyle) {
        _controls->rotateByPixels(delta, view);
    } else {
        // Reached in trackpad style without shift and in mouse style with shift; shift rotates
        // only in trackpad style.
        _controls->panByPixels(delta, view);
    }
    _canvas->frames().wake();
    return true;
}

void SceneController::updateCameraKeyState(const std::string& key, bool held) {
    bool* slot = key == "space" ? &_camKeys.space
                 : key == "z"   ? &_camKeys.z
                 : key == "x"   ? &_camKeys.x
                                : nullptr;
    // Other keys are ignored, and so are repeats of a state already known, such as the auto-repeat
    // of a held key.
    if (!slot || *slot == held) {
        return;
    }
    *slot = held;
    applyCameraKeyMode();
}

// Remaps the mouse buttons while exactly one camera key is held and no manipulator drag is
// running. Otherwise the saved buttons are put back. The drag is only looked at when this is
// called, so a drag ending doesn't by itself apply the mode.
void SceneController::applyCameraKeyMode() {
    if (!_controls) {
        return;
    }
    using A = OrbitControls::Action;
    const int held = int(_camKeys.space) + int(_camKeys.z) + int(_camKeys.x);
    const bool dragging = _manipulator && _manipulator->isDragging();
    if (held != 1 || dragging) {
        if (_camKeyModeActive && _camKeyOriginalButtons) {
            _controls->setButtons(*_camKeyOriginalButtons);
        }
        _camKeyOriginalButtons.reset();
        _camKeyModeActive = false;
        return;
    }
    // Saved only on entering the mode; saving again while it is active would store the remapped
    // buttons as the originals and lose the user's.
    if (!_camKeyModeActive) {
        _camKeyOriginalButtons = _controls->buttons();
        _camKeyModeActive = true;
    }
    if (_camKeys.space) {
        _controls->setButtons({A::Pan, A::Pan, A::Dolly});
    } else if (_camKeys.z) {
        _controls->setButtons({A::Dolly, A::Pan, A::Rotate});
    } else {
        _controls->setButtons({A::Rotate, A::Pan, A::Rotate});
    }
}

// With no key held, applyCameraKeyMode takes its restoring branch, so clearing the flags also
// returns the original buttons.
void SceneController::resetCameraKeyState() {
    _camKeys = {};
    applyCameraKeyMode();
}

void SceneController::updateFollowLights() {
    const QVector3D target = getCameraTarget();
    _directionalLight->target->position = target;
    _directionalLight->target->updateWorldMatrix();
    const bool follow = _stores.settings && _stores.settings->state().lightFollowEnabled;
    if (follow) {
        const QVector3D camera = _activeCamera->position;
        _directionalLight->position = camera;
        // The camera's compass angle around the target, turned back by 30 degrees. With the target
        // at the origin and the camera at (0, 0, 10), the bearing is -30 degrees and the fill
        // light goes to about (-2.5, 5, 4.33).
        const double bearing = std::atan2(camera.x() - target.x(), camera.z() - target.z()) -
                               FILL_LIGHT_BEARING_OFFSET_DEG * M_PI / 180;
        _fillLight->position =
            QVector3D(float(5 * std::sin(bearing)), 5, float(5 * std::cos(bearing)));
    } else {
        // A fixed offset from the target keeps the main light's direction constant however the
        // view is panned.
        _directionalLight->position = target + QVector3D(5, 8, 5);
        _fillLight->position = QVector3D(0, 5, 5);
    }
}

}  // namespace tevro::scene
