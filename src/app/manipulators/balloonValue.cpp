/*
 * Turns a balloon's value into text, typed text back into a delta, and limits into button states,
 * keeping no state of its own. Lengths are formatted and parsed in the given unit system; other
 * units get one decimal and plain expressions.
 */
#include "app/manipulators/balloonValue.h"

#include <cctype>
#include <cmath>

#include "core/records/units.h"

namespace tevro::manipulators {

namespace {

LengthFormat balloonLengthFormat(UnitSystem system, bool withUnit) {
    LengthFormat format;
    format.unitOverride = system;
    format.withUnit = withUnit;
    format.decimals = 1;
    format.trimTrailingZeros = true;
    return format;
}

bool isDigit(char c) {
    // std::isdigit is undefined for negative values, which a plain char of non-ASCII text can
    // have.
    return std::isdigit(static_cast<unsigned char>(c)) != 0;
}

// "+20" and "-20" add to the shown value; "+2*3" is arithmetic.
bool isRelativeText(std::string_view text) {
    // The second character must be a digit, so "+.5" does not count as relative.
    return text.size() >= 2 && (text[0] == '+' || text[0] == '-') && isDigit(text[1]) &&
           text.find_first_of("*/") == std::string_view::npos;
}

// Tries an expression first; its result is the new length itself, so `relative` is cleared.
// Otherwise the sign is cut off, the rest parsed and the minus put back. NaN marks text that
// cannot be parsed.
double typedLength(const std::string& text, double current, UnitSystem system, bool& relative) {
    if (const std::optional<double> metric = evaluateMetricExpression(text, current, system)) {
        relative = false;
        return *metric;
    }
    const std::string_view body = relative ? std::string_view(text).substr(1) : text;
    const std::optional<double> parsed = parseLengthInput(body, LengthInputOptions{system});
    if (!parsed) {
        return std::nan("");
    }
    return relative && text[0] == '-' ? -*parsed : *parsed;
}

}  // namespace

std::string balloonLabelText(double value, std::string_view unit, UnitSystem system) {
    if (unit == LENGTH_UNIT) {
        return formatLength(value, balloonLengthFormat(system, true));
    }
    return toFixed(value, 1) + std::string(unit);
}

std::string balloonFieldText(double value, std::string_view unit, UnitSystem system) {
    if (unit == LENGTH_UNIT) {
        return formatLength(value, balloonLengthFormat(system, false));
    }
    return toFixed(value, 1);
}

std::string balloonUnitText(std::string_view unit) {
    return unit == LENGTH_UNIT ? std::string() : std::string(unit);
}

std::optional<double> balloonTypedDelta(std::string_view typed, double current,
                                        std::string_view unit, UnitSystem system) {
    const std::string text = trimSpaces(normalizeFullWidth(typed));
    bool relative = isRelativeText(text);
    double result = 0;
    if (unit == LENGTH_UNIT) {
        result = typedLength(text, current, system, relative);
    } else {
        result = evaluateExpression(text, current);
        relative = false;
    }
    if (!std::isfinite(result)) {
        return std::nullopt;
    }
    // A relative -20 goes out as it is; an absolute 80 at a current value of 100 also gives -20.
    return relative ? result : result - current;
}

StepButtons stepButtonsEnabled(const BalloonContext& context) {
    // One hundredth of a step absorbs rounding from repeated additions: with step 5 and max 100,
    // plus goes off from 99.95. A missing limit leaves its button on.
    const double tolerance = context.stepSize * 0.01;
    StepButtons buttons;
    buttons.plus = !context.max || context.currentValue < *context.max - tolerance;
    buttons.minus = !context.min || context.currentValue > *context.min + tolerance;
    return buttons;
}

}  // namespace tevro::manipulators
