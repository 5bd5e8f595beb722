// Texture image handling.
#include "app/render/Texture.h"

namespace tevro::render {

Texture::Texture(QImage image, ColorSpace space) : colorSpace(space), _image(std::move(image)) {}

void Texture::setImage(QImage image) {
    _image = std::move(image);
    needsUpdate();
}

}  // namespace tevro::render
