// What taking and playing slides ask of the 3D view: the active camera as
// plain values, the orthographic and walk-through modes, the view options and
// a frame-driven animation. `SceneSlideView` is the live view's; tests record.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "core/model/EditorStore.h"
#include "core/motion/slideCamera.h"

namespace tevro {

class SlideView {
  public:
    virtual ~SlideView() = default;
    virtual void playSfx(const std::string& name) = 0;
    virtual bool isWalkthroughActive() const = 0;
    virtual void exitWalkthroughForSlidePlayback() = 0;
    virtual void setShadowEnabled(bool on) = 0;
    virtual void setFloorVisible(bool on) = 0;
    virtual void setDrawMode(DrawMode mode) = 0;
    // The active camera is the orthographic one.
    virtual bool isOrthographicView() const = 0;
    virtual void exitOrthographicMode() = 0;
    virtual void enterOrthographicWithFace(const std::optional<std::string>& face) = 0;
    virtual std::optional<std::string> orthoLockedFace() const = 0;
    // The active camera: position, the orbit target (1 m ahead of the eye in
    // walk-through, the origin without controls), the perspective camera's
    // fov, and for the orthographic camera its zoom and extents.
    virtual SlideCameraState cameraState() const = 0;
    // Writes the active camera's values (perspective: fov; orthographic: zoom
    // and, when given, the extents), the target, then the projection and controls.
    virtual void setCameraState(const SlideCameraState& state) = 0;
    virtual double canvasAspect() const = 0;
    // Calls `step` with the elapsed milliseconds of a monotonic clock, once at
    // once and then on every frame until `durationMs` has passed, then `done`.
    virtual void runFrames(double durationMs, std::function<void(double elapsedMs)> step,
                           std::function<void()> done) = 0;
};

}  // namespace tevro
