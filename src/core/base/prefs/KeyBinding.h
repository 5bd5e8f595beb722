// One key with its modifiers, and the user's key changes over the action
// table's defaults with their stored JSON form.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace tevro {

struct KeyBinding {
    std::string code;   // the physical key: "KeyA", "Digit1", "F5", "Delete"
    bool ctrl = false;  // Ctrl, or Command on macOS
    bool shift = false;
    bool alt = false;

    bool operator==(const KeyBinding&) const = default;
};

// Action id to its key instead of the default; an empty optional means the
// user removed the action's key. Absent ids keep their default key.
using ShortcutOverrides = std::map<std::string, std::optional<KeyBinding>>;

// Reads the stored text: anything but a JSON object gives no overrides; each
// member is checked on its own (null stays unassigned; a member that is not an
// object with a non-empty text "code" is dropped; a flag counts only when it is
// exactly true). Member names are not checked against the action table.
ShortcutOverrides readShortcutOverrides(std::optional<std::string_view> text);

// The stored text: each binding with its code and only the flags that are true.
std::string shortcutOverridesToText(const ShortcutOverrides& overrides);

}  // namespace tevro
