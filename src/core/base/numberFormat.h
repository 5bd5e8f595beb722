// Number texts that never depend on the C locale. Qt applies the user's locale
// at start-up, after which printf and strtod write and read "0,5"; everything
// the program stores, parses or hands to GL goes through these instead.
#pragma once

#include <string>
#include <string_view>

namespace tevro {

// What printf("%.*f", decimals, value) writes in the "C" locale.
std::string formatFixed(double value, int decimals);

// What printf("%.*g", significant, value) writes in the "C" locale.
std::string formatGeneral(double value, int significant);

// The value of a decimal literal: an optional sign, digits with at most one
// point, an optional exponent (the form textScan's decimalLength measures).
// Out of range reads as an infinity or a zero of its sign, as strtod does;
// text that is no such literal is NaN.
double decimalLiteralValue(std::string_view literal);

}  // namespace tevro
