/*
 * Reads picture files into textures, keeps the loaded ones per id, and answers a request with a
 * copy whose placement fields are set for that request. The copies point at the same picture, so a
 * later request for an id reads no file. One mutex guards both maps and the anisotropy level; load
 * takes no lock itself and counts on its callers to hold it. A global pointer selects the cache
 * the part builders use, with a cache over no files to fall back on.
 */
#include "core/geometry/TextureCache.h"

#include <algorithm>

#include "core/base/consoleLog.h"
#include "core/geometry/roughNormalMap.h"

namespace tevro {

namespace {

constexpr double LEGACY_REPEAT_PER_UNIT = 4;

class NoFiles : public AssetSource {
  public:
    std::optional<std::vector<std::uint8_t>> read(const std::string&) override {
        return std::nullopt;
    }
};

// Not owned: whoever installs a cache keeps it alive until another one or null takes its place. No
// lock guards the pointer, so install before other threads ask for it.
TextureCache* installedCache = nullptr;

}  // namespace

TextureCache::TextureCache(AssetSource& assets, Warn warn)
    : _assets(assets), _warn(std::move(warn)) {
    // load calls _warn without a test, and calling an empty std::function throws, so an empty one
    // is replaced here.
    if (!_warn) {
        _warn = [](const std::string& text) { consoleWarn(text); };
    }
}

void setPartTextureCache(TextureCache* cache) { installedCache = cache; }

TextureCache& partTextureCache() {
    if (installedCache) {
        return *installedCache;
    }
    // Declared before the cache that keeps a reference to it: statics are destroyed in reverse
    // order, so the reference stays valid to the end. The sink swallows the warnings, as reading
    // nothing is expected here.
    static NoFiles none;
    static TextureCache empty(none, [](const std::string&) {});
    return empty;
}

Texture TextureCache::load(const std::string& path, TextureColorSpace colorSpace) {
    auto source = std::make_shared<TextureSource>();
    source->path = path;
    // A file that cannot be read leaves the texture empty and the part shows
    // its colour alone; the empty texture stays cached, so it warns once.
    if (std::optional<std::vector<std::uint8_t>> bytes = _assets.read(path)) {
        source->encoded = std::move(*bytes);
    }
    // A file that was read but holds no bytes counts as unreadable too.
    if (source->encoded.empty()) {
        _warn("[textures] " + path + " could not be read; the part shows its colour");
    }
    Texture texture;
    texture.source = std::move(source);
    texture.colorSpace = colorSpace;
    texture.anisotropy = _anisotropy;
    // One above the 0 of a default-made Texture; setTextureAnisotropy counts on from here.
    texture.version = 1;
    return texture;
}

std::optional<Texture> TextureCache::getLegacyTextureRepeated(int textureId, double u, double v) {
    const LegacyTexture* legacy = findLegacyTexture(textureId);
    // An unknown id leaves before the lock is taken and adds no entry to the map.
    if (!legacy) {
        return std::nullopt;
    }
    std::lock_guard lock(_mutex);
    auto it = _legacy.find(textureId);
    if (it == _legacy.end()) {
        it = _legacy.emplace(textureId, load(legacy->url, TextureColorSpace::Srgb)).first;
    }
    Texture copy = it->second;
    // Set on the copy, so the cached entry keeps its own repeat; u = 0.5 gives 2 repeats.
    copy.repeatU = LEGACY_REPEAT_PER_UNIT * u;
    copy.repeatV = LEGACY_REPEAT_PER_UNIT * v;
    return copy;
}

std::optional<PbrTextureMaps> TextureCache::getPbrTextureMaps(int textureId, double repeatU,
                                                              double repeatV) {
    const PbrTextureSet* set = findPbrTextureSet(textureId);
    if (!set) {
        return std::nullopt;
    }
    std::lock_guard lock(_mutex);
    auto it = _sets.find(textureId);
    if (it == _sets.end()) {
        // Only the first map holds colours. Normals and roughness are plain numbers that an sRGB
        // conversion would bend, so they load without a colour space.
        SetTextures loaded{load(set->color(), TextureColorSpace::Srgb),
                           load(set->normal(), TextureColorSpace::None),
                           load(set->roughness(), TextureColorSpace::None)};
        it = _sets.emplace(textureId, std::move(loaded)).first;
    }
    auto place = [&](const Texture& cached) {
        Texture copy = cached;
        copy.repeatU = repeatU;
        copy.repeatV = repeatV;
        // With the default centre of 0 the rotation would swing the picture about its corner.
        copy.centerU = 0.5;
        copy.centerV = 0.5;
        copy.rotation = set->effectiveRotation();
        return copy;
    };
    return PbrTextureMaps{place(it->second.color), place(it->second.normal),
                          place(it->second.roughness), set->physicalSize};
}

int TextureCache::anisotropy() const {
    std::lock_guard lock(_mutex);
    return _anisotropy;
}

// Changes the cached textures and raises their version, so that the new level is uploaded. Copies
// handed out earlier are separate values and keep their old level and version. A max of 0 or below
// counts as 1.
void TextureCache::setTextureAnisotropy(int max) {
    std::lock_guard lock(_mutex);
    _anisotropy = std::max(1, max);
    auto apply = [this](Texture& texture) {
        texture.anisotropy = _anisotropy;
        ++texture.version;
    };
    for (auto& [id, texture] : _legacy) {
        apply(texture);
    }
    for (auto& [id, set] : _sets) {
        apply(set.color);
        apply(set.normal);
        apply(set.roughness);
    }
}

// The first caller builds the map while other threads wait, as the language guarantees for a local
// static. It lives outside the cache, so setTextureAnisotropy does not reach it and its anisotropy
// stays at the default 1.
const Texture& roughFinishNormalMap() {
    static const Texture map = [] {
        auto source = std::make_shared<TextureSource>();
        source->path = "rough-finish-normal";
        source->pixels = generateRoughNormalMap();
        Texture texture;
        texture.source = std::move(source);
        texture.colorSpace = TextureColorSpace::None;
        // The default minFilter reads mipmaps, and none are made for this map, so it has to be
        // replaced as well.
        texture.minFilter = TextureFilter::Nearest;
        texture.magFilter = TextureFilter::Nearest;
        texture.generateMipmaps = false;
        texture.repeatU = ROUGH_NORMAL_REPEAT;
        texture.repeatV = ROUGH_NORMAL_REPEAT;
        texture.version = 1;
        return texture;
    }();
    return map;
}

}  // namespace tevro
