// The view's cameras: the perspective and orthographic cameras and the face
// lock, the orbit controls and their drags, preset views and the short eased
// moves (pan, dolly, zoom, home), fitting a preview, trackpad gestures, the
// camera keys, and the saved view of a design.
#include "app/scene/camera/ViewCamera.h"

#include <QMouseEvent>
#include <QWheelEvent>

#include <cmath>
#include <utility>

#include "app/manipulators/Manipulator.h"
#include "app/manipulators/SpaceNavigation.h"
#include "app/render/GlView.h"
#include "app/render/Renderer.h"
#include "app/render/WorldBounds.h"
#include "app/scene/OrbitControls.h"
#include "app/scene/SceneController.h"
#include "app/scene/previewFit.h"
#include "app/scene/qtValues.h"
#include "core/model/EditorStore.h"

namespace tevro::scene {

namespace {

// Compared with squared lengths, so a move shorter than 1e-4 counts as already there.
constexpr float CAMERA_MOVE_EPS_SQ = 1e-8f;
// A purely vertical scroll in pixels counts as a trackpad gesture only below this size; from 50
// up, tryTrackpadPanOrRotate leaves it to its caller.
constexpr double TRACKPAD_MAX_PIXEL_DELTA = 50;
constexpr float ORBIT_DAMPING = 0.5f;

double easeOutCubic(double p) {
    return 1 - (1 - p) * (1 - p) * (1 - p);
}

}  // namespace

// The effect clock and _stores both refer into the view, so the view must outlive this object and
// have its stores ready before this runs.
ViewCamera::ViewCamera(SceneController& view)
    : _view(view), _stores(view.stores()), _effects([&view] { return view.now(); }) {
    _camera.position = CAMERA_HOME_POSITION;
    _camera.lookAt(CAMERA_HOME_TARGET);
    _camera.updateProjectionMatrix();
    _camera.updateWorldMatrix();
    // A starting pose only: setOrthographic(true) places and sizes this camera again from the
    // perspective one.
    _orthoCamera.position = _camera.position;
    _orthoCamera.lookAt(QVector3D(0, 0, 0));
    _orthoCamera.updateProjectionMatrix();
    _orthoCamera.updateWorldMatrix();
}

ViewCamera::~ViewCamera() = default;

void ViewCamera::requestRender() {
    _view.requestRender();
}

// A zero height gives an aspect of 1 instead of a division by zero.
void ViewCamera::createControls(int width, int height) {
    _camera.aspect = height > 0 ? float(width) / float(height) : 1;
    _camera.updateProjectionMatrix();

    _controls = std::make_unique<OrbitControls>(&_camera);
    _controls->enableDamping = true;
    _controls->dampingFactor = ORBIT_DAMPING;
    _controls->zoomToCursor = true;
    // A view restored before the controls existed left its target in _initialTarget; taking it
    // here makes the first mount look where the saved view did.
    _controls->target = _initialTarget;
    _controls->update();

    _spaceNavigation = std::make_unique<manipulators::SpaceNavigation>();
}

// h must be above zero, since both cameras divide by it. The orthographic height stays and its
// width is rebuilt around the centre: with top 5 and bottom -5, a 1600 by 800 view gives 5 * 1600
// / 800 = 10, so left -10 and right 10.
void ViewCamera::resize(int w, int h) {
    _camera.aspect = float(w) / float(h);
    _camera.updateProjectionMatrix();
    const float halfWidth = (_orthoCamera.top - _orthoCamera.bottom) / 2 * float(w) / float(h);
    _orthoCamera.left = -halfWidth;
    _orthoCamera.right = halfWidth;
    _orthoCamera.updateProjectionMatrix();
}

void ViewCamera::dispose() {
    _controls.reset();
    _spaceNavigation.reset();
}

bool ViewCamera::isOrbitButton(Qt::MouseButton button) const {
    if (!_controls || !_controls->enabled) {
        return false;
    }
    // Reads the mapping as it is now, so a button can start or stop being an orbit button while a
    // camera key changes the map.
    const OrbitControls::Action action = button == Qt::LeftButton     ? _controls->leftButton
                                         : button == Qt::MiddleButton ? _controls->middleButton
                                         : button == Qt::RightButton  ? _controls->rightButton
                                                                      : OrbitControls::Action::None;
    return action != OrbitControls::Action::None;
}

// The first button wins: a second press during a drag is ignored. The action is fixed at the
// press, so a camera key that changes the mapping later does not alter a drag under way. Zero
// stands for no drag, so a mapped action must not have the integer value 0.
void ViewCamera::beginOrbitDrag(const QMouseEvent& event) {
    const Qt::MouseButton button = event.button();
    if (isOrbitButton(button) && _dragAction == 0) {
        _dragAction = int(button == Qt::LeftButton     ? _controls->leftButton
                          : button == Qt::MiddleButton ? _controls->middleButton
                                                       : _controls->rightButton);
        _dragLast = event.position();
    }
}

bool ViewCamera::orbitDragTo(QPointF position) {
    if (_dragAction == 0) {
        return false;
    }
    render::GlView& canvas = *_view.canvas();
    const QSizeF view(canvas.width(), canvas.height());
    // Each move applies only the step since the previous one, so _dragLast must advance every time
    // or earlier movement would be applied again.
    const QPointF delta = position - _dragLast;
    _dragLast = position;
    if (_dragAction == int(OrbitControls::Action::Rotate)) {
        _controls->rotateByPixels(delta, view);
    } else if (_dragAction == int(OrbitControls::Action::Dolly)) {
        _controls->dollyByPixels(delta.y());
    } else {
        _controls->panByPixels(delta, view);
    }
    // The frame compares the camera with the last one drawn.
    canvas.frames().wake();
    return true;
}

WheelGesture wheelGestureOf(const QWheelEvent& event) {
    const Qt::KeyboardModifiers m = event.modifiers();
    WheelGesture g;
    // On macOS Qt reports Command as ControlModifier and Control as MetaModifier, so testing both
    // accepts either key.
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
        // Signs are flipped against Qt: a notch away from the user, an angle of 120, becomes a
        // deltaY of -120. The same angle in a phased gesture becomes -15 pixels.
        g.deltaX = -event.angleDelta().x();
        g.deltaY = -event.angleDelta().y();
    }
    return g;
}

// The direction points from the target to the camera, and an unknown name gives no value.
// setPresetView multiplies it by the viewing distance, so its length has to be 1 or very nearly
// so.
std::optional<QVector3D> presetViewDirection(const std::string& name) {
    if (name == "front")
        return QVector3D(0, 0, 1);
    if (name == "back")
        return QVector3D(0, 0, -1);
    if (name == "left")
        return QVector3D(-1, 0, 0);
    if (name == "right")
        return QVector3D(1, 0, 0);
    // The small z keeps the view from being exactly vertical, where a look-at with y as its up
    // vector cannot settle a sideways axis.
    if (name == "top")
        return QVector3D(0, 1, 0.001f);
    if (name == "bottom")
        return QVector3D(0, -1, 0.001f);
    if (name == "perspective")
        return QVector3D(1, 0.8f, 1).normalized();
    return std::nullopt;
}

// Switches the active camera and hands it to the controls, but leaves the editor's flag alone;
// enterOrthographic and exitOrthographic keep that in step. It also clears the face lock, so a
// lock has to be set after this call.
void ViewCamera::setOrthographic(bool on) {
    requestRender();
    _spaceNavigationOrthoLocked = false;
    _orthoLockedFace.reset();
    if (_spaceNavigation) {
        _spaceNavigation->SetViewMode(false);
    }
    const QVector3D target = getCameraTarget();
    if (on) {
        const float d = (_camera.position - target).length();
        // Half the height the perspective camera sees at the target's distance, so things at the
        // target keep their size on screen. With a field of view of 20 degrees and d = 10, h = 10
        // * tan(10 degrees), about 1.76.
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
        // Position carries back from the orthographic camera, but its zoom and extents do not: the
        // perspective size follows from the distance alone.
        _camera.position = _orthoCamera.position;
        _camera.lookAt(target);
        _activeCamera = &_camera;
    }
    _activeCamera->updateWorldMatrix();
    if (_controls) {
        _controls->setCamera(_activeCamera);
        _controls->update();
    }
}

void ViewCamera::enterOrthographic(const std::optional<std::string>& face) {
    // The store offers a toggle, so its flag is tested first; entering twice would otherwise
    // switch it back off. Without a store the active camera tells the mode. A view that is already
    // orthographic keeps its pose and only takes the new lock.
    if (_stores.editor && !_stores.editor->state().isOrthographic) {
        setOrthographic(true);
        _stores.editor->toggleOrthographic();
    } else if (!_stores.editor && _activeCamera != &_orthoCamera) {
        setOrthographic(true);
    }
    // Set after the switch, because setOrthographic clears the lock and the cube's mode.
    _spaceNavigationOrthoLocked = true;
    _orthoLockedFace = face;
    if (_spaceNavigation) {
        _spaceNavigation->SetViewMode(true, face.value_or(""));
    }
}

// Harmless in perspective: nothing switches and only the lock is cleared, so goHome and
// restoreDocumentView call it without asking first.
void ViewCamera::exitOrthographic() {
    if (_stores.editor && _stores.editor->state().isOrthographic) {
        setOrthographic(false);
        _stores.editor->toggleOrthographic();
    } else if (!_stores.editor && _activeCamera != &_camera) {
        setOrthographic(false);
    }
    _spaceNavigationOrthoLocked = false;
    _orthoLockedFace.reset();
    if (_spaceNavigation) {
        _spaceNavigation->SetViewMode(false);
    }
}

void ViewCamera::easeCamera(std::optional<QVector3D> toPosition, std::optional<QVector3D> toTarget,
                            bool needsControls) {
    const QVector3D fromPosition = _activeCamera->position;
    const QVector3D fromTarget = getCameraTarget();
    // The start and end are captured by value because the step runs after this call returns. The
    // camera is looked up on each step instead, so a switch of camera during the move carries on
    // along the same path. The controls are tested each time too, as dispose may drop them
    // meanwhile.
    const auto step = [=, this](double p) {
        if (needsControls && !_controls) {
            return;
        }
        const float e = float(easeOutCubic(p));
        render::Camera& camera = *_activeCamera;
        if (toTarget && _controls) {
            _controls->target = fromTarget + (*toTarget - fromTarget) * e;
        }
        if (toPosition) {
            camera.position = fromPosition + (*toPosition - fromPosition) * e;
        }
        // Done after the target and position have both moved, so the camera faces this step's
        // target and not the last one's.
        camera.lookAt(getCameraTarget());
        camera.updateWorldMatrix();
        if (_controls) {
            _controls->update();
        }
    };
    // When the view's loop is not running, startEffect calls step(1) at once and the move lands
    // within this call.
    startEffect(CAMERA_MOVE_MS, step, {}, true);
}

void ViewCamera::setPresetView(const std::string& name) {
    const std::optional<QVector3D> direction = presetViewDirection(name);
    if (!direction) {
        return;
    }
    const QVector3D target = getCameraTarget();
    // The distance to the target is the same at the end of the move: from 5 units away, "front"
    // ends at the target plus (0, 0, 5).
    const float d = (_activeCamera->position - target).length();
    _view.playSfx("hyuin");
    easeCamera(target + *direction * d, std::nullopt, false);
}

// The ease starts before the switch. With the loop running, its later steps move the orthographic
// camera, whose extents were fitted at the switch; without it, the camera has already landed and
// the switch copies the final pose.
void ViewCamera::showFace(const std::string& face) {
    if (!presetViewDirection(face)) {
        return;
    }
    setPresetView(face);
    enterOrthographic(face);
}

// Position and target move by the same shift, which keeps the viewing angle and distance. Panning
// from target (0, 0, 0) to (2, 0, 0) takes a camera at (0, 1, 5) to (2, 1, 5).
void ViewCamera::panCameraTo(const QVector3D& point) {
    if (!_controls) {
        return;
    }
    const QVector3D shift = point - _controls->target;
    if (shift.lengthSquared() < CAMERA_MOVE_EPS_SQ) {
        return;
    }
    easeCamera(_activeCamera->position + shift, point, true);
}

void ViewCamera::animateCameraDolly(const QVector3D& destination) {
    easeCamera(destination, std::nullopt, true);
}

void ViewCamera::animateOrthoZoom(double zoom) {
    const float from = _orthoCamera.zoom;
    startEffect(
        CAMERA_MOVE_MS,
        [this, from, zoom](double p) {
            if (!_controls) {
                return;
            }
            // The eased value changes zoom linearly: from 1 to 2, p = 0.5 gives 1.875. The
            // projection must be rebuilt for it to show.
            _orthoCamera.zoom = from + (float(zoom) - from) * float(easeOutCubic(p));
            _orthoCamera.updateProjectionMatrix();
            requestRender();
        },
        {}, true);
}

void ViewCamera::ensurePreviewMeshesVisible(const std::vector<render::Node*>& meshes) {
    if (!_controls || meshes.empty()) {
        return;
    }
    render::Box3 box;
    for (render::Node* mesh : meshes) {
        if (!mesh) {
            continue;
        }
        // The boxes are measured in world space, so matrices have to be current for the mesh, its
        // parents and its children first.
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
    // The three bits of i choose max or min for x, y and z: i = 5 takes max x, min y and max z.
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
    // A canvas without height is treated as one pixel high, and no canvas gives an aspect of 1.
    view.aspect = _view.canvas() && _view.canvas()->height() > 0
                      ? double(_view.canvas()->width()) / _view.canvas()->height()
                  : _view.canvas() ? double(_view.canvas()->width())
                                   : 1;
    view.left = _orthoCamera.left;
    view.right = _orthoCamera.right;
    view.top = _orthoCamera.top;
    view.bottom = _orthoCamera.bottom;
    view.zoom = _orthoCamera.zoom;
    const PreviewFitMove move = previewFitMove(view, corners);
    // A zoom takes precedence over a dolly, and with neither the camera stays where it is.
    if (move.zoomTo) {
        animateOrthoZoom(*move.zoomTo);
    } else if (move.dollyTo) {
        animateCameraDolly(*move.dollyTo);
    }
}

void ViewCamera::goHome() {
    exitOrthographic();
    if (!_controls) {
        // A new design before any view still starts from home.
        restoreCamera(CAMERA_HOME_POSITION, CAMERA_HOME_TARGET);
        return;
    }
    // Both position and target must match; a camera already home then plays no sound and starts no
    // move.
    if ((_activeCamera->position - CAMERA_HOME_POSITION).lengthSquared() < CAMERA_MOVE_EPS_SQ &&
        (_controls->target - CAMERA_HOME_TARGET).lengthSquared() < CAMERA_MOVE_EPS_SQ) {
        return;
    }
    _view.playSfx("hyuin");
    easeCamera(CAMERA_HOME_POSITION, CAMERA_HOME_TARGET, true);
}

bool ViewCamera::tryTrackpadPanOrRotate(const WheelGesture& wheel) {
    if (!_controls || !_view.canvas() || wheel.ctrl) {
        return false;
    }
    // Any sideways delta qualifies, even from a notched wheel. A vertical one must be in pixels
    // and small: 12 pixels qualifies, a notch of 120 does not.
    const bool gesture =
        wheel.deltaX != 0 || (wheel.inPixels && std::abs(wheel.deltaY) < TRACKPAD_MAX_PIXEL_DELTA);
    if (!gesture) {
        return false;
    }
    const bool mouseStyle = _stores.settings && _stores.settings->state().viewNavStyle.value_or(
                                                    ViewNavStyle::Trackpad) == ViewNavStyle::Mouse;
    const QSizeF view(_view.canvas()->width(), std::max(1, _view.canvas()->height()));
    // Undoes the sign change made in wheelGestureOf, so the deltas again have Qt's direction, as
    // pointer drags do.
    const QPointF delta(-wheel.deltaX, -wheel.deltaY);
    if (mouseStyle && !wheel.shift) {
        // In mouse style a mainly vertical scroll, or an even split, is left to the caller; only a
        // mainly sideways one pans.
        if (std::abs(wheel.deltaX) <= std::abs(wheel.deltaY)) {
            return false;
        }
        _controls->panByPixels(delta, view);
    } else if (wheel.shift && !mouseStyle) {
        _controls->rotateByPixels(delta, view);
    } else {
        _controls->panByPixels(delta, view);
    }
    _view.canvas()->frames().wake();
    return true;
}

void ViewCamera::updateCameraKeyState(const std::string& key, bool held) {
    bool* slot = key == "space" ? &_camKeys.space
                 : key == "z"   ? &_camKeys.z
                 : key == "x"   ? &_camKeys.x
                                : nullptr;
    // Repeated presses of a held key change nothing and stop here, as do keys that are not camera
    // keys.
    if (!slot || *slot == held) {
        return;
    }
    *slot = held;
    applyCameraKeyMode();
}

// A mode needs exactly one camera key held and no manipulator drag. Adding z to a held space
// restores the normal buttons, and releasing space then starts the z mode. Nothing here watches
// the manipulator, so a key held through its drag takes effect only at the next call.
void ViewCamera::applyCameraKeyMode() {
    if (!_controls) {
        return;
    }
    using A = OrbitControls::Action;
    const int held = int(_camKeys.space) + int(_camKeys.z) + int(_camKeys.x);
    const manipulators::Manipulator* manipulator = _view.manipulator();
    const bool dragging = manipulator && manipulator->isDragging();
    if (held != 1 || dragging) {
        if (_camKeyModeActive && _camKeyOriginalButtons) {
            _controls->setButtons(*_camKeyOriginalButtons);
        }
        _camKeyOriginalButtons.reset();
        _camKeyModeActive = false;
        return;
    }
    // Saved only on entry: going from one mode straight to another would otherwise store the first
    // mode's buttons as the ones to restore.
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

// With no key held, applyCameraKeyMode puts the saved buttons back.
void ViewCamera::resetCameraKeyState() {
    _camKeys = {};
    applyCameraKeyMode();
}

// Without controls this is the origin; documentView reads _initialTarget itself in that case.
QVector3D ViewCamera::target() const {
    return _controls ? _controls->target : QVector3D(0, 0, 0);
}

void ViewCamera::restoreCamera(const Vec3& position, const Vec3& target) {
    restoreCamera(toQt(position), toQt(target));
    // Set after the other overload, which clears it. These are the unrounded numbers that
    // documentView can give back.
    _restoredView = DocumentView{position, target, std::nullopt};
}

// Places the perspective camera whichever one is active, so goHome and restoreDocumentView leave
// orthographic first.
void ViewCamera::restoreCamera(const QVector3D& position, const QVector3D& target) {
    requestRender();
    _restoredView.reset();
    _camera.position = position;
    _initialTarget = target;
    if (_controls) {
        _controls->target = target;
        _camera.lookAt(target);
        _controls->update();
    } else {
        _camera.lookAt(target);
    }
    _camera.updateWorldMatrix();
}

DocumentView ViewCamera::documentView() const {
    const QVector3D position = _activeCamera->position;
    // Before any view the restored target waits for the controls; a save then keeps it.
    const QVector3D target = _controls ? _controls->target : _initialTarget;
    // The camera works in float: a view still as it was restored gives back
    // the restored numbers.
    const auto near = [](const QVector3D& now, const Vec3& restored) {
        const QVector3D r = toQt(restored);
        // The tolerance grows with the distance from the origin: a point 9 units out may differ by
        // 1e-5 * 10 = 1e-4 and still count as unmoved.
        return (now - r).length() <= 1e-5f * (1 + r.length());
    };
    DocumentView view{toVec3(position), toVec3(target), std::nullopt};
    if (_restoredView && near(position, _restoredView->position) &&
        near(target, _restoredView->target)) {
        view.position = _restoredView->position;
        view.target = _restoredView->target;
    }
    if (_activeCamera == &_orthoCamera) {
        DocumentOrthoView ortho{_orthoLockedFace,   _orthoCamera.zoom, _orthoCamera.left,
                                _orthoCamera.right, _orthoCamera.top,  _orthoCamera.bottom};
        const auto same = [](double now, double restored) {
            return std::abs(now - restored) <= 1e-5 * (1 + std::abs(restored));
        };
        // All or nothing: one changed value, such as a width altered by resize, or another locked
        // face saves the current numbers instead.
        if (const auto& r = _restoredOrtho;
            r && r->face == ortho.face && same(ortho.zoom, r->zoom) && same(ortho.left, r->left) &&
            same(ortho.right, r->right) && same(ortho.top, r->top) &&
            same(ortho.bottom, r->bottom)) {
            ortho = *r;
        }
        view.ortho = ortho;
    }
    return view;
}

// The order matters. Leaving orthographic and placing the perspective camera come first, since
// enterOrthographic derives its pose and fitted extents from that camera; the saved zoom and
// extents then replace the fitted ones.
void ViewCamera::restoreDocumentView(const DocumentView& view) {
    exitOrthographic();
    restoreCamera(view.position, view.target);
    _restoredOrtho.reset();
    if (!view.ortho) {
        return;
    }
    const DocumentOrthoView& o = *view.ortho;
    enterOrthographic(o.face);
    // A zoom that cannot be used goes with the fitted extents.
    _orthoCamera.zoom = std::isfinite(o.zoom) && o.zoom > 0 ? float(o.zoom) : 1;
    // Infinite, NaN, reversed or zero-size extents are refused as a set, which leaves the fitted
    // ones in place.
    const bool usable = std::isfinite(o.left) && std::isfinite(o.right) && std::isfinite(o.top) &&
                        std::isfinite(o.bottom) && o.right > o.left && o.top > o.bottom;
    if (usable) {
        _orthoCamera.left = float(o.left);
        _orthoCamera.right = float(o.right);
        _orthoCamera.top = float(o.top);
        _orthoCamera.bottom = float(o.bottom);
    }
    _orthoCamera.updateProjectionMatrix();
    requestRender();
    // Remembered only if both zoom and extents were used as saved; otherwise the next save writes
    // what the camera really holds.
    if (usable && std::isfinite(o.zoom) && o.zoom > 0) {
        _restoredOrtho = o;
    }
}

// An orthographic view already on keeps its extents, because setOrthographic reads the field of
// view only as it switches.
void ViewCamera::setFov(double degrees) {
    if (std::abs(_camera.fov - float(degrees)) < 1e-6f) {
        return;
    }
    _camera.fov = float(degrees);
    _camera.updateProjectionMatrix();
    requestRender();
}

}  // namespace tevro::scene
