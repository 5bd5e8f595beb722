// The round dot that the snap, hover and placement markers draw their points with.
#pragma once

#include <memory>

#include "app/render/Texture.h"
#include "app/scene/TextureLibrary.h"
#include "core/geometry/SceneObject.h"
#include "core/geometry/wireMeshTextures.h"

namespace tevro::scene {

inline std::shared_ptr<render::Texture> snapDotTexture(TextureLibrary& textures) {
    TextureRef dot;
    dot.path = SNAP_DOT_URL;
    dot.clampToEdge = true;
    return textures.textureFor(dot);
}

}  // namespace tevro::scene
