#include "core/base/prefs/AdaptivePixelRatio.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <numeric>
#include <utility>

#include "core/base/prefs/SettingsStore.h"

namespace tevro {

namespace {

int clampedStep(int step) {
    return std::clamp(step, 0, int(PIXEL_RATIO_STEPS.size()) - 1);
}

}  // namespace

AdaptivePixelRatio::AdaptivePixelRatio(int startStep, std::optional<double> startMs)
    : _currentStep(clampedStep(startStep)), _frameLastTime(startMs.value_or(nowMs())) {}

double AdaptivePixelRatio::nowMs() {
    using namespace std::chrono;
    return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

double AdaptivePixelRatio::pixelRatio() const {
    return PIXEL_RATIO_STEPS[_currentStep];
}

void AdaptivePixelRatio::resetTo(int step) {
    _currentStep = clampedStep(step);
    _fpsSamples.clear();
    _frameCount = 0;
    _lastFps.reset();
}

void AdaptivePixelRatio::restartWindow(double startMs) {
    _frameLastTime = startMs;
    _fpsSamples.clear();
    _frameCount = 0;
    _lastFps.reset();
}

double AdaptivePixelRatio::frameRatio(bool moving) const {
    if (!moving || !_movingScaling || !_movingRatio) {
        return pixelRatio();
    }
    return std::min(*_movingRatio, pixelRatio());
}

void AdaptivePixelRatio::measureMovingFrame(double frameMs) {
    if (!_movingScaling || frameMs <= 0) {
        return;
    }
    const double current = frameRatio(true);
    _scaledFrame = current < pixelRatio();
    // Within this band the ratio stays, so that it does not swing between two grains.
    const bool slow = frameMs > MOVING_FRAME_MS;
    const bool fast = frameMs < MOVING_FRAME_MS * 0.6;
    if (!slow && !fast) {
        return;
    }
    // Time follows the pixels, the square of the ratio.
    const double wanted = current * std::sqrt(MOVING_FRAME_MS / frameMs);
    double next = std::floor(wanted / MOVING_GRAIN + 1e-9) * MOVING_GRAIN;
    if (fast) {
        next = std::max(next, current);
    }
    _movingRatio = std::clamp(next, std::min(MOVING_FLOOR, pixelRatio()), pixelRatio());
}

bool AdaptivePixelRatio::update(const SetPixelRatio& renderer, std::optional<double> now) {
    if (!renderer) {
        return false;
    }
    const double time = now.value_or(nowMs());
    // A frame drawn below the step's ratio tells nothing of the step: on a
    // software path a slow orbit would lower the picture at rest too.
    if (std::exchange(_scaledFrame, false)) {
        restartWindow(time);
        return false;
    }
    ++_frameCount;
    if (time - _frameLastTime < WINDOW_MS) {
        return false;
    }
    // The sample is the frame count of a window of at least a second, not a rate.
    const int sample = _frameCount;
    _frameCount = 0;
    _frameLastTime = time;
    _fpsSamples.push_back(sample);
    _lastFps = sample;
    if (_fpsSamples.size() < SAMPLES_PER_DECISION) {
        return false;
    }
    const double average = std::accumulate(_fpsSamples.begin(), _fpsSamples.end(), 0.0) /
                           static_cast<double>(_fpsSamples.size());
    _fpsSamples.clear();
    const int next = average < MIN_FPS ? std::max(0, _currentStep - 1) : _currentStep;
    if (next == _currentStep) {
        return false;
    }
    _currentStep = next;
    renderer(pixelRatio());
    if (_onStepChanged) {
        _onStepChanged(pixelRatio());
    }
    return true;
}

}  // namespace tevro
