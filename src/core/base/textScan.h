// Byte-level scanning of stored texts: ASCII white space, digits and decimal
// literals as the stored forms define them, independent of the C locale.
#pragma once

#include <cstddef>
#include <string_view>

namespace tevro {

constexpr bool isAsciiSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

constexpr bool isAsciiDigit(char c) {
    return c >= '0' && c <= '9';
}

// The value of one hexadecimal digit, or -1.
constexpr int hexDigitValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

enum class LeadingSign { Excluded, Allowed };

// The length of the decimal literal at the start of `text`: digits, a point,
// digits (at least one digit in all) and an exponent that is taken only when
// it has digits; with `Allowed`, one "+" or "-" before it. 0 when there is none.
constexpr std::size_t decimalLength(std::string_view text,
                                    LeadingSign sign = LeadingSign::Excluded) {
    std::size_t i = 0;
    if (sign == LeadingSign::Allowed && i < text.size() && (text[i] == '+' || text[i] == '-')) {
        ++i;
    }
    std::size_t digits = 0;
    while (i < text.size() && isAsciiDigit(text[i])) {
        ++i;
        ++digits;
    }
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && isAsciiDigit(text[i])) {
            ++i;
            ++digits;
        }
    }
    if (digits == 0) {
        return 0;
    }
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        std::size_t j = i + 1;
        if (j < text.size() && (text[j] == '+' || text[j] == '-')) {
            ++j;
        }
        const std::size_t exponentStart = j;
        while (j < text.size() && isAsciiDigit(text[j])) {
            ++j;
        }
        if (j > exponentStart) {
            i = j;
        }
    }
    return i;
}

constexpr std::string_view trimAsciiSpace(std::string_view text) {
    while (!text.empty() && isAsciiSpace(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && isAsciiSpace(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

}  // namespace tevro
