// The command tables: their invariants, the stamp-menu slot functions and the
// stamp-menu guard, and capture mode.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "app/shell/CaptureModeStore.h"
#include "app/shell/MenuAction.h"
#include "app/shell/keymap.h"
#include "app/shell/shortcutActions.h"
#include "core/base/i18n/I18n.h"

namespace tevro {
namespace {

// Uniqueness is tested through sets: a repeated menu id leaves fewer than 35 entries, and a
// repeated action id or key binding makes insert report false. Adding or removing a command
// therefore means changing the counts here as well.
TEST(ShortcutTables, Invariants) {
    std::set<std::string_view> menuIds;
    for (const auto& [action, id] : MENU_ACTION_IDS) {
        menuIds.insert(id);
        EXPECT_EQ(menuActionFromId(id), action);
    }
    EXPECT_EQ(menuIds.size(), 35u);
    EXPECT_FALSE(menuActionFromId("menu_nothing"));

    const auto& actions = shortcutActions();
    ASSERT_EQ(actions.size(), 68u);
    std::set<std::string_view> ids;
    std::set<std::pair<std::string_view, std::string>> keysPerScope;
    for (const ShortcutAction& action : actions) {
        EXPECT_TRUE(ids.insert(action.id).second) << action.id;
        // Compares addresses, not contents: the lookup has to return the entry of this same table,
        // so shortcutActions() must hand out one lasting list and not a fresh copy.
        EXPECT_EQ(shortcutActionById(action.id), &action);
        EXPECT_TRUE(action.scope == "global" || action.scope == "design") << action.id;
        EXPECT_NE(std::find(SHORTCUT_CATEGORY_KEYS.begin(), SHORTCUT_CATEGORY_KEYS.end(),
                            action.groupKey),
                  SHORTCUT_CATEGORY_KEYS.end())
            << action.id;
        for (const bool mac : {false, true}) {
            if (const auto binding = defaultBindingFor(action, mac)) {
                // The scope is part of the key, so one binding may serve both "global" and
                // "design", but not two actions within one scope. The "/mac" suffix keeps the two
                // platforms' defaults from clashing with each other.
                EXPECT_TRUE(keysPerScope
                                .insert({action.scope, keyBindingToString(*binding) +
                                                           (mac ? "/mac" : "")})
                                .second)
                    << action.id;
            }
        }
    }
    EXPECT_EQ(stampLabelKeys().size(), 25u);
    for (const auto& [id, key] : stampLabelKeys()) {
        EXPECT_NE(shortcutActionById(id), nullptr) << id;
    }
    EXPECT_EQ(defaultRadialMenuSlots().size(), 8u);
    EXPECT_EQ(shortcutActionById("edit.delete")->fixed, true);
    EXPECT_EQ(shortcutActionById("file.new")->fixed, false);
}

TEST(ShortcutTables, EveryLabelKeyInBothLanguages) {
    const I18n& texts = I18n::getInstance();
    std::vector<std::string> keys;
    for (const ShortcutAction& action : shortcutActions()) {
        keys.emplace_back(action.labelKey);
        keys.emplace_back(action.groupKey);
        // Both messages are optional. An empty key means the action has none and must not be
        // looked up as a text.
        for (std::string_view message : {action.blockedMessageKey, action.runMessageKey}) {
            if (!message.empty()) {
                keys.emplace_back(message);
            }
        }
    }
    for (const auto& [id, key] : stampLabelKeys()) {
        keys.emplace_back(key);
    }
    for (const std::string& key : keys) {
        for (const char* language : {"ja", "en"}) {
            EXPECT_TRUE(texts.table(language).count(key)) << language << " " << key;
        }
    }
}

std::vector<RadialSlot> slots(std::initializer_list<const char*> ids) {
    std::vector<RadialSlot> list;
    for (const char* id : ids) {
        // A null id becomes an empty slot. The list is not padded, so slots({"a", "b", "a"}) has
        // three entries, and an expected full menu must spell out all eight.
        list.push_back(id ? RadialSlot{std::string(id)} : RadialSlot{});
    }
    return list;
}

TEST(ShortcutTables, SlotFunctions) {
    const auto defaults = defaultRadialMenuSlots();
    EXPECT_EQ(assignRadialSlot(defaults, 4, "tool.move"),
              slots({nullptr, "tool.rotate", "tool.scale", "tool.edge", "tool.move", "edit.cut",
                     "edit.paste", "edit.copy"}));
    // Valid indexes run from 0 to 7. One past the end and a negative index both hand the slots
    // back unchanged.
    EXPECT_EQ(assignRadialSlot(defaults, 8, "tool.move"), defaults);
    EXPECT_EQ(assignRadialSlot(defaults, -1, "tool.move"), defaults);
    // Clearing empties each slot that holds the action, here 0 and 2, without moving "b" up, and
    // the three-entry input comes back filled to eight.
    EXPECT_EQ(clearRadialSlotsForAction(slots({"a", "b", "a"}), "a"),
              slots({nullptr, "b", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr}));
    EXPECT_EQ(radialSlotIndexOf(defaults, "edit.cut"), 5);
    EXPECT_EQ(radialSlotIndexOf(defaults, "view.top"), std::nullopt);

    EXPECT_EQ(normalizeRadialSlots(slots({"a", "b", "c"})),
              slots({"a", "b", "c", nullptr, nullptr, nullptr, nullptr, nullptr}));
    // Too long a list is cut from the end: of ten entries the first eight stay, in order.
    EXPECT_EQ(normalizeRadialSlots(slots({"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"})),
              slots({"1", "2", "3", "4", "5", "6", "7", "8"}));

    EXPECT_EQ(radialSlotLabelKey("add.ordinateDimension"), "shortcuts.desc.addOrdinateDimension");
    EXPECT_EQ(radialSlotLabelKey("tool.scale"), "shortcuts.stampLabel.toolScale");
    EXPECT_EQ(radialSlotLabelKey("no.such"), std::nullopt);
}

TEST(ShortcutTables, CanRunAction) {
    using P = SelectionFacts::Primary;
    const SelectionFacts none{};
    // The first value is the number of selected objects, followed by two flags of the primary one.
    // This selection and the extrude each lack a different flag, and tool.edge refuses both.
    const SelectionFacts merged{1, P{false, true}};
    const SelectionFacts twoBoards{2, P{true, true}};
    const SelectionFacts oneBoard{1, P{true, true}};
    const SelectionFacts extrude{1, P{true, false}};
    struct Case {
        const char* id;
        SelectionFacts facts;
        bool expected;
    };
    // Neighbouring rows differ in one fact to pin down a limit: align.fbMax needs two objects,
    // while align.fbDistrib still refuses two. With nothing selected, tool.scale may run but
    // edit.copy may not.
    const Case cases[] = {
        {"no.such", oneBoard, false},
        {"edit.paste", none, true},
        {"tool.scale", merged, false},
        {"tool.edge", merged, false},
        {"tool.scale", twoBoards, true},
        {"tool.edge", twoBoards, false},
        {"tool.edge", oneBoard, true},
        {"tool.edge", extrude, false},
        {"tool.scale", none, true},
        {"edit.copy", none, false},
        {"edit.copy", oneBoard, true},
        {"boolean.unmerge", oneBoard, true},
        {"boolean.union", oneBoard, false},
        {"boolean.union", twoBoards, true},
        {"align.fbMax", oneBoard, false},
        {"align.fbMax", twoBoards, true},
        {"align.fbDistrib", twoBoards, false},
        {"edit.placeOnFloor", none, false},
        {"edit.group", oneBoard, true},  // the store refuses one object itself
        {"file.save", none, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(canRunAction(c.id, c.facts), c.expected) << c.id;
    }
}

}  // namespace
}  // namespace tevro
