// The simulation panel's view of the live 3D view: the scene controller as it
// is at each call (none once it went at quit), flights through the slide player.
#pragma once

#include <functional>
#include <memory>

#include "app/motion/SimulationScene.h"

namespace tevro::scene {
class SceneController;
}

namespace tevro {

class LiveSlidePlayer;
class SceneSlideView;

class LiveSimulationScene : public SimulationScene {
  public:
    LiveSimulationScene(std::function<scene::SceneController*()> scene, LiveSlidePlayer& player);
    ~LiveSimulationScene() override;

    Vec3 getCameraTarget() const override;
    void selectObject(const std::optional<std::string>& id) override;
    void playSfx(const std::string& name) override;
    void startMovablePlay(const std::vector<MovableGroupRecord>& groups) override;
    void startMovablePlayBySlide(int slideId) override;
    void stopMovablePlay() override;
    void pauseMovablePlay() override;
    void resumeMovablePlay() override;
    void clearMovablePlayHoldForSlide(int slideId) override;
    void markMovableSlideManualEdit() override;
    void playSlide(const SlideRecord& slide, std::function<void()> settled) override;
    const SlideView* slideView() const override;

  private:
    std::function<scene::SceneController*()> _scene;
    LiveSlidePlayer& _player;
    mutable scene::SceneController* _viewScene = nullptr;
    mutable std::unique_ptr<SceneSlideView> _view;
};

}  // namespace tevro
