// The interface's colour tokens: a light base set, the dark set that replaces
// it, and the primary and accent palettes laid over both. Every widget takes
// its colours from these names; nothing else names a colour value.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/prefs/ThemeStore.h"

namespace tevro {

struct ColorToken {
    const char* name;  // without the "--color-" prefix
    const char* light;
    const char* dark;
};

inline constexpr std::size_t THEME_TOKEN_COUNT = 49;
extern const std::array<ColorToken, THEME_TOKEN_COUNT> THEME_TOKENS;

// Shades of one hue of the colour scale, in the order 50 100 200 300 500 600 700 800 900.
struct HueScale {
    const char* hue;
    std::array<const char*, 9> shades;
};
extern const std::array<HueScale, 12> COLOR_SCALE;

// The shade of a hue ("sky", 600); empty for a hue or shade not in the scale.
std::string colorScaleShade(std::string_view hue, int shade);

// One resolved token: its name and its colour as "#rrggbb" or "#rrggbbaa".
struct ResolvedToken {
    std::string name;
    std::string value;
};

// The 49 tokens for a combination, in table order. Unknown hues leave the base
// values of the tokens they would have replaced.
std::vector<ResolvedToken> resolveThemeTokens(Theme theme, std::string_view primary,
                                              std::string_view accent);

// The value of one token in a resolved list; empty when the name is not there.
std::string tokenValue(const std::vector<ResolvedToken>& tokens, std::string_view name);

// What the 3D scene takes from the theme.
struct SceneColors {
    unsigned background;
    unsigned gridMain;
    unsigned gridSub;
    std::array<double, 3> axisX;
    std::array<double, 3> axisZ;
};
struct SceneThemeColors {
    SceneColors light;
    SceneColors dark;
};
inline constexpr SceneThemeColors SCENE_THEME_COLORS = {
    {0xE8E8E8, 0xC0C0C0, 0xDCDCDC, {1, 0.2, 0.2}, {0.2, 0.4, 1}},
    {0x2D2D30, 0x555555, 0x3A3A3A, {0.4, 0.08, 0.08}, {0.08, 0.16, 0.4}},
};
inline const SceneColors& sceneColorsFor(Theme theme) {
    return theme == Theme::Dark ? SCENE_THEME_COLORS.dark : SCENE_THEME_COLORS.light;
}

// The logo picture's request path for a theme.
const char* logoForTheme(Theme theme);

}  // namespace tevro
