// The picture bytes of legacy projects: base64 of raw deflate streams, turned
// into the stored form of current pictures (base64 of a zlib stream) and into
// the bytes of the file thumbnail. Inflating is capped, per stream and per
// import, so a small file can never expand without bound.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tevro::legacy {

// No legacy picture is anywhere near this; a stream that grows past it is refused.
inline constexpr std::size_t MAX_INFLATED_PICTURE_BYTES = std::size_t{64} << 20;
// What all pictures of one import may inflate to together.
inline constexpr std::size_t MAX_INFLATED_IMPORT_BYTES = std::size_t{512} << 20;

// The whole raw deflate stream inflated; nothing when it is broken, does not
// end, or would grow past `maxBytes`. `inflated`, when given, learns how many
// bytes the work produced, whether the stream was accepted or not.
std::optional<std::vector<std::uint8_t>> inflateRaw(const std::vector<std::uint8_t>& stream,
                                                    std::size_t maxBytes,
                                                    std::size_t* inflated = nullptr);
// A zlib stream (with its header) at the default level.
std::vector<std::uint8_t> deflateZlib(const std::vector<std::uint8_t>& bytes);

// Re-encodes the pictures of one import, sharing one inflate budget: every byte
// inflated counts against it, refused and broken streams included, and once it
// is spent nothing more is inflated.
class LegacyPictureRecoder {
  public:
    explicit LegacyPictureRecoder(std::size_t budget = MAX_INFLATED_IMPORT_BYTES)
        : _budget(budget) {}

    // The stored form of a legacy picture; the text as read when it cannot be
    // converted (not base64, not a raw deflate stream, over the cap).
    std::string recode(const std::string& legacyBase64);
    // The same for an image of the file's picture table, which many pictures
    // may share: each table entry is converted once.
    const std::string& recodeTableImage(long long id, const std::string& legacyBase64);

    std::size_t budgetLeft() const { return _budget; }

  private:
    std::size_t _budget;
    std::map<long long, std::string> _tableImages;
};

// The image inside a legacy thumbnail: the inflated bytes and their type (the
// legacy program stored BMP files). The interface layer draws and re-encodes it.
struct LegacyThumbnailImage {
    std::vector<std::uint8_t> bytes;
    std::string mimeType = "image/bmp";
};

// Nothing for an empty text, broken data, or a stream without bytes.
std::optional<LegacyThumbnailImage> legacyThumbnailImage(std::string_view base64);

}  // namespace tevro::legacy
