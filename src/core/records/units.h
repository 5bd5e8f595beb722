// Where lengths, weights, volumes and areas become text for the user and typed
// text becomes a value again, metric or imperial. Inside the program lengths are
// metres, weights kilograms (grams for part models), volumes millilitres and
// areas square metres. Nothing here throws: formatters write "—" for values that
// are not finite, parsers answer none.
#pragma once

#include "core/records/ModelEnvironment.h"
#include "core/records/evaluateExpression.h"

#include <optional>
#include <string>
#include <string_view>

namespace tevro {

inline constexpr double MM_PER_M = 1000;
inline constexpr double MM_PER_INCH = 25.4;
inline constexpr double INCHES_PER_FOOT = 12;
inline constexpr double LB_PER_KG = 2.20462262;
inline constexpr int INCH_FRACTION_DENOM = 32;
inline constexpr double ML_PER_GALLON = 3785.411784;
inline constexpr double ML_PER_QUART = 946.352946;
inline constexpr double ML_PER_FLOZ = 29.5735295625;
inline constexpr double FT2_PER_M2 = 10.7639104;
inline constexpr double LENGTH_STEP_IMPERIAL = 0.0254 / 32;
inline constexpr double LENGTH_STEP_METRIC = 0.0005;

// Without a setting, the one of the settings; "auto" is imperial for English.
// Without a language, the interface language.
UnitSystem resolveLengthUnit(std::optional<UnitMode> setting = std::nullopt,
                             std::optional<std::string> language = std::nullopt);
UnitSystem resolveWeightUnit(std::optional<UnitMode> setting = std::nullopt,
                             std::optional<std::string> language = std::nullopt);
UnitSystem resolveVolumeUnit(std::optional<UnitMode> setting = std::nullopt,
                             std::optional<std::string> language = std::nullopt);

// A number written with a fixed count of decimals; an exact tie of the stored
// binary value rounds away from zero.
std::string toFixed(double value, int decimals);

struct InchFraction {
    double whole = 0;  // whole inches, at least 0
    int num = 0;
    int den = 1;
    bool negative = false;
};

struct LengthFormat {
    std::optional<UnitSystem> unitOverride;
    bool withUnit = true;
    int inchDenominator = INCH_FRACTION_DENOM;
    bool feetInches = false;
    int decimals = 0;                // metric only
    bool trimTrailingZeros = false;  // metric only
};
inline const LengthFormat DEFAULT_LENGTH_FORMAT{std::nullopt, true, INCH_FRACTION_DENOM,
                                                false,        1,    true};

std::string formatLength(double metres, const LengthFormat& options = {});
std::string formatLengthMm(double millimetres, const LengthFormat& options = {});
InchFraction toInchFraction(double inches, int denominator = INCH_FRACTION_DENOM);
std::string formatInches(const InchFraction& fraction, bool withMark = true);
std::string formatFeetInches(const InchFraction& fraction, bool withMark = true);
double lengthStep(std::optional<UnitSystem> system = std::nullopt);

struct LengthInputOptions {
    std::optional<UnitSystem> assumeUnit;
};
// A length with an optional unit suffix (mm, cm, in, inch, ", ', m), in metres.
std::optional<double> parseLengthInput(std::string_view text,
                                       const LengthInputOptions& options = {});
// What every length field uses: metric arithmetic in millimetres first, then a
// length with units.
std::optional<double> parseLengthText(std::string_view text, double currentMetres);

// What a number field shows for a stored value.
struct UnitFieldSpec {
    std::optional<double> display;
    std::string suffix;
    double step = 1;
};

struct WeightFormat {
    std::optional<UnitSystem> unitOverride;
    bool withUnit = true;
    int decimals = 2;
};
std::string formatWeight(double kg, const WeightFormat& options = {});
std::string weightUnitLabel(std::optional<UnitSystem> system = std::nullopt);
double weightInputToGrams(double value, std::optional<UnitSystem> system = std::nullopt);
double kgToDisplayWeight(double kg, std::optional<UnitSystem> system = std::nullopt);
double displayWeightToKg(double value, std::optional<UnitSystem> system = std::nullopt);
UnitFieldSpec weightFieldSpec(double grams, std::optional<UnitSystem> system = std::nullopt);

enum class ImperialVolumeUnit { Gallon, Quart, FlOz };
ImperialVolumeUnit imperialVolumeUnitOf(double ml);
double imperialVolumeUnitSize(ImperialVolumeUnit unit);
std::string imperialVolumeUnitLabel(ImperialVolumeUnit unit);

struct VolumeFormat {
    std::optional<UnitSystem> unitOverride;
    bool withUnit = true;
    std::optional<ImperialVolumeUnit> imperialUnitOverride;
    std::optional<int> decimals;  // default 0 metric, 2 imperial
};
std::string formatVolume(double ml, const VolumeFormat& options = {});
double volumeInputToMl(double value, std::optional<UnitSystem> system = std::nullopt,
                       double referenceMl = 0);
UnitFieldSpec volumeFieldSpec(double ml, std::optional<UnitSystem> system = std::nullopt);

struct AreaFormat {
    std::optional<UnitSystem> unitOverride;
    int decimals = 2;
    bool withUnit = true;
};
double areaToDisplay(double m2, std::optional<UnitSystem> system = std::nullopt);
double displayToArea(double value, std::optional<UnitSystem> system = std::nullopt);
std::string areaUnitLabel(std::optional<UnitSystem> system = std::nullopt);
std::string formatArea(double m2, const AreaFormat& options = {});
UnitFieldSpec areaFieldSpec(double m2, std::optional<UnitSystem> system = std::nullopt);

}  // namespace tevro
