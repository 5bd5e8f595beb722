// The 3D view's cameras and how they move: the perspective and orthographic
// cameras with the face lock, the orbit controls and their drags, the preset
// views and the short eased moves, trackpad gestures and the camera keys, the
// effects on the frame clock (drops and shakes), walking through the design
// and the navigation cube. The orbit controls and the cube come with the
// view's first mount; before it the cameras already hold the saved view.
#pragma once

#include <QPointF>
#include <QVector2D>
#include <QVector3D>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/render/Camera.h"
#include "app/scene/EffectRunner.h"
#include "app/scene/OrbitControls.h"
#include "app/scene/SceneStores.h"
#include "app/scene/WalkGroundCandidates.h"
#include "app/scene/WalkthroughSaved.h"
#include "app/scene/cameraShake.h"
#include "app/scene/sceneDefaults.h"
#include "app/scene/viewInput.h"
#include "core/model/SceneSink.h"

class QMouseEvent;

namespace tevro::render {
class Node;
}

namespace tevro::manipulators {
class SpaceNavigation;
}

namespace tevro::scene {

class SceneController;

class ViewCamera {
  public:
    explicit ViewCamera(SceneController& view);
    ~ViewCamera();
    ViewCamera(const ViewCamera&) = delete;
    ViewCamera& operator=(const ViewCamera&) = delete;

    render::Camera& active() { return *_activeCamera; }
    const render::Camera& active() const { return *_activeCamera; }
    bool isOrthographicActive() const { return _activeCamera == &_orthoCamera; }
    render::PerspectiveCamera& perspective() { return _camera; }
    render::OrthographicCamera& ortho() { return _orthoCamera; }
    OrbitControls* controls() const { return _controls.get(); }
    manipulators::SpaceNavigation* spaceNavigation() const { return _spaceNavigation.get(); }
    // The first mount's controls (looking at the saved target) and cube, for a view's size.
    void createControls(int width, int height);
    // Each camera takes the view's aspect; the orthographic one keeps its height.
    void resize(int width, int height);
    // Drops the controls and the cube (the view is disposed).
    void dispose();

    QVector3D target() const;
    void restoreCamera(const Vec3& position, const Vec3& target);
    void restoreCamera(const QVector3D& position, const QVector3D& target);
    void goHome();
    DocumentView documentView() const;
    void restoreDocumentView(const DocumentView& view);
    void setFov(double degrees);

    void setOrthographic(bool on);
    void enterOrthographic(const std::optional<std::string>& face);
    void exitOrthographic();
    bool isOrthoLocked() const { return _spaceNavigationOrthoLocked; }
    const std::optional<std::string>& orthoLockedFace() const { return _orthoLockedFace; }
    void setPresetView(const std::string& name);
    void showFace(const std::string& face);
    void panCameraTo(const QVector3D& point);
    void ensurePreviewMeshesVisible(const std::vector<render::Node*>& meshes);
    void animateCameraDolly(const QVector3D& destination);
    void animateOrthoZoom(double zoom);
    bool tryTrackpadPanOrRotate(const WheelGesture& wheel);

    // The orbit drag of a pressed button: begun by a press of a button the
    // controls map, moved by the pointer, ended by the release of the last.
    bool isOrbitButton(Qt::MouseButton button) const;
    void beginOrbitDrag(const QMouseEvent& event);
    bool isOrbitDragging() const { return _dragAction != 0; }
    // True when an orbit drag took the move.
    bool orbitDragTo(QPointF position);
    void endOrbitDrag() { _dragAction = 0; }

    void updateCameraKeyState(const std::string& key, bool held);
    void applyCameraKeyMode();
    void resetCameraKeyState();
    bool isCameraKeyModeActive() const { return _camKeyModeActive; }

    struct WalkKeys {
        bool forward = false, back = false, left = false, right = false;
    };
    bool isWalkthroughActive() const { return _walkthroughActive; }
    void exitWalkthroughForSlidePlayback();
    void syncWalkthroughToStore();
    void enterWalkthrough();
    void exitWalkthrough(bool forced = false);
    void applyWalkthroughLook();
    void updateWalkthrough(double timeMs);
    double detectWalkthroughGroundHeight(double x, double z);
    double walkthroughYaw() const { return _walkthroughYaw; }
    double walkthroughPitch() const { return _walkthroughPitch; }
    WalkKeys& walkthroughKeys() { return _walkthroughKeys; }
    void setWalkthroughDrag(std::optional<QPointF> origin, QPointF current);
    // The pointer while the walker drags to look.
    void moveWalkthroughDrag(QPointF current) { _walkthroughDragCurrent = current; }

    void renderSpaceNavigation();
    bool isPointInSpaceNavigation(double x, double y) const;
    std::optional<QVector2D> toSpaceNavigationLocal(double x, double y) const;
    bool handleSpaceNavigationClick(double x, double y);
    bool updateSpaceNavigationHover(double x, double y);

    int runAnimation(double durationMs, std::function<void(double progress)> step,
                     std::function<void()> done = {});
    void animate(int durationMs, Easing easing, std::function<void(double)> onFrame,
                 std::function<void()> onDone);
    void after(int delayMs, std::function<void()> fn);
    void playCameraShake(std::function<void()> done = {});
    bool isCameraShaking() const { return _shakesRunning > 0; }
    void playDropEffectForMesh(const std::shared_ptr<render::Node>& mesh, double distance,
                               const std::vector<std::shared_ptr<render::Node>>& extras,
                               std::function<void()> done);
    void playMeshDropEffect(const std::string& id, double distance, std::function<void()> done);
    void advanceEffects();
    bool hasRunningEffects() const { return !_effects.empty(); }
    // Lands every running effect at once (unmounting).
    void finishEffects() { _effects.finishAll(); }

  private:
    // Falls by `distance` through `fall` (given the distance fallen so far), then lands.
    void playFall(std::function<void(double)> fall, double distance, std::function<void()> done);
    // An effect on the frame clock, or at once when no frame will come.
    int startEffect(double durationMs, std::function<void(double)> step, std::function<void()> done,
                    bool stepNow);
    // Eases the camera in use (and the target) from where they are now.
    void easeCamera(std::optional<QVector3D> toPosition, std::optional<QVector3D> toTarget,
                    bool needsControls);
    QVector3D getCameraTarget() const { return target(); }
    void requestRender();

    SceneController& _view;
    const SceneStores& _stores;  // the view's, read in place
    render::PerspectiveCamera _camera{20, 1, 0.01f, 100};
    render::OrthographicCamera _orthoCamera{-5, 5, 5, -5, 0.01f, 100};
    render::Camera* _activeCamera = &_camera;
    // Where the controls will look when they are made (a project opened before any view).
    QVector3D _initialTarget = CAMERA_HOME_TARGET;
    std::optional<DocumentView> _restoredView;
    std::optional<DocumentOrthoView> _restoredOrtho;
    // Made by the first mount.
    std::unique_ptr<OrbitControls> _controls;
    std::unique_ptr<manipulators::SpaceNavigation> _spaceNavigation;

    // The orbit drag in progress.
    int _dragAction = 0;  // OrbitControls::Action as int
    QPointF _dragLast;

    // Camera modes and effects.
    EffectRunner _effects;
    bool _spaceNavigationOrthoLocked = false;
    std::optional<std::string> _orthoLockedFace;
    struct CamKeys {
        bool space = false, z = false, x = false;
    } _camKeys;
    bool _camKeyModeActive = false;
    std::optional<OrbitControls::ButtonMap> _camKeyOriginalButtons;
    int _shakesRunning = 0;
    ShakeStart _shakeBase;

    // Walking.
    bool _walkthroughActive = false;
    double _walkthroughYaw = 0;    // 0 looks toward -z, positive toward +x
    double _walkthroughPitch = 0;  // positive looks up
    WalkKeys _walkthroughKeys;
    bool _walkthroughDragging = false;
    QPointF _walkthroughDragOrigin, _walkthroughDragCurrent;
    double _walkthroughLastTime = 0;
    double _walkthroughGroundY = 0, _walkthroughTargetGroundY = 0;
    std::optional<WalkthroughSaved> _walkthroughSaved;
    WalkGroundCandidates _walkGround;
};

}  // namespace tevro::scene
