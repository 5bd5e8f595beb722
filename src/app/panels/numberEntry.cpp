// The relative-entry test runs before the units code's arithmetic, because the
// arithmetic alone would read "-5" as the absolute value -5.
#include "app/panels/numberEntry.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <string>

#include "core/base/prefText.h"
#include "core/records/evaluateExpression.h"

namespace tevro {
namespace {

bool isDigit(char c) {
    // The cast is needed because `std::isdigit` is undefined for negative values, which bytes
    // outside ASCII can have as plain char.
    return std::isdigit(static_cast<unsigned char>(c)) != 0;
}

// "+" or "-", optional spaces, a digit; no "*" or "/"; and no later sign that
// follows a digit (which would make it arithmetic such as "-5+2").
bool isLoneSignedNumber(const std::string& text) {
    if (text.empty() || (text[0] != '+' && text[0] != '-')) {
        return false;
    }
    std::size_t i = 1;
    while (i < text.size() && text[i] == ' ') {
        ++i;
    }
    if (i >= text.size() || !isDigit(text[i])) {
        return false;
    }
    if (text.find_first_of("*/") != std::string::npos) {
        return false;
    }
    // Looks past spaces after each digit, so "+5 - 1" counts as arithmetic just like "-5+2". In
    // "+1e-5" the minus follows a letter, so the text is still one number.
    for (std::size_t d = 0; d < text.size(); ++d) {
        if (!isDigit(text[d])) {
            continue;
        }
        std::size_t k = d + 1;
        while (k < text.size() && text[k] == ' ') {
            ++k;
        }
        if (k < text.size() && (text[k] == '+' || text[k] == '-')) {
            return false;
        }
    }
    return true;
}

// The decimal number at the start (sign, digits, point, exponent); NaN when none.
double leadingNumber(const std::string& text) {
    std::size_t start = 0;
    double sign = 1;
    // The sign is read by hand because `std::from_chars` does not accept a leading plus.
    if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
        sign = text[0] == '-' ? -1 : 1;
        start = 1;
    }
    double value = 0;
    const char* first = text.data() + start;
    const auto result = std::from_chars(first, text.data() + text.size(), value,
                                        std::chars_format::general);
    // A number too large or too small for a double also ends as NaN. Text after the number is
    // ignored.
    if (result.ec != std::errc() || result.ptr == first) {
        return std::nan("");
    }
    return sign * value;
}

}  // namespace

// Counts decimals in the step's text rather than by arithmetic, which would meet binary rounding.
// 0.25 gives 2; a text of "2.5e-7" gives 1 from the mantissa plus 7 from the exponent, so 8.
int stepDecimals(double step) {
    if (!std::isfinite(step) || step <= 0) {
        return 0;
    }
    const std::string text = numberToText(step);
    const std::size_t e = text.find_first_of("eE");
    const std::string mantissa = text.substr(0, e);
    const std::size_t point = mantissa.find('.');
    int decimals = point == std::string::npos ? 0 : int(mantissa.size() - point - 1);
    if (e != std::string::npos) {
        decimals -= std::stoi(text.substr(e + 1));
    }
    return std::max(decimals, 0);
}

// Rounds to the step's number of decimals, not to its multiples: step 0.25 turns 1.237 into 1.24.
// A whole step leaves the value unrounded unless `integer` is set. Clamping comes last, so
// rounding cannot push the result past a limit.
double roundAndClamp(double value, double min, double max, bool integer, double step) {
    double result = value;
    if (integer) {
        result = roundHalfUp(value);
    } else if (const int d = stepDecimals(step); d > 0) {
        const double scale = std::pow(10.0, d);
        result = roundHalfUp(value * scale) / scale;
    }
    if (result < min) {
        return min;
    }
    if (result > max) {
        return max;
    }
    return result;
}

double parseNumberEntry(std::string_view text, double current) {
    // Cleaned first because the sign test looks at the very first character and knows only ASCII
    // signs, digits and spaces.
    const std::string normalised = trimSpaces(normalizeFullWidth(asciiSpaces(text)));
    if (normalised.empty()) {
        return std::nan("");
    }
    if (isLoneSignedNumber(normalised)) {
        std::string compact = normalised;
        // "- 5" passes the sign test, but `std::from_chars` does not skip spaces, so they must go
        // before the number is read.
        std::erase(compact, ' ');
        const double number = leadingNumber(compact);
        // With a current value of 20, "-5" gives 15 and "+5" gives 25.
        return std::isnan(number) ? number : current + number;
    }
    return evaluateExpression(normalised, current);
}

}  // namespace tevro
