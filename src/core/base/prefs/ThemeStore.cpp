/*
 * Starts from the stored theme and colours, falling back value by value, and sends later changes
 * out through onApply and storage before the state takes them. The constructor calls neither
 * onApply nor setItem, so onApply can be assigned afterwards and the applyTheme without arguments
 * called then. Each setter passes its new value along with the unchanged ones, since the
 * applyTheme with arguments writes what it is given and leaves the state alone.
 */
#include "core/base/prefs/ThemeStore.h"

#include <algorithm>

namespace tevro {

namespace {

constexpr const char* THEME_KEY = "tevro4.theme";
constexpr const char* PRIMARY_KEY = "tevro4.primaryColor";
constexpr const char* ACCENT_KEY = "tevro4.accentColor";

// Text that is missing or not exactly an option gives the fallback: a stored "Sky" fails on its
// capital letter.
std::string colorOr(const std::optional<std::string>& stored, const char* fallback) {
    return stored && isThemeColorOption(*stored) ? *stored : std::string(fallback);
}

}  // namespace

bool isThemeColorOption(std::string_view value) {
    return std::any_of(THEME_COLOR_OPTIONS.begin(), THEME_COLOR_OPTIONS.end(),
                       [&](const ThemeColorOption& option) { return value == option.value; });
}

ThemeStore::ThemeStore(LocalStorage& storage, bool systemPrefersDark) : _storage(storage) {
    ThemeState s;
    s.theme = choiceFromText(_storage.getItem(THEME_KEY), THEME_NAMES)
                  .value_or(systemPrefersDark ? Theme::Dark : Theme::Light);
    s.primaryColor = colorOr(_storage.getItem(PRIMARY_KEY), "sky");
    s.accentColor = colorOr(_storage.getItem(ACCENT_KEY), "orange");
    update([&](ThemeState& state) { state = std::move(s); });
}

void ThemeStore::applyTheme() {
    if (onApply) {
        onApply(state().theme, state().primaryColor, state().accentColor);
    }
    const std::pair<const char*, std::string> keys[] = {
        {THEME_KEY, std::string(choiceToText(state().theme, THEME_NAMES))},
        {PRIMARY_KEY, state().primaryColor},
        {ACCENT_KEY, state().accentColor},
    };
    for (const auto& [key, value] : keys) {
        // Tests presence, not validity: with "red" stored as the primary colour, the state holds
        // "sky" while the key keeps "red".
        if (!_storage.getItem(key)) {
            _storage.setItem(key, value);
        }
    }
}

void ThemeStore::applyTheme(Theme theme, const std::string& primary, const std::string& accent) {
    if (onApply) {
        onApply(theme, primary, accent);
    }
    _storage.setItem(THEME_KEY, choiceToText(theme, THEME_NAMES));
    _storage.setItem(PRIMARY_KEY, primary);
    _storage.setItem(ACCENT_KEY, accent);
}

void ThemeStore::setTheme(Theme theme) {
    if (theme == state().theme) {
        return;
    }
    // Runs before setField, so state() still holds the old theme during onApply, which has to rely
    // on its arguments.
    applyTheme(theme, state().primaryColor, state().accentColor);
    setField(&ThemeState::theme, theme);
}

void ThemeStore::toggleTheme() {
    // The result always differs from the current theme, so no equality check is needed here.
    const Theme next = state().theme == Theme::Dark ? Theme::Light : Theme::Dark;
    applyTheme(next, state().primaryColor, state().accentColor);
    setField(&ThemeState::theme, next);
}

void ThemeStore::setPrimaryColor(const std::string& value) {
    if (value == state().primaryColor) {
        return;
    }
    applyTheme(state().theme, value, state().accentColor);
    setField(&ThemeState::primaryColor, value);
}

void ThemeStore::setAccentColor(const std::string& value) {
    if (value == state().accentColor) {
        return;
    }
    applyTheme(state().theme, state().primaryColor, value);
    setField(&ThemeState::accentColor, value);
}

}  // namespace tevro
