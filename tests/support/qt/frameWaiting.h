// Waiting for the 3D view to draw, in tests that drive the real view.
#pragma once

#include <cstdint>

#include "app/scene/SceneController.h"
#include "host/bridgeTesting.h"

namespace tevro::test {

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
