// The program's one reader of the files built into it, for every loader that
// takes an AssetSource: the outline fonts, the texture cache, the text engine
// and the interface sounds.
#pragma once

#include "config/EmbeddedAssetTable.h"
#include "core/geometry/AssetSource.h"
#include "core/geometry/TextureCache.h"

namespace tevro::scene {

class EmbeddedAssetSource : public AssetSource {
  public:
    std::optional<std::vector<std::uint8_t>> read(const std::string& path) override {
        return _table.get(path);
    }

  private:
    const EmbeddedAssetTable _table = EmbeddedAssetTable::builtIn();
};

// Made on first use; safe to read from any thread (the table is never changed).
AssetSource& programAssets();

// The wood and metal textures of the parts over the program's files, made on
// first use; start-up installs it for the part builders (setPartTextureCache).
TextureCache& programTextureCache();

}  // namespace tevro::scene
