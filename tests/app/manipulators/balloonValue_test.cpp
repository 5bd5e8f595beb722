// Typed balloon text against the shown value, in metric, imperial and degrees;
// the texts the balloon shows; the step buttons near a limit.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>

#include "app/manipulators/balloonValue.h"

namespace tevro::manipulators {
namespace {

// Runs tables of values through the free functions behind the balloon: typed text becomes a change
// to the shown value, a value becomes label and field text, and a value near its limits switches a
// step button off. Lengths are held in metres whatever the unit system, which only decides how
// text is read and written. Angles are in degrees and come out the same in both systems.
constexpr auto METRIC = UnitSystem::Metric;
constexpr auto IMPERIAL = UnitSystem::Imperial;
constexpr double INCH = 0.0254;

// One typed text with the value shown at that moment. The expected result is a difference from
// that value, not the new value itself.
struct TypedCase {
    const char* name;
    const char* text;
    double current;
    std::string_view unit;
    UnitSystem system;
    std::optional<double> delta;  // none: the field gets the old value back
};

TEST(BalloonTypedDelta, TextsAgainstTheShownValue) {
    // A bare number is absolute: 300 mm typed over 0.1 m gives 0.3 - 0.1 = 0.2. A leading sign is
    // relative, so -20 is a change of -0.02 and not a negative length. Typing the shown value
    // again gives a change of zero, which differs from the empty result for text that can't be
    // read. Arithmetic works for millimetres and degrees, but inches accept only whole numbers and
    // fractions, so 2*3 is refused there.
    const TypedCase cases[] = {
        {"metric absolute", "300", 0.1, LENGTH_UNIT, METRIC, 0.2},
        {"metric plus", "+20", 0.1, LENGTH_UNIT, METRIC, 0.02},
        {"metric minus", "-20", 0.1, LENGTH_UNIT, METRIC, -0.02},
        {"metric times", "*2", 0.1, LENGTH_UNIT, METRIC, 0.1},
        {"metric fraction is millimetres", "1/2", 0, LENGTH_UNIT, METRIC, 0.0005},
        {"metric with unit", "3 cm", 0, LENGTH_UNIT, METRIC, 0.03},
        {"full-width digits", "\uff13\uff10\uff10", 0, LENGTH_UNIT, METRIC, 0.3},
        {"full-width plus", "\uff0b\uff12\uff10", 0.1, LENGTH_UNIT, METRIC, 0.02},
        {"the same value again", "100", 0.1, LENGTH_UNIT, METRIC, 0.0},
        {"imperial inches", "12", 0, LENGTH_UNIT, IMPERIAL, 12 * INCH},
        {"imperial plus", "+2", 10 * INCH, LENGTH_UNIT, IMPERIAL, 2 * INCH},
        {"imperial fraction", "1 1/2", 0, LENGTH_UNIT, IMPERIAL, 1.5 * INCH},
        {"feet in imperial", "3'", 0, LENGTH_UNIT, IMPERIAL, 36 * INCH},
        {"feet in metric", "3'", 0, LENGTH_UNIT, METRIC, 36 * INCH},
        {"angle absolute", "45", 10, DEGREE_UNIT, METRIC, 35},
        {"angle plus", "+10", 170, DEGREE_UNIT, METRIC, 10},
        {"angle arithmetic", "(10+20)*2", 0, DEGREE_UNIT, METRIC, 60},
        {"division by zero", "1/0", 0.1, LENGTH_UNIT, METRIC, std::nullopt},
        {"letters", "abc", 0.1, LENGTH_UNIT, METRIC, std::nullopt},
        {"trailing operator", "300+", 0.1, LENGTH_UNIT, METRIC, std::nullopt},
        {"imperial arithmetic", "2*3", 0, LENGTH_UNIT, IMPERIAL, std::nullopt},
        {"imperial zero denominator", "1 1/0", 0, LENGTH_UNIT, IMPERIAL, std::nullopt},
        {"angle letters", "abc", 5, DEGREE_UNIT, METRIC, std::nullopt},
        {"angle division by zero", "1/0", 5, DEGREE_UNIT, METRIC, std::nullopt},
        {"empty", "", 5, DEGREE_UNIT, METRIC, std::nullopt},
    };
    for (const TypedCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<double> delta = balloonTypedDelta(c.text, c.current, c.unit, c.system);
        // Stops the test on a mismatch, because the comparison below reads both optionals and one
        // of them would be empty.
        ASSERT_EQ(delta.has_value(), c.delta.has_value());
        if (delta) {
            EXPECT_NEAR(*delta, *c.delta, 1e-9);
        }
    }
}

TEST(BalloonTexts, LabelFieldAndUnit) {
    struct Case {
        double value;
        std::string_view unit;
        UnitSystem system;
        const char* label;
        const char* field;
        const char* unitText;
    };
    // Inches are rounded to sixteenths here: 0.3 m is 11.811 inches, and 0.811 * 16 = 12.98 gives
    // 13/16. The unit text is empty for lengths, while degrees have their sign outside the field.
    const Case cases[] = {
        {0.25, LENGTH_UNIT, METRIC, "250 mm", "250", ""},
        {0.0015, LENGTH_UNIT, METRIC, "1.5 mm", "1.5", ""},
        {0.3, LENGTH_UNIT, IMPERIAL, "11 13/16\"", "11 13/16", ""},
        {12.5, DEGREE_UNIT, METRIC, "12.5\u00b0", "12.5", "\u00b0"},
        {180, DEGREE_UNIT, IMPERIAL, "180.0\u00b0", "180.0", "\u00b0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(balloonLabelText(c.value, c.unit, c.system), c.label);
        EXPECT_EQ(balloonFieldText(c.value, c.unit, c.system), c.field);
        EXPECT_EQ(balloonUnitText(c.unit), c.unitText);
    }
}

TEST(BalloonStepButtons, OffWithinOnePercentOfAStep) {
    BalloonContext context;
    context.stepSize = 0.0005;
    context.max = 2.0;
    context.min = 0.001;
    struct Case {
        double value;
        bool minus;
        bool plus;
    };
    // One percent of the 0.0005 step is 0.000005. At 1.999994 the room up to the maximum is
    // 0.000006 and plus stays on; at 1.999996 it is 0.000004 and plus goes off. The lower limit
    // works the same way, and the margin keeps rounding errors from leaving a button on at the
    // limit.
    const Case cases[] = {
        {1.999994, true, true},
        {1.999996, true, false},
        {2.0, true, false},
        {0.001006, true, true},
        {0.001004, false, true},
        {0.001, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        context.currentValue = c.value;
        const StepButtons buttons = stepButtonsEnabled(context);
        EXPECT_EQ(buttons.minus, c.minus);
        EXPECT_EQ(buttons.plus, c.plus);
    }
    // A limit that is not set never switches its button off, however large the value.
    context.min.reset();
    context.max.reset();
    context.currentValue = 1e9;
    const StepButtons unbounded = stepButtonsEnabled(context);
    EXPECT_TRUE(unbounded.minus && unbounded.plus);
}

}  // namespace
}  // namespace tevro::manipulators
