// The text forms of a key: the canonical text that lookups compare ("Ctrl+Shift+KeyS"),
// the display text ("Ctrl+Shift+S") and the macOS forms with modifier symbols.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/prefs/KeyBinding.h"

namespace tevro {

// One key press as the keymap sees it: the physical key and the modifiers held.
struct KeyPress {
    std::string code;  // "KeyZ" for the key where QWERTY has Z, whatever the layout types
    bool ctrl = false;
    bool meta = false;  // Command on macOS, the Windows key elsewhere; counts as Ctrl
    bool shift = false;
    bool alt = false;
};

// macOS decides the modifier symbols, the hide keys and the reserved keys. Tests
// may pretend to run on either platform; nullopt goes back to the real one.
bool isMac();
void setMacPlatformOverride(std::optional<bool> mac);
// macOS inside the desktop host.
bool isDesktopMac();

std::string keyBindingToString(const KeyBinding& binding);
// Meta counts as Ctrl, so Meta+S and Ctrl+S are the same key.
std::string keyEventToString(const KeyPress& press);
// The binding a captured key press gives: Ctrl when Ctrl or Meta is held.
KeyBinding bindingFromKeyPress(const KeyPress& press);

// "KeyA" gives "A", "Digit1" "1", "Numpad1" "Num 1", "Escape" "Esc"; codes
// without a name of their own (F1, Tab) show as they are.
std::string keyCodeLabel(std::string_view code);
std::string keyBindingLabel(const KeyBinding& binding);

// On macOS the modifiers become ⌥ ⇧ ⌘ (in that order) right before the key.
std::string formatShortcutForPlatform(std::string_view displayText, bool mac = isMac());
// The key caps to draw: the whole text outside macOS; on macOS the modifier
// symbols in the order ⌥ ⇧ ⌘, then the rest.
std::vector<std::string> splitShortcutForPlatform(std::string_view displayText,
                                                  bool mac = isMac());

}  // namespace tevro
