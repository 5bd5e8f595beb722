// The shared reader of the embedded files.
#include "app/scene/EmbeddedAssetSource.h"

namespace tevro::scene {

AssetSource& programAssets() {
    static EmbeddedAssetSource assets;
    return assets;
}

TextureCache& programTextureCache() {
    static TextureCache textures(programAssets());
    return textures;
}

}  // namespace tevro::scene
