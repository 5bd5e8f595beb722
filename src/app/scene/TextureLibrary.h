// The pictures the part materials name by path, decoded once (from the bytes
// the core texture cache already read, else from the embedded files) and
// handed out per placement, so parts with the same picture, repeat and turn
// share one texture (and one upload).
#pragma once

#include <QImage>

#include <map>
#include <memory>
#include <string>
#include <tuple>

#include "app/render/Texture.h"
#include "core/geometry/SceneObject.h"

namespace tevro::scene {

class TextureLibrary {
  public:
    // Null when the picture is not among the embedded files (nor carried as a
    // data URL or by the cache) or cannot be decoded; each such picture warns once.
    std::shared_ptr<render::Texture> textureFor(const TextureRef& ref);
    void setAnisotropy(int anisotropy);
    // Decoded pictures so far (tests count them).
    std::size_t pictureCount() const { return _pictures.size(); }

  private:
    using Key = std::tuple<std::string, double, double, double, double, double, bool, bool, bool,
                           bool>;

    const QImage* picture(const std::string& path);
    const QImage* carriedPicture(const std::string& dataUrl, const std::string& key);
    const QImage* cachedPicture(const TextureSource& source);
    const QImage* remember(const std::string& key, QImage image);

    std::map<std::string, QImage> _pictures;  // a null image: tried and failed
    std::map<Key, std::shared_ptr<render::Texture>> _textures;
    int _anisotropy = 1;
};

}  // namespace tevro::scene
