// The wood and metal textures of the texture kinds, each loaded once per id
// and handed out as copies that share the picture, so one part's repeat never
// moves another's. Also keeps the anisotropy level every texture samples with.
// Safe to use from several threads at once (meshes are built on workers).
#pragma once

#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>

#include "core/geometry/AssetSource.h"
#include "core/geometry/Texture.h"
#include "core/geometry/textureKinds.h"

namespace tevro {

// The three maps of a physically based set as one part uses them.
struct PbrTextureMaps {
    Texture map;
    Texture normalMap;
    Texture roughnessMap;
    PhysicalSize physicalSize;
};

class TextureCache {
  public:
    using Warn = std::function<void(const std::string&)>;
    // Without a warning sink, warnings go to the console.
    explicit TextureCache(AssetSource& assets, Warn warn = {});

    // A copy of the legacy bitmap of the id repeating (4u, 4v); nothing for id 0
    // and ids without a bitmap.
    std::optional<Texture> getLegacyTextureRepeated(int textureId, double u, double v);
    // Copies of the set's maps, repeating (repeatU, repeatV) and turned by the
    // set's rotation about the middle; nothing when the id has no set.
    std::optional<PbrTextureMaps> getPbrTextureMaps(int textureId, double repeatU, double repeatV);

    // At least 1; applies to every cached texture now and to those loaded later.
    void setTextureAnisotropy(int max);
    int anisotropy() const;

  private:
    struct SetTextures {
        Texture color;
        Texture normal;
        Texture roughness;
    };

    // With the lock held: each file is read once, however many ask at once.
    Texture load(const std::string& path, TextureColorSpace colorSpace);

    mutable std::mutex _mutex;
    AssetSource& _assets;
    Warn _warn;
    std::map<int, Texture> _legacy;
    std::map<int, SetTextures> _sets;
    int _anisotropy = 1;
};

// The cache the part builders take their textures from. The program installs
// one over its own files at start-up; until then (and after installing null)
// a cache over no files answers, so parts show their colours alone.
void setPartTextureCache(TextureCache* cache);
TextureCache& partTextureCache();

// The normal map of the "rough" paint finish, made on first use and shared by
// every rough material: linear data, nearest sampling, no mipmaps, 16 repeats.
const Texture& roughFinishNormalMap();

}  // namespace tevro
