// The user's theme (light or dark) and the primary and accent hues, kept as
// plain text. Applying a combination hands it to the interface and the 3D scene
// and writes all three keys.
#pragma once

#include <array>
#include <functional>
#include <string>
#include <string_view>

#include "core/base/LocalStorage.h"
#include "core/base/Store.h"
#include "core/base/prefs/prefChoice.h"

namespace tevro {

enum class Theme { Light, Dark };

inline constexpr ChoiceNames<Theme, 2> THEME_NAMES = {
    {{Theme::Light, "light"}, {Theme::Dark, "dark"}}};

struct ThemeColorOption {
    const char* value;
    const char* swatch;  // shade 600 of the hue
};

inline constexpr std::array<ThemeColorOption, 12> THEME_COLOR_OPTIONS = {{
    {"blue", "#2563eb"},
    {"sky", "#0284c7"},
    {"cyan", "#0891b2"},
    {"indigo", "#4f46e5"},
    {"violet", "#7c3aed"},
    {"purple", "#9333ea"},
    {"fuchsia", "#c026d3"},
    {"pink", "#db2777"},
    {"rose", "#e11d48"},
    {"orange", "#ea580c"},
    {"teal", "#0d9488"},
    {"slate", "#475569"},
}};

bool isThemeColorOption(std::string_view value);

struct ThemeState {
    Theme theme = Theme::Light;
    std::string primaryColor = "sky";
    std::string accentColor = "orange";
};

class ThemeStore : public Store<ThemeState> {
  public:
    // Without a stored theme, the system's dark preference decides.
    ThemeStore(LocalStorage& storage, bool systemPrefersDark);

    // Puts a combination on the interface and the 3D scene.
    std::function<void(Theme theme, const std::string& primary, const std::string& accent)> onApply;

    // Applies the current combination at start-up, before the first frame. Only
    // missing keys are written, so the theme first chosen from the system's
    // preference stays; a stored value that fell back is never written over.
    void applyTheme();
    // Applies a combination, then writes the three keys.
    void applyTheme(Theme theme, const std::string& primary, const std::string& accent);

    void setTheme(Theme theme);
    void toggleTheme();
    void setPrimaryColor(const std::string& value);
    void setAccentColor(const std::string& value);

  private:
    LocalStorage& _storage;
};

}  // namespace tevro
