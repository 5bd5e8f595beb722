// Text forms of stored preferences: the number readings the stored texts were
// written for (a whole-text conversion, a leading-number parse, a leading
// integer), the shortest number text, and the exact "true"/"false" booleans.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tevro {

// The whole text as a number: surrounding white space is ignored, an empty text
// is 0, "0x"/"0o"/"0b" prefixes and "Infinity" are understood; anything else
// is NaN.
double numberFromText(std::string_view text);

// The longest decimal number at the start of the text (after white space), or
// NaN when there is none: "1.10" is 1.1, "300px" is 300.
double leadingNumber(std::string_view text);

// The whole number in decimal digits at the start of the text (after white
// space and an optional sign), or nothing: "300px" is 300, "12.9" is 12.
std::optional<double> leadingInteger(std::string_view text);

// The shortest decimal text that reads back as the same number: "1000", "25.4", "0.55".
std::string numberToText(double value);

// Exactly "true" or "false"; anything else is nothing.
std::optional<bool> boolFromText(std::optional<std::string_view> text);
inline const char* boolToText(bool value) {
    return value ? "true" : "false";
}

// Rounds halves towards positive infinity (-2.5 gives -2, 2.5 gives 3).
double roundHalfUp(double value);

// A finite value clamped to low..high, or the fallback.
double clampedOr(double value, double low, double high, double fallback);
// A finite value rounded (halves up) and clamped to low..high, or the fallback.
int roundedClampedOr(double value, int low, int high, int fallback);

}  // namespace tevro
