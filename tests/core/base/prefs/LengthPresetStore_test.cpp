/*
 * These tests check a preset list that falls back to twelve built-ins whenever storage holds
 * nothing usable. A store reads its list from the storage it is constructed over, and every edit
 * goes back to that storage, so a second store over the same storage shows what was really saved.
 */
#include "core/base/prefs/LengthPresetStore.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace tevro {
namespace {

TEST(LengthPresetStore, BuiltinsUntilTheUserChangesThem) {
    LocalStorage storage;
    LengthPresetStore store(storage);
    ASSERT_EQ(store.state().presets.size(), 12u);
    EXPECT_EQ(store.state().presets[0].lengthMm, 304);
    // Counts presets through the filter function, since the store keeps the full list whatever the
    // language. Two of the twelve are hidden for "en" and none for "ja".
    const auto shown = [&](const char* language) {
        return std::count_if(
            store.state().presets.begin(), store.state().presets.end(),
            [&](const LengthPreset& p) { return lengthPresetShownFor(p, language); });
    };
    EXPECT_EQ(shown("en"), 10);
    EXPECT_EQ(shown("ja"), 12);
    EXPECT_EQ(shown(""), 12);
    // Showing the built-ins must not store them.
    EXPECT_EQ(storage.getItem("tevro4.lengthPresets"), std::nullopt);
}

TEST(LengthPresetStore, StoredListKeepsOnlyValidEntries) {
    const struct {
        const char* text;
        std::size_t expected;  // 12 = the built-ins
    } cases[] = {
        {"not json", 12},
        {"{\"id\":\"a\"}", 12},
        {"[]", 12},
        {R"([{"id":"","label":"x","lengthMm":5}])", 12},
        {R"([{"id":"a","label":"A","lengthMm":900},{"id":"b","label":"B","lengthMm":0},
             {"id":"c","label":"C","lengthMm":"9"},{"id":"d","label":"D","lengthMm":5,"excludeForLocales":"en"},
             {"id":"e","label":"E","lengthMm":5,"excludeForLocales":["en"]},{"label":"F","lengthMm":5}])",
         2},
    };
    // The last row holds six entries and keeps two: a zero length, a length given as text, an
    // exclusion list that is not an array, or a missing id drops an entry.
    for (const auto& c : cases) {
        LocalStorage storage;
        storage.setItem("tevro4.lengthPresets", c.text);
        EXPECT_EQ(LengthPresetStore(storage).state().presets.size(), c.expected) << c.text;
    }
}

TEST(LengthPresetStore, AddRemoveAndResetAreSaved) {
    LocalStorage storage;
    LengthPresetStore store(storage);
    const std::string id = newUserPresetId();
    EXPECT_EQ(id.size(), 13u);
    EXPECT_TRUE(id.starts_with("user."));
    store.addPreset({id, "900", 900, {}});
    store.addPreset({"metric.1m", "1 m", 1000, {}});  // replaces the built-in, at the end
    // 12 built-ins plus one user preset make 13; the second add reuses an existing id, so the
    // count stays.
    EXPECT_EQ(store.state().presets.size(), 13u);
    EXPECT_EQ(store.state().presets.back().label, "1 m");
    store.removePreset("imperial.1ft");

    LengthPresetStore reloaded(storage);
    EXPECT_EQ(reloaded.state().presets, store.state().presets);
    EXPECT_EQ(reloaded.state().presets[5].excludeForLocales, std::vector<std::string>{"en"});

    store.resetToBuiltin();
    EXPECT_EQ(LengthPresetStore(storage).state().presets, builtinLengthPresets());
}

}  // namespace
}  // namespace tevro
