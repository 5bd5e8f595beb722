// Lowers the 3D view's rendering resolution one step when the frame rate stays
// low: frames are counted in windows of at least a second, and when five
// windows average under 30 frames the step goes down by one. It never goes up.
// With moving scaling on (a renderer that rasterises on the CPU), frames drawn
// while the view moves may go further down, to half resolution, and come back
// to the step's ratio when the view rests; such frames leave the step alone.
#pragma once

#include <functional>
#include <optional>
#include <vector>

namespace tevro {

class AdaptivePixelRatio {
  public:
    static constexpr double WINDOW_MS = 1000;
    static constexpr std::size_t SAMPLES_PER_DECISION = 5;
    static constexpr double MIN_FPS = 30;
    // The moving ratio aims at this frame time, in steps of MOVING_GRAIN, never
    // below MOVING_FLOOR (coarser steps would make the canvas change size often).
    static constexpr double MOVING_FRAME_MS = 1000 / MIN_FPS;
    static constexpr double MOVING_FLOOR = 0.5;
    static constexpr double MOVING_GRAIN = 0.125;

    using SetPixelRatio = std::function<void(double ratio)>;

    // `startMs` is the start of the first measuring window (default: now on a
    // steady clock, in milliseconds).
    explicit AdaptivePixelRatio(int startStep, std::optional<double> startMs = std::nullopt);

    int step() const { return _currentStep; }
    double pixelRatio() const;
    std::optional<int> lastMeasuredFps() const { return _lastFps; }

    void setOnStepChanged(std::function<void(double ratio)> callback) {
        _onStepChanged = std::move(callback);
    }
    // Sets the step and starts measuring afresh; the window start stays.
    void resetTo(int step);

    // Starts a fresh measuring window at `startMs`; the step and the moving ratio stay.
    void restartWindow(double startMs);

    void setMovingScaling(bool on) { _movingScaling = on; }
    bool movingScaling() const { return _movingScaling; }
    // The ratio to draw a frame at: while the view moves and moving scaling is
    // on, the moving ratio; else the step's.
    double frameRatio(bool moving) const;
    // A frame drawn while moving came `frameMs` after the one before it: the
    // moving ratio follows, so that pixels (what a CPU rasteriser pays for) match
    // the time. A frame it drew below the step's ratio starts the measuring of
    // the step afresh at the next update.
    void measureMovingFrame(double frameMs);

    // Called after every rendered frame. `renderer` sets the renderer's pixel
    // ratio; without one nothing is counted. True when the ratio was changed.
    bool update(const SetPixelRatio& renderer, std::optional<double> nowMs = std::nullopt);

    // Milliseconds on a steady clock.
    static double nowMs();

  private:
    int _currentStep;
    double _frameLastTime;
    int _frameCount = 0;
    std::vector<int> _fpsSamples;
    std::optional<int> _lastFps;
    std::function<void(double ratio)> _onStepChanged;
    bool _movingScaling = false;
    std::optional<double> _movingRatio;  // none: the step's ratio
    bool _scaledFrame = false;           // the frame measured last was drawn below the step
};

}  // namespace tevro
