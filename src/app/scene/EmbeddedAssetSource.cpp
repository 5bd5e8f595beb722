// The shared reader of the embedded files.
#include "app/scene/EmbeddedAssetSource.h"

namespace tevro::scene {

AssetSource& programAssets() {
    static EmbeddedAssetSource assets;
    return assets;
}

}  // namespace tevro::scene
