// The keymap and key texts: lookups per scope, overrides, conflicts, the keys
// that may not be captured, the text forms, and physical keys from scan codes.
#include <gtest/gtest.h>

#include <QKeyEvent>

#include "app/shell/keymap.h"
#include "app/shell/physicalKeyCode.h"

namespace tevro {
namespace {

// Checks the shortcut keymap from both ends: bindings built from defaults plus overrides, and key
// presses resolved to action ids within a scope. Most cases build their own keymap from an
// override map, so they depend on no shared state. The last two tests go through the program-wide
// keymap instead, and each ends up restoring the defaults so that later tests see them. Key codes
// name physical positions, which is why the scan code tests feed their result back into the same
// lookup.
KeyBinding kb(const char* code, bool ctrl = false, bool shift = false, bool alt = false) {
    return KeyBinding{code, ctrl, shift, alt};
}

// The fourth flag here is meta, whereas in kb() it is alt, so the two helpers' argument lists are
// not interchangeable.
KeyPress press(const char* code, bool ctrl = false, bool shift = false, bool meta = false) {
    KeyPress p;
    p.code = code;
    p.ctrl = ctrl;
    p.shift = shift;
    p.meta = meta;
    return p;
}

// A press that matches no action yields "-", which lets the tables expect a miss as plain text and
// keeps a null action from being dereferenced.
std::string found(const Keymap& keymap, const KeyPress& p, const char* scope) {
    const ShortcutAction* action = findActionForKeyEvent(keymap, p, scope);
    return action ? std::string(action->id) : std::string("-");
}

TEST(Keymap, Lookups) {
    const Keymap defaults = buildKeymap({}, false);
    // Ctrl+S already belongs to file.save, so this override makes one key serve two actions, told
    // apart only by scope.
    ShortcutOverrides designOverSave{{"tool.move", kb("KeyS", true)}};
    // An override holding nullopt unbinds the action; leaving the action out of the map keeps its
    // default key.
    ShortcutOverrides saveRemoved{{"file.save", std::nullopt}};
    ShortcutOverrides duplicates{{"tool.rotate", kb("KeyV")}};
    struct Case {
        const char* name;
        ShortcutOverrides overrides;
        KeyPress key;
        const char* scope;
        const char* expected;
    };
    // Plain S finds tool.scale in design but nothing in movable, while Ctrl+S finds file.save in
    // all three scopes. Meta counts as Ctrl when a press is matched, so Meta+S also saves. With
    // tool.move put on Ctrl+S, design yields tool.move and movable still yields file.save.
    const Case cases[] = {
        {"Ctrl+S in design", {}, press("KeyS", true), "design", "file.save"},
        {"Ctrl+S in movable", {}, press("KeyS", true), "movable", "file.save"},
        {"Ctrl+S in print", {}, press("KeyS", true), "print", "file.save"},
        {"S in design", {}, press("KeyS"), "design", "tool.scale"},
        {"S in movable", {}, press("KeyS"), "movable", "-"},
        {"Meta+S", {}, press("KeyS", false, false, true), "design", "file.save"},
        {"Ctrl+Shift+S", {}, press("KeyS", true, true), "design", "file.saveAs"},
        {"design over global", designOverSave, press("KeyS", true), "design", "tool.move"},
        {"global elsewhere", designOverSave, press("KeyS", true), "movable", "file.save"},
        {"null override", saveRemoved, press("KeyS", true), "design", "-"},
        {"duplicates: first wins", duplicates, press("KeyV"), "design", "tool.move"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(found(buildKeymap(c.overrides, false), c.key, c.scope), c.expected) << c.name;
    }
    // An unbound action has no entry at all in byAction, so reading it with at() would throw.
    EXPECT_EQ(buildKeymap(saveRemoved, false).byAction.count("file.save"), 0u);
    // The later duplicate keeps its key for display.
    EXPECT_EQ(buildKeymap(duplicates, false).byAction.at("tool.rotate"), kb("KeyV"));
    // The second argument of buildKeymap selects the macOS defaults. There Ctrl+H is reserved by
    // the system, as the classification test below expects, so hiding moves to Alt+H and showing
    // all to Shift+Alt+H.
    EXPECT_EQ(defaults.byAction.at("view.hideSelected"), kb("KeyH", true));
    EXPECT_EQ(buildKeymap({}, true).byAction.at("view.hideSelected"), kb("KeyH", false, false, true));
    EXPECT_EQ(buildKeymap({}, true).byAction.at("view.showAll"), kb("KeyH", false, true, true));
}

TEST(Keymap, ConflictsAndSameKeys) {
    auto ids = [](const std::vector<const ShortcutAction*>& actions) {
        std::vector<std::string> list;
        for (const ShortcutAction* a : actions) {
            list.emplace_back(a->id);
        }
        return list;
    };
    using V = std::vector<std::string>;
    // The action being rebound is passed along with the wanted key, and the result lists the
    // others that already hold it.
    EXPECT_EQ(ids(findShortcutConflicts(kb("KeyC", true), "tool.move", {})), V{"edit.copy"});
    EXPECT_EQ(ids(findShortcutConflicts(kb("KeyN", true), "tool.move", {})), V{"file.new"});
    // An unknown action id gives an empty list even though Ctrl+N is taken by file.new.
    EXPECT_EQ(ids(findShortcutConflicts(kb("KeyN", true), "no.such", {})), V{});
    EXPECT_EQ(ids(findShortcutConflicts(kb("KeyJ"), "tool.move", {})), V{});
    // Duplicates flag each other.
    const ShortcutOverrides dup{{"tool.rotate", kb("KeyV")}};
    // The action asked about is left out of its own result: with both tools on V, asking for
    // tool.move returns just tool.rotate, and the reverse.
    EXPECT_EQ(ids(findSameKeyActions(kb("KeyV"), "tool.move", dup)), V{"tool.rotate"});
    EXPECT_EQ(ids(findSameKeyActions(kb("KeyV"), "tool.rotate", dup)), V{"tool.move"});
}

TEST(Keymap, ClassifyCapturedKey) {
    struct Case {
        const char* name;
        KeyBinding binding;
        bool mac;
        std::optional<CapturedKeyKind> expected;
    };
    const auto os = CapturedKeyKind::OsReserved;
    // Modifiers and platform both decide the outcome. F5 is free alone but reserved with Ctrl, Z
    // is fixed alone but free with Shift, and Alt+F4 is reserved except on macOS. nullopt means
    // the key may be captured.
    const Case cases[] = {
        {"Ctrl+R", kb("KeyR", true), false, os},
        {"Ctrl+Shift+R", kb("KeyR", true, true), false, os},
        {"Ctrl+F5", kb("F5", true), false, os},
        {"Ctrl+Alt+F5", kb("F5", true, false, true), false, os},
        {"F12", kb("F12"), false, os},
        {"Shift+F12", kb("F12", false, true), false, os},
        {"plain Z", kb("KeyZ"), false, CapturedKeyKind::AppFixed},
        {"Shift+Z", kb("KeyZ", false, true), false, std::nullopt},
        {"Shift alone", kb("ShiftLeft", false, true), false, CapturedKeyKind::ModifierOnly},
        {"macOS Ctrl+H", kb("KeyH", true), true, os},
        {"Ctrl+H elsewhere", kb("KeyH", true), false, std::nullopt},
        {"Alt+F4", kb("F4", false, false, true), false, os},
        {"Alt+F4 on macOS", kb("F4", false, false, true), true, std::nullopt},
        {"Ctrl+Alt+Delete", kb("Delete", true, false, true), false, os},
        {"plain F5", kb("F5"), false, std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(classifyCapturedKey(c.binding, c.mac), c.expected) << c.name;
    }
}

TEST(KeyText, Forms) {
    // The string form keeps the raw code, "KeyS", while the label form below shortens it to "S".
    EXPECT_EQ(keyBindingToString(kb("KeyS", true, true)), "Ctrl+Shift+KeyS");
    EXPECT_EQ(keyBindingToString(kb("F4", false, false, true)), "Alt+F4");
    EXPECT_EQ(keyBindingLabel(kb("KeyS", true, true)), "Ctrl+Shift+S");
    EXPECT_EQ(keyCodeLabel("Digit7"), "7");
    EXPECT_EQ(keyCodeLabel("Numpad1"), "Num 1");
    EXPECT_EQ(keyCodeLabel("Escape"), "Esc");
    EXPECT_EQ(keyCodeLabel("ArrowLeft"), "\u2190");
    EXPECT_EQ(keyCodeLabel("Backslash"), "\\");
    // A code without a short label comes back unchanged.
    EXPECT_EQ(keyCodeLabel("NumpadAdd"), "NumpadAdd");
    EXPECT_EQ(keyCodeLabel("F9"), "F9");
    // On macOS the modifiers become symbols without plus signs, and Ctrl turns into the Command
    // sign placed last before the key: Ctrl+Shift+S gives Shift, Command, S.
    EXPECT_EQ(formatShortcutForPlatform("Ctrl+Shift+S", true), "\u21E7\u2318S");
    EXPECT_EQ(formatShortcutForPlatform("Alt+H", true), "\u2325H");
    EXPECT_EQ(formatShortcutForPlatform("F9", true), "F9");
    EXPECT_EQ(formatShortcutForPlatform("Ctrl+Shift+S", false), "Ctrl+Shift+S");
    // Splitting yields one piece per symbol on macOS, but elsewhere the whole text stays a single
    // piece.
    EXPECT_EQ(splitShortcutForPlatform("Ctrl+Shift+S", false), std::vector<std::string>{"Ctrl+Shift+S"});
    EXPECT_EQ(splitShortcutForPlatform("Ctrl+Alt+S", true),
              (std::vector<std::string>{"\u2325", "\u2318", "S"}));
}

TEST(PhysicalKeyCode, ScanCodesAndFallback) {
    EXPECT_EQ(codeFromScanCode(52, ScanCodeScheme::Evdev), "KeyZ");  // 44 + 8
    EXPECT_EQ(codeFromScanCode(0x2C, ScanCodeScheme::Set1), "KeyZ");
    // Set 1 marks extended keys with 0x100, so 0x153 is Delete while plain 0x53 is the keypad's
    // decimal key.
    EXPECT_EQ(codeFromScanCode(0x153, ScanCodeScheme::Set1), "Delete");
    EXPECT_EQ(codeFromScanCode(0x53, ScanCodeScheme::Set1), "NumpadDecimal");
    EXPECT_EQ(codeFromScanCode(119, ScanCodeScheme::Evdev), "Delete");
    EXPECT_EQ(codeFromScanCode(75, ScanCodeScheme::Evdev), "F9");
    EXPECT_EQ(codeFromScanCode(133, ScanCodeScheme::Evdev), "MetaLeft");
    // With no scheme the scan code cannot be read and the result is empty, which leaves the choice
    // to Qt's key.
    EXPECT_EQ(codeFromScanCode(52, ScanCodeScheme::None), "");
    EXPECT_EQ(codeFromQtKey(Qt::Key_W, false), "KeyW");
    // The second argument tells keypad digits from the top row.
    EXPECT_EQ(codeFromQtKey(Qt::Key_1, true), "Numpad1");
    EXPECT_EQ(codeFromQtKey(Qt::Key_F12, false), "F12");

    // An AZERTY keyboard types "w" on the key where QWERTY has Z.
    const QKeyEvent azerty(QEvent::KeyPress, Qt::Key_W, Qt::ControlModifier, 52, 0, 0,
                           QStringLiteral("w"));
    // Scan code 52 wins over Key_W here, so the press becomes Ctrl+KeyZ and resolves to undo, not
    // to a shortcut on W.
    const KeyPress p = keyPressFromEvent(azerty, ScanCodeScheme::Evdev);
    EXPECT_EQ(keyEventToString(p), "Ctrl+KeyZ");
    EXPECT_EQ(found(buildKeymap({}, false), p, "design"), "edit.undo");
    // Without a scan code Qt's key decides.
    const QKeyEvent bare(QEvent::KeyPress, Qt::Key_W, Qt::ControlModifier);
    EXPECT_EQ(keyEventToString(keyPressFromEvent(bare, ScanCodeScheme::Evdev)), "Ctrl+KeyW");
}

TEST(Keymap, RebuildTellsListenersAndBindingFollows) {
    int calls = 0;
    // The subscription is held in a local so that it stays alive through the rebuilds below.
    Subscription sub = subscribeKeymapChanged([&] { ++calls; });
    rebuildKeymap({{"file.save", kb("F8")}});
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(bindingForAction("file.save"), kb("F8"));
    EXPECT_EQ(shortcutTextFor("file.save"), "F8");
    // Rebuilding without overrides drops F8 and returns file.save to Ctrl+S.
    rebuildKeymap();
    EXPECT_EQ(shortcutTextFor("file.save"), "Ctrl+S");
    // An action without a key gives an empty text.
    EXPECT_EQ(shortcutTextFor("file.welcome"), "");
}

}  // namespace
}  // namespace tevro

#include "core/base/prefs/SettingsStore.h"

namespace tevro {
namespace {

TEST(Keymap, StartUpAppliesTheStoredOverridesAndFollowsChanges) {
    LocalStorage storage;
    // The stored JSON uses both override forms: an object replaces the key, with omitted modifiers
    // read as off, and null removes it. It must be in storage before the settings are built on
    // top.
    storage.setItem("tevro4.shortcutOverrides", R"({"file.save":{"code":"F8"},"file.quit":null})");
    SettingsStore settings(storage, {"en", "en-US", 1.0});
    applyShortcutOverrides(settings);
    EXPECT_EQ(shortcutTextFor("file.save"), "F8");
    EXPECT_EQ(bindingForAction("file.quit"), std::nullopt);
    // No second apply call follows, so the keymap has to pick up the reset from the settings by
    // itself.
    settings.resetShortcutOverrides();
    EXPECT_EQ(shortcutTextFor("file.save"), "Ctrl+S");
    rebuildKeymap();
}

}  // namespace
}  // namespace tevro
