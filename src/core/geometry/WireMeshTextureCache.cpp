/*
 * Makes a new texture for each request and points it at the picture of the wire-mesh kind, which
 * is read on first use and then shared through _pictures. Only pictures that were read are stored,
 * so a failed read is warned about and repeated at each request. Nothing locks the map, so calls
 * must not overlap between threads.
 */
#include "core/geometry/WireMeshTextureCache.h"

#include "core/geometry/wireMeshGeometry.h"

#include <iostream>

namespace tevro {

WireMeshTextureCache::WireMeshTextureCache(AssetSource& assets, Warn warn)
    : _assets(assets), _warn(std::move(warn)) {
    if (!_warn) {
        _warn = [](const std::string& text) { std::cerr << text << '\n'; };
    }
}

Texture WireMeshTextureCache::loadWireMeshTexture(std::string_view subType,
                                                  std::optional<int> rendererAnisotropy) {
    const WireMeshKind& kind = wireMeshKind(subType);
    // The key is the name of the kind found, not the argument, so arguments that resolve to one
    // kind share one entry.
    auto it = _pictures.find(kind.subType);
    if (it == _pictures.end()) {
        std::optional<std::vector<std::uint8_t>> bytes = _assets.read(kind.imagePath);
        if (bytes && !bytes->empty()) {
            auto source = std::make_shared<TextureSource>();
            source->path = kind.imagePath;
            source->encoded = std::move(*bytes);
            it = _pictures.emplace(kind.subType, std::move(source)).first;
        } else {
            // Here `it` stays at the end of the map, which leaves the source unset below.
            _warn(std::string("[wireMeshTextures] failed to load ") + kind.subType + ": " +
                  kind.imagePath + " could not be read");
        }
    }
    Texture texture;
    if (it != _pictures.end()) {
        texture.source = it->second;
    }
    texture.colorSpace = TextureColorSpace::Srgb;
    texture.wrapS = TextureWrap::Repeat;
    texture.wrapT = TextureWrap::Repeat;
    texture.anisotropy = rendererAnisotropy.value_or(WIRE_MESH_DEFAULT_ANISOTROPY);
    texture.version = 1;
    return texture;
}

}  // namespace tevro
