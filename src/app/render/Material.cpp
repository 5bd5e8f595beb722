// Material helpers.
#include "app/render/Material.h"

namespace tevro::render {

bool drawsAlike(const Material& a, const Material& b) {
    if (&a == &b) {
        return true;
    }
    return a.shading == b.shading && a.color == b.color && a.map == b.map &&
           a.distanceField == b.distanceField &&
           a.vertexColors == b.vertexColors && a.opacity == b.opacity &&
           a.transparent == b.transparent && a.visible == b.visible &&
           a.depthTest == b.depthTest && a.depthWrite == b.depthWrite &&
           a.depthFunc == b.depthFunc && a.side == b.side && a.polygonOffset == b.polygonOffset &&
           a.colorWrite == b.colorWrite && a.stencil == b.stencil && a.roughness == b.roughness &&
           a.metalness == b.metalness && a.emissive == b.emissive &&
           a.emissiveIntensity == b.emissiveIntensity && a.normalMap == b.normalMap &&
           a.normalScale == b.normalScale && a.roughnessMap == b.roughnessMap &&
           a.envMapIntensity == b.envMapIntensity && a.saturation == b.saturation &&
           a.pointSize == b.pointSize && a.lineWidth == b.lineWidth && a.dashed == b.dashed &&
           a.dashSize == b.dashSize && a.gapSize == b.gapSize && a.dashScale == b.dashScale;
}

QVector3D colorFromHex(std::uint32_t rgb) {
    return QVector3D(float((rgb >> 16) & 0xFF) / 255.0f, float((rgb >> 8) & 0xFF) / 255.0f,
                     float(rgb & 0xFF) / 255.0f);
}

}  // namespace tevro::render
