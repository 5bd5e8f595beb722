// The pictures the part materials name by path, loaded once from the embedded
// files and handed out per repeat, so parts with the same picture and repeat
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
    // data URL) or cannot be decoded.
    std::shared_ptr<render::Texture> textureFor(const TextureRef& ref);
    void setAnisotropy(int anisotropy);

  private:
    const QImage* picture(const std::string& path);
    const QImage* carriedPicture(const std::string& dataUrl, const std::string& key);

    std::map<std::string, QImage> _pictures;  // a null image: tried and failed
    std::map<std::tuple<std::string, double, double>, std::shared_ptr<render::Texture>> _textures;
    int _anisotropy = 1;
};

}  // namespace tevro::scene
