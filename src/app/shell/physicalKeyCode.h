// The physical key of a Qt key event, named as the keymap names keys ("KeyZ",
// "Digit1", "F5"), taken from the native scan code so that a key means the same
// place on every keyboard layout; Qt's key stands in when there is no scan code.
#pragma once

#include <cstdint>
#include <string>

#include "app/panels/keyText.h"

class QKeyEvent;

namespace tevro {

enum class ScanCodeScheme {
    Evdev,  // X11 and Wayland: XKB key codes, the Linux input code + 8
    Set1,   // Windows: PC set 1, with 0x100 for the extended keys
    None,   // no usable scan code (macOS): Qt's key only
};

// The scheme of the platform this program runs on.
ScanCodeScheme nativeScanCodeScheme();

// The code for a native scan code, or empty when it names no key we know.
std::string codeFromScanCode(std::uint32_t scanCode, ScanCodeScheme scheme);
// The code for Qt's key (with the keypad flag for number-pad keys); empty when none.
std::string codeFromQtKey(int key, bool keypad);

std::string physicalKeyCode(const QKeyEvent& event, ScanCodeScheme scheme = nativeScanCodeScheme());
KeyPress keyPressFromEvent(const QKeyEvent& event,
                           ScanCodeScheme scheme = nativeScanCodeScheme());

}  // namespace tevro
