// The light of the cut-list drawing, the same on screen and on paper.
#pragma once

#include <memory>

namespace tevro {

namespace render {
class Environment;
class Scene;
}  // namespace render

void addCutListLights(render::Scene& scene, std::shared_ptr<render::Environment> environment);

}  // namespace tevro
