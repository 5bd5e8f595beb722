// Unit resolution, formatting and parsing of lengths, weights, volumes, areas.
#include "core/records/units.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <numeric>

#include "core/base/numberFormat.h"

namespace tevro {

namespace {

// Converts between stored metric quantities and what the user reads or types. Most functions take
// an optional unit system and, when it is absent, resolve it from the current settings, with the
// language deciding only in automatic mode. Formatters reject values that are not finite, pick the
// system, scale, then round through toFixed or toInchFraction. Typed lengths enter at
// parseLengthText, which tries arithmetic first and falls back to parseLengthInput for suffixes,
// fractions and plain decimals. The field specs produce a rounded number, a suffix and a step for
// the same quantities.
constexpr const char* NOT_FINITE_TEXT = "—";

UnitSystem resolve(UnitMode setting, const std::optional<std::string>& language) {
    switch (setting) {
        case UnitMode::Metric:
            return UnitSystem::Metric;
        case UnitMode::Imperial:
            return UnitSystem::Imperial;
        case UnitMode::Auto:
            break;
    }
    // Reached only in automatic mode, so an explicit setting never looks at the language. The
    // match is exact: every text other than "en" gives metric.
    const std::string lang = language ? *language : textLanguage();
    return lang == "en" ? UnitSystem::Imperial : UnitSystem::Metric;
}

UnitSystem lengthSystem(std::optional<UnitSystem> system) {
    return system ? *system : resolveLengthUnit();
}
UnitSystem weightSystem(std::optional<UnitSystem> system) {
    return system ? *system : resolveWeightUnit();
}
UnitSystem volumeSystem(std::optional<UnitSystem> system) {
    return system ? *system : resolveVolumeUnit();
}

// Adds one unit in the last place of a non-negative decimal text.
std::string incrementLastDigit(std::string digits) {
    // Carries from the right, stepping over the point: "1.29" becomes "1.30". The decrement inside
    // the condition lets the unsigned index stop after position 0 without wrapping into the loop.
    for (std::size_t i = digits.size(); i-- > 0;) {
        if (digits[i] == '.') {
            continue;
        }
        if (digits[i] == '9') {
            digits[i] = '0';
            continue;
        }
        ++digits[i];
        return digits;
    }
    // Reached when every digit was a 9 and is now 0, so the carry needs a new leading digit:
    // "9.99" became "0.00" and returns as "10.00".
    return "1" + digits;
}

// JavaScript's Math.round: halves towards plus infinity.
double roundHalfUp(double v) {
    // Negative halves therefore move towards zero: -2.5 gives -2, while 2.5 gives 3.
    return std::floor(v + 0.5);
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

bool endsWith(std::string_view text, std::string_view suffix) {
    return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

std::optional<double> digitsValue(std::string_view run) {
    if (run.empty()) {
        return std::nullopt;
    }
    double v = 0;
    const auto r = std::from_chars(run.data(), run.data() + run.size(), v);
    // The whole run must be consumed, and a number too large for a double counts as no value
    // rather than infinity.
    if (r.ec != std::errc() || r.ptr != run.data() + run.size() || !std::isfinite(v)) {
        return std::nullopt;
    }
    return v;
}

// "12", "-3.5", ".5", "5."; the empty text is 0.
std::optional<double> plainDecimal(std::string_view text) {
    // parseLengthInput gets here when nothing is left after the suffix is cut off, so a bare "mm"
    // reads as zero.
    if (text.empty()) {
        return 0.0;
    }
    bool negative = false;
    // The sign is taken off by hand because from_chars does not accept a leading plus. Just one is
    // removed, so "--5" fails in the loop below.
    if (text.front() == '+' || text.front() == '-') {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    std::size_t points = 0;
    std::size_t digits = 0;
    // Characters are checked before conversion because from_chars would also take exponents such
    // as "1e3" and words such as "inf".
    for (char c : text) {
        if (c == '.') {
            ++points;
        } else if (isDigit(c)) {
            ++digits;
        } else {
            return std::nullopt;
        }
    }
    if (points > 1 || digits == 0) {
        return std::nullopt;
    }
    auto v = digitsValue(text);
    if (!v) {
        return std::nullopt;
    }
    return negative ? -*v : *v;
}

// Returns the index just past the digits. A result equal to the start means there was no digit,
// which is how parseFraction detects a missing part.
std::size_t digitRun(std::string_view text, std::size_t from) {
    std::size_t end = from;
    while (end < text.size() && isDigit(text[end])) {
        ++end;
    }
    return end;
}

// NotOne lets the caller go on to read a plain decimal, while ZeroDenominator ends the parse
// without a value.
enum class Fraction { NotOne, Value, ZeroDenominator };

// "-3 1/2", "3-1/2", "1/2": whole, one space or hyphen, numerator, "/", denominator.
Fraction parseFraction(std::string_view s, double& value) {
    std::size_t i = 0;
    bool negative = false;
    if (i < s.size() && s[i] == '-') {
        negative = true;
        ++i;
        while (i < s.size() && s[i] == ' ') {
            ++i;
        }
    }
    const std::size_t aEnd = digitRun(s, i);
    // Digits must be followed by something, so a plain "12" leaves here and is read as a decimal
    // later.
    if (aEnd == i || aEnd >= s.size()) {
        return Fraction::NotOne;
    }
    const std::string_view a = s.substr(i, aEnd - i);
    std::string_view whole;
    std::string_view num;
    // Both accepted forms leave this index on the slash, so the denominator is read the same way
    // for "1/2" and "3 1/2".
    std::size_t at = aEnd;
    if (s[at] == '/') {
        num = a;
    } else if (s[at] == ' ' || s[at] == '-') {
        whole = a;
        const std::size_t nEnd = digitRun(s, at + 1);
        if (nEnd == at + 1 || nEnd >= s.size() || s[nEnd] != '/') {
            return Fraction::NotOne;
        }
        num = s.substr(at + 1, nEnd - at - 1);
        at = nEnd;
    } else {
        return Fraction::NotOne;
    }
    const std::size_t dEnd = digitRun(s, at + 1);
    // The denominator has to reach the end of the text; trailing characters make the whole text
    // not a fraction.
    if (dEnd == at + 1 || dEnd != s.size()) {
        return Fraction::NotOne;
    }
    const auto w = whole.empty() ? std::optional<double>(0.0) : digitsValue(whole);
    const auto n = digitsValue(num);
    const auto d = digitsValue(s.substr(at + 1, dEnd - at - 1));
    if (!w || !n || !d) {
        return Fraction::NotOne;
    }
    if (*d == 0) {
        return Fraction::ZeroDenominator;
    }
    // The sign is applied after adding the parts: "-3 1/2" gives 3 + 0.5 = 3.5, then -3.5.
    // Negating the whole part alone would give -2.5. The output is written only on this path.
    value = *w + *n / *d;
    if (negative) {
        value = -value;
    }
    return Fraction::Value;
}

enum class Suffix { None, Mm, Cm, M, Inch, Feet };

}  // namespace

// A setting passed in wins over the stored one, which is read only when none is given. The weight
// and volume versions work alike on their own settings.
UnitSystem resolveLengthUnit(std::optional<UnitMode> setting,
                             std::optional<std::string> language) {
    return resolve(setting ? *setting : currentUnitSettings().lengthUnit, language);
}

UnitSystem resolveWeightUnit(std::optional<UnitMode> setting,
                             std::optional<std::string> language) {
    return resolve(setting ? *setting : currentUnitSettings().weightUnit, language);
}

UnitSystem resolveVolumeUnit(std::optional<UnitMode> setting,
                             std::optional<std::string> language) {
    return resolve(setting ? *setting : currentUnitSettings().volumeUnit, language);
}

std::string toFixed(double value, int decimals) {
    decimals = std::clamp(decimals, 0, 20);
    if (!std::isfinite(value)) {
        return NOT_FINITE_TEXT;
    }
    const bool negative = value < 0;
    const double a = std::fabs(value);
    std::string text;
    // A tie is possible only when the binary value ends within one more decimal.
    const double scaled = std::ldexp(a, decimals + 1);
    const std::string longer = formatFixed(a, decimals + 1);
    if (scaled == std::trunc(scaled) && longer.back() == '5') {
        std::string cut = longer.substr(0, longer.size() - 1);
        // With 0 decimals the cut leaves a bare point: "2.5" becomes "2.", then "2", and is raised
        // to "3".
        if (!cut.empty() && cut.back() == '.') {
            cut.pop_back();
        }
        text = incrementLastDigit(cut);
    } else {
        text = formatFixed(a, decimals);
    }
    return negative ? "-" + text : text;
}

InchFraction toInchFraction(double inches, int denominator) {
    // Keeps the divisions below away from zero and negative denominators.
    const int d = std::max(1, denominator);
    InchFraction f;
    f.negative = inches < 0;
    // Rounds to whole parts before splitting, so a carry reaches the inches. With 32 parts, 3.49
    // gives 111.68, then 112: whole 3, rest 16, reduced to 1/2. And 0.99 gives 32 parts, which is
    // 1 inch with no fraction.
    const double r = std::round(std::fabs(inches) * d);
    f.whole = std::floor(r / d);
    const int rest = static_cast<int>(r - f.whole * d);
    if (rest == 0) {
        return f;
    }
    const int g = std::gcd(rest, d);
    f.num = rest / g;
    f.den = d / g;
    return f;
}

std::string formatInches(const InchFraction& f, bool withMark) {
    const std::string sign = f.negative ? "-" : "";
    const std::string mark = withMark ? "\"" : "";
    const std::string whole = formatFixed(f.whole, 0);
    if (f.num == 0) {
        return sign + whole + mark;
    }
    const std::string fraction = std::to_string(f.num) + "/" + std::to_string(f.den);
    // A zero whole part is dropped in front of a fraction, giving 1/2 rather than 0 1/2.
    if (f.whole == 0) {
        return sign + fraction + mark;
    }
    return sign + whole + " " + fraction + mark;
}

std::string formatFeetInches(const InchFraction& f, bool withMark) {
    // The whole inches split into feet and a remainder below 12; the fraction passes through
    // unchanged. 66 1/2 inches gives 5 feet and 6 1/2 inches.
    const double feet = std::floor(f.whole / 12);
    const double inches = f.whole - 12 * feet;
    if (feet == 0) {
        return formatInches(f, withMark);
    }
    // The foot mark is always written, since it separates the two parts; withMark governs only the
    // inch mark.
    std::string text = (f.negative ? "-" : "") + formatFixed(feet, 0) + "'";
    if (inches == 0 && f.num == 0) {
        return text;
    }
    // The sign already stands before the feet, so the inch part is passed as positive to keep it
    // from being written twice.
    return text + " " + formatInches({inches, f.num, f.den, false}, withMark);
}

std::string formatLength(double metres, const LengthFormat& o) {
    if (!std::isfinite(metres)) {
        return NOT_FINITE_TEXT;
    }
    const UnitSystem system = lengthSystem(o.unitOverride);
    if (system == UnitSystem::Imperial) {
        const InchFraction f = toInchFraction(metres * MM_PER_M / MM_PER_INCH, o.inchDenominator);
        return o.feetInches ? formatFeetInches(f, o.withUnit) : formatInches(f, o.withUnit);
    }
    std::string text = toFixed(metres * MM_PER_M, o.decimals);
    // The search for a point protects whole numbers, as stripping zeros from "10" would leave "1".
    // "12.50" becomes "12.5", and "12.00" is cut to "12." and then loses the point.
    if (o.trimTrailingZeros && o.decimals > 0 && text.find('.') != std::string::npos) {
        text.erase(text.find_last_not_of('0') + 1);
        if (text.back() == '.') {
            text.pop_back();
        }
    }
    return o.withUnit ? text + " mm" : text;
}

std::string formatLengthMm(double millimetres, const LengthFormat& options) {
    return formatLength(millimetres / MM_PER_M, options);
}

// The step is in metres, like the stored lengths: 1/32 inch or half a millimetre.
double lengthStep(std::optional<UnitSystem> system) {
    return lengthSystem(system) == UnitSystem::Imperial ? LENGTH_STEP_IMPERIAL : LENGTH_STEP_METRIC;
}

std::optional<double> parseLengthInput(std::string_view raw, const LengthInputOptions& options) {
    // Bounds the input before any copy of it is made.
    if (raw.size() > MAX_EXPRESSION_LENGTH * 4) {
        return std::nullopt;
    }
    const std::string text = trimSpaces(raw);
    if (text.empty()) {
        return std::nullopt;
    }
    std::string lower = text;
    // Changes ASCII letters only and keeps the length, so a suffix size found in the lowered copy
    // also fits the original text.
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) {
        return static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    });
    Suffix suffix = Suffix::None;
    std::size_t cut = 0;
    // "mm" and "cm" must be tested before "m", which would match both and leave a stray letter in
    // the number.
    if (endsWith(lower, "mm")) {
        suffix = Suffix::Mm, cut = 2;
    } else if (endsWith(lower, "cm")) {
        suffix = Suffix::Cm, cut = 2;
    } else if (endsWith(lower, "inch")) {
        suffix = Suffix::Inch, cut = 4;
    } else if (endsWith(lower, "in")) {
        suffix = Suffix::Inch, cut = 2;
    } else if (endsWith(text, "\"")) {
        suffix = Suffix::Inch, cut = 1;
    } else if (endsWith(text, "'")) {
        suffix = Suffix::Feet, cut = 1;
    } else if (endsWith(lower, "m")) {
        suffix = Suffix::M, cut = 1;
    }
    const std::string rest = trimSpaces(std::string_view(text).substr(0, text.size() - cut));

    // Captures the suffix by reference, so the change from None to Mm near the end takes effect
    // here. A suffix still None is read as inches: 10 gives 0.254 m.
    auto inUnit = [&](double value) -> std::optional<double> {
        double metres = 0;
        switch (suffix) {
            case Suffix::Mm:
                metres = value / MM_PER_M;
                break;
            case Suffix::Cm:
                metres = value / 100;
                break;
            case Suffix::M:
                metres = value;
                break;
            case Suffix::Feet:
                metres = value * INCHES_PER_FOOT * MM_PER_INCH / MM_PER_M;
                break;
            case Suffix::Inch:
            case Suffix::None:
                metres = value * MM_PER_INCH / MM_PER_M;
                break;
        }
        if (!std::isfinite(metres)) {
            return std::nullopt;
        }
        return metres;
    };

    // Feet accept a plain decimal only, with no fraction and no commas: 5' gives 5 * 12 * 25.4 /
    // 1000 = 1.524 m.
    if (suffix == Suffix::Feet) {
        const auto feet = plainDecimal(rest);
        return feet ? inUnit(*feet) : std::nullopt;
    }
    double fraction = 0;
    switch (parseFraction(rest, fraction)) {
        case Fraction::Value:
            // A written suffix still counts: "1/2 m" is 0.5 m, while a bare "1/2" is 0.0127 m.
            return inUnit(fraction);  // inches also in the metric system
        case Fraction::ZeroDenominator:
            return std::nullopt;
        case Fraction::NotOne:
            break;
    }
    std::string plain = rest;
    // Commas are dropped as grouping marks, never read as a decimal point: "1,200 mm" gives 1.2 m.
    plain.erase(std::remove(plain.begin(), plain.end(), ','), plain.end());
    const auto value = plainDecimal(plain);
    if (!value) {
        return std::nullopt;
    }
    // The default unit is settled only after fractions have returned, so it affects plain decimals
    // alone. A bare 12 is 0.012 m in metric and 0.3048 m in imperial.
    if (suffix == Suffix::None) {
        const UnitSystem assumed = options.assumeUnit ? *options.assumeUnit : resolveLengthUnit();
        if (assumed == UnitSystem::Metric) {
            suffix = Suffix::Mm;
        }
    }
    return inUnit(*value);
}

std::optional<double> parseLengthText(std::string_view raw, double currentMetres) {
    const std::string text = normalizeFullWidth(raw);
    // Resolved once, so the arithmetic and the fallback work under the same unit system.
    const UnitSystem system = resolveLengthUnit();
    if (auto metres = evaluateMetricExpression(text, currentMetres, system)) {
        return metres;
    }
    return parseLengthInput(text, {system});
}

std::string formatWeight(double kg, const WeightFormat& o) {
    if (!std::isfinite(kg)) {
        return NOT_FINITE_TEXT;
    }
    const bool imperial = weightSystem(o.unitOverride) == UnitSystem::Imperial;
    const std::string text = toFixed(imperial ? kg * LB_PER_KG : kg, o.decimals);
    if (!o.withUnit) {
        return text;
    }
    return text + (imperial ? " lb" : " kg");
}

std::string weightUnitLabel(std::optional<UnitSystem> system) {
    return weightSystem(system) == UnitSystem::Imperial ? "lb" : "kg";
}

// The metric input is already in grams, unlike in displayWeightToKg, where it is kilograms. One
// pound gives about 453.59 g.
double weightInputToGrams(double value, std::optional<UnitSystem> system) {
    return weightSystem(system) == UnitSystem::Imperial ? value / LB_PER_KG * 1000 : value;
}

double kgToDisplayWeight(double kg, std::optional<UnitSystem> system) {
    return weightSystem(system) == UnitSystem::Imperial ? kg * LB_PER_KG : kg;
}

double displayWeightToKg(double value, std::optional<UnitSystem> system) {
    return weightSystem(system) == UnitSystem::Imperial ? value / LB_PER_KG : value;
}

UnitFieldSpec weightFieldSpec(double grams, std::optional<UnitSystem> system) {
    UnitFieldSpec spec;
    // Zero and negative weights leave the display empty, while the suffix and step are still
    // filled in.
    const bool show = grams > 0;
    if (weightSystem(system) == UnitSystem::Imperial) {
        spec.suffix = "lb";
        spec.step = 0.01;
        if (show) {
            // Rounds up, so the shown weight does not fall below the stored one beyond
            // floating-point error: 500 g is 1.1023 lb and shows 1.11. The metric branch does the
            // same in tens, showing 501 g as 510.
            spec.display = std::ceil(grams / 1000 * LB_PER_KG * 100) / 100;
        }
    } else {
        spec.suffix = "g";
        spec.step = 10;
        if (show) {
            spec.display = std::ceil(grams / 10) * 10;
        }
    }
    return spec;
}

ImperialVolumeUnit imperialVolumeUnitOf(double ml) {
    // The magnitude picks the unit, so a negative volume uses the same one as its positive twin.
    // Limits are tested from the largest down: 1000 ml is past a quart but short of a gallon.
    const double a = std::fabs(ml);
    if (a >= ML_PER_GALLON) {
        return ImperialVolumeUnit::Gallon;
    }
    if (a >= ML_PER_QUART) {
        return ImperialVolumeUnit::Quart;
    }
    return ImperialVolumeUnit::FlOz;
}

double imperialVolumeUnitSize(ImperialVolumeUnit unit) {
    switch (unit) {
        case ImperialVolumeUnit::Gallon:
            return ML_PER_GALLON;
        case ImperialVolumeUnit::Quart:
            return ML_PER_QUART;
        case ImperialVolumeUnit::FlOz:
            break;
    }
    return ML_PER_FLOZ;
}

std::string imperialVolumeUnitLabel(ImperialVolumeUnit unit) {
    switch (unit) {
        case ImperialVolumeUnit::Gallon:
            return "gal";
        case ImperialVolumeUnit::Quart:
            return "qt";
        case ImperialVolumeUnit::FlOz:
            break;
    }
    return "fl oz";
}

std::string formatVolume(double ml, const VolumeFormat& o) {
    if (!std::isfinite(ml)) {
        return NOT_FINITE_TEXT;
    }
    if (volumeSystem(o.unitOverride) == UnitSystem::Metric) {
        const std::string text = toFixed(ml, o.decimals.value_or(0));
        return o.withUnit ? text + " ml" : text;
    }
    // An explicit unit beats the one chosen by size. Without one, 1000 ml is 1000 / 946.352946 and
    // prints as "1.06 qt".
    const ImperialVolumeUnit unit = o.imperialUnitOverride.value_or(imperialVolumeUnitOf(ml));
    const std::string text = toFixed(ml / imperialVolumeUnitSize(unit), o.decimals.value_or(2));
    return o.withUnit ? text + " " + imperialVolumeUnitLabel(unit) : text;
}

double volumeInputToMl(double value, std::optional<UnitSystem> system, double referenceMl) {
    if (volumeSystem(system) == UnitSystem::Imperial) {
        // A typed number carries no unit, so the reference volume must be the one the field was
        // showing. With 1000 ml as reference, 2 means quarts, about 1892.71 ml; the default
        // reference of 0 means fluid ounces.
        return value * imperialVolumeUnitSize(imperialVolumeUnitOf(referenceMl));
    }
    return value;
}

UnitFieldSpec volumeFieldSpec(double ml, std::optional<UnitSystem> system) {
    UnitFieldSpec spec;
    const bool show = ml > 0;
    if (volumeSystem(system) == UnitSystem::Imperial) {
        const ImperialVolumeUnit unit = imperialVolumeUnitOf(ml);
        spec.suffix = show ? imperialVolumeUnitLabel(unit) : "fl oz";
        spec.step = 0.01;
        if (show) {
            // Rounds to the nearest hundredth, unlike the weight field, which rounds up.
            spec.display = roundHalfUp(ml / imperialVolumeUnitSize(unit) * 100) / 100;
        }
    } else {
        spec.suffix = "ml";
        spec.step = 1;
        if (show) {
            spec.display = ml;
        }
    }
    return spec;
}

// Areas have no setting of their own and follow the length unit, here and in the other area
// functions.
double areaToDisplay(double m2, std::optional<UnitSystem> system) {
    return lengthSystem(system) == UnitSystem::Imperial ? m2 * FT2_PER_M2 : m2;
}

double displayToArea(double value, std::optional<UnitSystem> system) {
    return lengthSystem(system) == UnitSystem::Imperial ? value / FT2_PER_M2 : value;
}

std::string areaUnitLabel(std::optional<UnitSystem> system) {
    return lengthSystem(system) == UnitSystem::Imperial ? "ft²" : "m²";
}

std::string formatArea(double m2, const AreaFormat& o) {
    if (!std::isfinite(m2)) {
        return NOT_FINITE_TEXT;
    }
    // The resolved system is handed to both the conversion and the label, so the number and its
    // unit cannot disagree.
    const UnitSystem system = lengthSystem(o.unitOverride);
    const std::string text = toFixed(areaToDisplay(m2, system), o.decimals);
    return o.withUnit ? text + " " + areaUnitLabel(system) : text;
}

UnitFieldSpec areaFieldSpec(double m2, std::optional<UnitSystem> system) {
    UnitFieldSpec spec;
    if (lengthSystem(system) == UnitSystem::Imperial) {
        // Unlike the weight and volume fields, zero is displayed too. 10 m² is 107.639 ft² and
        // shows 107.64.
        spec.display = roundHalfUp(m2 * FT2_PER_M2 * 100) / 100;
        spec.suffix = "ft²";
        spec.step = 1;
    } else {
        spec.display = m2;
        spec.suffix = "m²";
        spec.step = 0.1;
    }
    return spec;
}

}  // namespace tevro
