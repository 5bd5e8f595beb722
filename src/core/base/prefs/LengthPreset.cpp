/*
 * Supplies the built-in stock lengths, decides by language which presets are shown, and makes ids
 * for user presets.
 */
#include "core/base/prefs/LengthPreset.h"

#include <algorithm>
#include <random>

namespace tevro {

const std::vector<LengthPreset>& builtinLengthPresets() {
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid.
    static const std::vector<LengthPreset> presets = {
        {"imperial.1ft", "1ft", 304, {}},
        {"imperial.3ft", "3ft", 914, {}},
        {"imperial.6ft", "6ft", 1828, {}},
        {"imperial.8ft", "8ft", 2438, {}},
        {"imperial.10ft", "10ft", 3048, {}},
        {"imperial.12ft", "12ft", 3657, {}},
        {"japanese.6shaku", "6尺", 1818, {"en"}},
        {"japanese.8shaku", "8尺", 2424, {"en"}},
        {"metric.1m", "1m", 1000, {}},
        {"metric.2m", "2m", 2000, {}},
        {"metric.3m", "3m", 3000, {}},
        {"metric.4m", "4m", 4000, {}},
    };
    return presets;
}

bool lengthPresetShownFor(const LengthPreset& preset, std::string_view language) {
    // Only the first two characters count: "en-US" becomes "en", which hides both shaku lengths.
    // The comparison is case-sensitive.
    const std::string code =
        language.empty() ? std::string("ja") : std::string(language.substr(0, 2));
    return std::find(preset.excludeForLocales.begin(), preset.excludeForLocales.end(), code) ==
           preset.excludeForLocales.end();
}

std::string newUserPresetId() {
    static constexpr std::string_view DIGITS = "0123456789abcdefghijklmnopqrstuvwxyz";
    static std::mt19937 generator{std::random_device{}()};
    // The upper bound is inclusive, hence the minus one. Eight picks from 36 give about 2.8
    // trillion ids; uniqueness is not checked here.
    std::uniform_int_distribution<std::size_t> pick(0, DIGITS.size() - 1);
    std::string id = "user.";
    for (int i = 0; i < 8; ++i) {
        id += DIGITS[pick(generator)];
    }
    return id;
}

}  // namespace tevro
