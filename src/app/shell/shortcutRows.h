// What the shortcuts dialog lists: one section per category with a row per
// action (its label, scope, current keys, warnings and reset), then the mouse
// gestures; filtered by a search over labels and key texts.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/base/prefs/KeyBinding.h"

namespace tevro {

struct ShortcutRow {
    std::string actionId;  // empty: a row that only describes (Esc, mouse gestures)
    std::string label;
    std::string scope;
    std::vector<std::string> keyTexts;  // display texts; none: not assigned
    bool editable = false;
    // Other actions bound to the same key, one line each: label and scope in brackets.
    std::vector<std::string> sameKeyLines;
    bool canReset = false;  // the key differs from the default
};

struct ShortcutSection {
    std::string titleKey;
    std::vector<ShortcutRow> rows;
};

std::vector<ShortcutSection> buildShortcutSections(std::string_view search,
                                                   const ShortcutOverrides& overrides);

// A mouse key text ("RightDrag", "Space+Drag") holds Drag, Wheel or Click.
bool isMouseKeyText(std::string_view text);
// Its caps: split at "+" with the mouse words translated.
std::vector<std::string> mouseKeyCaps(std::string_view text);

// A label followed by its scope's name in full-width brackets.
std::string actionWithScope(std::string_view actionId);

}  // namespace tevro
