// Text decoding of imported standard-set files.
#include "core/catalog/decodeStandardSetFileBytes.h"

#include "core/base/utf8.h"
#include "core/project/legacyPictureData.h"

namespace tevro {
namespace {

// Turns the raw bytes of a standard-set file into UTF-8 text. The first byte after an optional
// mark and blanks decides the path: "<" or "{" sends the whole input through sanitizeUtf8, while
// other input is inflated and then converted by utf16leToUtf8. Both converters put U+FFFD in place
// of malformed input and carry on, so a failed inflation is the one case that returns an error
// instead of text.
constexpr char32_t REPLACEMENT = 0xFFFD;

// The length of the well-formed UTF-8 sequence at `data`, or 0.
std::size_t validSequence(const std::uint8_t* data, std::size_t size) {
    // Read without a size check, so `size` must be at least 1; the loop in sanitizeUtf8 ensures
    // that.
    const std::uint8_t b = data[0];
    std::size_t length = 0;
    std::uint8_t low = 0x80, high = 0xBF;  // bounds of the second byte
    if (b < 0x80) {
        return 1;
    } else if (b >= 0xC2 && b <= 0xDF) {
        // C0 and C1 are left out: they could only start overlong forms of code points below 0x80.
        length = 2;
    } else if (b >= 0xE0 && b <= 0xEF) {
        length = 3;
        // After E0, a second byte below A0 would be an overlong form of a code point below 0x800.
        low = b == 0xE0 ? 0xA0 : 0x80;
        high = b == 0xED ? 0x9F : 0xBF;  // no surrogates
    } else if (b >= 0xF0 && b <= 0xF4) {
        length = 4;
        low = b == 0xF0 ? 0x90 : 0x80;
        // After F4, a second byte above 8F would pass U+10FFFF, the last code point.
        high = b == 0xF4 ? 0x8F : 0xBF;
    } else {
        return 0;
    }
    // The length test comes first so that data[1] is read only when it exists.
    if (size < length || data[1] < low || data[1] > high) {
        return 0;
    }
    for (std::size_t i = 2; i < length; ++i) {
        if (data[i] < 0x80 || data[i] > 0xBF) {
            return 0;
        }
    }
    return length;
}

bool isStartOfText(std::uint8_t b) { return b == '<' || b == '{'; }
bool isBlank(std::uint8_t b) { return b == 9 || b == 10 || b == 13 || b == 32; }

}  // namespace

std::string sanitizeUtf8(const std::uint8_t* data, std::size_t size) {
    std::size_t i = 0;
    if (size >= 3 && data[0] == 0xEF && data[1] == 0xBB && data[2] == 0xBF) {
        i = 3;
    }
    std::string out;
    out.reserve(size);
    while (i < size) {
        const std::size_t length = validSequence(data + i, size - i);
        if (length == 0) {
            appendUtf8(out, REPLACEMENT);
            // Moves on by one byte, not by the expected length, so good text after a broken lead
            // byte survives: E3 81 41 gives two U+FFFD and then "A".
            ++i;
            continue;
        }
        out.append(reinterpret_cast<const char*>(data + i), length);
        i += length;
    }
    return out;
}

std::string utf16leToUtf8(const std::uint8_t* data, std::size_t size) {
    std::size_t i = 0;
    if (size >= 2 && data[0] == 0xFF && data[1] == 0xFE) {
        i = 2;
    }
    std::string out;
    out.reserve(size);
    const auto unitAt = [&](std::size_t at) -> char16_t {
        return static_cast<char16_t>(data[at] | (data[at + 1] << 8));
    };
    while (i + 1 < size) {
        const char16_t unit = unitAt(i);
        i += 2;
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < size) {
            const char16_t next = unitAt(i);
            if (next >= 0xDC00 && next <= 0xDFFF) {
                i += 2;
                // Worked example: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
                appendUtf8(out, 0x10000 + ((char32_t(unit) - 0xD800) << 10) + (next - 0xDC00));
                continue;
            }
        }
        // An unpaired high surrogate uses up only its own two bytes; the unit after it is decoded
        // on its own in the next round.
        appendUtf8(out, unit >= 0xD800 && unit <= 0xDFFF ? REPLACEMENT : char32_t(unit));
    }
    if (i < size) {
        appendUtf8(out, REPLACEMENT);
    }
    return out;
}

DecodedStandardSetText decodeStandardSetFileBytes(const std::vector<std::uint8_t>& bytes) {
    // `i` serves only to look at the first meaningful byte; the full input is passed on, and
    // sanitizeUtf8 drops the mark itself.
    std::size_t i = 0;
    if (bytes.size() >= 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF) {
        i = 3;
    }
    while (i < bytes.size() && isBlank(bytes[i])) {
        ++i;
    }
    if (i < bytes.size() && isStartOfText(bytes[i])) {
        return {sanitizeUtf8(bytes.data(), bytes.size()), {}};
    }
    const auto inflated = legacy::inflateRaw(bytes, MAX_INFLATED_STANDARD_SET_BYTES);
    if (!inflated) {
        return {std::nullopt, STANDARD_SET_DECODE_ERROR};
    }
    return {utf16leToUtf8(inflated->data(), inflated->size()), {}};
}

}  // namespace tevro
