// The theme resolver, the scene colours it hands on, and the generated style sheet.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFontInfo>
#include <QRegularExpression>

#include <string>
#include <vector>

#include "app/panels/themeTokens.h"
#include "app/panels/uiTheme.h"
#include "app/shell/InterfaceTheme.h"
#include "app/shell/styleSheet.h"
#include "config/EmbeddedAssetTable.h"

namespace tevro {
namespace {

// Covers the path from a stored theme choice to what is drawn: the resolver as a table, the theme
// object acting on a scene, the application's palette, font and style sheet, and the sheet builder
// alone. RecordingScene stands in for the 3D scene and notes each call made on it. ThemeFixture
// puts a theme store over a local storage and an InterfaceTheme over that store, the settings and
// the scene. A case calls start(), changes a store and reads the result at the other end.
struct RecordingScene : SceneThemeTarget {
    // Names in order of arrival, so a case can check both how many calls came and in which
    // sequence; the colour fields keep just the latest values.
    std::vector<std::string> calls;
    unsigned background = 0, gridMain = 0, gridSub = 0;
    std::array<double, 3> x{}, z{};
    void setBackgroundColor(unsigned rgb) override {
        calls.push_back("background");
        background = rgb;
    }
    void setGridColor(unsigned mainRgb, unsigned subRgb) override {
        calls.push_back("grid");
        gridMain = mainRgb;
        gridSub = subRgb;
    }
    void setAxesColor(const std::array<double, 3>& xa, const std::array<double, 3>& za) override {
        calls.push_back("axes");
        x = xa;
        z = za;
    }
};

TEST(ThemeTokens, ResolverTable) {
    struct Case {
        Theme theme;
        const char* primary;
        const char* accent;
        const char* token;
        const char* expected;
    };
    const std::vector<Case> cases = {
        {Theme::Light, "sky", "orange", "accent", "#0284c7"},
        {Theme::Light, "sky", "orange", "selected-bg", "#e0f2fe"},
        {Theme::Light, "sky", "orange", "selected-fg", "#0c4a6e"},
        {Theme::Light, "sky", "orange", "statusbar-bg", "#0284c7"},
        {Theme::Light, "sky", "orange", "statusbar-selected", "#e0f2fe"},
        {Theme::Light, "sky", "orange", "severity-info-bg", "#0284c7"},
        {Theme::Dark, "sky", "orange", "accent", "#0ea5e9"},
        {Theme::Dark, "sky", "orange", "selected-bg", "#0c4a6e"},
        {Theme::Dark, "sky", "orange", "selected-fg", "#f0f9ff"},
        {Theme::Dark, "sky", "orange", "statusbar-bg", "#0369a1"},
        {Theme::Dark, "sky", "orange", "statusbar-selected", "#bae6fd"},
        {Theme::Dark, "sky", "orange", "severity-info-bg", "#0ea5e9"},
        // slate takes other shades where the others are too faint
        {Theme::Light, "slate", "orange", "selected-bg", "#e2e8f0"},
        {Theme::Light, "slate", "orange", "statusbar-selected", "#e2e8f0"},
        {Theme::Dark, "slate", "orange", "selected-bg", "#1e293b"},
        {Theme::Dark, "slate", "orange", "statusbar-selected", "#cbd5e1"},
        {Theme::Light, "sky", "slate", "accent2-bg", "#e2e8f0"},
        {Theme::Dark, "sky", "slate", "accent2-bg", "#1e293b"},
        {Theme::Light, "sky", "teal", "accent2", "#0d9488"},
        {Theme::Dark, "sky", "teal", "accent2", "#14b8a6"},
        {Theme::Dark, "sky", "teal", "accent2-fg", "#f0fdfa"},
        // tokens outside the palettes, short forms written out
        {Theme::Light, "sky", "orange", "bg-panel", "#ffffff"},
        {Theme::Dark, "sky", "orange", "viewport-bg", "#2d2d30"},
        {Theme::Dark, "sky", "orange", "viewport-vignette-edge", "#00000066"},
        {Theme::Light, "sky", "orange", "border-input", "#c0c0c0"},
        // a hue that is no option leaves the base values
        {Theme::Light, "green", "orange", "accent", "#0078d4"},
    };
    for (const Case& c : cases) {
        const auto tokens = resolveThemeTokens(c.theme, c.primary, c.accent);
        // The count is checked on every row, so no theme or hue, not even the unknown one, may add
        // or drop a token.
        EXPECT_EQ(tokens.size(), 49u);
        EXPECT_EQ(tokenValue(tokens, c.token), c.expected)
            << c.primary << "/" << c.accent << " " << c.token;
    }
    // The letter does not follow the theme's name: dark takes the b picture, light the w one.
    EXPECT_STREQ(logoForTheme(Theme::Dark), "/v4-main-logo-b.png");
    EXPECT_STREQ(logoForTheme(Theme::Light), "/v4-main-logo-w.png");
}

// Members are destroyed in reverse order, so the theme goes first, while the scene it points at,
// its store and the settings still exist. Keep `theme` last when adding a member.
struct ThemeFixture {
    LocalStorage storage;
    SettingsStore settings{storage, {}};
    std::unique_ptr<ThemeStore> themes;
    RecordingScene scene;
    std::unique_ptr<InterfaceTheme> theme;
    // Builds the objects but does not call start(), which leaves a case free to fill the storage
    // and restart first.
    explicit ThemeFixture(bool systemDark = false) { restart(systemDark); }
    // The theme goes before its store: its destructor unhooks itself from the store.
    void restart(bool systemDark) {
        theme.reset();
        // The storage is kept across a restart, so the new store meets what the case or the old
        // store left there, as a second run of the program would.
        themes = std::make_unique<ThemeStore>(storage, systemDark);
        theme = std::make_unique<InterfaceTheme>(*themes, settings, &scene);
    }
};

TEST(InterfaceTheme, StoredValuesThatAreNoOptionFallBackAndAreNotWrittenBack) {
    ThemeFixture f;
    // The capital matters: the store itself writes "dark", so "Dark" is no option and must not be
    // read as the dark theme.
    f.storage.setItem("tevro4.theme", "Dark");
    f.storage.setItem("tevro4.primaryColor", "green");
    // The fixture's first store was built before these items were set; a new one has to read them.
    // The system preference is now dark, which tells the fallback from a plain default of light.
    f.restart(true);
    f.theme->start();
    EXPECT_EQ(f.theme->theme(), Theme::Dark);                       // the system preference decides
    EXPECT_EQ(tokenValue(f.theme->tokens(), "accent"), "#0ea5e9");  // sky in dark
    EXPECT_EQ(f.storage.getItem("tevro4.theme"), "Dark");
    EXPECT_EQ(f.storage.getItem("tevro4.primaryColor"), "green");
    EXPECT_EQ(f.scene.background, 0x2D2D30u);
}

TEST(InterfaceTheme, SameColourAgainTouchesNothing) {
    ThemeFixture f;
    f.theme->start();
    f.themes->setPrimaryColor("teal");
    const auto calls = f.scene.calls.size();
    // The key is removed as a probe: setting the same colour again would write the same text, and
    // only a missing key shows whether a write took place.
    f.storage.removeItem("tevro4.primaryColor");
    f.themes->setPrimaryColor("teal");
    EXPECT_EQ(f.scene.calls.size(), calls);
    EXPECT_FALSE(f.storage.getItem("tevro4.primaryColor").has_value());
}

TEST(InterfaceTheme, DarkGivesTheSceneItsDarkColours) {
    ThemeFixture f;
    f.theme->start();
    EXPECT_EQ(f.scene.background, 0xE8E8E8u);
    // Drops the calls made by start(), so the exact list below holds those of the switch alone:
    // one of each, in this order.
    f.scene.calls.clear();
    f.themes->setTheme(Theme::Dark);
    EXPECT_EQ(f.scene.calls, (std::vector<std::string>{"background", "grid", "axes"}));
    EXPECT_EQ(f.scene.background, 0x2D2D30u);
    EXPECT_EQ(f.scene.gridMain, 0x555555u);
    EXPECT_EQ(f.scene.gridSub, 0x3A3A3Au);
    EXPECT_EQ(f.scene.x, (std::array<double, 3>{0.4, 0.08, 0.08}));
    EXPECT_EQ(f.scene.z, (std::array<double, 3>{0.08, 0.16, 0.4}));
    EXPECT_EQ(f.storage.getItem("tevro4.theme"), "dark");
    // Palette and style sheet belong to the application, not to the fixture, so they are read
    // there to show that the theme was really applied.
    EXPECT_EQ(QApplication::palette().color(QPalette::Window), QColor("#1e1e1e"));
    EXPECT_EQ(qApp->styleSheet(), f.theme->styleSheet());
}

TEST(InterfaceTheme, ZoomScalesTheSheetAndTheFontAtOnce) {
    ThemeFixture f;
    f.theme->start();
    EXPECT_EQ(QApplication::font().pixelSize(), 14);
    EXPECT_TRUE(f.theme->styleSheet().contains("min-height: 30px"));
    f.settings.setUiZoom(1.25);
    // Sizes are rounded to whole pixels: 14 x 1.25 = 17.5 gives 18, and in the sheet 30 x 1.25 =
    // 37.5 gives 38.
    EXPECT_EQ(QApplication::font().pixelSize(), 18);
    EXPECT_TRUE(f.theme->styleSheet().contains("min-height: 38px"));
    // uiPx takes no zoom argument, so it works from a zoom shared by the whole process. That is
    // why the case sets it back to 1 at its end.
    EXPECT_EQ(uiPx(32), 40);
    f.settings.setUiZoom(1);
}

// Labels, chosen tabs and titles ask for weight 500: it must be a face of its
// own, not Regular standing in for it.
TEST(InterfaceTheme, TheEmbeddedFacesDrawRegularMediumAndBoldApart) {
    const EmbeddedAssetTable& assets = EmbeddedAssetTable::builtIn();
    for (const char* path : {"/fonts/NotoSansJP/NotoSansCJK-Regular.ttc", "/fonts/NotoSansJP/NotoSansCJK-Medium.ttc",
                             "/fonts/NotoSansJP/NotoSansCJK-Bold.ttc"}) {
        // Checked one by one so that a failure names the face that is absent.
        EXPECT_TRUE(assets.get(path).has_value()) << path;
    }
    ASSERT_TRUE(loadInterfaceFonts(assets));
    ThemeFixture f;
    f.theme->start();
    // QFontInfo tells which face was matched, while QFont would only repeat the weight that was
    // asked for.
    EXPECT_EQ(QFontInfo(uiFont(13)).styleName(), "Regular");
    EXPECT_EQ(QFontInfo(uiFont(13, QFont::Medium)).styleName(), "Medium");
    EXPECT_EQ(QFontInfo(uiFont(13, QFont::Bold)).styleName(), "Bold");
}

TEST(StyleSheet, EveryTokenResolvesInEveryTheme) {
    for (Theme theme : {Theme::Light, Theme::Dark}) {
        for (const ThemeColorOption& option : THEME_COLOR_OPTIONS) {
            for (double zoom : {0.9, 1.0, 1.1, 1.25}) {
                const QString sheet =
                    buildStyleSheet(resolveThemeTokens(theme, option.value, option.value), zoom);
                // A dollar sign marks a token name that was not replaced by its value.
                EXPECT_FALSE(sheet.contains('$')) << option.value;
                // No size may keep a fraction: 30 px at zoom 1.25 must appear as 38px, not 37.5px.
                EXPECT_FALSE(sheet.contains(QRegularExpression("\\d\\.\\d+px")));
            }
        }
    }
    // A name that is not a token stays visible, so the check above means something.
    EXPECT_TRUE(buildStyleSheet({}, 1).contains("$bg-panel"));
}

}  // namespace
}  // namespace tevro
