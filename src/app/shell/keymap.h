// The keys in force: the user's overrides laid over the action table's
// defaults, looked up by key press per scope and by action; conflicts between
// keys, and which captured keys may not be assigned at all.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/panels/keyText.h"
#include "app/shell/shortcutActions.h"
#include "core/base/Subscription.h"
#include "core/base/prefs/KeyBinding.h"

namespace tevro {

class SettingsStore;

struct Keymap {
    // scope -> canonical key text -> action id; the first action in table order keeps a key.
    std::map<std::string, std::map<std::string, std::string, std::less<>>, std::less<>> byScope;
    // action id -> its key; an action without a key has no entry.
    std::map<std::string, KeyBinding, std::less<>> byAction;
};

// The default key; on macOS hide and show-all take Alt in place of Ctrl.
std::optional<KeyBinding> defaultBindingFor(const ShortcutAction& action, bool mac = isMac());

Keymap buildKeymap(const ShortcutOverrides& overrides = {}, bool mac = isMac());
// The keymap in force, built from no overrides on first use.
const Keymap& getKeymap();
// Builds and keeps a new keymap, then tells the listeners.
void rebuildKeymap(const ShortcutOverrides& overrides = {});
// The first start-up step: the keymap follows the settings' overrides from now
// on, starting with the stored ones.
void applyShortcutOverrides(SettingsStore& settings);
// Shown keys follow: called after every rebuild.
Subscription subscribeKeymapChanged(std::function<void()> listener);

std::optional<KeyBinding> bindingForAction(std::string_view actionId);
// The display text of the action's key now, empty when it has none.
std::string shortcutTextFor(std::string_view actionId);

// The scope's own keys first, then the global ones.
const ShortcutAction* findActionForKeyEvent(const Keymap& keymap, const KeyPress& press,
                                            std::string_view scope);

// The other actions that would answer the same key in an overlapping scope, in table order.
std::vector<const ShortcutAction*> findShortcutConflicts(const KeyBinding& binding,
                                                         std::string_view actionId,
                                                         const ShortcutOverrides& overrides);
// Every other action bound to the same key, whatever its scope.
std::vector<const ShortcutAction*> findSameKeyActions(const KeyBinding& binding,
                                                      std::string_view actionId,
                                                      const ShortcutOverrides& overrides);

enum class CapturedKeyKind { ModifierOnly, OsReserved, AppFixed };
inline constexpr std::string_view capturedKeyKindName(CapturedKeyKind kind) {
    switch (kind) {
        case CapturedKeyKind::ModifierOnly: return "modifierOnly";
        case CapturedKeyKind::OsReserved: return "osReserved";
        case CapturedKeyKind::AppFixed: return "appFixed";
    }
    return {};
}
bool isModifierCode(std::string_view code);
// Why a captured key may not be assigned, or nothing when it may.
std::optional<CapturedKeyKind> classifyCapturedKey(const KeyBinding& binding, bool mac = isMac());

// The interface-text key of a scope's name in conflict messages.
std::string scopeLabelKey(std::string_view scope);

}  // namespace tevro
