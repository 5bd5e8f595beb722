// Standard base64 (RFC 4648 alphabet, "=" padding) for the byte fields of
// stored texts: pictures, legacy imports and the clipboard envelope.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tevro {

// Padded to a multiple of four characters.
std::string encodeBase64(const std::vector<std::uint8_t>& bytes);

// ASCII white space anywhere is skipped and the padding may be left off.
// Nothing for any other character, data after the padding, more than two
// pads, padding that does not complete a group, or a lone last character.
std::optional<std::vector<std::uint8_t>> decodeBase64(std::string_view text);

}  // namespace tevro
