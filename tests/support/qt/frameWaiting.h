// Waiting for the 3D view to draw, in tests that drive the real view.
#pragma once

#include <cstdint>

#include "app/scene/SceneController.h"
#include "app/scene/sceneTexts.h"
#include "core/geometry/sdfText.h"
#include "host/bridgeTesting.h"

namespace tevro::test {

// True while a text under the object waits for its layout.
inline bool hasPendingText(const SceneObject& object) {
    return scene::hasTextAwaitingLayout(object);
}

inline bool waitTextsLaidOut(scene::SceneController& scene, int timeoutMs = 20000) {
    return waitUntil(
        [&] {
            for (const std::string& id : scene.registeredIds()) {
                const SceneObject* mesh = scene.getMesh(id);
                if (mesh && hasPendingText(*mesh)) {
                    return false;
                }
            }
            return true;
        },
        timeoutMs);
}

// Runs the events until the view has drawn `frames` more frames. The view
// draws only on change, so the wait asks for each frame it waits for.
inline bool waitFrames(scene::SceneController& scene, int frames, int timeoutMs = 10000) {
    const std::uint64_t target = scene.framesRendered() + std::uint64_t(frames);
    return waitUntil(
        [&] {
            scene.requestRender();
            return scene.framesRendered() >= target;
        },
        timeoutMs);
}

}  // namespace tevro::test
