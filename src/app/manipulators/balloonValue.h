// What the value balloon shows and what typed text means: the label, field and
// unit texts of a value, the delta a typed text asks for, and which of the − / +
// buttons may step. Lengths are metres; any other unit is shown as it is.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "core/records/evaluateExpression.h"

namespace tevro::manipulators {

inline constexpr std::string_view LENGTH_UNIT = "length";
inline constexpr std::string_view DEGREE_UNIT = "\u00b0";
// A typed value closer than this to the shown one changes nothing.
inline constexpr double MIN_TYPED_DELTA = 1e-6;

struct BalloonContext {
    std::string unit{LENGTH_UNIT};
    double currentValue = 0;
    double stepSize = 0;
    std::optional<double> min;
    std::optional<double> max;
    std::function<void(double delta)> onApplyDelta;
    // Around a press of − or + and its repeats: the receiver makes them one undo step.
    std::function<void()> onHoldBegin;
    std::function<void()> onHoldEnd;
};

std::string balloonLabelText(double value, std::string_view unit, UnitSystem system);
std::string balloonFieldText(double value, std::string_view unit, UnitSystem system);
std::string balloonUnitText(std::string_view unit);

// The change a typed text asks for against `current`, or none when it is no value
// ("abc", "1/0", imperial arithmetic, a trailing operator).
std::optional<double> balloonTypedDelta(std::string_view text, double current,
                                        std::string_view unit, UnitSystem system);

struct StepButtons {
    bool minus = true;
    bool plus = true;
};
// Within 1 % of a step from a limit the button that would cross it is off.
StepButtons stepButtonsEnabled(const BalloonContext& context);

}  // namespace tevro::manipulators
