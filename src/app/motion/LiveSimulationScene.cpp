/*
 * Passes the simulation panel's requests on to the scene controller, which is fetched anew at each
 * call instead of being kept. When there is no controller, the requests to it do nothing and the
 * camera target is a default Vec3. Calls that concern one slide's motions go to the player inside
 * the controller's movable view. Slide flights go to the shared slide player, which is held by
 * reference and so must outlive this object.
 */
#include "app/motion/LiveSimulationScene.h"

#include "app/motion/LiveSlidePlayer.h"
#include "app/motion/SceneSlideView.h"
#include "app/scene/MovableGroupView.h"
#include "app/scene/SceneController.h"

namespace tevro {

LiveSimulationScene::LiveSimulationScene(std::function<scene::SceneController*()> scene,
                                         LiveSlidePlayer& player)
    : _scene(std::move(scene)), _player(player) {}

// Defined here because destroying the owned SceneSlideView needs its full type, which the header
// only declares.
LiveSimulationScene::~LiveSimulationScene() = default;

Vec3 LiveSimulationScene::getCameraTarget() const {
    if (scene::SceneController* s = _scene()) {
        const QVector3D t = s->getCameraTarget();
        return {t.x(), t.y(), t.z()};
    }
    return {};
}

void LiveSimulationScene::selectObject(const std::optional<std::string>& id) {
    if (scene::SceneController* s = _scene()) {
        s->selectObject(id);
    }
}

void LiveSimulationScene::playSfx(const std::string& name) {
    if (scene::SceneController* s = _scene()) {
        s->playSfx(name);
    }
}

void LiveSimulationScene::startMovablePlay(const std::vector<MovableGroupRecord>& groups) {
    if (scene::SceneController* s = _scene()) {
        s->startMovablePlay(groups);
    }
}

void LiveSimulationScene::startMovablePlayBySlide(int slideId) {
    if (scene::SceneController* s = _scene()) {
        s->movable().player().startMovablePlayBySlide(slideId);
    }
}

void LiveSimulationScene::stopMovablePlay() {
    if (scene::SceneController* s = _scene()) {
        s->stopMovablePlay();
    }
}

void LiveSimulationScene::pauseMovablePlay() {
    if (scene::SceneController* s = _scene()) {
        s->pauseMovablePlay();
    }
}

void LiveSimulationScene::resumeMovablePlay() {
    if (scene::SceneController* s = _scene()) {
        s->resumeMovablePlay();
    }
}

void LiveSimulationScene::clearMovablePlayHoldForSlide(int slideId) {
    if (scene::SceneController* s = _scene()) {
        s->movable().player().clearMovablePlayHoldForSlide(slideId);
    }
}

void LiveSimulationScene::markMovableSlideManualEdit() {
    if (scene::SceneController* s = _scene()) {
        s->movable().player().markMovableSlideManualEdit();
    }
}

void LiveSimulationScene::playSlide(const SlideRecord& slide, std::function<void()> settled) {
    // The callback runs only when the flight lands: flyToSlide drops it when there is no 3D view
    // or when the flight did not arrive.
    _player.flyToSlide(slide, std::move(settled));
}

const SlideView* LiveSimulationScene::slideView() const {
    scene::SceneController* s = _scene();
    // The view wraps one particular controller, so it is rebuilt when the controller's address
    // changes and dropped when there is none. Callers should not keep the returned pointer, since
    // a later call may replace the view behind it.
    if (s != _viewScene) {
        _view = s ? std::make_unique<SceneSlideView>(*s) : nullptr;
        _viewScene = s;
    }
    return _view.get();
}

}  // namespace tevro
