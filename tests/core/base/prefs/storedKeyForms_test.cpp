// The stored forms of the key overrides and the stamp-menu positions: every
// malformed shape falls back member by member, and reading writes nothing back.
#include <gtest/gtest.h>

#include <string>

#include "core/base/prefs/KeyBinding.h"
#include "core/base/prefs/RadialSlot.h"
#include "core/base/prefs/SettingsStore.h"

namespace tevro {
namespace {

// Text that is not a JSON object yields no overrides at all, while inside an object each member is
// judged alone. Dropping an entry gives the action its default key back; a null entry is kept
// because it takes the key away.
TEST(StoredKeyForms, ShortcutOverrides) {
    const KeyBinding ctrlC{"KeyC", true, false, false};
    struct Case {
        const char* name;
        std::optional<std::string> text;
        ShortcutOverrides expected;
    };
    // In the "ctrl yes" row the modifier is ignored but the binding survives, since only a missing
    // or unusable code drops an entry.
    const Case cases[] = {
        {"missing", std::nullopt, {}},
        {"empty", "", {}},
        {"array", "[1,2]", {}},
        {"not JSON", "abc", {}},
        {"null", "null", {}},
        {"number", "3", {}},
        {"well formed", R"({"edit.copy":{"code":"KeyC","ctrl":true},"file.quit":null})",
         {{"edit.copy", ctrlC}, {"file.quit", std::nullopt}}},
        {"empty code dropped", R"({"edit.copy":{"code":""},"file.quit":null})",
         {{"file.quit", std::nullopt}}},
        {"code not a text dropped", R"({"edit.copy":{"code":5}})", {}},
        {"value not an object dropped", R"({"edit.copy":"KeyC","a":[1]})", {}},
        {"ctrl yes keeps the code only", R"({"edit.copy":{"code":"KeyC","ctrl":"yes"}})",
         {{"edit.copy", KeyBinding{"KeyC"}}}},
        {"unknown ids kept", R"({"no.such":{"code":"F1","shift":true,"alt":true}})",
         {{"no.such", KeyBinding{"F1", false, true, true}}}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(readShortcutOverrides(c.text), c.expected) << c.name;
    }
    // Holds both kinds of override, a binding and a removed key, so the round trip shows that null
    // is not lost on the way.
    const ShortcutOverrides round{{"edit.copy", ctrlC}, {"file.quit", std::nullopt}};
    EXPECT_EQ(shortcutOverridesToText(round),
              R"({"edit.copy":{"code":"KeyC","ctrl":true},"file.quit":null})");
    EXPECT_EQ(readShortcutOverrides(shortcutOverridesToText(round)), round);
}

TEST(StoredKeyForms, RadialMenuSlots) {
    // Turns the slots into one text with "_" for an empty slot, so a comparison checks order, gaps
    // and the count of eight together.
    auto ids = [](const std::vector<RadialSlot>& slots) {
        std::string joined;
        for (const RadialSlot& slot : slots) {
            joined += (slot.actionId ? *slot.actionId : std::string("_")) + " ";
        }
        return joined;
    };
    const std::string defaults = ids(defaultRadialMenuSlots());
    struct Case {
        const char* name;
        std::optional<std::string> text;
        std::string expected;
    };
    // An unusable entry becomes an empty slot and is not removed, so later actions keep their
    // place on the menu: in "odd entries", b stays fourth behind three gaps.
    const Case cases[] = {
        {"missing", std::nullopt, defaults},
        {"not JSON", "abc", defaults},
        {"object", "{}", defaults},
        {"empty array", "[]", defaults},
        {"three entries", R"([{"actionId":"a"},{"actionId":null},{}])", "a _ _ _ _ _ _ _ "},
        {"ten entries",
         R"([{"actionId":"1"},{"actionId":"2"},{"actionId":"3"},{"actionId":"4"},{"actionId":"5"},
             {"actionId":"6"},{"actionId":"7"},{"actionId":"8"},{"actionId":"9"},{"actionId":"10"}])",
         "1 2 3 4 5 6 7 8 "},
        {"odd entries", R"([5,"x",{"actionId":7},{"actionId":"b"}])", "_ _ _ b _ _ _ _ "},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ids(readRadialMenuSlots(c.text)), c.expected) << c.name;
    }
}

TEST(StoredKeyForms, ReadingWritesNothingBack) {
    LocalStorage storage;
    storage.setItem("tevro4.shortcutOverrides", "[1,2]");
    storage.setItem("tevro4.radialMenuSlots", "[]");
    // Both stored values are replaced by fallbacks in memory. The original texts must survive in
    // storage until a setter writes those keys.
    SettingsStore store(storage, {"en", "en-US", 1.0});
    EXPECT_TRUE(store.state().shortcutOverrides.empty());
    EXPECT_EQ(storage.getItem("tevro4.shortcutOverrides"), "[1,2]");
    EXPECT_EQ(storage.getItem("tevro4.radialMenuSlots"), "[]");
}

}  // namespace
}  // namespace tevro
