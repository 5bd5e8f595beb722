// Typed arithmetic in number fields: "300+20", "*2" (twice the current value),
// "(1200-18)/2". A small parser over + - * / and parentheses that computes and
// nothing else; bad input is a parse failure, never an error thrown.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tevro {

enum class UnitSystem { Metric, Imperial };

// Longer texts and deeper nesting are not accepted.
inline constexpr std::size_t MAX_EXPRESSION_LENGTH = 1000;
inline constexpr int MAX_EXPRESSION_DEPTH = 100;

// Full-width digits and + - * / . ( ) made ASCII; everything else kept.
std::string normalizeFullWidth(std::string_view text);
// Every kind of white space (ideographic, no-break, ...) made an ASCII space.
std::string asciiSpaces(std::string_view text);
// Without white space of any kind at either end.
std::string trimSpaces(std::string_view text);

// NaN when the text is no arithmetic; a text that starts with a number but holds
// other characters ("12mm") gives that number.
double evaluateExpression(std::string_view text, double current);

// Metres, from arithmetic in millimetres; none for the imperial system, for a
// plain number and for anything that is not an expression.
std::optional<double> evaluateMetricExpression(std::string_view text, double currentMetres,
                                               UnitSystem system);

}  // namespace tevro
