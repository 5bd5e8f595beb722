// The thumbnail of a legacy project (a raw-deflated BMP in base64) as the WebP
// data URL that recent files and the welcome screen show.
#pragma once

#include <string>
#include <string_view>

namespace tevro {

inline constexpr int LEGACY_THUMBNAIL_WEBP_QUALITY = 90;

// The empty text for an empty input and for anything that does not decode.
std::string legacyThumbnailToWebp(std::string_view base64);

}  // namespace tevro
