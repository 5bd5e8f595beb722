// PNG files of export textures (RGBA, 8 bits, no filter), through zlib.
#pragma once

#include "core/geometry/PixelImage.h"

#include <string>

namespace tevro {

// `flipRows`: the bottom row first.
std::string encodePng(const PixelImage& image, bool flipRows = false);

}  // namespace tevro
