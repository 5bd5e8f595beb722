// A renderer-neutral texture: the picture (shared between copies) plus the
// sampling and placement settings each user may set on its own copy. The
// renderer uploads the picture and applies the settings.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/geometry/PixelImage.h"

namespace tevro {

enum class TextureColorSpace { None, Srgb };
enum class TextureWrap { Repeat, ClampToEdge };
enum class TextureFilter { Nearest, Linear, LinearMipmapLinear };

// The loaded picture: either the file's encoded bytes (decoded by the renderer)
// or pixels drawn in memory. Never changed once made.
struct TextureSource {
    std::string path;
    std::vector<std::uint8_t> encoded;
    PixelImage pixels;

    bool empty() const { return encoded.empty() && pixels.empty(); }
};

struct Texture {
    std::shared_ptr<const TextureSource> source;  // none: nothing to draw
    TextureColorSpace colorSpace = TextureColorSpace::None;
    TextureWrap wrapS = TextureWrap::Repeat;
    TextureWrap wrapT = TextureWrap::Repeat;
    TextureFilter minFilter = TextureFilter::LinearMipmapLinear;
    TextureFilter magFilter = TextureFilter::Linear;
    bool generateMipmaps = true;
    int anisotropy = 1;
    double repeatU = 1;
    double repeatV = 1;
    double centerU = 0;
    double centerV = 0;
    double rotation = 0;  // radians, about the centre; applied before the repeat
    // Raised whenever the renderer has to upload the picture or settings again.
    std::uint32_t version = 0;

    bool empty() const { return !source || source->empty(); }
    bool sharesPictureWith(const Texture& other) const { return source && source == other.source; }
};

}  // namespace tevro
