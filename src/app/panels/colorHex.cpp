// Hex colour texts, the contrast rule and the swatch tables.
#include "app/panels/colorHex.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>

#include "core/base/i18n/I18n.h"
#include "core/base/textScan.h"
#include "core/model/layerList.h"

namespace tevro {

// The hex texts are in the form normalizeHex returns, lower case with "#", so a plain text
// comparison can match a typed colour to a preset. The order is the grid order, so inserting an
// entry shifts all those after it into new cells.
const std::array<PresetSwatch, 40> COLOR_SWATCHES{{
    {"#ffffff", "white"},     {"#f5ecdc", "ivory"},      {"#fecaca", "paleRed"},
    {"#fed7aa", "paleOrange"}, {"#fef08a", "paleYellow"}, {"#bbf7d0", "paleGreen"},
    {"#bfdbfe", "paleBlue"},  {"#e9d5ff", "palePurple"}, {"#d4d4d4", "lightGray"},
    {"#e7d3b3", "beige"},     {"#f87171", "lightRed"},   {"#fb923c", "lightOrange"},
    {"#facc15", "lightYellow"}, {"#4ade80", "lightGreen"}, {"#60a5fa", "lightBlue"},
    {"#c084fc", "lightPurple"}, {"#737373", "gray"},      {"#c9a36a", "wood"},
    {"#ef4444", "red"},       {"#f97316", "orange"},     {"#eab308", "yellow"},
    {"#22c55e", "green"},     {"#3b82f6", "blue"},       {"#a855f7", "purple"},
    {"#404040", "darkGray"},  {"#8a5a2b", "darkWood"},   {"#b91c1c", "darkRed"},
    {"#c2410c", "darkOrange"}, {"#a16207", "mustard"},   {"#15803d", "darkGreen"},
    {"#1d4ed8", "darkBlue"},  {"#7e22ce", "darkPurple"}, {"#1f1f1f", "black"},
    {"#5a3a1c", "brown"},     {"#7f1d1d", "maroon"},     {"#7c2d12", "brownOrange"},
    {"#713f12", "olive"},     {"#14532d", "forest"},     {"#1e3a8a", "navy"},
    {"#581c87", "violet"},
}};

namespace {

// lround takes halves away from zero, so 0.5 gives 127.5 and then 128. The clamp catches channels
// outside 0..1: 1.2 gives 306 and ends at 255.
int channelByte(double channel) {
    return std::clamp(static_cast<int>(std::lround(channel * 255)), 0, 255);
}

// An empty text passes, so callers must check the length themselves. The cast is needed because
// isxdigit is undefined for negative char values.
bool allHexDigits(std::string_view text) {
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; });
}

// The 0..255 channels of an exact "#rrggbb" (either case).
std::optional<std::array<int, 3>> hexChannels(std::string_view hex) {
    // The length is tested first, so hex[0] and substr(1) are never reached with an empty text.
    if (hex.size() != 7 || hex[0] != '#' || !allHexDigits(hex.substr(1))) {
        return std::nullopt;
    }
    std::array<int, 3> out{};
    for (std::size_t i = 0; i < 3; ++i) {
        // stoi cannot throw here, since both characters are known hex digits. In "#f97316", i = 1
        // starts at offset 3 and reads "73", which is 115.
        out[i] = std::stoi(std::string(hex.substr(1 + 2 * i, 2)), nullptr, 16);
    }
    return out;
}

}  // namespace

std::string colorToHex(const ColorRgb& color) {
    // Seven characters and the terminator fit exactly, because channelByte keeps each channel
    // within two hex digits.
    char text[8];
    std::snprintf(text, sizeof text, "#%02x%02x%02x", channelByte(color.r), channelByte(color.g),
                  channelByte(color.b));
    return text;
}

ColorRgb hexToColor(std::string_view hex) {
    const auto channels = hexChannels(hex);
    if (!channels) {
        return {};
    }
    return {(*channels)[0] / 255.0, (*channels)[1] / 255.0, (*channels)[2] / 255.0};
}

std::optional<std::string> normalizeHex(std::string_view text) {
    std::string digits(trimAsciiSpace(text));
    std::transform(digits.begin(), digits.end(), digits.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (!digits.empty() && digits[0] == '#') {
        digits.erase(0, 1);
    }
    // An empty rest, from "" or "#", gets through this test and is turned down by the length
    // checks below.
    if (!allHexDigits(digits)) {
        return std::nullopt;
    }
    if (digits.size() == 3) {
        // Each digit is doubled, so "#FA3" becomes "#ffaa33".
        return std::string{'#', digits[0], digits[0], digits[1], digits[1], digits[2], digits[2]};
    }
    if (digits.size() == 6) {
        return "#" + digits;
    }
    return std::nullopt;
}

std::string contrastTextColor(std::string_view hex) {
    const auto channels = hexChannels(hex);
    if (!channels) {
        return "#000";
    }
    // The weights add up to 1000, so the brightness stays within 0..255. "#f97316" gives about
    // 144.5 and gets black text; "#ef4444" gives about 119.1 and gets white.
    const double brightness =
        (299.0 * (*channels)[0] + 587.0 * (*channels)[1] + 114.0 * (*channels)[2]) / 1000.0;
    return brightness >= 128 ? "#000" : "#fff";
}

std::vector<ColorSwatch> presetSwatches() {
    std::vector<ColorSwatch> out;
    out.reserve(COLOR_SWATCHES.size());
    for (const PresetSwatch& s : COLOR_SWATCHES) {
        // The label is looked up on each call, so a list kept across a language change still has
        // the old names.
        out.push_back({std::string(s.hex), t("swatch." + std::string(s.nameKey))});
    }
    return out;
}

std::vector<ColorSwatch> layerPaletteSwatches() {
    std::vector<ColorSwatch> out;
    out.reserve(LAYER_PALETTE.size());
    for (const PaletteColor& c : LAYER_PALETTE) {
        // colorToHex multiplies by 255 again, so a whole channel value survives the round trip:
        // 200 becomes about 0.784 and comes back as "c8".
        const std::string hex = colorToHex({c.r / 255.0, c.g / 255.0, c.b / 255.0});
        out.push_back({hex, hex});
    }
    return out;
}

}  // namespace tevro
