// Puts the theme on the whole interface: one palette, one style sheet and the
// interface font, built from the resolved tokens and the interface zoom, all
// at once on every change; and the matching colours on the 3D scene.
#pragma once

#include <QString>

#include <array>
#include <string>
#include <utility>
#include <vector>

#include "app/panels/themeTokens.h"
#include "core/base/Subscription.h"
#include "core/base/prefs/SettingsStore.h"
#include "core/base/prefs/ThemeStore.h"

namespace tevro {

class EmbeddedAssetTable;

// What the 3D scene takes from the theme (the scene controller implements it).
class SceneThemeTarget {
  public:
    virtual ~SceneThemeTarget() = default;
    virtual void setBackgroundColor(unsigned rgb) = 0;
    virtual void setGridColor(unsigned mainRgb, unsigned subRgb) = 0;
    virtual void setAxesColor(const std::array<double, 3>& x, const std::array<double, 3>& z) = 0;
};

// The interface font's family list, first choice first.
const std::vector<QString>& interfaceFontFamilies();
// Registers the program's own interface font faces from the embedded files;
// false when they are missing (the fallback families are used then).
bool loadInterfaceFonts(const EmbeddedAssetTable& assets);

// Each generic family ("monospace", "sans-serif", ...) with the embedded
// family that loadInterfaceFonts resolves it to.
const std::vector<std::pair<QString, QString>>& genericFontFamilies();

// The system's dark colour-scheme preference, asked once (Qt has no query of its own).
bool systemPrefersDark();

class InterfaceTheme {
  public:
    // Takes over the theme store's apply hook; `scene` may be null.
    InterfaceTheme(ThemeStore& themes, SettingsStore& settings, SceneThemeTarget* scene);
    ~InterfaceTheme();
    InterfaceTheme(const InterfaceTheme&) = delete;
    InterfaceTheme& operator=(const InterfaceTheme&) = delete;

    // The stored combination, before the first frame; writes nothing.
    void start();
    // The scene controller may come later; it gets the current colours at once.
    void setScene(SceneThemeTarget* scene);

    const std::vector<ResolvedToken>& tokens() const { return _tokens; }
    const QString& styleSheet() const { return _styleSheet; }
    Theme theme() const { return _theme; }

  private:
    void apply(Theme theme, const std::string& primary, const std::string& accent);
    void applyInterface();
    void applyScene();

    ThemeStore& _themes;
    SettingsStore& _settings;
    SceneThemeTarget* _scene;
    Theme _theme = Theme::Light;
    double _zoom = 1;
    std::vector<ResolvedToken> _tokens;
    QString _styleSheet;
    Subscription _zoomSubscription;
};

}  // namespace tevro
