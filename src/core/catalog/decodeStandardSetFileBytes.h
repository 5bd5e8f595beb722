// The bytes of a standard-set file to import as text: UTF-8 JSON or XML as
// written, or a legacy file's raw deflate stream of UTF-16LE XML.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tevro {

inline constexpr const char* STANDARD_SET_DECODE_ERROR =
    "ファイルの展開に失敗しました (対応形式: .tevro_std.json / 旧版 .tevro_std / .stdtevro)";
// No set file is anywhere near this; a stream that inflates past it is refused.
inline constexpr std::size_t MAX_INFLATED_STANDARD_SET_BYTES = std::size_t{64} << 20;

struct DecodedStandardSetText {
    std::optional<std::string> text;
    std::string error;  // the decoding message when there is no text
};

DecodedStandardSetText decodeStandardSetFileBytes(const std::vector<std::uint8_t>& bytes);

// UTF-8 with malformed sequences replaced by U+FFFD and a leading mark dropped.
std::string sanitizeUtf8(const std::uint8_t* data, std::size_t size);
// UTF-16LE as UTF-8: a leading FF FE dropped, unpaired surrogates and an odd
// last byte replaced by U+FFFD.
std::string utf16leToUtf8(const std::uint8_t* data, std::size_t size);

}  // namespace tevro
