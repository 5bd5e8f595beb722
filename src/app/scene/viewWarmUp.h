// Drawing a few parts like a design's once, offscreen, when the view's context
// is ready: the programs a design draws with and the driver's variants of them
// for each state (a software rasteriser compiles those on first use) are built
// then, not in the first frame of the first design opened.
#pragma once

#include <memory>

namespace tevro::render {
class Environment;
class Renderer;
}  // namespace tevro::render

namespace tevro::scene {

// Draws into a corner of the canvas, which the next frame clears.
void warmUpViewPrograms(render::Renderer& renderer,
                        const std::shared_ptr<render::Environment>& environment);

}  // namespace tevro::scene
