// Embedded pictures as shared textures.
#include "app/scene/TextureLibrary.h"

#include <QByteArray>

#include <algorithm>
#include <functional>

#include "config/EmbeddedAssetTable.h"
#include "core/base/consoleLog.h"

namespace tevro::scene {

// Resolves a texture reference through two caches: decoded pictures by name, and textures by
// picture plus placement and sampling settings. The picture comes from a data URL, the core cache
// or an embedded file, and each of these ways ends in remember(), which also stores failures, so a
// broken picture is neither decoded nor reported twice. The image pointers passed around stay
// valid because map entries do not move and none is erased.
const QImage* TextureLibrary::remember(const std::string& key, QImage image) {
    if (image.isNull()) {
        consoleWarn("[textures] " + key.substr(0, 80) + " could not be decoded; drawn without it");
    }
    const QImage& kept = _pictures.emplace(key, std::move(image)).first->second;
    return kept.isNull() ? nullptr : &kept;
}

const QImage* TextureLibrary::picture(const std::string& path) {
    if (auto found = _pictures.find(path); found != _pictures.end()) {
        return found->second.isNull() ? nullptr : &found->second;
    }
    QImage image;
    static const EmbeddedAssetTable assets = EmbeddedAssetTable::builtIn();
    if (auto bytes = assets.get(path)) {
        image.loadFromData(bytes->data(), int(bytes->size()));
    }
    return remember(path, std::move(image));
}

// A picture carried in the design, decoded once per distinct text.
const QImage* TextureLibrary::carriedPicture(const std::string& dataUrl, const std::string& key) {
    if (auto found = _pictures.find(key); found != _pictures.end()) {
        return found->second.isNull() ? nullptr : &found->second;
    }
    QImage image;
    // The text after the first comma is taken as base64; without a comma the image stays null and
    // is remembered as failed.
    const std::size_t comma = dataUrl.find(',');
    if (comma != std::string::npos) {
        image.loadFromData(QByteArray::fromBase64(QByteArray::fromStdString(dataUrl.substr(comma + 1))));
    }
    return remember(key, std::move(image));
}

// A picture the core cache read (or drew): decoded from its bytes, never read again.
const QImage* TextureLibrary::cachedPicture(const TextureSource& source) {
    if (auto found = _pictures.find(source.path); found != _pictures.end()) {
        return found->second.isNull() ? nullptr : &found->second;
    }
    QImage image;
    if (!source.pixels.empty()) {
        // This constructor only wraps the buffer of the source, so copy() is needed for the
        // picture to outlive it.
        image = QImage(source.pixels.pixels.data(), source.pixels.width, source.pixels.height,
                       source.pixels.width * 4, QImage::Format_RGBA8888)
                    .copy();
    } else if (!source.encoded.empty()) {
        image.loadFromData(source.encoded.data(), int(source.encoded.size()));
    }
    return remember(source.path, std::move(image));
}

std::shared_ptr<render::Texture> TextureLibrary::textureFor(const TextureRef& ref) {
    std::string source = ref.path;
    if (!ref.dataUrl.empty()) {
        // Length and hash stand in for the long text: a URL of 5000 characters becomes
        // "data#5000#" and its hash.
        source = "data#" + std::to_string(ref.dataUrl.size()) + "#" +
                 std::to_string(std::hash<std::string>{}(ref.dataUrl));
    }
    // Holds each setting applied to the texture below except anisotropy, which is the same for
    // all. A new setting must join the key, or references that differ in it would share a texture.
    const Key key{source,       ref.repeatU, ref.repeatV, ref.centerU,      ref.centerV,
                  ref.rotation, ref.srgb,    ref.nearest, ref.clampToEdge, ref.mipmaps};
    if (auto found = _textures.find(key); found != _textures.end()) {
        return found->second;
    }
    const QImage* image = !ref.dataUrl.empty() ? carriedPicture(ref.dataUrl, source)
                          : ref.source         ? cachedPicture(*ref.source)
                                               : picture(ref.path);
    if (!image) {
        return nullptr;
    }
    auto texture = std::make_shared<render::Texture>(
        *image, ref.srgb ? render::ColorSpace::Srgb : render::ColorSpace::Linear);
    texture->repeat = QVector2D(float(ref.repeatU), float(ref.repeatV));
    texture->center = QVector2D(float(ref.centerU), float(ref.centerV));
    texture->rotation = float(ref.rotation);
    if (ref.clampToEdge) {
        texture->wrapS = texture->wrapT = render::Wrap::ClampToEdge;
    }
    // Nearest wins over the mipmap choice; with neither branch taken, the texture keeps its
    // default filters.
    if (ref.nearest) {
        texture->minFilter = texture->magFilter = render::Filter::Nearest;
    } else if (!ref.mipmaps) {
        texture->minFilter = render::Filter::Linear;
    }
    texture->anisotropy = _anisotropy;
    _textures.emplace(key, texture);
    return texture;
}

void TextureLibrary::setAnisotropy(int anisotropy) {
    // Kept for textures made later as well as set on those already handed out.
    _anisotropy = std::max(1, anisotropy);
    for (auto& [key, texture] : _textures) {
        texture->anisotropy = _anisotropy;
        texture->needsUpdate();
    }
}

}  // namespace tevro::scene
