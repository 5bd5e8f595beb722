// Embedded pictures as shared textures.
#include "app/scene/TextureLibrary.h"

#include <QByteArray>

#include <algorithm>
#include <functional>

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

// A picture carried in the design, decoded once per distinct text.
const QImage* TextureLibrary::carriedPicture(const std::string& dataUrl, const std::string& key) {
    auto found = _pictures.find(key);
    if (found == _pictures.end()) {
        QImage image;
        const std::size_t comma = dataUrl.find(',');
        if (comma != std::string::npos) {
            image.loadFromData(QByteArray::fromBase64(QByteArray::fromStdString(dataUrl.substr(comma + 1))));
        }
        found = _pictures.emplace(key, std::move(image)).first;
    }
    return found->second.isNull() ? nullptr : &found->second;
}

std::shared_ptr<render::Texture> TextureLibrary::textureFor(const TextureRef& ref) {
    const std::string source =
        ref.dataUrl.empty() ? ref.path
                            : "data#" + std::to_string(ref.dataUrl.size()) + "#" +
                                  std::to_string(std::hash<std::string>{}(ref.dataUrl));
    const auto key = std::make_tuple(source, ref.repeatU, ref.repeatV);
    if (auto found = _textures.find(key); found != _textures.end()) {
        return found->second;
    }
    const QImage* image = ref.dataUrl.empty() ? picture(ref.path) : carriedPicture(ref.dataUrl, source);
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
