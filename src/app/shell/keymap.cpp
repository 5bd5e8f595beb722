// The keymap and its questions.
#include "app/shell/keymap.h"

#include <algorithm>
#include <array>
#include <memory>

#include "core/base/Listeners.h"
#include "core/base/prefs/SettingsStore.h"

namespace tevro {
namespace {

// Merges the action table with the user's overrides into two maps, one from key text to action
// within each scope and one from action to key, then answers key presses and shown key texts from
// them. One keymap is held for the whole program: it is built on first use and replaced whole by
// rebuildKeymap, which then tells the listeners. The settings store drives those rebuilds through
// the callback set in applyShortcutOverrides. Conflict checks build a temporary keymap from the
// overrides passed to them, so they can judge keys that are not yet in force.
std::unique_ptr<Keymap>& currentKeymap() {
    static std::unique_ptr<Keymap> keymap;
    return keymap;
}

Listeners<>& keymapListeners() {
    static Listeners<> listeners;
    return listeners;
}

// Global overlaps with every scope because findActionForKeyEvent falls back to it from each one.
// Two different named scopes do not overlap, so both may use the same key.
bool scopesOverlap(std::string_view a, std::string_view b) {
    return a == b || a == "global" || b == "global";
}

std::vector<const ShortcutAction*> sameKeyActions(const KeyBinding& binding,
                                                  std::string_view actionId,
                                                  const ShortcutOverrides& overrides,
                                                  bool checkScope) {
    std::vector<const ShortcutAction*> found;
    // An unknown id has no scope to compare, so the answer is an empty list.
    const ShortcutAction* self = shortcutActionById(actionId);
    if (!self) {
        return found;
    }
    const Keymap keymap = buildKeymap(overrides);
    // Keys are compared by their canonical text, the same text byScope is keyed with, so a match
    // here means the same key in a lookup.
    const std::string text = keyBindingToString(binding);
    for (const ShortcutAction& other : shortcutActions()) {
        if (other.id == actionId) {
            continue;
        }
        const auto it = keymap.byAction.find(other.id);
        if (it == keymap.byAction.end() || keyBindingToString(it->second) != text) {
            continue;
        }
        if (!checkScope || scopesOverlap(other.scope, self->scope)) {
            found.push_back(&other);
        }
    }
    return found;
}

}  // namespace

std::optional<KeyBinding> defaultBindingFor(const ShortcutAction& action, bool mac) {
    std::optional<KeyBinding> binding = action.defaultKey;
    if (mac && binding && binding->ctrl &&
        (action.id == "view.hideSelected" || action.id == "view.showAll")) {
        binding->ctrl = false;
        binding->alt = true;
    }
    return binding;
}

// An override replaces the default outright, so the macOS swap touches only actions that have no
// override.
Keymap buildKeymap(const ShortcutOverrides& overrides, bool mac) {
    Keymap keymap;
    for (const ShortcutAction& action : shortcutActions()) {
        const auto overridden = overrides.find(std::string(action.id));
        const std::optional<KeyBinding> binding =
            overridden != overrides.end() ? overridden->second : defaultBindingFor(action, mac);
        if (!binding) {
            continue;
        }
        keymap.byAction.emplace(std::string(action.id), *binding);
        auto& scopeMap = keymap.byScope[std::string(action.scope)];
        // emplace keeps an entry that is already there, so a later action with the same key loses
        // in byScope. It still stands in byAction, which is where sameKeyActions finds it.
        scopeMap.emplace(keyBindingToString(*binding), std::string(action.id));
    }
    return keymap;
}

// The reference lasts until the next rebuildKeymap, which destroys the old map. Fetch it again
// instead of storing it.
const Keymap& getKeymap() {
    auto& keymap = currentKeymap();
    if (!keymap) {
        keymap = std::make_unique<Keymap>(buildKeymap());
    }
    return *keymap;
}

void rebuildKeymap(const ShortcutOverrides& overrides) {
    // The new map is in place before the notification, so a listener that asks for a key gets the
    // new one.
    currentKeymap() = std::make_unique<Keymap>(buildKeymap(overrides));
    keymapListeners().notify();
}

void applyShortcutOverrides(SettingsStore& settings) {
    // Set before the call below, so the stored overrides can arrive through it.
    settings.onShortcutOverridesChange = [](const ShortcutOverrides& overrides) {
        rebuildKeymap(overrides);
    };
    settings.applyShortcutOverrides();
}

Subscription subscribeKeymapChanged(std::function<void()> listener) {
    return keymapListeners().subscribe(std::move(listener));
}

std::optional<KeyBinding> bindingForAction(std::string_view actionId) {
    const Keymap& keymap = getKeymap();
    const auto it = keymap.byAction.find(actionId);
    if (it == keymap.byAction.end()) {
        return std::nullopt;
    }
    return it->second;
}

std::string shortcutTextFor(std::string_view actionId) {
    const std::optional<KeyBinding> binding = bindingForAction(actionId);
    return binding ? keyBindingLabel(*binding) : std::string();
}

const ShortcutAction* findActionForKeyEvent(const Keymap& keymap, const KeyPress& press,
                                            std::string_view scope) {
    const std::string text = keyEventToString(press);
    // A scope without keys, or without this one, falls through to global. The scope's own match
    // returns first and so hides a global action on the same key.
    for (const std::string_view where : {scope, std::string_view("global")}) {
        const auto scopeMap = keymap.byScope.find(where);
        if (scopeMap == keymap.byScope.end()) {
            continue;
        }
        const auto hit = scopeMap->second.find(text);
        if (hit != scopeMap->second.end()) {
            return shortcutActionById(hit->second);
        }
    }
    return nullptr;
}

std::vector<const ShortcutAction*> findShortcutConflicts(const KeyBinding& binding,
                                                         std::string_view actionId,
                                                         const ShortcutOverrides& overrides) {
    return sameKeyActions(binding, actionId, overrides, true);
}

std::vector<const ShortcutAction*> findSameKeyActions(const KeyBinding& binding,
                                                      std::string_view actionId,
                                                      const ShortcutOverrides& overrides) {
    return sameKeyActions(binding, actionId, overrides, false);
}

bool isModifierCode(std::string_view code) {
    constexpr std::array<std::string_view, 8> MODIFIERS = {
        "ShiftLeft", "ShiftRight", "ControlLeft", "ControlRight",
        "AltLeft",   "AltRight",   "MetaLeft",    "MetaRight"};
    return std::find(MODIFIERS.begin(), MODIFIERS.end(), code) != MODIFIERS.end();
}

std::optional<CapturedKeyKind> classifyCapturedKey(const KeyBinding& b, bool mac) {
    if (isModifierCode(b.code)) {
        return CapturedKeyKind::ModifierOnly;
    }
    // Shift is not looked at: Ctrl+R and Ctrl+Shift+R are both reserved, while Ctrl+Alt+R goes on
    // to the later checks.
    const bool reloadKey = b.code == "KeyR" && b.ctrl && !b.alt;
    if (reloadKey || (b.code == "F5" && b.ctrl) || b.code == "F12") {
        return CapturedKeyKind::OsReserved;
    }
    if (mac) {
        constexpr std::array<std::string_view, 4> MAC_SYSTEM = {"KeyH", "KeyM", "Space", "Tab"};
        if (b.ctrl && !b.alt &&
            std::find(MAC_SYSTEM.begin(), MAC_SYSTEM.end(), b.code) != MAC_SYSTEM.end()) {
            return CapturedKeyKind::OsReserved;
        }
    } else if ((b.alt && b.code == "F4") || (b.ctrl && b.alt && b.code == "Delete")) {
        // Extra modifiers do not lift the ban, so Alt+Shift+F4 is reserved as well.
        return CapturedKeyKind::OsReserved;
    }
    constexpr std::array<std::string_view, 7> VIEW_KEYS = {
        "Space", "KeyZ", "KeyX", "Escape", "Enter", "Delete", "Backspace"};
    // These keys are fixed only when pressed bare: Delete is refused, but Shift+Delete may be
    // assigned.
    if (!b.ctrl && !b.shift && !b.alt &&
        std::find(VIEW_KEYS.begin(), VIEW_KEYS.end(), b.code) != VIEW_KEYS.end()) {
        return CapturedKeyKind::AppFixed;
    }
    return std::nullopt;
}

std::string scopeLabelKey(std::string_view scope) {
    if (scope == "global") {
        return "settings.shortcuts.scope.global";
    }
    return "app.mode." + std::string(scope);
}

}  // namespace tevro
