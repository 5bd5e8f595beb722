/*
 * Turns the live view into slide records and flies the camera back to them. `playSlide` ends the
 * flight under way, applies the slide's options, then starts an animation whose frame and end
 * callbacks carry the flight number they were started with. `land` runs at the end, sets the
 * orthographic state and reports the arrival. `_flight` and `_settle` tie this together: a raised
 * number makes older callbacks do nothing, and `_settle` is emptied before it is called, so each
 * one is called at most once.
 */
#include "app/motion/slidePlayback.h"

#include <algorithm>
#include <string_view>
#include <utility>

#include "core/base/prefs/prefChoice.h"
#include "core/model/layerList.h"

namespace tevro {

namespace {

const Vec3 HOME_POSITION{3, 2.5, 3};
const Vec3 HOME_TARGET{0, 0, 0};

// The result points into the caller's string and may be used only while that string lives. An
// absent text stays absent and is not turned into an empty one.
std::optional<std::string_view> textOf(const std::optional<std::string>& text) {
    return text ? std::optional<std::string_view>(*text) : std::nullopt;
}

}  // namespace

std::optional<std::string> faceOf(const SlideCamera& camera) {
    if (!camera.presetView || *camera.presetView == "perspective") {
        return std::nullopt;
    }
    return camera.presetView;
}

// Counts as orthographic only when the editor's flag and the view's active camera agree; otherwise
// the slide is saved as a perspective one, without face, zoom or extents. The walkthrough flag is
// written for perspective slides only and stays unset on orthographic ones.
SlideCamera captureSlideCamera(const SlideView& view, const EditorState& editor) {
    const SlideCameraState state = view.cameraState();
    const bool ortho = editor.isOrthographic && view.isOrthographicView();
    SlideCamera camera;
    camera.position = state.position;
    camera.target = state.target;
    camera.fov = state.fov;
    if (ortho) {
        camera.presetView = view.orthoLockedFace();
    }
    camera.isOrthographic = ortho;
    if (ortho) {
        camera.zoom = state.zoom;
        camera.orthoFrustum = state.frustum;
    }
    camera.partsLabelDisplayMode =
        std::string(choiceToText(editor.partsLabelDisplayMode, PARTS_LABEL_DISPLAY_MODE_NAMES));
    camera.showShadow = editor.showShadow;
    camera.showFloor = editor.showFloor;
    camera.drawMode = std::string(choiceToText(editor.drawMode, DRAW_MODE_NAMES));
    if (!ortho) {
        camera.isWalkthrough = view.isWalkthroughActive();
    }
    return camera;
}

// With folder 9 gone, {4, 9} shows just folder 4, while {9} alone returns early. The check on
// `ids` being empty is what lets a deliberately empty list through.
void applyVisibleLayerIds(LayerStore& layers, const std::optional<std::vector<int>>& ids) {
    if (!ids) {
        return;
    }
    std::vector<int> known;
    for (const int id : *ids) {
        if (findLayer(layers.state().layers, id)) {
            known.push_back(id);
        }
    }
    if (known.empty() && !ids->empty()) {
        return;  // the slide's folders are all gone: blanking the view helps nobody
    }
    layers.applyVisibleLayerIds(known);
}

SlideRecord addSlideFromView(SlideStore& slides, const SlideView& view, const EditorState& editor,
                             const LayerStore& layers, const std::string& name) {
    SlideRecord slide;
    slide.name = name;
    slide.camera = captureSlideCamera(view, editor);
    slide.visibleLayerIds = layers.getVisibleLayerIds();
    return slides.addSlide(std::move(slide));
}

// Starts from the view's current state and replaces only the extents and the zoom, each only if
// the slide has it, so position and target stay put. Nothing else is read from the sanitized
// camera.
void applySlideOrthoFrustum(SlideView& view, const SlideCamera& camera) {
    if (!view.isOrthographicView() || (!camera.orthoFrustum && !camera.zoom)) {
        return;
    }
    const SlideCamera safe = sanitizedSlideCamera(camera, HOME_POSITION, HOME_TARGET, 50);
    SlideCameraState state = view.cameraState();
    if (safe.orthoFrustum) {
        state.frustum = fitOrthoFrustumToCanvas(*safe.orthoFrustum, view.canvasAspect());
    }
    if (safe.zoom) {
        state.zoom = *safe.zoom;
    }
    view.setCameraState(state);
}

void reenterWalkthroughForSlide(WalkthroughStore& walkthrough, const SlideRecord* slide) {
    if (slide && slide->camera.isWalkthrough.value_or(false) && !walkthrough.state().active) {
        walkthrough.enter();
    }
}

// Compares exactly, so a field of view between the presets gives none, and `playSlide` then leaves
// the editor's strength as it was.
std::optional<PerspectiveStrength> perspectiveStrengthOfFov(double fov) {
    for (const PerspectiveStrength strength :
         {PerspectiveStrength::Weak, PerspectiveStrength::Medium, PerspectiveStrength::Strong}) {
        if (perspectiveFov(strength) == fov) {
            return strength;
        }
    }
    return std::nullopt;
}

SlideFlights::SlideFlights(SlideView& view, EditorStore& editor, LayerStore& layers)
    : _view(view), _editor(editor), _layers(layers) {}

SlideFlights::~SlideFlights() {
    ++_flight;  // frames still to come find their flight gone
}

// The number goes up before the callback runs, so the old flight's frames are already void by
// then. Taking `_settle` out first also makes `flying()` false inside the callback.
void SlideFlights::cancelRunning() {
    ++_flight;
    if (auto settle = std::exchange(_settle, nullptr)) {
        settle(false);
    }
}

// Shadow, floor and draw mode are set only when they differ from the editor's state, and then in
// both the editor and the view, which must stay in step. An absent shadow or floor option counts
// as on, while a label or draw mode that yields no choice keeps the current one.
void SlideFlights::applyViewOptions(const SlideRecord& slide) {
    const SlideCamera& camera = slide.camera;
    applyVisibleLayerIds(_layers, slide.visibleLayerIds);
    if (const auto mode = choiceFromText(textOf(camera.partsLabelDisplayMode), PARTS_LABEL_DISPLAY_MODE_NAMES)) {
        _editor.setPartsLabelDisplayMode(*mode);
    }
    const bool shadow = camera.showShadow.value_or(true);
    if (shadow != _editor.state().showShadow) {
        _editor.setShowShadowForSlide(shadow);
        _view.setShadowEnabled(shadow);
    }
    const bool floor = camera.showFloor.value_or(true);
    if (floor != _editor.state().showFloor) {
        _editor.setShowFloorForSlide(floor);
        _view.setFloorVisible(floor);
    }
    const auto drawMode = choiceFromText(textOf(camera.drawMode), DRAW_MODE_NAMES);
    if (drawMode && *drawMode != _editor.state().drawMode) {
        _editor.setDrawMode(*drawMode);
        _view.setDrawMode(*drawMode);
    }
}

void SlideFlights::playSlide(const SlideRecord& slide, std::function<void(bool)> settled,
                             double baseMs) {
    cancelRunning();
    const std::uint64_t flight = _flight;
    const SlideCamera camera = sanitizedSlideCamera(
        slide.camera, HOME_POSITION, HOME_TARGET,
        perspectiveFov(_editor.state().perspectiveStrength));
    // Read before the steps below can change the projection, since `switchingToOrtho` must
    // describe the view the flight set out from.
    const bool wasOrtho = _view.isOrthographicView();
    _view.playSfx("hyuin");
    if (_view.isWalkthroughActive()) {
        _view.exitWalkthroughForSlidePlayback();
    }
    applyViewOptions(slide);
    // Orthographic view is left before the flight but entered only in `land`, so a flight between
    // the two projections runs in perspective either way.
    if (!camera.isOrthographic && _view.isOrthographicView()) {
        _view.exitOrthographicMode();
    }
    const auto strength = perspectiveStrengthOfFov(camera.fov);
    if (strength && *strength != _editor.state().perspectiveStrength) {
        _editor.setPerspectiveStrengthForSlide(*strength);
    }
    if (flight != _flight) {
        return;  // a listener of the steps above started another flight
    }
    // A missing callback becomes one that does nothing, because `flying()` tests `_settle` and
    // would otherwise report no flight.
    _settle = settled ? std::move(settled) : [](bool) {};
    const bool switchingToOrtho = camera.isOrthographic && !wasOrtho;
    // The camera is captured by value, as the caller's slide record may be gone when the flight
    // ends.
    animateCameraToSlide(camera, baseMs, switchingToOrtho,
                         [this, flight, camera] { land(flight, camera); });
}

void SlideFlights::land(std::uint64_t flight, const SlideCamera& camera) {
    if (flight != _flight) {
        return;
    }
    if (camera.isOrthographic) {
        const auto face = faceOf(camera);
        // An orthographic view already locked to the right face is not entered again, and a slide
        // without a face accepts whichever lock is active. The extents follow afterwards because
        // `applySlideOrthoFrustum` does nothing outside orthographic view.
        if (!_view.isOrthographicView() || (face && face != _view.orthoLockedFace())) {
            _view.enterOrthographicWithFace(face);
        }
        applySlideOrthoFrustum(_view, camera);
    }
    // Checked again because entering the orthographic view can set off a new flight, whose
    // callback must not be told that it has arrived.
    if (flight == _flight) {
        if (auto settle = std::exchange(_settle, nullptr)) {
            settle(true);
        }
    }
}

void SlideFlights::animateCameraToSlide(const SlideCamera& camera, double baseMs,
                                        bool switchingToOrtho, std::function<void()> ended) {
    const SlideFlight plan = planSlideFlight(_view.cameraState(), camera, baseMs,
                                             switchingToOrtho, _view.canvasAspect());
    // A flight without duration ends within this call, so `settled(true)` can run before
    // `playSlide` returns.
    if (plan.durationMs <= 0) {
        _view.setCameraState(plan.to);
        ended();
        return;
    }
    const std::uint64_t flight = _flight;
    _view.runFrames(
        plan.durationMs,
        [this, flight, plan](double elapsedMs) {
            if (flight == _flight) {
                _view.setCameraState(slideFlightAt(plan, elapsedMs));
            }
        },
        [this, flight, plan, ended = std::move(ended)] {
            if (flight == _flight) {
                // Sets the planned end exactly, wherever the last timed frame happened to fall.
                _view.setCameraState(plan.to);
                ended();
            }
        });
}

}  // namespace tevro
