// Light nodes.
#include "app/render/Light.h"

#include <cmath>

namespace tevro::render {

Light::Light(LightKind kind, QVector3D color, float intensity)
    : Node(NodeKind::Light), color(color), intensity(intensity), _lightKind(kind) {
    if (kind == LightKind::Directional) {
        target = std::make_shared<Node>();
    }
}

QVector3D Light::direction() const {
    const QVector3D to = target ? target->worldPosition() : QVector3D();
    const QVector3D d = to - worldPosition();
    // A light sitting on its target has no direction to normalise, so it shines straight down.
    return d.lengthSquared() > 0 ? d.normalized() : QVector3D(0, -1, 0);
}

void Light::updateShadowCamera() {
    const QVector3D from = worldPosition();
    const QVector3D to = target ? target->worldPosition() : QVector3D();
    shadow.camera.position = from;
    // An up vector parallel to the view cannot orient the camera. A light at (0, 10, 0) aimed at
    // the origin gives a dot product of -1, so Z becomes up; the switch happens within about 2.6
    // degrees of vertical.
    const QVector3D up =
        std::abs(QVector3D::dotProduct((to - from).normalized(), QVector3D(0, 1, 0))) > 0.999f
            ? QVector3D(0, 0, 1)
            : QVector3D(0, 1, 0);
    shadow.camera.lookAt(to, up);
    shadow.camera.updateWorldMatrix();
}

}  // namespace tevro::render
