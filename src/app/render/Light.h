// Lights: an ambient term, a hemisphere term (sky colour from above, ground
// colour from below, blended by the surface's facing) and directional lights
// that shine from their world position towards their target node (put the
// target in the scene to move it).
// A directional light with castShadow set renders a shadow map through its
// orthographic shadow camera, placed at the light and aimed at the target.
#pragma once

#include <QVector3D>

#include <memory>

#include "app/render/Camera.h"
#include "app/render/Node.h"

namespace tevro::render {

enum class LightKind { Ambient, Directional, Hemisphere };

class Light : public Node {
  public:
    explicit Light(LightKind kind, QVector3D color = QVector3D(1, 1, 1), float intensity = 1);

    LightKind lightKind() const { return _lightKind; }
    QVector3D color;  // sRGB 0..1; the sky colour of a hemisphere light
    float intensity;
    QVector3D groundColor;  // hemisphere lights, sRGB 0..1
    std::shared_ptr<Node> target;  // directional lights; at the origin until moved

    // World direction the light travels (from the light towards its target).
    QVector3D direction() const;

    struct Shadow {
        int mapSize = 512;  // square, pixels
        OrthographicCamera camera{-5, 5, 5, -5, 0.5f, 500};
        float bias = 0;        // added to the depth compared, in shadow-map depth units
        float normalBias = 0;  // receivers offset along their normal, world units
        float radius = 1;      // filter footprint in shadow-map texels
    };
    Shadow shadow;
    // Places the shadow camera at the light, looking at the target.
    void updateShadowCamera();

  private:
    LightKind _lightKind;
};

}  // namespace tevro::render
