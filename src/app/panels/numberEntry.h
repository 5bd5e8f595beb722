// How a number field reads what was typed and rounds what it hands on: relative
// entries ("+5" adds five), arithmetic through the units code, rounding to the
// grain of the step and clamping into bounds. Plain functions, no widgets.
#pragma once

#include <limits>
#include <string_view>

namespace tevro {

// Digits after the decimal point of the step in its shortest form (0.25 -> 2,
// 10 -> 0); 0 for a step that is not a finite number above 0.
int stepDecimals(double step);

// Whole numbers when `integer`, else the step's decimals (nothing for a whole
// step); halves round upwards. Then into [min, max].
double roundAndClamp(double value, double min, double max, bool integer, double step);

// A typed text outside length mode: a lone signed number ("+5", "- 2.5") is
// relative to `current`, anything else is arithmetic ("0-5", "*2"). NaN when
// it cannot be read.
double parseNumberEntry(std::string_view text, double current);

inline constexpr double NO_LOWER_BOUND = -std::numeric_limits<double>::infinity();
inline constexpr double NO_UPPER_BOUND = std::numeric_limits<double>::infinity();

}  // namespace tevro
