// The root of what one render call draws: nodes, the background colour and
// the environment light.
#pragma once

#include <QVector3D>

#include <memory>
#include <optional>

#include "app/render/Environment.h"
#include "app/render/Node.h"

namespace tevro::render {

class Scene : public Node {
  public:
    Scene() : Node(NodeKind::Scene) {}

    // sRGB 0..1; without one a clearing render leaves transparent black.
    std::optional<QVector3D> background;
    // Image-based ambient light for standard materials.
    std::shared_ptr<Environment> environment;
    float environmentIntensity = 1;
};

}  // namespace tevro::render
