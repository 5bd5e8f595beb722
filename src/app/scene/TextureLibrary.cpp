// Embedded pictures as shared textures.
#include "app/scene/TextureLibrary.h"

#include <algorithm>

#include "config/EmbeddedAssetTable.h"

namespace tevro::scene {

const QImage* TextureLibrary::picture(const std::string& path) {
    auto found = _pictures.find(path);
    if (found == _pictures.end()) {
        QImage image;
        static const EmbeddedAssetTable assets = EmbeddedAssetTable::builtIn();
        if (auto bytes = assets.get(path)) {
            image.loadFromData(bytes->data(), int(bytes->size()));
        }
        found = _pictures.emplace(path, std::move(image)).first;
    }
    return found->second.isNull() ? nullptr : &found->second;
}

std::shared_ptr<render::Texture> TextureLibrary::textureFor(const TextureRef& ref) {
    const auto key = std::make_tuple(ref.path, ref.repeatU, ref.repeatV);
    if (auto found = _textures.find(key); found != _textures.end()) {
        return found->second;
    }
    const QImage* image = picture(ref.path);
    if (!image) {
        return nullptr;
    }
    auto texture = std::make_shared<render::Texture>(*image);
    texture->repeat = QVector2D(float(ref.repeatU), float(ref.repeatV));
    texture->anisotropy = _anisotropy;
    _textures.emplace(key, texture);
    return texture;
}

void TextureLibrary::setAnisotropy(int anisotropy) {
    _anisotropy = std::max(1, anisotropy);
    for (auto& [key, texture] : _textures) {
        texture->anisotropy = _anisotropy;
        texture->needsUpdate();
    }
}

}  // namespace tevro::scene
