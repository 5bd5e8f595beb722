/*
 * Turns picture files into the text a design stores, and back into bytes or a data URL. Encoding
 * reads the size from the file's header, which also rejects unknown formats, then compresses with
 * zlib and writes base64. Inflating reverses this chunk by chunk and reads the same header from
 * the partial output, so that the picture's own size limits how far the stream may grow. The
 * functions share no state, only the header readers.
 */
#include "core/geometry/pictureData.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstring>
#include <utility>

#include "core/base/base64.h"

namespace tevro {

namespace {

// This reader and the two below do not check the length; the caller must know that the bytes
// exist.
std::uint32_t be32(const std::vector<std::uint8_t>& b, std::size_t at) {
    return std::uint32_t(b[at]) << 24 | std::uint32_t(b[at + 1]) << 16 |
           std::uint32_t(b[at + 2]) << 8 | b[at + 3];
}
std::uint32_t le16(const std::vector<std::uint8_t>& b, std::size_t at) {
    return std::uint32_t(b[at]) | std::uint32_t(b[at + 1]) << 8;
}
// Signed, because a BMP height can be negative.
std::int32_t le32(const std::vector<std::uint8_t>& b, std::size_t at) {
    return std::int32_t(le16(b, at) | le16(b, at + 2) << 16);
}
// The length is compared first, so a short buffer answers false and is never read past its end.
bool startsWith(const std::vector<std::uint8_t>& b, std::size_t at, std::string_view magic) {
    return b.size() >= at + magic.size() &&
           std::memcmp(b.data() + at, magic.data(), magic.size()) == 0;
}

// Walks the segments after the two-byte start marker until a frame header turns up. Each segment
// is FF, a marker byte, then a two-byte big-endian length.
std::optional<std::pair<int, int>> jpegSize(const std::vector<std::uint8_t>& b) {
    std::size_t i = 2;
    // The furthest byte read in a pass is i + 8, which this bound keeps inside the buffer.
    while (i + 9 < b.size()) {
        if (b[i] != 0xFF) {
            return std::nullopt;
        }
        const std::uint8_t marker = b[i + 1];
        // Extra FF bytes may pad the space before a marker, so step over one and look again.
        if (marker == 0xFF) {
            ++i;
            continue;
        }
        const std::size_t length = std::size_t(b[i + 2]) << 8 | b[i + 3];
        // Start-of-frame markers carry the size; C4, C8 and CC are not frames.
        if (marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 &&
            marker != 0xCC) {
            // After marker and length comes one byte of sample precision, which puts the height at
            // i + 5 and the width at i + 7.
            const int height = b[i + 5] << 8 | b[i + 6];
            const int width = b[i + 7] << 8 | b[i + 8];
            return std::pair{width, height};
        }
        // The length includes its own two bytes, so a smaller value is malformed.
        if (length < 2) {
            return std::nullopt;
        }
        // The length leaves out the two marker bytes: a segment with length 16 moves the position
        // on by 18.
        i += 2 + length;
    }
    return std::nullopt;
}

std::optional<std::pair<int, int>> webpSize(const std::vector<std::uint8_t>& b) {
    if (b.size() < 30) {
        return std::nullopt;
    }
    if (startsWith(b, 12, "VP8 ") && b[23] == 0x9D && b[24] == 0x01 && b[25] == 0x2A) {
        // The lossy form has its sizes after the start code 9D 01 2A; the mask keeps 14 bits,
        // since the upper two hold a scaling hint.
        return std::pair{int(le16(b, 26) & 0x3FFF), int(le16(b, 28) & 0x3FFF)};
    }
    if (startsWith(b, 12, "VP8L") && b[20] == 0x2F) {
        const std::uint32_t bits = std::uint32_t(b[21]) | std::uint32_t(b[22]) << 8 |
                                   std::uint32_t(b[23]) << 16 | std::uint32_t(b[24]) << 24;
        // The lossless form packs width - 1 and height - 1 into 14 bits each: 99 in the low bits
        // and 49 in the next mean 100 x 50.
        return std::pair{int((bits & 0x3FFF) + 1), int(((bits >> 14) & 0x3FFF) + 1)};
    }
    if (startsWith(b, 12, "VP8X")) {
        // The extended form stores each canvas side less one in three little-endian bytes.
        const int w = int(b[24] | b[25] << 8 | b[26] << 16) + 1;
        const int h = int(b[27] | b[28] << 8 | b[29] << 16) + 1;
        return std::pair{w, h};
    }
    return std::nullopt;
}

}  // namespace

std::string imageMimeFromFileName(std::string_view fileName) {
    const std::size_t dot = fileName.rfind('.');
    std::string ext =
        dot == std::string_view::npos ? std::string() : std::string(fileName.substr(dot + 1));
    // Going through unsigned char matters: std::tolower is undefined for negative values, which
    // plain char can give for non-ASCII names.
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    if (ext == "jpg" || ext == "jpeg") {
        return "image/jpeg";
    }
    if (ext == "gif" || ext == "bmp" || ext == "webp") {
        return "image/" + ext;
    }
    return "image/png";
}

std::optional<std::pair<int, int>> decodeImageSize(const std::vector<std::uint8_t>& b) {
    std::optional<std::pair<int, int>> size;
    // The 24 bytes reach to the end of the height, which follows the width in the IHDR chunk.
    if (startsWith(b, 0, "\x89PNG\r\n\x1a\n") && b.size() >= 24 && startsWith(b, 12, "IHDR")) {
        size = std::pair{int(be32(b, 16)), int(be32(b, 20))};
    } else if (b.size() >= 4 && b[0] == 0xFF && b[1] == 0xD8) {
        size = jpegSize(b);
    } else if ((startsWith(b, 0, "GIF87a") || startsWith(b, 0, "GIF89a")) && b.size() >= 10) {
        size = std::pair{int(le16(b, 6)), int(le16(b, 8))};
    } else if (startsWith(b, 0, "BM") && b.size() >= 26) {
        // A negative height marks rows stored from top to bottom; the size needs only its amount.
        size = std::pair{le32(b, 18), std::abs(le32(b, 22))};
    } else if (startsWith(b, 0, "RIFF") && startsWith(b, 8, "WEBP")) {
        size = webpSize(b);
    }
    // A height of 0 passes while a width of 0 does not; encodeImageBytes then uses an aspect ratio
    // of 1 rather than divide by zero.
    if (!size || size->first <= 0 || size->second < 0) {
        return std::nullopt;
    }
    return size;
}

std::variant<EncodedImage, std::string> encodeImageBytes(const std::vector<std::uint8_t>& bytes,
                                                         std::string_view mimeType) {
    if (bytes.empty()) {
        return std::string(IMAGE_EMPTY_ERROR);
    }
    const std::optional<std::pair<int, int>> size = decodeImageSize(bytes);
    if (!size) {
        return std::string(IMAGE_DECODE_ERROR);
    }
    // compressBound gives the worst case, so a single compress2 call has room enough. That call
    // sets packedSize to the real length, and the resize cuts the rest.
    uLongf packedSize = compressBound(uLong(bytes.size()));
    std::vector<std::uint8_t> packed(packedSize);
    if (compress2(packed.data(), &packedSize, bytes.data(), uLong(bytes.size()),
                  Z_DEFAULT_COMPRESSION) != Z_OK) {
        return std::string(IMAGE_DECODE_ERROR);
    }
    packed.resize(packedSize);
    EncodedImage image;
    image.imageBase64 = encodeBase64(packed);
    image.imageMimeType = std::string(mimeType);
    image.naturalWidth = size->first;
    image.naturalHeight = size->second;
    image.aspectRatio = size->second == 0 ? 1.0 : double(size->first) / size->second;
    return image;
}

StoredImageBytes inflateStoredImageBytes(std::string_view storedBase64, std::size_t maxBytes) {
    StoredImageBytes result;
    if (storedBase64.empty()) {
        return result;
    }
    const std::optional<std::vector<std::uint8_t>> packed = decodeBase64(storedBase64);
    if (!packed || packed->empty()) {
        return result;
    }
    z_stream stream{};
    if (inflateInit(&stream) != Z_OK) {
        return result;
    }
    stream.next_in = const_cast<Bytef*>(packed->data());
    stream.avail_in = uInt(packed->size());
    std::vector<std::uint8_t> out;
    std::array<std::uint8_t, 65536> chunk{};
    int status = Z_OK;
    std::size_t limit = maxBytes;
    bool headerRead = false;
    // Bytes are handed out only if the loop ends with Z_STREAM_END; each other way out leaves the
    // result empty. The loop is left without returning, so inflateEnd runs every time.
    while (status == Z_OK) {
        stream.next_out = chunk.data();
        stream.avail_out = uInt(chunk.size());
        status = inflate(&stream, Z_NO_FLUSH);
        if (status != Z_OK && status != Z_STREAM_END) {
            break;
        }
        out.insert(out.end(), chunk.data(), chunk.data() + (chunk.size() - stream.avail_out));
        if (!headerRead) {
            // A picture's file is no larger than its pixels, whatever its header
            // is followed by; a stream that grows past that lies about itself.
            if (const auto size = decodeImageSize(out)) {
                // This can only lower the limit. A 1000 x 1000 picture may take 4,000,000 bytes
                // plus the allowance of 16,777,216, so 20,777,216 in all, if maxBytes is not
                // smaller.
                limit = std::min(limit, std::size_t(size->first) * std::size_t(size->second) * 4 +
                                            IMAGE_METADATA_ALLOWANCE);
                headerRead = true;
                // Room for all the stream may hold, so growing never copies what
                // is there; pages the stream never fills are never touched.
                out.reserve(limit + chunk.size());
            } else {
                // Stop looking once this much has come out without a header; the limit then stays
                // at maxBytes.
                headerRead = out.size() >= IMAGE_HEADER_SEARCH_BYTES;
            }
        }
        if (out.size() > limit) {
            status = Z_MEM_ERROR;
            // Set only if the caller's limit was the one passed, not the tighter one from the
            // header.
            result.pastMaxBytes = limit == maxBytes;
            break;
        }
        // Input used up with output room to spare means no end mark is coming. With a full chunk
        // more output may still be pending, so the loop goes on.
        if (status == Z_OK && stream.avail_in == 0 && stream.avail_out != 0) {
            status = Z_DATA_ERROR;  // the stream ended early
        }
    }
    inflateEnd(&stream);
    if (status == Z_STREAM_END) {
        if (out.size() < out.capacity() / 2) {
            out.shrink_to_fit();  // cheap next to the room given back
        }
        result.bytes = std::move(out);
    }
    return result;
}

std::string inflateStoredImage(std::string_view storedBase64, std::string_view mimeType,
                               std::size_t maxBytes) {
    const StoredImageBytes inflated = inflateStoredImageBytes(storedBase64, maxBytes);
    if (!inflated.bytes) {
        return {};
    }
    std::string url = "data:" + std::string(mimeType) + ";base64,";
    url += encodeBase64(*inflated.bytes);
    return url;
}

}  // namespace tevro
