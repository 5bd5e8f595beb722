// Material helpers.
#include "app/render/Material.h"

namespace tevro::render {

std::uint32_t Material::programKey() const {
    std::uint32_t key = static_cast<std::uint32_t>(shading);
    key |= (map ? 1u : 0u) << 8;
    key |= (vertexColors ? 1u : 0u) << 9;
    return key;
}

QVector3D colorFromHex(std::uint32_t rgb) {
    return QVector3D(float((rgb >> 16) & 0xFF) / 255.0f, float((rgb >> 8) & 0xFF) / 255.0f,
                     float(rgb & 0xFF) / 255.0f);
}

}  // namespace tevro::render
