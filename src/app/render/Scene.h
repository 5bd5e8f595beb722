// The root of what one render call draws: nodes plus the background colour.
#pragma once

#include <QVector3D>

#include <optional>

#include "app/render/Node.h"

namespace tevro::render {

class Scene : public Node {
  public:
    Scene() : Node(NodeKind::Scene) {}

    // sRGB 0..1; without one a clearing render leaves transparent black.
    std::optional<QVector3D> background;
};

}  // namespace tevro::render
