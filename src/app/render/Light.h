// Lights: an ambient term and directional lights that shine from their world
// position towards their target node (put the target in the scene to move it).
#pragma once

#include <QVector3D>

#include <memory>

#include "app/render/Node.h"

namespace tevro::render {

enum class LightKind { Ambient, Directional };

class Light : public Node {
  public:
    explicit Light(LightKind kind, QVector3D color = QVector3D(1, 1, 1), float intensity = 1);

    LightKind lightKind() const { return _lightKind; }
    QVector3D color;  // sRGB 0..1
    float intensity;
    std::shared_ptr<Node> target;  // directional lights; at the origin until moved

    // World direction the light travels (from the light towards its target).
    QVector3D direction() const;

  private:
    LightKind _lightKind;
};

}  // namespace tevro::render
