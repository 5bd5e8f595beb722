/*
 * Writes doubles with std::to_chars and reads them with std::from_chars, neither of which consults
 * a locale. Both formatters share one helper that tries a stack buffer before a heap buffer. The
 * reader handles the sign itself and asks magnitude for help only when a value does not fit a
 * double, because the error code alone does not tell too large from too small.
 */
#include "core/base/numberFormat.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <limits>

namespace tevro {

namespace {

template <typename... Format>
std::string toCharsText(double value, Format... format) {
    // Large enough for any fixed text with a few hundred decimals; a longer
    // request retries on the heap.
    std::array<char, 512> small{};
    auto result = std::to_chars(small.data(), small.data() + small.size(), value, format...);
    if (result.ec == std::errc()) {
        return std::string(small.data(), result.ptr);
    }
    // max_exponent10 is 308 for a double, so this buffer holds 2364 characters. A text that does
    // not fit even here comes back empty.
    std::string large(std::numeric_limits<double>::max_exponent10 + 8 + 2048, '\0');
    result = std::to_chars(large.data(), large.data() + large.size(), value, format...);
    large.resize(result.ec == std::errc() ? static_cast<std::size_t>(result.ptr - large.data())
                                          : 0);
    return large;
}

// The decimal exponent just above the literal's leading digit ("250" 3,
// "0.004" -2, "1e400" 401): positive when a value out of range is too large.
long long magnitude(std::string_view literal) {
    const std::size_t exponentAt = literal.find_first_of("eE");
    const std::string_view mantissa = literal.substr(0, exponentAt);
    long long exponent = 0;
    if (exponentAt != std::string_view::npos) {
        std::string_view digits = literal.substr(exponentAt + 1);
        const bool negative = digits.starts_with('-');
        if (digits.starts_with('-') || digits.starts_with('+')) {
            digits.remove_prefix(1);
        }
        for (char c : digits) {
            // The cap keeps a very long exponent from overflowing, and is still far beyond what a
            // double can hold.
            exponent = std::min(exponent * 10 + (c - '0'), 1'000'000'000LL);
        }
        exponent = negative ? -exponent : exponent;
    }
    // Without a point the integer part runs to the end of the mantissa.
    const std::size_t point = std::min(mantissa.find('.'), mantissa.size());
    const std::size_t first = mantissa.find_first_of("123456789");
    if (first == std::string_view::npos) {
        // A mantissa of zeros has no leading digit; returning at once also avoids adding an
        // exponent to the smallest long long.
        return std::numeric_limits<long long>::min();
    }
    // In "0.004" the point is at 1 and the 4 at index 4, giving -(4 - 1 - 1) = -2. In "25e-400"
    // the lead is 2, and the sum of -398 marks the value as too small.
    const long long lead = first < point ? static_cast<long long>(point - first)
                                         : -static_cast<long long>(first - point - 1);
    return lead + exponent;
}

}  // namespace

std::string formatFixed(double value, int decimals) {
    // A negative precision means the default of 6, as in printf.
    return toCharsText(value, std::chars_format::fixed, decimals < 0 ? 6 : decimals);
}

std::string formatGeneral(double value, int significant) {
    return toCharsText(value, std::chars_format::general, significant < 0 ? 6 : significant);
}

double decimalLiteralValue(std::string_view literal) {
    bool negative = false;
    if (!literal.empty() && (literal.front() == '+' || literal.front() == '-')) {
        negative = literal.front() == '-';
        literal.remove_prefix(1);
    }
    // from_chars takes neither a plus sign nor a second sign.
    if (literal.empty() || literal.front() == '+' || literal.front() == '-') {
        return std::numeric_limits<double>::quiet_NaN();
    }
    double value = 0;
    const char* end = literal.data() + literal.size();
    const auto result = std::from_chars(literal.data(), end, value);
    if (result.ec == std::errc::result_out_of_range) {
        // from_chars leaves the value untouched when out of range, so it is set here.
        value = magnitude(literal) > 0 ? std::numeric_limits<double>::infinity() : 0.0;
    } else if (result.ec != std::errc() || result.ptr != end) {
        // Requiring the whole text to be used turns "1.5mm" into NaN instead of 1.5.
        return std::numeric_limits<double>::quiet_NaN();
    }
    // Negating last gives "-1e400" a negative infinity and "-0" a negative zero.
    return negative ? -value : value;
}

}  // namespace tevro
