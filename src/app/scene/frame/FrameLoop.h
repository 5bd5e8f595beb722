// The 3D view's frames: the loop that draws only on a change (the camera, the
// meshes, a frame someone asked for, a running effect), the automatic graphics
// quality that lowers the pixel ratio while the view moves, the frame rate, and
// the single frames drawn at rest for captures and offscreen passes.
#pragma once

#include <QImage>
#include <QMatrix4x4>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "core/base/prefs/AdaptivePixelRatio.h"

namespace tevro::render {
class Camera;
class Renderer;
}  // namespace tevro::render

namespace tevro::scene {

class SceneController;

class FrameLoop {
  public:
    // Multisampling of the canvas on the hardware path.
    static constexpr int CANVAS_SAMPLES = 4;

    // Reads what it draws from the view; the view's canvas must outlive each call.
    explicit FrameLoop(SceneController& view);

    // Waits for the next frame (a waiting one is dropped); nothing without a canvas.
    void start();
    // Drops the waiting frame.
    void stop();
    bool isRunning() const { return _animationId != 0; }
    // Something the view shows changed: the next frame is drawn.
    void requestRender();
    // True while the renderer's copies (and their world matrices) are as the
    // last drawn frame synced them: no requestRender came since.
    bool rendererCopiesCurrent() const { return _renderRequests == _renderRequestsAtSync; }

    void renderOnce();
    QImage captureFrame();
    void renderOutlineForOffscreen(render::Renderer& target, render::Camera& camera,
                                   int targetHeightPx);

    void applyPixelRatioFromSettings();
    // Forgets the automatic quality (the view is disposed).
    void resetQuality() { _autoQuality.reset(); }
    // What GL_RENDERER said when the context came: a CPU rasteriser or not.
    void setSoftwareRenderer(bool software);
    void setSoftwarePath(std::optional<bool> on);
    bool isSoftwarePathActive() const { return _softwarePathActive; }

    void measureFps();
    std::optional<int> currentFps() const { return _lastMeasuredFps; }
    std::optional<float> currentPixelRatio() const;
    std::uint64_t framesRendered() const { return _framesRendered; }
    void setClock(std::function<double()> clock) { _clock = std::move(clock); }
    double now() const { return _clock(); }

  private:
    void frame(double timeMs);
    bool canRender() const;
    void applyRenderPath();
    void renderMainPasses(bool loopFrame);
    // True when the active camera's view or projection differs from the last drawn frame's.
    bool cameraMovedSinceLastFrame();
    // Counts a drawn frame for the adaptive pixel ratio; a frame after a rest starts a fresh window.
    void measureQuality(bool moving);
    // Sets the renderer's ratio for a frame drawn moving or at rest (automatic quality only).
    void applyFrameRatio(bool moving);
    bool drawnBelowRestRatio() const;
    void makeAutoQuality(int step);

    SceneController& _view;
    std::function<double()> _clock;
    int _animationId = 0;
    std::unique_ptr<AdaptivePixelRatio> _autoQuality;
    double _fpsLastTime = 0;
    int _fpsFrameCount = 0;
    std::optional<int> _lastMeasuredFps;
    std::uint64_t _framesRendered = 0;
    bool _renderWanted = true;
    // Counts requestRender calls; the renderer's copies (and their world matrices)
    // are current while it still equals the count at the last drawn frame's sync.
    std::uint64_t _renderRequests = 0;
    std::uint64_t _renderRequestsAtSync = ~std::uint64_t(0);
    std::optional<bool> _softwarePathSetting;
    bool _softwareRenderer = false;
    bool _softwarePathActive = false;
    bool _wasMoving = false;
    double _lastFrameMs = 0;  // when the last measured frame was drawn
    const render::Camera* _drawnCamera = nullptr;
    QMatrix4x4 _drawnView, _drawnProjection;
};

}  // namespace tevro::scene
