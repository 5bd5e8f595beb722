// A plain PNG encoder: one IDAT chunk of the zlib stream of unfiltered rows.
#include "core/motion/pngEncode.h"

#include "core/motion/byteOrder.h"

#include <zlib.h>

#include <cstring>
#include <stdexcept>

namespace tevro {

namespace {

// The length counts the data alone, while the checksum covers the type and the data but not the
// length. That is why start is taken after the length has been written.
void putChunk(std::string& out, const char* type, const std::string& data) {
    bytes::putBe32(out, std::uint32_t(data.size()));
    const std::size_t start = out.size();
    out.append(type, 4);
    out += data;
    const uLong crc = crc32(0L, reinterpret_cast<const Bytef*>(out.data() + start),
                            uInt(out.size() - start));
    bytes::putBe32(out, std::uint32_t(crc));
}

}  // namespace

std::string encodePng(const PixelImage& image, bool flipRows) {
    if (image.empty()) {
        throw std::runtime_error("an empty picture cannot be written as PNG");
    }
    const std::size_t rowBytes = std::size_t(image.width) * 4;
    std::string raw;
    raw.reserve((rowBytes + 1) * std::size_t(image.height));
    // Each row is one filter byte, 0 for no filter, and then its pixels. A picture 2 wide and 3
    // high gives 3 * (8 + 1) = 27 bytes. With flipRows its rows come out as 2, 1, 0.
    for (int y = 0; y < image.height; ++y) {
        const int row = flipRows ? image.height - 1 - y : y;
        raw.push_back('\0');
        raw.append(reinterpret_cast<const char*>(image.at(0, row)), rowBytes);
    }
    uLongf packedSize = compressBound(uLong(raw.size()));
    std::string packed(packedSize, '\0');
    // packedSize goes in as the room available and comes back as the bytes used, so the buffer
    // must be cut to it afterwards.
    if (compress2(reinterpret_cast<Bytef*>(packed.data()), &packedSize,
                  reinterpret_cast<const Bytef*>(raw.data()), uLong(raw.size()), 6) != Z_OK) {
        throw std::runtime_error("the PNG data could not be compressed");
    }
    packed.resize(packedSize);
    std::string header;
    bytes::putBe32(header, std::uint32_t(image.width));
    bytes::putBe32(header, std::uint32_t(image.height));
    // Bit depth 8, colour type 6 (RGBA), then default compression, filter method and no
    // interlacing. The explicit length keeps the zero bytes, which would otherwise end the string.
    header += std::string("\x08\x06\x00\x00\x00", 5);
    std::string out("\x89PNG\r\n\x1a\n", 8);
    putChunk(out, "IHDR", header);
    putChunk(out, "IDAT", packed);
    putChunk(out, "IEND", {});
    return out;
}

}  // namespace tevro
