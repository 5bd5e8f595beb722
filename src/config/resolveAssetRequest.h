// Answers a request for an embedded file: the path cut from the address,
// percent-decoded and split on "/" and "\", looked up with its fallbacks,
// and the content type of what was found.
#pragma once

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "config/EmbeddedAssetTable.h"

namespace tevro {

struct AssetResponse {
    std::vector<std::uint8_t> bytes;
    std::string contentType;
    std::string key;  // the entry that answered
};

struct AssetNotFound {
    std::string message;  // "asset not found: " + path
};

// origin: the address prefix of our own files, such as "app://localhost". An
// address beginning with "/" is a bare path; any other address has no path.
std::variant<AssetResponse, AssetNotFound> resolveAssetRequest(const EmbeddedAssetTable& table,
                                                               const std::string& address,
                                                               const std::string& origin = {});

// "/" followed by the path's parts ("/" and "\" separate, empty parts vanish,
// "." and ".." are kept as they are).
std::string assetKey(const std::string& path);
std::string percentDecode(const std::string& text);
std::string assetContentType(const std::string& path, const std::vector<std::uint8_t>& bytes);

}  // namespace tevro
