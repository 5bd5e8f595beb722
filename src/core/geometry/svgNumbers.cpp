// The SVG number grammar and lengths with units.
#include "core/geometry/svgNumbers.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <string>

#include "core/base/numberFormat.h"
#include "core/base/textScan.h"

namespace tevro {

namespace {

// Reads numbers, flags and lengths from SVG text by moving one position forward through a view. A
// failed read leaves the position where it was, so callers can stop or try something else there.
// Lengths are built on the same scanner, with the unit turned into a factor at the given dpi.
bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

}  // namespace

void NumberScanner::skipSpaces() {
    while (!atEnd() && isSpace(peek())) {
        ++_at;
    }
}

void NumberScanner::skipSeparators() {
    skipSpaces();
    // A second comma is left in place, so in "1,,2" the next number() fails instead of inventing a
    // value.
    if (peek() == ',') {
        ++_at;
        skipSpaces();
    }
}

std::optional<double> NumberScanner::number() {
    const std::size_t start = _at;
    const std::size_t i = start + decimalLength(_text.substr(start), LeadingSign::Allowed);
    if (i == start) {
        return std::nullopt;
    }
    const double value = decimalLiteralValue(_text.substr(start, i - start));
    _at = i;
    return value;
}

std::optional<bool> NumberScanner::flag() {
    if (peek() == '0' || peek() == '1') {
        // Takes one character only, so "01" gives two flags in two calls.
        return take() == '1';
    }
    return std::nullopt;
}

std::optional<double> parseSvgLength(std::string_view text, double dpi) {
    NumberScanner scan(text);
    scan.skipSpaces();
    const std::optional<double> value = scan.number();
    if (!value) {
        return std::nullopt;
    }
    scan.skipSpaces();
    std::string unit;
    while (!scan.atEnd() && std::isalpha(static_cast<unsigned char>(scan.peek()))) {
        unit += static_cast<char>(std::tolower(static_cast<unsigned char>(scan.take())));
    }
    // Units without a branch keep the factor 1. At 96 dpi "10mm" becomes 10 * 96 / 25.4, about
    // 37.8 user units.
    double perUnit = 1.0;
    if (unit == "mm") {
        perUnit = dpi / 25.4;
    } else if (unit == "cm") {
        perUnit = dpi / 2.54;
    } else if (unit == "in") {
        perUnit = dpi;
    } else if (unit == "pt") {
        perUnit = dpi / 72.0;
    } else if (unit == "pc") {
        perUnit = dpi / 6.0;
    }
    return *value * perUnit;
}

std::string_view trimSvgSpaces(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) {
        s.remove_prefix(1);
    }
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) {
        s.remove_suffix(1);
    }
    return s;
}

}  // namespace tevro
