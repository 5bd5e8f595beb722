// Imported textures as PNG data URLs.
#include "core/base/base64.h"
#include "core/catalog/meshReaders.h"

#include <stb_image_write.h>

namespace tevro::mesh {

// The size must be exactly four bytes per pixel, 16 for a 2 x 2 picture, because the PNG writer
// trusts the dimensions and would read past a shorter buffer. On failure the result is empty and
// problem, which may be null, receives the reason.
std::optional<std::string> pngDataUrl(const std::vector<unsigned char>& rgba, int width, int height,
                                      std::string* problem) {
    if (width <= 0 || height <= 0 ||
        rgba.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4) {
        if (problem) {
            *problem = "the picture has no pixels";
        }
        return std::nullopt;
    }
    std::vector<std::uint8_t> bytes;
    // stb may deliver the PNG in several pieces, so each is appended. The lambda captures nothing,
    // as a C callback requires; the target comes through context.
    const auto append = [](void* context, void* data, int size) {
        auto* out = static_cast<std::vector<std::uint8_t>*>(context);
        const auto* begin = static_cast<const std::uint8_t*>(data);
        out->insert(out->end(), begin, begin + size);
    };
    if (!stbi_write_png_to_func(append, &bytes, width, height, 4, rgba.data(), width * 4) ||
        bytes.empty()) {
        if (problem) {
            *problem = "the picture could not be written as PNG";
        }
        return std::nullopt;
    }
    return "data:image/png;base64," + encodeBase64(bytes);
}

}  // namespace tevro::mesh
