// The bytes of pictures placed in a design: the image type of a file name,
// the stored form (base64 of the zlib stream of the file) and the data URL a
// picture is shown through.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace tevro {

// By the text after the last dot, any case; "image/png" when unknown.
std::string imageMimeFromFileName(std::string_view fileName);

// Width and height read from the picture's own header (PNG, JPEG, GIF, BMP,
// WebP); nothing when the bytes are no picture of those kinds.
std::optional<std::pair<int, int>> decodeImageSize(const std::vector<std::uint8_t>& bytes);

struct EncodedImage {
    std::string imageBase64;  // base64 of the zlib stream of the file's bytes
    std::string imageMimeType;
    int naturalWidth = 0;
    int naturalHeight = 0;
    double aspectRatio = 1;
};

inline constexpr const char* IMAGE_EMPTY_ERROR = "画像ファイルが空です";
inline constexpr const char* IMAGE_DECODE_ERROR = "画像のデコードに失敗しました";

// The stored form of a picture file, or the error text to show.
std::variant<EncodedImage, std::string> encodeImageBytes(const std::vector<std::uint8_t>& bytes,
                                                         std::string_view mimeType);

// Stored pictures come from files; a stream that would grow past this is refused.
inline constexpr std::size_t MAX_INFLATED_IMAGE_BYTES = std::size_t(256) << 20;

// A picture whose header names its size inflates to at most width x height x 4
// bytes and this much for what files carry besides (profiles, thumbnails).
inline constexpr std::size_t IMAGE_METADATA_ALLOWANCE = std::size_t(16) << 20;
// How far into the inflated bytes a picture's header is looked for.
inline constexpr std::size_t IMAGE_HEADER_SEARCH_BYTES = std::size_t(1) << 20;

// The file bytes of a stored picture; none for an empty text, for stored text
// that is not base64 of a zlib stream, and for a stream that grows past
// `maxBytes` (then `pastMaxBytes`) or past what the picture's own header allows.
struct StoredImageBytes {
    std::optional<std::vector<std::uint8_t>> bytes;
    bool pastMaxBytes = false;
};
StoredImageBytes inflateStoredImageBytes(std::string_view storedBase64,
                                         std::size_t maxBytes = MAX_INFLATED_IMAGE_BYTES);

// "data:<mime>;base64,<bytes>" of a stored picture; "" for an empty text, for
// stored text that is not base64 of a zlib stream, and for a stream that grows
// past `maxBytes` or past what the picture's own header allows.
std::string inflateStoredImage(std::string_view storedBase64, std::string_view mimeType,
                               std::size_t maxBytes = MAX_INFLATED_IMAGE_BYTES);

}  // namespace tevro
