/*
 * Runs the view's frame cycle: each frame queues its successor, advances whatever moves, syncs the
 * meshes and draws only if something changed, is moving or still has to be redrawn at the resting
 * pixel ratio. Requests from outside set a flag, bump a counter and wake the driver, so many
 * requests before a frame cost one drawing. Captures go through the same main passes but skip the
 * loop's counters, labels and navigation cube. The automatic quality object exists only in the
 * non-manual setting, and the code that uses it for a frame does nothing without it.
 */
#include "app/scene/frame/FrameLoop.h"

#include <QOpenGLContext>
#include <QWidget>

#include <exception>
#include <string>
#include <utility>

#include "app/manipulators/Manipulator.h"
#include "app/manipulators/PreviewSpace.h"
#include "app/manipulators/ValueBalloon.h"
#include "app/panels/notify.h"
#include "app/render/GlView.h"
#include "app/render/OutlineRenderer.h"
#include "app/render/Renderer.h"
#include "app/scene/MovableGroupView.h"
#include "app/scene/OrbitControls.h"
#include "app/scene/SceneController.h"
#include "core/base/consoleLog.h"
#include "core/base/i18n/I18n.h"

namespace tevro::scene {

FrameLoop::FrameLoop(SceneController& view)
    : _view(view), _clock(render::FrameDriver::steadyClock()) {}

// Cancelling the waiting frame keeps a second start from running two chains of frames side by
// side, as each frame queues the next.
void FrameLoop::start() {
    render::GlView* canvas = _view.canvas();
    if (!canvas) {
        return;
    }
    if (_animationId) {
        canvas->frames().cancelFrame(_animationId);
        _animationId = 0;
    }
    _animationId = canvas->frames().waitForFrame([this](double t) { frame(t); });
    requestRender();
}

void FrameLoop::stop() {
    if (render::GlView* canvas = _view.canvas(); canvas && _animationId) {
        canvas->frames().cancelFrame(_animationId);
    }
    // A zero id is what isRunning reads, and it also keeps requestRender from waking the driver
    // after a stop.
    _animationId = 0;
}

// Works before start and without a canvas too: the flag and the count are kept, and only the
// shadow map and the wake-up need the canvas.
void FrameLoop::requestRender() {
    _renderWanted = true;
    ++_renderRequests;
    render::GlView* canvas = _view.canvas();
    if (canvas) {
        // Whatever was reported may cast a shadow.
        canvas->renderer().invalidateShadowMap();
    }
    if (canvas && _animationId) {
        canvas->frames().wake();
    }
}

// Drawing needs the canvas's own context to be current; another widget's current context does not
// count.
bool FrameLoop::canRender() const {
    render::GlView* canvas = _view.canvas();
    return canvas && canvas->renderer().isInitialized() &&
           QOpenGLContext::currentContext() == canvas->context() && canvas->context();
}

// Compares and records in one go, so a second call within the same frame answers false. The world
// matrix is brought up to date first because the view matrix is compared right after.
bool FrameLoop::cameraMovedSinceLastFrame() {
    render::Camera& camera = _view.getActiveCamera();
    camera.updateWorldMatrix();
    const bool moved = _drawnCamera != &camera || _drawnView != camera.viewMatrix() ||
                       _drawnProjection != camera.projectionMatrix();
    _drawnCamera = &camera;
    _drawnView = camera.viewMatrix();
    _drawnProjection = camera.projectionMatrix();
    return moved;
}

void FrameLoop::frame(double) {
    // Wait for the next frame first, so that a failure below does not stop the loop.
    render::GlView& canvas = *_view.canvas();
    render::FrameDriver& frames = canvas.frames();
    _animationId = frames.waitForFrame([this](double t) { frame(t); });
    try {
        // Clears the flag before any work, so a request made during this frame sets it again and
        // is served by the next one.
        const bool reported =
            std::exchange(_renderWanted, false) || frames.requestedRunThisFrame() > 0;
        _view.advanceEffects();
        // A shaking camera is the shake's; the controls would pull it back.
        bool orbiting = false;
        if (_view.isWalkthroughActive()) {
            _view.updateWalkthrough(now());
            orbiting = true;  // the walker keeps the frames coming
        } else if (OrbitControls* controls = _view.controls();
                   controls && !_view.isCameraShaking()) {
            orbiting = controls->update();
        }
        manipulators::PreviewSpace* preview = _view.previewSpace();
        if (preview) {
            preview->update(_view.getCameraTarget());
        }
        const bool spinning =
            _view.importPreviewMesh() != nullptr ||
            (preview && preview->visible() && preview->mode() == manipulators::PreviewMode::Add);
        _view.spinImportPreview();
        if (manipulators::Manipulator* manipulator = _view.manipulator()) {
            render::Camera& camera = _view.getActiveCamera();
            camera.updateWorldMatrix();
            manipulator->updateScale(camera);
            if (const manipulators::ValueBalloon* b = _view.balloon(); b && b->isShown()) {
                _view.refreshBalloonScreenPos();
            }
        }
        _view.followCamera();
        _view.movable().frame(_view.getActiveCamera(), canvas.height());
        // Read before the sync: a request that arrives during it or later makes the counts differ,
        // and rendererCopiesCurrent then answers false.
        const std::uint64_t requestsAtSync = _renderRequests;
        // syncAll stands first because || would skip it once reported or spinning is true, leaving
        // the renderer's copies stale.
        const bool sceneChanged = _view.meshes().syncAll() || reported || spinning;
        if (sceneChanged) {
            // The casters may have changed; a camera that only turned keeps the shadows.
            canvas.renderer().invalidateShadowMap();
        }
        // The camera test also comes first on purpose: it has to record this frame's camera even
        // when the scene changed, or the next frame would see a movement that was already drawn.
        const bool changed = cameraMovedSinceLastFrame() || sceneChanged;
        const bool moving = orbiting || spinning || _view.hasRunningEffects() ||
                            _view.movable().player().isAnimating();
        if (moving) {
            // Damping and the preview's spin go on by themselves.
            frames.wake();
        }
        // A view that came to rest after frames below the full ratio draws once at it.
        const bool settling = !moving && drawnBelowRestRatio();
        if (!(changed || moving || settling)) {
            // Tells measureQuality that the next drawn frame follows a rest.
            _wasMoving = false;
            return;
        }
        // The change was already taken from the flag above, so it is put back to be drawn once a
        // context is there.
        if (!canRender()) {
            _renderWanted = true;
            return;
        }
        // The ratio is set before beginFrame, so the whole frame is drawn at one size.
        applyFrameRatio(moving);
        canvas.renderer().beginFrame();
        renderMainPasses(true);
        // Reached only after the passes succeeded; if one throws, the copies do not count as
        // current.
        _renderRequestsAtSync = requestsAtSync;
        measureQuality(moving);
    } catch (const std::exception& e) {
        consoleError(std::string("[SceneController] frame failed: ") + e.what());
    }
}

// The first frame after a rest only restarts the window, since the gap since _lastFrameMs would be
// the length of the rest. Later moving frames report the time between two frames: drawn at 1000
// and 1016, they give 16.
void FrameLoop::measureQuality(bool moving) {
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
    render::Renderer& renderer = _view.canvas()->renderer();
    // The callback receives a changed ratio and passes it straight to the renderer.
    _autoQuality->update([&renderer](double r) { renderer.setPixelRatio(float(r)); }, time);
}

void FrameLoop::applyFrameRatio(bool moving) {
    if (_autoQuality) {
        _view.canvas()->renderer().setPixelRatio(float(_autoQuality->frameRatio(moving)));
    }
}

// The ratio was narrowed to float when it was set, so the wanted one is narrowed too; as a double,
// a value such as 1.1 would never compare equal and the view would redraw without end.
bool FrameLoop::drawnBelowRestRatio() const {
    return _autoQuality &&
           _view.canvas()->renderer().pixelRatio() != float(_autoQuality->frameRatio(false));
}

// Draws in layers: scene, outline, preview, then the navigation cube and labels for loop frames.
// Later layers cover earlier ones, so the order matters.
void FrameLoop::renderMainPasses(bool loopFrame) {
    render::Renderer& renderer = _view.canvas()->renderer();
    render::Camera& camera = _view.getActiveCamera();
    render::Scene& scene = _view.drawnScene();
    camera.updateWorldMatrix();
    renderer.shadowsEnabled = _view.isShadowEnabled();
    renderer.render(scene, camera);
    // Captures are left out of the count and the frame rate, which describe the loop alone.
    if (loopFrame) {
        ++_framesRendered;
        measureFps();
    }
    render::OutlineRenderer* outline = _view.outlineRenderer();
    if (outline && outline->isEnabled()) {
        outline->syncTransforms(_view.meshes().roots());
        // With autoClear on, the outline pass would wipe the scene just drawn. It is turned on
        // again on both paths, as a failed outline would otherwise leave later frames uncleared.
        renderer.autoClear = false;
        try {
            outline->renderOutline(camera);
        } catch (...) {
            renderer.autoClear = true;
            throw;
        }
        renderer.autoClear = true;
    }
    // The preview stands in front of the parts; the cube in front of everything.
    if (manipulators::PreviewSpace* preview = _view.previewSpace()) {
        preview->drawOver(renderer, camera, scene);
    }
    if (loopFrame) {
        _view.renderSpaceNavigation();
        _view.updateLabels();
    }
}

// Draws outside the loop, so it makes the context current itself and leaves it so, which
// captureFrame needs to read the pixels.
void FrameLoop::renderOnce() {
    render::GlView* canvas = _view.canvas();
    if (!canvas) {
        return;
    }
    canvas->makeCurrent();
    if (!canRender()) {
        return;
    }
    // Lit and annotated for the camera it is taken from; the shadow map stays
    // unless a caster changed (what was reported through requestRender dropped it already).
    _view.followCamera();
    if (_view.meshes().syncAll()) {
        canvas->renderer().invalidateShadowMap();
    }
    // A capture is a picture at rest, whatever the view was doing.
    applyFrameRatio(false);
    renderMainPasses(false);
}

QImage FrameLoop::captureFrame() {
    if (!_view.canvas()) {
        return {};
    }
    renderOnce();
    // renderOnce returns silently when it cannot draw, so the check is repeated before reading;
    // the result is then a null image.
    if (!canRender()) {
        return {};
    }
    return _view.canvas()->renderer().readPixels();
}

void FrameLoop::setSoftwareRenderer(bool software) {
    _softwareRenderer = software;
    applyRenderPath();
}

void FrameLoop::setSoftwarePath(std::optional<bool> on) {
    _softwarePathSetting = on;
    applyRenderPath();
}

// An explicit setting wins over the detected renderer, and nullopt falls back to detection.
// Without a canvas nothing is applied and _softwarePathActive stays unchanged, so a later call
// still sees the difference.
void FrameLoop::applyRenderPath() {
    const bool software = _softwarePathSetting.value_or(_softwareRenderer);
    render::GlView* canvas = _view.canvas();
    if (!canvas || software == _softwarePathActive) {
        return;
    }
    _softwarePathActive = software;
    // Multisampling about triples what a CPU rasteriser does per frame.
    canvas->renderer().setSamples(software ? 0 : CANVAS_SAMPLES);
    // ...and fewer pixels while the view moves keep an orbit fluid there.
    if (_autoQuality) {
        _autoQuality->setMovingScaling(software);
    }
    requestRender();
}

// Manual quality drops the automatic object, which turns off its measuring and the separate moving
// ratio. Switching back makes a new one at the device's default step; an existing one keeps the
// step it has reached.
void FrameLoop::applyPixelRatioFromSettings() {
    render::GlView* canvas = _view.canvas();
    if (!canvas) {
        return;
    }
    const double device = canvas->devicePixelRatioF();
    render::Renderer& renderer = canvas->renderer();
    requestRender();
    const SettingsStore* settings = _view.stores().settings;
    if (settings && settings->state().graphicsQuality == GraphicsQuality::Manual) {
        _autoQuality.reset();
        const int step = settings->state().manualPixelRatioStep;
        renderer.setPixelRatio(float(pixelRatioOfStep(step, device)));
        return;
    }
    if (!_autoQuality) {
        makeAutoQuality(defaultPixelRatioStep(device));
    }
    renderer.setPixelRatio(float(PIXEL_RATIO_STEPS[std::size_t(_autoQuality->step())]));
}

void FrameLoop::makeAutoQuality(int step) {
    _autoQuality = std::make_unique<AdaptivePixelRatio>(step, now());
    // A new object knows nothing of the path already chosen, and applyRenderPath returns early
    // when that path has not changed, so the setting is carried over here.
    _autoQuality->setMovingScaling(_softwarePathActive);
    _autoQuality->setOnStepChanged([](double) {
        NotifyOptions options;
        options.severity = ToastSeverity::Info;
        notify(t("notify.graphicsQualityDown"), options);
    });
}

// The first call only opens the window, with 0 standing for "not started". If it opens at 5000 and
// the 60th frame after it comes at 6000, the rate is 60.
void FrameLoop::measureFps() {
    const double time = now();
    ++_fpsFrameCount;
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

std::optional<float> FrameLoop::currentPixelRatio() const {
    if (!_view.canvas()) {
        return std::nullopt;
    }
    return _view.canvas()->renderer().pixelRatio();
}

// Scales the line width so the outline looks as thick in the target picture as on screen: a canvas
// 500 high and a target 2000 high give 4, so width 2 becomes 8. Width and autoClear are put back
// even when drawing throws, because the outline renderer is shared with the view.
void FrameLoop::renderOutlineForOffscreen(render::Renderer& target, render::Camera& camera,
                                          int targetHeightPx) {
    render::OutlineRenderer* outline = _view.outlineRenderer();
    if (!outline || !outline->isEnabled()) {
        return;
    }
    const QWidget* container = _view.container();
    render::GlView* canvas = _view.canvas();
    const int canvasHeight =
        container ? container->height() : (canvas ? canvas->renderer().size().height() : 0);
    // Without a known height the width stays as it is, which also avoids dividing by zero.
    const float scale = canvasHeight > 0 ? float(targetHeightPx) / float(canvasHeight) : 1;
    const auto restoreWidth = outline->overrideLinewidth(outline->getLinewidth() * scale);
    const bool autoClear = target.autoClear;
    target.autoClear = false;
    try {
        outline->syncTransforms(_view.meshes().roots());
        outline->renderOutline(camera, &target);
    } catch (...) {
        target.autoClear = autoClear;
        restoreWidth();
        throw;
    }
    target.autoClear = autoClear;
    restoreWidth();
}

}  // namespace tevro::scene
