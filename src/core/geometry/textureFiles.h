// Every texture file the program serves, with how it is made: the build-time
// texture tool walks this list and encodes each picture under its path.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "core/geometry/PixelImage.h"

namespace tevro {

enum class ImageFileFormat { Jpeg, Png, Bmp };

struct TextureFile {
    std::string path;  // request path, "/textures/..."
    ImageFileFormat format = ImageFileFormat::Png;
};

// All paths, in a fixed order, without generating anything.
std::vector<TextureFile> textureFileList();

// Generates every file and hands each picture to sink (the pictures are large;
// none is kept after the call). With more than one thread, sink is called from
// several threads at once and in no fixed order.
void generateTextureFiles(const std::function<void(const TextureFile&, const PixelImage&)>& sink,
                          int threads = 1);

}  // namespace tevro
