// The theme and its fonts, applied as the program applies them at start-up,
// for tests that take pictures of widgets.
#pragma once

#include "app/shell/InterfaceTheme.h"
#include "config/EmbeddedAssetTable.h"
#include "core/base/LocalStorage.h"
#include "core/base/prefs/SettingsStore.h"
#include "core/base/prefs/ThemeStore.h"

namespace tevro::test {

// Build it before the widgets: widgets built before took the first picture in
// another font.
struct ThemedInterface {
    explicit ThemedInterface(Theme theme) {
        loadInterfaceFonts(EmbeddedAssetTable::builtIn());
        interfaceTheme.start();
        themes.setTheme(theme);
    }
    ~ThemedInterface() { themes.setTheme(Theme::Light); }
    ThemedInterface(const ThemedInterface&) = delete;
    ThemedInterface& operator=(const ThemedInterface&) = delete;

    LocalStorage storage;
    SettingsStore settings{storage, {"en", "en-US", 1.0}};
    ThemeStore themes{storage, false};
    InterfaceTheme interfaceTheme{themes, settings, nullptr};
};

}  // namespace tevro::test
