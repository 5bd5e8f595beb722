// Units: every example of formatting and parsing in one table, the 1/32-inch
// round trip, and how the unit system is chosen.
#include "core/records/units.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <limits>

namespace tevro {
namespace {

// Installs a language and unit settings as the model environment for as long as the object lives.
// The environment is shared by the whole program, so the scopes in these tests follow one another
// and are not nested.
class EnvironmentScope {
  public:
    // Both lambdas capture by value, so the environment holds its own copies and does not depend
    // on the constructor's arguments, which are gone once it returns.
    EnvironmentScope(std::string language, UnitSettings settings) {
        setModelEnvironment(
            {[language] { return language; }, [settings] { return settings; }, nullptr, {}, {}});
    }
    // This puts back an empty environment, not the one that was there before. An inner scope would
    // therefore leave the outer one without its settings.
    ~EnvironmentScope() { setModelEnvironment({}); }
};

// All three modes are set explicitly, so the language plays no part with these settings or with
// IMPERIAL.
constexpr UnitSettings METRIC{UnitMode::Metric, UnitMode::Metric, UnitMode::Metric};
constexpr UnitSettings IMPERIAL{UnitMode::Imperial, UnitMode::Imperial,
                                UnitMode::Imperial};
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

// Turns a number into text the table can compare. Twelve significant digits hide the last-bit
// noise of unit conversions, so 0.1 + 0.2 gives "0.3", and %g drops trailing zeros. NaN is handled
// first because printf may spell it differently from one platform to another.
std::string num(double v) {
    if (std::isnan(v)) {
        return "NaN";
    }
    char text[64];
    std::snprintf(text, sizeof text, "%.12g", v);
    return text;
}

// Keeps "no value" apart from NaN in the table: a length that cannot be parsed is "none", while a
// failed evaluateExpression is "NaN".
std::string num(std::optional<double> v) {
    return v ? num(*v) : "none";
}

// Puts the value, unit and step of an input field in one string, so one table row checks all
// three. In the weight rows the value is raised to the next step, not rounded to the nearest: 1234
// g with step 10 shows 1240, and 1000 g, about 2.2046 lb, shows 2.21.
std::string spec(const UnitFieldSpec& s) {
    return num(s.display) + " " + s.suffix + " step " + num(s.step);
}

// One row of the table. The actual value is a function, not a finished string, because its result
// may depend on the environment, and that is installed only when the row is run.
struct Example {
    const char* what;
    UnitSettings units;
    std::function<std::string()> actual;
    const char* expected;
};

// The override takes precedence over the settings, which is why the imperial length rows can run
// under METRIC and still give inches.
LengthFormat imperial(bool feetInches = false) {
    LengthFormat f;
    f.unitOverride = UnitSystem::Imperial;
    f.feetInches = feetInches;
    return f;
}

// Copies the base and changes only its unit, so the other choices in the base survive. With the
// plain LengthFormat 0.1235 m gives "124 mm", with DEFAULT_LENGTH_FORMAT it gives "123.5 mm".
LengthFormat metric(const LengthFormat& base = {}) {
    LengthFormat f = base;
    f.unitOverride = UnitSystem::Metric;
    return f;
}

// In the arithmetic rows the second argument is the current value. An expression that starts with
// an operator continues from it: "*2" with 7 gives 14 and "-5" with 10 gives 5. Parentheses make a
// negative number absolute, so "(-5)" with 9 stays -5. Malformed input, division by zero and
// overflow in arithmetic all give NaN. Spacing matters: "5--3" is refused, while "5- -3" gives 8.
TEST(Units, Examples) {
    // Typed lengths come back in metres. Under METRIC a bare number is in millimetres and
    // arithmetic works, so "-5" with 0.3 gives 0.295. Under IMPERIAL it is in inches without
    // arithmetic: "-5" is minus five inches, -0.127, whatever the current value, and "1+2" is
    // refused. Fractions need care in metric: "1/2" is a division giving half a millimetre, but "1
    // 1/2" is read as inches and gives 0.0381.
    const Example examples[] = {
        // Lengths, imperial.
        {"3 1/2 in", METRIC, [] { return formatLength(0.0889, imperial()); }, "3 1/2\""},
        {"feet and inches", METRIC, [] { return formatLength(0.6985, imperial(true)); },
         "2' 3 1/2\""},
        {"whole feet", METRIC, [] { return formatLength(0.6096, imperial(true)); }, "2'"},
        {"feet and a half inch", METRIC,
         [] { return formatLength(0.6096 + 0.0127, imperial(true)); }, "2' 1/2\""},
        {"half inch", METRIC, [] { return formatLength(0.0127, imperial()); }, "1/2\""},
        {"minus half inch", METRIC, [] { return formatLength(-0.0127, imperial()); }, "-1/2\""},
        {"negative rounding to zero", METRIC, [] { return formatLength(-0.0001, imperial()); },
         "-0\""},
        {"without the mark", METRIC,
         [] {
             LengthFormat f = imperial(true);
             // Leaves off only the closing inch mark. 0.6985 m is 27.5 inches, or 2 feet and 3 1/2
             // inches, and the foot mark stays because it separates the two parts.
             f.withUnit = false;
             return formatLength(0.6985, f);
         },
         "2' 3 1/2"},
        {"sixteenths", METRIC,
         [] {
             LengthFormat f = imperial();
             f.inchDenominator = 16;
             return formatLength(0.0254 * 3 / 16, f);
         },
         "3/16\""},
        // Lengths, metric.
        {"rounded mm", IMPERIAL, [] { return formatLength(0.1235, metric()); }, "124 mm"},
        {"default format", IMPERIAL,
         [] { return formatLength(0.1235, metric(DEFAULT_LENGTH_FORMAT)); }, "123.5 mm"},
        {"trailing zero removed", IMPERIAL,
         [] { return formatLength(0.12, metric(DEFAULT_LENGTH_FORMAT)); }, "120 mm"},
        {"two decimals trimmed", METRIC,
         [] {
             LengthFormat f;
             // Two decimals alone would give "12.50" for 12.5 mm; trimming then removes the last
             // zero.
             f.decimals = 2;
             f.trimTrailingZeros = true;
             return formatLength(0.0125, f);
         },
         "12.5 mm"},
        {"millimetres in", METRIC, [] { return formatLengthMm(450); }, "450 mm"},
        {"not finite", METRIC, [] { return formatLength(NaN); }, "—"},
        {"resolved from settings", IMPERIAL, [] { return formatLength(0.0254); }, "1\""},
        {"steps", METRIC,
         [] { return num(lengthStep(UnitSystem::Imperial)) + " " + num(lengthStep()); },
         "0.00079375 0.0005"},
        // Arithmetic.
        {"times minus", METRIC, [] { return num(evaluateExpression("2*-3", 0)); }, "-6"},
        {"leading times", METRIC, [] { return num(evaluateExpression("*2", 7)); }, "14"},
        {"leading minus", METRIC, [] { return num(evaluateExpression("-5", 10)); }, "5"},
        {"leading plus", METRIC, [] { return num(evaluateExpression("+5", 10)); }, "15"},
        {"full width", METRIC,
         [] {
             return num(evaluateExpression("\xEF\xBC\x91\xEF\xBC\x92\xEF\xBC\x8B\xEF\xBC\x93", 0));
         },
         "15"},
        {"number before text", METRIC, [] { return num(evaluateExpression("12mm", 0)); }, "12"},
        {"exponent", METRIC, [] { return num(evaluateExpression("1e3", 0)); }, "1000"},
        {"division by zero", METRIC, [] { return num(evaluateExpression("5/0", 0)); }, "NaN"},
        {"leading zero", METRIC, [] { return num(evaluateExpression("08", 0)); }, "NaN"},
        {"double times", METRIC, [] { return num(evaluateExpression("2**3", 0)); }, "NaN"},
        {"minus minus", METRIC, [] { return num(evaluateExpression("5--3", 0)); }, "NaN"},
        {"minus space minus", METRIC, [] { return num(evaluateExpression("5- -3", 0)); }, "8"},
        {"point five", METRIC, [] { return num(evaluateExpression(".5*4", 0)); }, "2"},
        {"precedence", METRIC, [] { return num(evaluateExpression("2+3*4", 0)); }, "14"},
        {"parentheses", METRIC, [] { return num(evaluateExpression("(2+3)*4", 0)); }, "20"},
        {"absolute negative", METRIC, [] { return num(evaluateExpression("(-5)", 9)); }, "-5"},
        {"trailing operator", METRIC, [] { return num(evaluateExpression("5+ ", 0)); }, "NaN"},
        {"plus then times", METRIC, [] { return num(evaluateExpression("5+ *3", 0)); }, "NaN"},
        {"two numbers", METRIC, [] { return num(evaluateExpression("2 3", 0)); }, "NaN"},
        {"number then parenthesis", METRIC, [] { return num(evaluateExpression("2(3)", 0)); },
         "NaN"},
        {"two parentheses", METRIC, [] { return num(evaluateExpression("(1)(2)", 0)); }, "NaN"},
        {"two points", METRIC, [] { return num(evaluateExpression("1.2.3", 0)); }, "NaN"},
        {"zero point", METRIC, [] { return num(evaluateExpression("0.+0.5", 0)); }, "0.5"},
        {"double zero", METRIC, [] { return num(evaluateExpression("00.5", 0)); }, "NaN"},
        {"unclosed", METRIC, [] { return num(evaluateExpression("(1+2", 0)); }, "NaN"},
        {"empty", METRIC, [] { return num(evaluateExpression(" \xE3\x80\x80 ", 0)); }, "NaN"},
        {"exponent means no arithmetic", METRIC,
         [] { return num(evaluateExpression("1e308*10", 0)); }, "1e+308"},
        {"overflow in arithmetic", METRIC,
         [] { return num(evaluateExpression(std::string(400, '9') + "*9", 0)); }, "NaN"},
        {"too deep", METRIC,
         [] {
             // The parentheses are balanced and the value would be 1, so the NaN comes from a
             // limit on nesting and not from the syntax.
             return num(evaluateExpression(std::string(200, '(') + "1" + std::string(200, ')'), 0));
         },
         "NaN"},
        // Typed lengths, metric.
        {"mm", METRIC, [] { return num(parseLengthText("300", 0)); }, "0.3"},
        {"mm sum", METRIC, [] { return num(parseLengthText("300+20", 0)); }, "0.32"},
        {"twice", METRIC, [] { return num(parseLengthText("*2", 0.3)); }, "0.6"},
        {"less", METRIC, [] { return num(parseLengthText("-5", 0.3)); }, "0.295"},
        {"half mm", METRIC, [] { return num(parseLengthText("1/2", 0)); }, "0.0005"},
        {"inch fraction", METRIC, [] { return num(parseLengthText("1 1/2", 0)); }, "0.0381"},
        {"inch fraction with in", METRIC, [] { return num(parseLengthText("1 1/2in", 0)); },
         "0.0381"},
        {"feet", METRIC, [] { return num(parseLengthText("5'", 0)); }, "1.524"},
        {"thousands", METRIC, [] { return num(parseLengthText("1,200", 0)); }, "1.2"},
        {"cm", METRIC, [] { return num(parseLengthText("12cm", 0)); }, "0.12"},
        {"m", METRIC, [] { return num(parseLengthText("2m", 0)); }, "2"},
        {"upper case", METRIC, [] { return num(parseLengthText("35MM", 0)); }, "0.035"},
        {"inch mark", METRIC, [] { return num(parseLengthText("2\"", 0)); }, "0.0508"},
        {"full width mm", METRIC,
         [] { return num(parseLengthText("\xEF\xBC\x93\xEF\xBC\x90\xEF\xBC\x90", 0)); }, "0.3"},
        {"zero denominator", METRIC, [] { return num(parseLengthText("1 1/0", 0)); }, "none"},
        {"feet fraction", METRIC, [] { return num(parseLengthText("1/2'", 0)); }, "none"},
        {"words", METRIC, [] { return num(parseLengthText("long", 0)); }, "none"},
        {"empty length", METRIC, [] { return num(parseLengthText("  ", 0)); }, "none"},
        // Typed lengths, imperial.
        {"inches", IMPERIAL, [] { return num(parseLengthText("12", 0)); }, "0.3048"},
        {"hyphen fraction", IMPERIAL, [] { return num(parseLengthText("3-1/2", 0)); }, "0.0889"},
        {"mm in imperial", IMPERIAL, [] { return num(parseLengthText("300mm", 0)); }, "0.3"},
        {"no arithmetic", IMPERIAL, [] { return num(parseLengthText("1+2", 0)); }, "none"},
        {"minus inches", IMPERIAL, [] { return num(parseLengthText("-5", 1)); }, "-0.127"},
        {"negative fraction", IMPERIAL, [] { return num(parseLengthText("- 1/2", 0)); }, "-0.0127"},
        {"assumed unit", METRIC, [] { return num(parseLengthInput("2", {UnitSystem::Imperial})); },
         "0.0508"},
        // Weights.
        {"kg", METRIC, [] { return formatWeight(1.5); }, "1.50 kg"},
        {"lb", IMPERIAL, [] { return formatWeight(1); }, "2.20 lb"},
        {"weight without unit", IMPERIAL,
         [] {
             // The unit is left to the settings, the suffix is switched off and one decimal is
             // asked for: 10 kg is about 22.046 lb, which gives "22.0".
             return formatWeight(10, {std::nullopt, false, 1});
         },
         "22.0"},
        {"weight not finite", METRIC, [] { return formatWeight(NaN); }, "—"},
        {"weight field metric", METRIC, [] { return spec(weightFieldSpec(1234)); },
         "1240 g step 10"},
        {"weight field empty", METRIC, [] { return spec(weightFieldSpec(0)); }, "none g step 10"},
        {"weight field imperial", IMPERIAL, [] { return spec(weightFieldSpec(1000)); },
         "2.21 lb step 0.01"},
        {"pounds typed", IMPERIAL, [] { return num(weightInputToGrams(2.20462262)); }, "1000"},
        {"grams typed", METRIC, [] { return num(weightInputToGrams(250)); }, "250"},
        {"weight labels", IMPERIAL,
         [] { return weightUnitLabel() + " " + weightUnitLabel(UnitSystem::Metric); }, "lb kg"},
        {"display weight", IMPERIAL,
         [] { return num(kgToDisplayWeight(2)) + " " + num(displayWeightToKg(2.20462262)); },
         "4.40924524 1"},
        // Volumes.
        {"ml", METRIC, [] { return formatVolume(1234.4); }, "1234 ml"},
        {"gallons", IMPERIAL, [] { return formatVolume(7570.823568); }, "2.00 gal"},
        {"quarts", IMPERIAL, [] { return formatVolume(946.352946); }, "1.00 qt"},
        {"fluid ounces", IMPERIAL, [] { return formatVolume(59.147059125); }, "2.00 fl oz"},
        {"unit override", IMPERIAL,
         [] {
             VolumeFormat f;
             // Without the override the imperial unit follows the amount, and this same volume is
             // shown as "1.00 qt" in the row above. The override forces fluid ounces even where a
             // larger unit would be picked. The typed volume below likewise gets its unit from an
             // amount: with 4000 ml as the reference, 2 means two gallons.
             f.imperialUnitOverride = ImperialVolumeUnit::FlOz;
             return formatVolume(946.352946, f);
         },
         "32.00 fl oz"},
        {"volume typed", IMPERIAL, [] { return num(volumeInputToMl(2, std::nullopt, 4000)); },
         "7570.823568"},
        {"volume field", IMPERIAL, [] { return spec(volumeFieldSpec(1000)); }, "1.06 qt step 0.01"},
        {"volume field empty", IMPERIAL, [] { return spec(volumeFieldSpec(0)); },
         "none fl oz step 0.01"},
        {"volume field metric", METRIC, [] { return spec(volumeFieldSpec(250)); }, "250 ml step 1"},
        // Areas.
        {"m2", METRIC, [] { return formatArea(1.5); }, "1.50 m²"},
        {"ft2", IMPERIAL, [] { return formatArea(1); }, "10.76 ft²"},
        {"area field imperial", IMPERIAL, [] { return spec(areaFieldSpec(1)); },
         "10.76 ft² step 1"},
        {"area field metric", METRIC, [] { return spec(areaFieldSpec(2.5)); }, "2.5 m² step 0.1"},
        {"area back", IMPERIAL, [] { return num(displayToArea(10.7639104)); }, "1"},
        // Fixed decimals: ties of the stored value round away from zero.
        {"tie", METRIC,
         [] { return toFixed(0.5, 0) + " " + toFixed(2.5, 0) + " " + toFixed(-0.125, 2); },
         "1 3 -0.13"},
        {"no tie", METRIC, [] { return toFixed(1.005, 2) + " " + toFixed(0.1235 * 1000, 0); },
         "1.00 124"},
    };
    for (const auto& e : examples) {
        // The scope must exist before actual() is called and ends with the loop step, so no row
        // sees the units of the one before it. The language is the same for all rows, since their
        // settings are explicit.
        EnvironmentScope scope("ja", e.units);
        EXPECT_EQ(e.actual(), e.expected) << e.what;
    }
}

// Checks that formatting and parsing undo each other on the whole grid of fractions, so that a
// length shown in a field and entered again unchanged keeps its value.
TEST(Units, EveryThirtySecondOfAnInchUpToAHundredInchesRoundTrips) {
    EnvironmentScope scope("en", IMPERIAL);
    // The upper end is included, so both 0 and exactly 100 inches are tested.
    for (int k = 0; k <= 100 * INCH_FRACTION_DENOM; ++k) {
        // Computed afresh from k rather than by adding a step each time, so rounding errors do not
        // pile up. Multiplying by 0.0254 first also keeps the division in floating point. For k =
        // 112 and 32 parts to the inch this gives 0.0889 m, shown as 3 1/2 inches.
        const double metres = k * 0.0254 / INCH_FRACTION_DENOM;
        const std::string text = formatLength(metres);
        const auto back = parseLengthText(text, 0);
        // An empty result must end the test here, as the next lines dereference it.
        ASSERT_TRUE(back) << text;
        // The way through text and back need not give the same last bits, so a tiny tolerance in
        // metres is allowed. The text made from the parsed value must still match exactly.
        ASSERT_NEAR(*back, metres, 1e-12) << text;
        ASSERT_EQ(formatLength(*back), text);
    }
}

// Shows the order of precedence: an explicit mode passed to the call comes before the settings,
// and the language decides only when the mode is Auto. A language passed to the call comes before
// that of the environment.
TEST(Units, AutoFollowsTheLanguage) {
    // Default-constructed settings leave length, weight and volume on Auto, so the three resolve
    // functions all have to look at the language.
    constexpr UnitSettings AUTO{};
    {
        // The region does not change the outcome: "en-GB" gives imperial units just as plain "en"
        // does below. The braces end this scope before the next one is installed; otherwise its
        // destructor would clear the later environment.
        EnvironmentScope scope("en-GB", AUTO);
        EXPECT_EQ(resolveLengthUnit(), UnitSystem::Imperial);
        EXPECT_EQ(resolveWeightUnit(), UnitSystem::Imperial);
        EXPECT_EQ(resolveVolumeUnit(), UnitSystem::Imperial);
        EXPECT_EQ(resolveLengthUnit(UnitMode::Auto, "ja"), UnitSystem::Metric);
    }
    {
        EnvironmentScope scope("ja", AUTO);
        EXPECT_EQ(resolveLengthUnit(), UnitSystem::Metric);
        EXPECT_EQ(resolveLengthUnit(UnitMode::Auto, "en"), UnitSystem::Imperial);
    }
    {
        // English alone would give imperial units, so the metric results here can come only from
        // the settings.
        EnvironmentScope scope("en", METRIC);
        EXPECT_EQ(resolveLengthUnit(), UnitSystem::Metric);
        EXPECT_EQ(resolveWeightUnit(), UnitSystem::Metric);
        EXPECT_EQ(resolveVolumeUnit(), UnitSystem::Metric);
        // The mode given in the call wins over the metric settings still in force.
        EXPECT_EQ(resolveLengthUnit(UnitMode::Imperial), UnitSystem::Imperial);
    }
}

TEST(Units, NormalisesFullWidthCharacters) {
    // Covers both ends of the digit range and the operators, point and parentheses that arithmetic
    // uses. The full-width characters take three bytes each in UTF-8 and come back as single ASCII
    // characters, so the result is shorter and byte positions in the input do not carry over to
    // it.
    EXPECT_EQ(normalizeFullWidth("\xEF\xBC\x90\xEF\xBC\x99\xEF\xBC\x8B\xEF\xBC\x8D\xEF\xBC\x8A"
                                 "\xEF\xBC\x8F\xEF\xBC\x8E\xEF\xBC\x88\xEF\xBC\x89"),
              "09+-*/.()");
    EXPECT_EQ(normalizeFullWidth("板\xEF\xBC\xA1"), "板\xEF\xBC\xA1");  // others stay
}

}  // namespace
}  // namespace tevro
