// The live 3D view as a `SlideView`.
#pragma once

#include "app/motion/SlideView.h"

namespace tevro::scene {
class SceneController;
}

namespace tevro {

// Adapts the slide playback interface to a running scene controller. It keeps no slide or camera
// state of its own, so a query reads the scene as it is at that moment and a setter acts on it
// directly.
class SceneSlideView : public SlideView {
  public:
    explicit SceneSlideView(scene::SceneController& scene) : _scene(scene) {}

    void playSfx(const std::string& name) override;
    bool isWalkthroughActive() const override;
    void exitWalkthroughForSlidePlayback() override;
    void setShadowEnabled(bool on) override;
    void setFloorVisible(bool on) override;
    void setDrawMode(DrawMode mode) override;
    bool isOrthographicView() const override;
    void exitOrthographicMode() override;
    void enterOrthographicWithFace(const std::optional<std::string>& face) override;
    std::optional<std::string> orthoLockedFace() const override;
    SlideCameraState cameraState() const override;
    void setCameraState(const SlideCameraState& state) override;
    double canvasAspect() const override;
    void runFrames(double durationMs, std::function<void(double)> step,
                   std::function<void()> done) override;

  private:
    // Held by reference and not owned, so the controller must outlive this view.
    scene::SceneController& _scene;
};

}  // namespace tevro
