/*
 * Converts between stored preference text and numbers or booleans, and rounds or clamps the
 * numbers read. The number readers first drop white space, take at most one sign off the front and
 * then hand bare digits to parseDecimal or parseRadix, multiplying the sign back in at the end.
 * They differ in how much text must match: numberFromText needs all of it, the leading readers
 * stop at the first character that does not fit. The functions share no state and report
 * unreadable text by NaN or an empty optional.
 */
#include "core/base/prefText.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <limits>

#include "core/base/textScan.h"

namespace tevro {

namespace {

constexpr double NOT_A_NUMBER = std::numeric_limits<double>::quiet_NaN();

// Expects a literal whose sign is already gone, since std::from_chars does not accept a leading
// plus.
double parseDecimal(std::string_view literal) {
    double value = 0;
    const auto result = std::from_chars(literal.data(), literal.data() + literal.size(), value);
    if (result.ec == std::errc::result_out_of_range) {
        // Too large reads as infinity and too small as zero, as a script would.
        const bool negativeExponent = literal.find("e-") != std::string_view::npos ||
                                      literal.find("E-") != std::string_view::npos;
        // from_chars gives the same error for both ends of the range, so the text has to tell them
        // apart: "1e400" has the whole part "1" and no negative exponent and gives infinity,
        // "1e-400" gives 0.
        const std::string_view whole = literal.substr(0, literal.find_first_of(".eE"));
        const bool zeroWhole = whole.find_first_not_of('0') == std::string_view::npos;
        return negativeExponent || zeroWhole ? 0.0 : std::numeric_limits<double>::infinity();
    }
    return result.ec == std::errc() ? value : NOT_A_NUMBER;
}

double parseRadix(std::string_view digits, int radix) {
    if (digits.empty()) {
        return NOT_A_NUMBER;
    }
    double value = 0;
    for (char c : digits) {
        int d = -1;
        if (isAsciiDigit(c)) {
            d = c - '0';
        } else if (c >= 'a' && c <= 'z') {
            d = c - 'a' + 10;
        } else if (c >= 'A' && c <= 'Z') {
            d = c - 'A' + 10;
        }
        // Characters that are no digit keep d at -1, and one bad digit rejects the whole text:
        // "0b12" is NaN.
        if (d < 0 || d >= radix) {
            return NOT_A_NUMBER;
        }
        // Summing in a double avoids integer overflow; beyond 2^53 low digits may be lost. "ff" in
        // radix 16 goes 15, then 15 * 16 + 15 = 255.
        value = value * radix + d;
    }
    return value;
}

// Splits an optional sign off the front; returns -1 or +1.
double takeSign(std::string_view& text) {
    // Shortens the caller's view, so that what follows is parsed without the sign. A second sign
    // stays: "--5" leaves "-5".
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        const double sign = text.front() == '-' ? -1.0 : 1.0;
        text.remove_prefix(1);
        return sign;
    }
    return 1.0;
}

constexpr std::string_view INFINITY_TEXT = "Infinity";

}  // namespace

double numberFromText(std::string_view text) {
    text = trimAsciiSpace(text);
    if (text.empty()) {
        return 0;
    }
    // Tested before the sign is taken, so a signed text such as "-0x10" never gets a radix
    // reading.
    if (text.size() > 2 && text[0] == '0') {
        const char kind = text[1];
        if (kind == 'x' || kind == 'X') {
            return parseRadix(text.substr(2), 16);
        }
        if (kind == 'o' || kind == 'O') {
            return parseRadix(text.substr(2), 8);
        }
        if (kind == 'b' || kind == 'B') {
            return parseRadix(text.substr(2), 2);
        }
    }
    const double sign = takeSign(text);
    if (text == INFINITY_TEXT) {
        return sign * std::numeric_limits<double>::infinity();
    }
    const std::size_t length = decimalLength(text);
    // A number followed by anything else fails here, which is where "300px" parts from
    // leadingNumber.
    if (length == 0 || length != text.size()) {
        return NOT_A_NUMBER;
    }
    return sign * parseDecimal(text);
}

double leadingNumber(std::string_view text) {
    while (!text.empty() && isAsciiSpace(text.front())) {
        text.remove_prefix(1);
    }
    const double sign = takeSign(text);
    if (text.substr(0, INFINITY_TEXT.size()) == INFINITY_TEXT) {
        return sign * std::numeric_limits<double>::infinity();
    }
    const std::size_t length = decimalLength(text);
    if (length == 0) {
        return NOT_A_NUMBER;
    }
    return sign * parseDecimal(text.substr(0, length));
}

std::optional<double> leadingInteger(std::string_view text) {
    while (!text.empty() && isAsciiSpace(text.front())) {
        text.remove_prefix(1);
    }
    const double sign = takeSign(text);
    std::size_t length = 0;
    // Stops at the first non-digit, so parseRadix below sees digits only and cannot return NaN;
    // "0x10" gives 0.
    while (length < text.size() && isAsciiDigit(text[length])) {
        ++length;
    }
    if (length == 0) {
        return std::nullopt;
    }
    return sign * parseRadix(text.substr(0, length), 10);
}

std::string numberToText(double value) {
    if (std::isnan(value)) {
        return "NaN";
    }
    if (std::isinf(value)) {
        return value > 0 ? "Infinity" : "-Infinity";
    }
    // Negative zero also equals 0 and is written without its sign; to_chars would give "-0".
    if (value == 0) {
        return "0";
    }
    // The shortest form of a double takes at most 24 characters, so 64 always suffice. to_chars
    // picks the shorter of plain and exponent notation: 100000 becomes "1e+05".
    std::array<char, 64> buffer{};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    return std::string(buffer.data(), result.ptr);
}

std::optional<bool> boolFromText(std::optional<std::string_view> text) {
    // An empty optional equals neither word and ends as nothing; case and spaces count, so "True"
    // is nothing too.
    if (text == "true") {
        return true;
    }
    if (text == "false") {
        return false;
    }
    return std::nullopt;
}

double roundHalfUp(double value) {
    const double down = std::floor(value);
    // Compares the fraction instead of flooring value + 0.5, because that sum can itself round up:
    // 0.49999999999999994 would give 1. For -2.5 the floor is -3 and the fraction 0.5, giving -2.
    return value - down >= 0.5 ? down + 1 : down;
}

double clampedOr(double value, double low, double high, double fallback) {
    // Infinities take the fallback, not the nearer bound. The fallback is returned unclamped, and
    // low must not exceed high.
    return std::isfinite(value) ? std::clamp(value, low, high) : fallback;
}

int roundedClampedOr(double value, int low, int high, int fallback) {
    // Clamps while still a double, because casting a value outside int's range is undefined: 1e12
    // with high 100 becomes 100.0 first.
    return std::isfinite(value)
               ? static_cast<int>(std::clamp(roundHalfUp(value), double(low), double(high)))
               : fallback;
}

}  // namespace tevro
