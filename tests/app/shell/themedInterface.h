// The theme and its fonts, applied before a bar is built as the program
// applies them: widgets built before took the first picture in another font.
#pragma once

#include "app/shell/InterfaceTheme.h"
#include "config/EmbeddedAssetTable.h"
#include "core/base/LocalStorage.h"
#include "core/base/prefs/SettingsStore.h"
#include "core/base/prefs/ThemeStore.h"

namespace tevro {

struct ThemedInterface {
    explicit ThemedInterface(Theme theme) {
        loadInterfaceFonts(EmbeddedAssetTable::builtIn());
        interfaceTheme.start();
        themes.setTheme(theme);
    }
    ~ThemedInterface() { themes.setTheme(Theme::Light); }

    LocalStorage storage;
    SettingsStore settings{storage, {"en", "en-US", 1.0}};
    ThemeStore themes{storage, false};
    InterfaceTheme interfaceTheme{themes, settings, nullptr};
};

}  // namespace tevro
