// Texture image handling.
#include "app/render/Texture.h"

#include <cmath>

namespace tevro::render {

// Holds a texture's pixels and derives the matrix that places them: setImage() calls needsUpdate()
// after swapping the image, while uvTransform() is worked out from the public fields on each call.
Texture::Texture(QImage image, ColorSpace space) : colorSpace(space), _image(std::move(image)) {}

void Texture::setImage(QImage image) {
    _image = std::move(image);
    needsUpdate();
}

}  // namespace tevro::render

namespace tevro::render {

QMatrix3x3 Texture::uvTransform() const {
    // uv' = T(offset) T(center) S(repeat) R(-rotation) T(-center) uv, row-major here.
    const float c = std::cos(rotation), s = std::sin(rotation);
    const float rx = repeat.x(), ry = repeat.y();
    const float cx = center.x(), cy = center.y();
    // With repeat 1, offset 0, center (0.5, 0.5) and a quarter turn this gives u' = v and v' = 1 -
    // u.
    const float values[9] = {
        rx * c,  rx * s, -rx * (c * cx + s * cy) + cx + offset.x(),
        -ry * s, ry * c, -ry * (-s * cx + c * cy) + cy + offset.y(),
        0,       0,      1,
    };
    return QMatrix3x3(values);
}

}  // namespace tevro::render
