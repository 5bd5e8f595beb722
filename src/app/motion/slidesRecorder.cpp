/*
 * Records the slides as a video by setting the camera and the motion for each frame and having the
 * session make it. `recordSlidesVideo` saves the current view, plans all frame counts, opens the
 * session with the total and runs the loop, which has to make exactly that many frames.
 * `SlideFrameLoop` alternates stays and flights, moving the scene itself as it goes. The
 * destructor of `SlideRecordRestore` then puts the view back, on a normal return as well as when
 * an exception passes through.
 */
#include "app/motion/slidesRecorder.h"

#include <QQuaternion>
#include <QVector3D>

#include <optional>
#include <string>

#include "app/motion/SceneSlideView.h"
#include "app/motion/VideoRecordSession.h"
#include "app/motion/slidePlayback.h"
#include "app/motion/slideVideoFrames.h"
#include "app/motion/videoRecordErrors.h"
#include "app/render/Camera.h"
#include "app/scene/MovableGroupView.h"
#include "app/scene/MovablePlayer.h"
#include "app/scene/OrbitControls.h"
#include "app/scene/SceneController.h"
#include "core/model/EditorStore.h"
#include "core/model/LayerStore.h"
#include "core/motion/slideCamera.h"

namespace tevro {

namespace {

// The view as it was before the recording, put back whatever ends it.
class SlideRecordRestore {
  public:
    // The perspective pose is saved even in orthographic view, since the recording moves that
    // camera too. The orthographic values are saved only when the editor's flag and the active
    // camera agree.
    SlideRecordRestore(scene::SceneController& scene, SlideRecordStores stores)
        : _scene(scene), _stores(stores), _motion(scene.movable().player()) {
        const render::PerspectiveCamera& p = scene.camera();
        _perspective = {p.position, p.quaternion};
        _fov = p.fov;
        _target = scene.controls() ? scene.controls()->target : QVector3D();
        _wasOrtho = stores.editor.state().isOrthographic &&
                    &scene.getActiveCamera() == &scene.orthoCamera();
        if (_wasOrtho) {
            const render::OrthographicCamera& o = scene.orthoCamera();
            _ortho = {o.position, o.quaternion};
            _zoom = o.zoom;
            _frustum = {o.left, o.right, o.top, o.bottom};
            _locked = scene.isOrthoLocked();
            _face = scene.orthoLockedFace();
        }
        _visibleFolders = stores.layers.getVisibleLayerIds();
        _holds = _motion.getMovablePlayHoldSnapshot();
    }
    ~SlideRecordRestore() {
        // Still recording here means that an exception cut a stay short. Ending comes before the
        // holds are restored, because it leaves the reached poses standing and the saved holds
        // must have the last word.
        if (_motion.isRecording()) _motion.endMovablePlayForRecording();
        _motion.restoreMovablePlayHoldSnapshot(_holds);
        _motion.restoreActivePlaybackSlideToOpenPage();
        _stores.layers.applyVisibleLayerIds(_visibleFolders);
        // Goes to perspective first whatever the recording left active, so the orthographic view
        // is entered afresh below. The saved orthographic pose, zoom and extents are written after
        // that entry and so replace whatever it set.
        switchProjection(_stores.editor, _scene, false);
        render::PerspectiveCamera& p = _scene.camera();
        put(p, _perspective);
        p.fov = _fov;
        p.updateProjectionMatrix();
        if (_wasOrtho) {
            if (_locked) {
                _scene.enterOrthographicWithFace(_face);
            } else {
                switchProjection(_stores.editor, _scene, true);
            }
            render::OrthographicCamera& o = _scene.orthoCamera();
            put(o, _ortho);
            o.zoom = _zoom;
            o.left = _frustum.left;
            o.right = _frustum.right;
            o.top = _frustum.top;
            o.bottom = _frustum.bottom;
            o.updateProjectionMatrix();
        }
        if (scene::OrbitControls* controls = _scene.controls()) controls->target = _target;
        _scene.requestRender();
        _scene.renderOnce();
    }
    SlideRecordRestore(const SlideRecordRestore&) = delete;
    SlideRecordRestore& operator=(const SlideRecordRestore&) = delete;

    // The plain switch with the editor's flag, without a face lock.
    static void switchProjection(EditorStore& editor, scene::SceneController& scene, bool ortho) {
        // The toggle only flips, so it must be skipped when the flag is already right. The active
        // camera is tested separately, which also brings the two back together if they disagree.
        if (editor.state().isOrthographic != ortho) editor.toggleOrthographic();
        if ((&scene.getActiveCamera() == &scene.orthoCamera()) != ortho) scene.setOrthographic(ortho);
    }

  private:
    struct Pose {
        QVector3D position;
        QQuaternion quaternion;
    };
    struct Frustum {
        float left = -1, right = 1, top = 1, bottom = -1;
    };
    static void put(render::Camera& camera, const Pose& pose) {
        camera.position = pose.position;
        camera.quaternion = pose.quaternion;
        camera.updateWorldMatrix();
    }

    scene::SceneController& _scene;
    SlideRecordStores _stores;
    scene::MovablePlayer& _motion;
    Pose _perspective;
    float _fov = 50;
    QVector3D _target;
    bool _wasOrtho = false;
    Pose _ortho;
    float _zoom = 1;
    Frustum _frustum;
    bool _locked = false;
    std::optional<std::string> _face;
    std::vector<int> _visibleFolders;
    std::optional<scene::MovableHoldSnapshot> _holds;
};

// Steps the slides frame by frame through the same flight as live playback.
class SlideFrameLoop {
  public:
    SlideFrameLoop(scene::SceneController& scene, SlideRecordStores stores,
                   const SlidesRecordOptions& options, VideoRecordSession& session,
                   const SlideFramePlan& plan)
        : _scene(scene), _stores(stores), _options(options), _session(session), _plan(plan),
          _view(scene), _motion(scene.movable().player()) {}

    // Needs at least one slide, which `recordSlidesVideo` ensures. The first slide is placed
    // without a flight, so three slides give three stays and three flights: to the second, to the
    // third and back to the first. That matches the one transition per slide in the plan.
    void run() {
        const std::vector<SlideRecord>& slides = _options.slides;
        applyDirect(slides.front());
        stay(slides.front(), _plan.stayFrames.front());
        for (std::size_t i = 1; i < slides.size(); ++i) {
            fly(slides[i], false);
            stay(slides[i], _plan.stayFrames[i]);
        }
        fly(slides.front(), true);
    }

  private:
    SlideCamera cameraOf(const SlideRecord& slide) const {
        const SlideCameraState now = _view.cameraState();
        return sanitizedSlideCamera(slide.camera, now.position, now.target, _scene.camera().fov);
    }

    // `_index` runs on through stays and flights alike, so the session receives consecutive
    // numbers from 0.
    void frame() {
        _session.startFrame(_index);
        _session.makeFrame(_index);
        ++_index;
    }

    // A slide with a face is entered with its lock, one without a face through the plain switch.
    // If the view is already orthographic, only a different face causes a new entry. The extents
    // come last because they apply only to an active orthographic camera.
    void applyProjection(const SlideCamera& camera) {
        const auto face = faceOf(camera);
        if (camera.isOrthographic) {
            if (!_view.isOrthographicView()) {
                if (face) {
                    _view.enterOrthographicWithFace(face);
                } else {
                    SlideRecordRestore::switchProjection(_stores.editor, _scene, true);
                }
            } else if (face && face != _view.orthoLockedFace()) {
                _view.enterOrthographicWithFace(face);
            }
            applySlideOrthoFrustum(_view, camera);
        } else if (_view.isOrthographicView()) {
            SlideRecordRestore::switchProjection(_stores.editor, _scene, false);
        }
    }

    void applyDirect(const SlideRecord& slide) {
        const SlideCamera camera = cameraOf(slide);
        applyVisibleLayerIds(_stores.layers, slide.visibleLayerIds);
        applyProjection(camera);
        // Read after the projection is applied, so the zoom and extents just set are carried
        // along; a state read earlier would write the old ones back.
        SlideCameraState state = _view.cameraState();
        state.position = camera.position;
        state.target = camera.target;
        state.fov = camera.fov;
        _view.setCameraState(state);
    }

    // k frames eased into the slide; the last is exactly the slide's view.
    void fly(const SlideRecord& slide, bool closing) {
        const SlideCamera camera = cameraOf(slide);
        applyVisibleLayerIds(_stores.layers, slide.visibleLayerIds);
        // Matters above all for the closing flight: the first slide's stay left its poses
        // standing, and they are released before the camera returns there.
        _motion.clearMovablePlayHoldForSlide(slide.id);
        if (!camera.isOrthographic && _view.isOrthographicView())
            SlideRecordRestore::switchProjection(_stores.editor, _scene, false);
        const bool switchingToOrtho = !closing && camera.isOrthographic && !_view.isOrthographicView();
        SlideFlight flight = planSlideFlight(_view.cameraState(), camera, 1, switchingToOrtho,
                                             _view.canvasAspect());
        // Timed in frames: frame i shows the flight at (i + 1) / k.
        const int k = _plan.transitionFrames;
        // Replaces the planned duration so that one unit of time is one frame. With k = 4 the
        // frames show times 1 to 4 of 4; time 0 is left out, as it is the view the preceding stay
        // already showed.
        flight.durationMs = k;
        for (int i = 0; i < k; ++i) {
            _view.setCameraState(slideFlightAt(flight, i + 1));
            frame();
        }
        // The orthographic view is taken up only after the last flight frame, so the stay is the
        // first to show it. The closing flight skips this, since no stay follows and the saved
        // view is about to return.
        if (!closing) applyProjection(camera);
    }

    // Motion time restarts at 0 for every stay and is derived from the frame number, so slow
    // rendering does not change the recorded motion.
    void stay(const SlideRecord& slide, int frames) {
        _motion.beginMovablePlayForRecording(slide.id);
        for (int i = 0; i < frames; ++i) {
            _motion.setMovablePlayOverridesAtForRecording(i / _options.fps * 1000);
            frame();
        }
        _motion.endMovablePlayForRecording();  // the poses reached stay
    }

    scene::SceneController& _scene;
    SlideRecordStores _stores;
    // Options, session and plan are held by reference and must outlive the loop; in
    // `recordSlidesVideo` the loop is a temporary that ends before them.
    const SlidesRecordOptions& _options;
    VideoRecordSession& _session;
    const SlideFramePlan& _plan;
    SceneSlideView _view;
    scene::MovablePlayer& _motion;
    int _index = 0;
};

}  // namespace

VideoRecordResult recordSlidesVideo(scene::SceneController& scene, SlideRecordStores stores,
                                    const SlidesRecordOptions& options) {
    // Thrown before anything in the scene is touched, so there is nothing to put back.
    if (options.slides.empty()) throw videoRecordFailure(videoRecordMessages::noSlides);
    scene.exitWalkthroughForSlidePlayback();
    // Declared before the session and therefore destroyed after it, so the view is put back and
    // rendered once the session is gone. Walkthrough has been left by now, and the saved camera is
    // the one that remains after leaving it.
    SlideRecordRestore restore(scene, stores);
    scene::MovablePlayer& motion = scene.movable().player();
    const SlideFramePlan plan = planSlideFrames(
        options.slides, options.staySec, options.transitionSec, options.waitForMotion, options.fps,
        [&motion](int slideId) { return motion.getMovablePlayDurationForSlide(slideId); });
    VideoRecordSession session(scene, options, plan.totalFrames);
    SlideFrameLoop(scene, stores, options, session, plan).run();
    return session.finish();
}

}  // namespace tevro
