// A stock length offered in the cut list's length menu, and the built-in list.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tevro {

struct LengthPreset {
    std::string id;                              // not empty; user presets begin "user."
    std::string label;                           // "8尺", "6ft", "2m"
    double lengthMm = 0;                         // greater than 0
    std::vector<std::string> excludeForLocales;  // two-letter languages that hide it

    bool operator==(const LengthPreset&) const = default;
};

inline constexpr int BUILTIN_LENGTH_PRESETS_VERSION = 1;

// Feet are whole millimetres rounded down (304, not 304.8).
const std::vector<LengthPreset>& builtinLengthPresets();

// Whether the preset is shown for an interface language ("ja" when unknown).
bool lengthPresetShownFor(const LengthPreset& preset, std::string_view language);

// "user." followed by eight random base-36 characters.
std::string newUserPresetId();

}  // namespace tevro
