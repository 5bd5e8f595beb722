// SceneController's frame loop: the animation frames, rendering a frame (the
// scene, the outline, the labels), resizing, the pixel ratio and the frame rate.
#include "app/scene/SceneController.h"
#include "app/scene/MovableGroupView.h"
#include "app/scene/ViewPainter.h"

#include <QOpenGLContext>
#include <QWidget>

#include <exception>
#include <utility>

#include "app/panels/notify.h"
#include "app/manipulators/Manipulator.h"
#include "app/manipulators/PreviewSpace.h"
#include "app/manipulators/ValueBalloon.h"
#include "app/render/GlView.h"
#include "app/render/OutlineRenderer.h"
#include "app/render/Renderer.h"
#include "app/scene/LabelOverlay.h"
#include "app/scene/OrbitControls.h"
#include "app/scene/renderStatsText.h"
#include "core/base/consoleLog.h"
#include "core/base/i18n/I18n.h"

namespace tevro::scene {

// In milliseconds: measureFps takes a difference of 1000 as one second. The frame loop's timings
// go through here and not through the time that the frame callback receives.
double SceneController::now() const {
    return _clock();
}

void SceneController::startAnimationLoop() {
    if (!_canvas) {
        return;
    }
    // Each frame asks for the next one, so a second start without this cancel would leave two
    // chains of frames running side by side.
    if (_animationId) {
        _canvas->frames().cancelFrame(_animationId);
        _animationId = 0;
    }
    _animationId = _canvas->frames().waitForFrame([this](double t) { frame(t); });
    requestRender();
}

// The flag is cleared by the next frame, while the counter only grows, so that frame() can note
// which requests a drawn picture covers. Before the loop has started there is nothing to wake, but
// the flag stays set and the first frame sees it.
void SceneController::requestRender() {
    _renderWanted = true;
    ++_renderRequests;
    if (_canvas) {
        // Whatever was reported may cast a shadow.
        _canvas->renderer().invalidateShadowMap();
    }
    if (_canvas && _animationId) {
        _canvas->frames().wake();
    }
}

// The last test matters when there is no context at all: currentContext() and context() would both
// be null and compare equal.
bool SceneController::canRender() const {
    return _canvas && _canvas->renderer().isInitialized() &&
           QOpenGLContext::currentContext() == _canvas->context() && _canvas->context();
}

// Compares and stores in one go, so it can be asked only once per frame: a second call would find
// the matrices just stored and report no movement. The camera pointer is compared too, so a switch
// between cameras counts as movement even if their matrices agree.
bool SceneController::cameraMovedSinceLastFrame() {
    _activeCamera->updateWorldMatrix();
    const bool moved = _drawnCamera != _activeCamera ||
                       _drawnView != _activeCamera->viewMatrix() ||
                       _drawnProjection != _activeCamera->projectionMatrix();
    _drawnCamera = _activeCamera;
    _drawnView = _activeCamera->viewMatrix();
    _drawnProjection = _activeCamera->projectionMatrix();
    return moved;
}

void SceneController::frame(double) {
    // Wait for the next frame first, so that a failure below does not stop the loop.
    render::FrameDriver& frames = _canvas->frames();
    _animationId = frames.waitForFrame([this](double t) { frame(t); });
    try {
        // The exchange stands first so that the flag is cleared on each pass; behind the || it
        // would be skipped whenever the frame driver had requests, and would cause one more
        // drawing later.
        const bool reported =
            std::exchange(_renderWanted, false) || frames.requestedRunThisFrame() > 0;
        advanceEffects();
        // A shaking camera is the shake's; the controls would pull it back.
        bool orbiting = false;
        if (_walkthroughActive) {
            updateWalkthrough(now());
            orbiting = true;  // the walker keeps the frames coming
        } else if (_controls && !isCameraShaking()) {
            orbiting = _controls->update();
        }
        manipulators::PreviewSpace& preview = manipulators::PreviewSpace::getInstance();
        // Updated before its visibility and mode are read below, so `spinning` goes by this
        // frame's state.
        preview.update(getCameraTarget());
        const bool spinning = _importPreviewMesh != nullptr ||
                              (preview.visible() && preview.mode() == manipulators::PreviewMode::Add);
        spinImportPreview();
        if (_manipulator) {
            // The controls or the walkthrough may have just moved the camera, and the handles are
            // scaled from its current world matrix.
            _activeCamera->updateWorldMatrix();
            _manipulator->updateScale(*_activeCamera);
            if (const manipulators::ValueBalloon* b = balloon(); b && b->isShown()) {
                refreshBalloonScreenPos();
            }
        }
        followCamera();
        _movable->frame(*_activeCamera, _canvas->height());
        // Read before the sync and stored only once the frame is drawn. A request that arrives in
        // between leaves _renderRequests ahead of _renderRequestsAtSync, which shows that the
        // picture may not include it.
        const std::uint64_t requestsAtSync = _renderRequests;
        // syncAll() comes first because it has to run in each frame; after `reported ||` it would
        // be skipped just when something had changed.
        const bool sceneChanged = _meshes.syncAll() || reported || spinning;
        if (sceneChanged) {
            // The casters may have changed; a camera that only turned keeps the shadows.
            _canvas->renderer().invalidateShadowMap();
        }
        // The camera test stands on the left for the same reason: it also stores the matrices that
        // the next frame compares with.
        const bool changed = cameraMovedSinceLastFrame() || sceneChanged;
        const bool moving =
            orbiting || spinning || hasRunningEffects() || _movable->player().isAnimating();
        if (moving) {
            // Damping and the preview's spin go on by themselves.
            frames.wake();
        }
        // A view that came to rest after frames below the full ratio draws once at it.
        const bool settling = !moving && drawnBelowRestRatio();
        // Nothing to draw, so the frame ends without touching the canvas. Clearing _wasMoving
        // makes measureQuality start a new window when movement begins again.
        if (!(changed || moving || settling)) {
            _wasMoving = false;
            return;
        }
        // cameraMovedSinceLastFrame() has already stored the new view, so the next frame would see
        // no change. Setting the flag again keeps the drawing owed until the context is ready.
        if (!canRender()) {
            _renderWanted = true;
            return;
        }
        applyFrameRatio(moving);
        _canvas->renderer().beginFrame();
        renderMainPasses(true);
        _renderRequestsAtSync = requestsAtSync;
        measureQuality(moving);
    } catch (const std::exception& e) {
        consoleError(std::string("[SceneController] frame failed: ") + e.what());
    }
}

// Only the time between two moving frames in a row is measured. If movement starts at 1000 ms and
// goes on at 1016 and 1032, the first frame restarts the window and the next two count 16 ms each.
// The frame that comes to rest is not counted.
void SceneController::measureQuality(bool moving) {
    if (!_autoQuality) {
        return;
    }
    const double time = now();
    // Rest does not count as a slow frame rate: a view set moving measures afresh.
    if (!_wasMoving) {
        _autoQuality->restartWindow(time);
    } else if (moving) {
        _autoQuality->measureMovingFrame(time - _lastFrameMs);
    }
    _lastFrameMs = time;
    _wasMoving = moving;
    render::Renderer& renderer = _canvas->renderer();
    _autoQuality->update([&renderer](double r) { renderer.setPixelRatio(float(r)); }, time);
}

// Without _autoQuality the ratio was set by hand in the settings and stays as it is.
void SceneController::applyFrameRatio(bool moving) {
    if (_autoQuality) {
        _canvas->renderer().setPixelRatio(float(_autoQuality->frameRatio(moving)));
    }
}

bool SceneController::drawnBelowRestRatio() const {
    // Cast to float just as applyFrameRatio does when it sets the ratio. A double such as 0.8
    // differs from its own float value, so without the cast a view at rest could look unsettled in
    // each frame and be drawn over and over.
    return _autoQuality &&
           _canvas->renderer().pixelRatio() != float(_autoQuality->frameRatio(false));
}

// Draws back to front by pass: the scene, the outline, the preview, then the navigation cube. A
// capture passes false, which leaves out the cube and the labels and keeps the picture out of the
// frame counts.
void SceneController::renderMainPasses(bool loopFrame) {
    render::Renderer& renderer = _canvas->renderer();
    _activeCamera->updateWorldMatrix();
    renderer.shadowsEnabled = _shadowEnabled;
    renderer.render(_scene, *_activeCamera);
    if (loopFrame) {
        ++_framesRendered;
        measureFps();
    }
    if (_outlineRenderer && _outlineRenderer->isEnabled()) {
        _outlineRenderer->syncTransforms(_meshes.roots());
        // The outline is drawn over the finished scene, so the renderer must not clear in between.
        // The flag is set back on a throw as well, since frame() catches the exception and goes on
        // drawing with the same renderer.
        renderer.autoClear = false;
        try {
            _outlineRenderer->renderOutline(*_activeCamera);
        } catch (...) {
            renderer.autoClear = true;
            throw;
        }
        renderer.autoClear = true;
    }
    // The preview stands in front of the parts; the cube in front of everything.
    manipulators::PreviewSpace::getInstance().drawOver(renderer, *_activeCamera, _scene);
    if (loopFrame) {
        renderSpaceNavigation();
        updateLabels();
    }
}

// What follows the camera: the lights, the floor's lift, the grid and the
// annotations that face or scale with the view.
void SceneController::followCamera() {
    updateFollowLights();
    updateFloorLift();
    updateGrid();
    applyAnnotationPass();
}

void SceneController::renderOnce() {
    if (!_canvas) {
        return;
    }
    // This can be called outside the frame loop, when another context may be current, and
    // canRender() accepts only the canvas's own.
    _canvas->makeCurrent();
    if (!canRender()) {
        return;
    }
    // Lit and annotated for the camera it is taken from; the shadow map stays
    // unless a caster changed (what was reported through requestRender dropped it already).
    followCamera();
    if (_meshes.syncAll()) {
        _canvas->renderer().invalidateShadowMap();
    }
    // A capture is a picture at rest, whatever the view was doing.
    applyFrameRatio(false);
    renderMainPasses(false);
}

QImage SceneController::captureFrame() {
    if (!_canvas) {
        return {};
    }
    renderOnce();
    // renderOnce() returns nothing, so the same test is made again: where it could not draw, the
    // result is an empty image and not old pixels.
    if (!canRender()) {
        return {};
    }
    return _canvas->renderer().readPixels();
}

void SceneController::updateLabels() {
    if (!_labelOverlay || !_container) {
        return;
    }
    const float w = float(_labelOverlay->width());
    const float h = float(_labelOverlay->height());
    std::vector<ScreenLabel> labels;
    for (const auto& [id, label] : _partsLabelManager.labels()) {
        if (!label.shown) {
            continue;
        }
        const render::Node* root = _meshes.lastRenderNode(id);
        if (!root) {
            continue;
        }
        const render::Node& node = *root;
        if (!node.isVisibleInWorld()) {
            continue;
        }
        const QVector3D ndc = _activeCamera->project(node.worldPosition());
        // Drops points nearer than the near plane or beyond the far one. Points off to the side
        // pass, and get a position outside the overlay.
        if (ndc.z() < -1 || ndc.z() > 1) {
            continue;
        }
        // Maps -1..1 to overlay pixels, with y turned over because it grows downwards on the
        // widget. On an 800 by 600 overlay, (0.5, 0.5) lands at x 600, y 150.
        labels.push_back({QPointF((ndc.x() + 1) / 2 * w, (1 - ndc.y()) / 2 * h),
                          QString::fromStdString(label.text), ndc.z()});
    }
    _labelOverlay->setLabels(std::move(labels), _partsLabelManager.fontPx(),
                             _partsLabelManager.haloPx());
    _labelOverlay->setBoxLabels(placementLabels(w, h));
    _labelOverlay->setStatsText(renderStatsRequested()
                                    ? renderStatsText(_canvas->renderer().frameCounters())
                                    : QString());
    updateScrewQuickButtons(w, h);
}

void SceneController::handleResize(QWidget* container) {
    if (!_canvas || !container) {
        return;
    }
    const int w = container->width();
    const int h = container->height();
    // A layout can report an empty size for a while; going on would divide by a zero height below.
    if (w <= 0 || h <= 0) {
        return;
    }
    // The canvas fills its container: a view moved into another layout keeps
    // no size of the one it left.
    if (_canvas->parentWidget() == container && _canvas->geometry() != container->rect()) {
        _canvas->setGeometry(container->rect());
    }
    _camera.aspect = float(w) / float(h);
    _camera.updateProjectionMatrix();
    // The orthographic view keeps its height and fits its width to the new shape. With top 5,
    // bottom -5 and a container of 1600 by 800, the half width is 10, so it spans -10 to 10.
    const float halfWidth = (_orthoCamera.top - _orthoCamera.bottom) / 2 * float(w) / float(h);
    _orthoCamera.left = -halfWidth;
    _orthoCamera.right = halfWidth;
    _orthoCamera.updateProjectionMatrix();
    _canvas->renderer().setSize(QSize(w, h));
    requestRender();
    _painter->endPaintStroke();
    // An area being dragged for painting is dropped along with its box and preview; with the paint
    // panel closed the selection goes on.
    if (_areaSelect.selecting && _painter->isPaintPanelOpen()) {
        _areaSelect.selecting = false;
        _areaSelect.armed = false;
        removeSelectionBox();
        _painter->clearAreaPaintPreview();
    }
    if (_labelOverlay) {
        _labelOverlay->resize(w, h);
    }
}

void SceneController::applyPixelRatioFromSettings() {
    if (!_canvas) {
        return;
    }
    const double device = _canvas->devicePixelRatioF();
    render::Renderer& renderer = _canvas->renderer();
    requestRender();
    if (_stores.settings && _stores.settings->state().graphicsQuality == GraphicsQuality::Manual) {
        // With _autoQuality gone, measureQuality and applyFrameRatio do nothing, so the chosen
        // ratio holds in motion and at rest alike.
        _autoQuality.reset();
        const int step = _stores.settings->state().manualPixelRatioStep;
        renderer.setPixelRatio(float(pixelRatioOfStep(step, device)));
        return;
    }
    // An existing controller is kept with the step it has reached; only a missing one starts from
    // the device's default step. Having no settings store also leads here.
    if (!_autoQuality) {
        makeAutoQuality(defaultPixelRatioStep(device));
    }
    renderer.setPixelRatio(float(PIXEL_RATIO_STEPS[std::size_t(_autoQuality->step())]));
}

void SceneController::makeAutoQuality(int step) {
    _autoQuality = std::make_unique<AdaptivePixelRatio>(step, now());
    _autoQuality->setMovingScaling(_softwarePathActive);
    _autoQuality->setOnStepChanged([](double) {
        NotifyOptions options;
        options.severity = ToastSeverity::Info;
        notify(t("notify.graphicsQualityDown"), options);
    });
}

void SceneController::measureFps() {
    const double time = now();
    ++_fpsFrameCount;
    // Zero stands for "not started". The first frame only opens the window and is not counted:
    // with a start at 5000 ms, the frames after it are counted up to the first one at 6000 or
    // later, which sets the rate and opens the next window.
    if (_fpsLastTime == 0) {
        _fpsLastTime = time;
        _fpsFrameCount = 0;
        return;
    }
    if (time - _fpsLastTime >= 1000) {
        _lastMeasuredFps = _fpsFrameCount;
        _fpsLastTime = time;
        _fpsFrameCount = 0;
    }
}

std::optional<float> SceneController::getCurrentPixelRatio() const {
    if (!_canvas) {
        return std::nullopt;
    }
    return _canvas->renderer().pixelRatio();
}

void SceneController::renderOutlineForOffscreen(render::Renderer& target, render::Camera& camera,
                                                int targetHeightPx) {
    if (!_outlineRenderer || !_outlineRenderer->isEnabled()) {
        return;
    }
    // Line width is in pixels, so it grows with the target to look the same as on screen: a 600
    // pixel view drawn 1200 high doubles it. Without a known height the width stays as it is.
    const int canvasHeight =
        _container ? _container->height() : (_canvas ? _canvas->renderer().size().height() : 0);
    const float scale = canvasHeight > 0 ? float(targetHeightPx) / float(canvasHeight) : 1;
    const auto restoreWidth =
        _outlineRenderer->overrideLinewidth(_outlineRenderer->getLinewidth() * scale);
    // The target belongs to the caller, so its own setting is saved and put back instead of
    // assuming true. Both it and the line width are restored on a throw too, or the view's next
    // outline would keep the offscreen width.
    const bool autoClear = target.autoClear;
    target.autoClear = false;
    try {
        _outlineRenderer->syncTransforms(_meshes.roots());
        _outlineRenderer->renderOutline(camera, &target);
    } catch (...) {
        target.autoClear = autoClear;
        restoreWidth();
        throw;
    }
    target.autoClear = autoClear;
    restoreWidth();
}

}  // namespace tevro::scene
