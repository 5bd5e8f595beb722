// The cut-out pictures of the wire-mesh kinds, each read once and shared, and a
// new texture per sheet so that every sheet repeats the picture its own way.
#pragma once

#include "core/geometry/AssetSource.h"
#include "core/geometry/Texture.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace tevro {

// Used when no renderer tells its own anisotropy limit.
inline constexpr int WIRE_MESH_DEFAULT_ANISOTROPY = 16;

class WireMeshTextureCache {
  public:
    using Warn = std::function<void(const std::string&)>;
    // Without a warning sink, warnings go to the standard error stream.
    explicit WireMeshTextureCache(AssetSource& assets, Warn warn = {});

    // A new sRGB texture of the kind's picture repeating both ways. A picture
    // that cannot be read is reported and leaves the texture empty; the next
    // request for that kind tries again.
    Texture loadWireMeshTexture(std::string_view subType,
                                std::optional<int> rendererAnisotropy = std::nullopt);

  private:
    AssetSource& _assets;
    Warn _warn;
    std::map<std::string, std::shared_ptr<const TextureSource>, std::less<>> _pictures;
};

}  // namespace tevro
