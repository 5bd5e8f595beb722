// Capped raw inflate and zlib deflate for legacy pictures.
#include "core/project/legacyPictureData.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <climits>

#include "core/base/base64.h"

namespace tevro::legacy {

// Decodes legacy picture streams and packs them again as zlib. Inflating runs in 64 KiB chunks and
// is checked against a byte limit before each chunk is kept; the bytes produced are reported even
// on failure, so that LegacyPictureRecoder can charge them to its shared budget. Thumbnails take
// the same inflate path with only the per-picture limit. A failed picture comes back as its
// original text, a failed thumbnail as nothing.
std::optional<std::vector<std::uint8_t>> inflateRaw(const std::vector<std::uint8_t>& stream,
                                                    std::size_t maxBytes, std::size_t* inflated) {
    std::size_t ignored = 0;
    std::size_t& total = inflated ? *inflated : ignored;
    total = 0;
    // zlib counts input in a uInt, so a longer stream would have its size cut off by the cast
    // below.
    if (stream.size() > UINT_MAX) {
        return std::nullopt;
    }
    z_stream z{};
    // Negative window bits tell zlib to expect raw deflate data without a header or checksum.
    if (inflateInit2(&z, -MAX_WBITS) != Z_OK) {
        return std::nullopt;
    }
    z.next_in = const_cast<Bytef*>(stream.data());
    z.avail_in = static_cast<uInt>(stream.size());
    std::vector<std::uint8_t> out;
    std::array<std::uint8_t, 1 << 16> chunk{};
    int status = Z_OK;
    while (status == Z_OK) {
        z.next_out = chunk.data();
        z.avail_out = static_cast<uInt>(chunk.size());
        status = inflate(&z, Z_NO_FLUSH);
        if (status != Z_OK && status != Z_STREAM_END) {
            break;
        }
        const std::size_t produced = chunk.size() - z.avail_out;
        // The count is raised before the limit check, so the chunk that breaks the limit is still
        // charged.
        total += produced;
        if (out.size() + produced > maxBytes) {
            status = Z_MEM_ERROR;
            break;
        }
        out.insert(out.end(), chunk.begin(), chunk.begin() + static_cast<long>(produced));
        if (status == Z_OK && produced == 0 && z.avail_in == 0) {
            status = Z_BUF_ERROR;  // the stream stops before its end
        }
    }
    // Bytes after the end of the stream count as a broken stream too.
    const bool whole = status == Z_STREAM_END && z.avail_in == 0;
    inflateEnd(&z);
    if (!whole) {
        return std::nullopt;
    }
    return out;
}

std::vector<std::uint8_t> deflateZlib(const std::vector<std::uint8_t>& bytes) {
    // compressBound gives the worst-case size, so one call is enough. compress2 then overwrites
    // size with the real length, to which the buffer is cut.
    uLongf size = compressBound(static_cast<uLong>(bytes.size()));
    std::vector<std::uint8_t> out(size);
    if (compress2(out.data(), &size, bytes.data(), static_cast<uLong>(bytes.size()),
                  Z_DEFAULT_COMPRESSION) != Z_OK) {
        return {};
    }
    out.resize(size);
    return out;
}

std::string LegacyPictureRecoder::recode(const std::string& legacyBase64) {
    const auto stream = decodeBase64(legacyBase64);
    if (!stream || stream->empty()) {
        return legacyBase64;
    }
    if (_budget == 0) {
        return legacyBase64;
    }
    std::size_t inflated = 0;
    // The limit is the smaller of the remaining budget and the per-picture maximum.
    const auto bytes =
        inflateRaw(*stream, std::min(_budget, MAX_INFLATED_PICTURE_BYTES), &inflated);
    // The last chunk can overshoot the limit, so the deduction is capped to keep the unsigned
    // budget from wrapping: with 100 left and 65536 produced, it ends at 0.
    _budget -= std::min(_budget, inflated);
    if (!bytes) {
        return legacyBase64;
    }
    const auto zlib = deflateZlib(*bytes);
    return zlib.empty() ? legacyBase64 : encodeBase64(zlib);
}

const std::string& LegacyPictureRecoder::recodeTableImage(long long id,
                                                          const std::string& legacyBase64) {
    // The id alone is the key, so the text is ignored once an entry exists. Unconverted texts are
    // kept too and not tried again. The returned reference survives later insertions because
    // std::map does not move its entries.
    const auto found = _tableImages.find(id);
    if (found != _tableImages.end()) {
        return found->second;
    }
    return _tableImages.emplace(id, recode(legacyBase64)).first->second;
}

std::optional<LegacyThumbnailImage> legacyThumbnailImage(std::string_view base64) {
    if (base64.empty()) {
        return std::nullopt;
    }
    const auto stream = decodeBase64(base64);
    if (!stream) {
        return std::nullopt;
    }
    auto bytes = inflateRaw(*stream, MAX_INFLATED_PICTURE_BYTES);
    if (!bytes || bytes->empty()) {
        return std::nullopt;
    }
    return LegacyThumbnailImage{std::move(*bytes), "image/bmp"};
}

}  // namespace tevro::legacy
