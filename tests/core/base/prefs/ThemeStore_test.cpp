/*
 * These tests follow a theme and two colours from storage, through fallbacks, to the onApply
 * callback that receives all three together. The store is built with the system's dark setting,
 * which matters only while no valid theme is stored. applyTheme is the start-up call and must come
 * after onApply is set; later setters apply by themselves.
 */
#include "core/base/prefs/ThemeStore.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tevro {
namespace {

TEST(ThemeStore, StoredValuesCountOnlyWhenExact) {
    const struct {
        const char* theme;
        const char* primary;
        bool systemDark;
        Theme expectedTheme;
        const char* expectedPrimary;
    } cases[] = {
        {nullptr, nullptr, true, Theme::Dark, "sky"},
        {nullptr, nullptr, false, Theme::Light, "sky"},
        {"Dark", "green", false, Theme::Light, "sky"},
        {"dark", "slate", false, Theme::Dark, "slate"},
        {"light", "teal", true, Theme::Light, "teal"},
    };
    // A nullptr leaves the key unset. "Dark" fails on its capital letter, so the system setting
    // decides and gives Light, and "green" is no colour option, so "sky" takes its place.
    for (const auto& c : cases) {
        LocalStorage storage;
        if (c.theme) {
            storage.setItem("tevro4.theme", c.theme);
        }
        if (c.primary) {
            storage.setItem("tevro4.primaryColor", c.primary);
        }
        ThemeStore store(storage, c.systemDark);
        EXPECT_EQ(store.state().theme, c.expectedTheme);
        EXPECT_EQ(store.state().primaryColor, c.expectedPrimary);
        EXPECT_EQ(store.state().accentColor, "orange");
    }
}

TEST(ThemeStore, StartUpApplyKeepsTheFirstChoiceAndWritesNoFallbackOver) {
    LocalStorage storage;
    storage.setItem("tevro4.primaryColor", "green");
    ThemeStore store(storage, true);
    std::string applied;
    store.onApply = [&](Theme, const std::string& primary, const std::string&) {
        applied = primary;
    };
    // Applies the fallback "sky" but leaves the stored "green" alone. The missing theme key is
    // filled in with the system's choice, which fixes the theme for later starts.
    store.applyTheme();
    EXPECT_EQ(applied, "sky");
    EXPECT_EQ(storage.getItem("tevro4.primaryColor"), "green");
    // The theme taken from the system at the first start stays when it changes later.
    EXPECT_EQ(storage.getItem("tevro4.theme"), "dark");
    // The system now reports light, yet the stored "dark" wins.
    EXPECT_EQ(ThemeStore(storage, false).state().theme, Theme::Dark);
}

TEST(ThemeStore, ChangesApplyThenWriteAllThreeKeys) {
    LocalStorage storage;
    ThemeStore store(storage, false);
    std::vector<std::string> applied;
    store.onApply = [&](Theme theme, const std::string& primary, const std::string& accent) {
        // Joins the three values into one text, so each entry shows the complete set passed to a
        // single call.
        applied.push_back(std::string(choiceToText(theme, THEME_NAMES)) + "/" + primary + "/" +
                          accent);
    };
    store.applyTheme();
    store.setPrimaryColor("sky");  // the same: nothing applied, nothing written
    EXPECT_EQ(applied.size(), 1u);
    store.setPrimaryColor("teal");
    store.toggleTheme();
    store.setAccentColor("rose");
    // Four entries: the start-up call and three real changes, each carrying the earlier ones
    // along.
    EXPECT_EQ(applied, (std::vector<std::string>{"light/sky/orange", "light/teal/orange",
                                                 "dark/teal/orange", "dark/teal/rose"}));
    EXPECT_EQ(storage.getItem("tevro4.theme"), "dark");
    EXPECT_EQ(storage.getItem("tevro4.primaryColor"), "teal");
    EXPECT_EQ(storage.getItem("tevro4.accentColor"), "rose");
    EXPECT_TRUE(isThemeColorOption("fuchsia"));
    EXPECT_FALSE(isThemeColorOption("green"));
}

}  // namespace
}  // namespace tevro
