// Material helpers.
#include "app/render/Material.h"

namespace tevro::render {

QVector3D colorFromHex(std::uint32_t rgb) {
    return QVector3D(float((rgb >> 16) & 0xFF) / 255.0f, float((rgb >> 8) & 0xFF) / 255.0f,
                     float(rgb & 0xFF) / 255.0f);
}

}  // namespace tevro::render
