// Colours as the panels show and type them: "#rrggbb" texts in lower case, the
// conversion to and from the records' 0..1 channels, and the preset swatches.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/records/ValueRecords.h"

namespace tevro {

struct ColorSwatch {
    std::string hex;
    std::string label;
};

struct PresetSwatch {
    std::string_view hex;
    std::string_view nameKey;  // the interface text "swatch." + nameKey
};

// Five rows of eight, in grid order.
extern const std::array<PresetSwatch, 40> COLOR_SWATCHES;
inline constexpr int COLOR_SWATCH_COLUMNS = 8;
inline constexpr int FOLDER_SWATCH_COLUMNS = 9;

// "#" and six lower-case digits, each channel times 255, rounded.
std::string colorToHex(const ColorRgb& color);
// Each pair of digits over 255; a text that is no "#rrggbb" gives black.
ColorRgb hexToColor(std::string_view hex);
// Trimmed, lower-cased, six digits or three doubled, with or without "#".
std::optional<std::string> normalizeHex(std::string_view text);
// "#000" on light colours, "#fff" on dark ones; "#000" for any other text.
std::string contrastTextColor(std::string_view hex);

// The presets with their names in the current language.
std::vector<ColorSwatch> presetSwatches();
// The folder palette, labelled by the hex texts.
std::vector<ColorSwatch> layerPaletteSwatches();

}  // namespace tevro
