// SceneController's effects: animations on the frame clock for the document
// commands, the drop of a preview or a part, and the camera shake.
#include <memory>
#include <random>
#include <utility>

#include "app/render/GlView.h"
#include "app/scene/OrbitControls.h"
#include "app/scene/SceneController.h"

namespace tevro::scene {

namespace {

double easedProgress(Easing easing, double p) {
    switch (easing) {
        case Easing::EaseIn:
            return p * p * p;
        case Easing::EaseOut:
            return 1 - (1 - p) * (1 - p) * (1 - p);
        case Easing::Linear:
            break;
    }
    return p;
}

ShakeNoises freshShakeNoises() {
    static std::mt19937 engine{std::random_device{}()};
    std::uniform_real_distribution<double> unit(0, 1);
    const std::function<double()> random = [&unit] { return unit(engine); };
    return {SimplexNoise2D(random), SimplexNoise2D(random), SimplexNoise2D(random),
            SimplexNoise2D(random)};
}

}  // namespace

int ViewCamera::runAnimation(double durationMs, std::function<void(double)> step,
                             std::function<void()> done) {
    return startEffect(durationMs, std::move(step), std::move(done), false);
}

int ViewCamera::startEffect(double durationMs, std::function<void(double)> step,
                            std::function<void()> done, bool stepNow) {
    // Without a running view no frame comes: the effect lands at once.
    if (!_view.isLoopRunning()) {
        if (step) {
            step(1);
        }
        if (done) {
            done();
        }
        return 0;
    }
    const int handle = _effects.run(durationMs, std::move(step), std::move(done), stepNow);
    requestRender();
    return handle;
}

void ViewCamera::animate(int durationMs, Easing easing, std::function<void(double)> onFrame,
                         std::function<void()> onDone) {
    runAnimation(
        durationMs,
        [easing, onFrame = std::move(onFrame)](double p) { onFrame(easedProgress(easing, p)); },
        std::move(onDone));
}

void ViewCamera::after(int delayMs, std::function<void()> fn) {
    startEffect(delayMs, {}, std::move(fn), false);
}

void ViewCamera::advanceEffects() {
    if (_effects.empty()) {
        return;
    }
    _effects.tick();
    requestRender();
}

void ViewCamera::playCameraShake(std::function<void()> done) {
    const QVector3D target = getCameraTarget();
    render::Camera& camera = *_activeCamera;
    if (!_controls || (camera.position - target).length() <= 1e-6f) {
        if (done) {
            done();
        }
        return;
    }
    // A shake started during another shakes around the first one's pose, and
    // only the last to end puts the camera back.
    if (_shakesRunning == 0) {
        _shakeBase =
            ShakeStart{target, camera.position, camera.quaternion, !camera.isPerspective()};
    }
    ++_shakesRunning;
    auto noises = std::make_shared<ShakeNoises>(freshShakeNoises());
    const auto pose = [this, noises](double p) {
        render::Camera& cam = *_activeCamera;
        const ShakePose shaken = shakePoseAt(_shakeBase, *noises, p);
        cam.position = shaken.position;
        cam.quaternion = shaken.orientation;
        cam.updateWorldMatrix();
    };
    runAnimation(CAMERA_SHAKE_MS, pose, [this, pose, done = std::move(done)] {
        if (--_shakesRunning == 0) {
            pose(1);
            if (_controls) {
                _controls->update();
            }
        }
        if (done) {
            done();
        }
    });
}

void ViewCamera::playFall(std::function<void(double)> fall, double distance,
                          std::function<void()> done) {
    // Ease-in: the fall speeds up until it lands exactly, then thuds and shakes.
    runAnimation(
        DROP_EFFECT_MS, [fall, distance](double p) { fall(distance * p * p * p); },
        [this, fall, distance, done = std::move(done)]() mutable {
            fall(distance);
            _view.playSfx("zushin");
            playCameraShake(std::move(done));
        });
}

void ViewCamera::playDropEffectForMesh(const std::shared_ptr<render::Node>& mesh, double distance,
                                       const std::vector<std::shared_ptr<render::Node>>& extras,
                                       std::function<void()> done) {
    struct Falling {
        std::weak_ptr<render::Node> node;
        float startY;
    };
    std::vector<Falling> falling;
    for (const auto& node : extras) {
        if (node) {
            falling.push_back({node, node->position.y()});
        }
    }
    if (mesh) {
        falling.push_back({mesh, mesh->position.y()});
    }
    // The preview may be taken away while it falls: a node that is gone is skipped.
    const auto fall = [falling](double f) {
        for (const Falling& part : falling) {
            if (auto node = part.node.lock()) {
                node->position.setY(part.startY - float(f));
                node->updateWorldMatrix();
            }
        }
    };
    playFall(fall, distance, std::move(done));
}

void ViewCamera::playMeshDropEffect(const std::string& id, double distance,
                                    std::function<void()> done) {
    SceneObject* mesh = _view.getMesh(id);
    if (!mesh) {
        return;
    }
    const double startY = mesh->position.y;
    // The registry is asked again on each frame: the object may be removed meanwhile.
    const auto fall = [this, id, startY](double f) {
        if (SceneObject* m = _view.getMesh(id)) {
            m->position.y = startY - f;
        }
    };
    playFall(fall, distance, std::move(done));
}

}  // namespace tevro::scene
