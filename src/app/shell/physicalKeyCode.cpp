// Native scan codes to physical key names.
#include "app/shell/physicalKeyCode.h"

#include <QGuiApplication>
#include <QKeyEvent>

#include <array>
#include <string_view>
#include <utility>

namespace tevro {
namespace {

// Linux input codes 1..88 and PC set-1 codes 0x01..0x58 name the same keys.
constexpr std::array<std::string_view, 89> BASE_CODES = {
    "",           "Escape",      "Digit1",       "Digit2",      "Digit3",      "Digit4",
    "Digit5",     "Digit6",      "Digit7",       "Digit8",      "Digit9",      "Digit0",
    "Minus",      "Equal",       "Backspace",    "Tab",         "KeyQ",        "KeyW",
    "KeyE",       "KeyR",        "KeyT",         "KeyY",        "KeyU",        "KeyI",
    "KeyO",       "KeyP",        "BracketLeft",  "BracketRight", "Enter",      "ControlLeft",
    "KeyA",       "KeyS",        "KeyD",         "KeyF",        "KeyG",        "KeyH",
    "KeyJ",       "KeyK",        "KeyL",         "Semicolon",   "Quote",       "Backquote",
    "ShiftLeft",  "Backslash",   "KeyZ",         "KeyX",        "KeyC",        "KeyV",
    "KeyB",       "KeyN",        "KeyM",         "Comma",       "Period",      "Slash",
    "ShiftRight", "NumpadMultiply", "AltLeft",   "Space",       "CapsLock",    "F1",
    "F2",         "F3",          "F4",           "F5",          "F6",          "F7",
    "F8",         "F9",          "F10",          "NumLock",     "ScrollLock",  "Numpad7",
    "Numpad8",    "Numpad9",     "NumpadSubtract", "Numpad4",   "Numpad5",     "Numpad6",
    "NumpadAdd",  "Numpad1",     "Numpad2",      "Numpad3",     "Numpad0",     "NumpadDecimal",
    "",           "",            "IntlBackslash", "F11",        "F12"};

// Keys beyond the end of BASE_CODES, listed by Linux input code, so the XKB offset of 8 must be
// gone before the lookup. XKB code 111, for example, is input code 103, ArrowUp. Codes left out,
// such as 99, name no key.
constexpr std::array<std::pair<std::uint32_t, std::string_view>, 18> EVDEV_EXTRA = {{
    {96, "NumpadEnter"}, {97, "ControlRight"}, {98, "NumpadDivide"}, {100, "AltRight"},
    {102, "Home"},       {103, "ArrowUp"},     {104, "PageUp"},      {105, "ArrowLeft"},
    {106, "ArrowRight"}, {107, "End"},         {108, "ArrowDown"},   {109, "PageDown"},
    {110, "Insert"},     {111, "Delete"},      {117, "NumpadEqual"}, {125, "MetaLeft"},
    {126, "MetaRight"},  {127, "ContextMenu"},
}};

// Listed with the 0x100 bit kept, since the low byte alone can mean another key: 0x1C is Enter in
// BASE_CODES, while 0x11C is NumpadEnter. NumLock has the same name with the bit (0x145) and
// without it (0x45).
constexpr std::array<std::pair<std::uint32_t, std::string_view>, 18> SET1_EXTENDED = {{
    {0x11C, "NumpadEnter"}, {0x11D, "ControlRight"}, {0x135, "NumpadDivide"},
    {0x138, "AltRight"},    {0x147, "Home"},         {0x148, "ArrowUp"},
    {0x149, "PageUp"},      {0x14B, "ArrowLeft"},    {0x14D, "ArrowRight"},
    {0x14F, "End"},         {0x150, "ArrowDown"},    {0x151, "PageDown"},
    {0x152, "Insert"},      {0x153, "Delete"},       {0x15B, "MetaLeft"},
    {0x15C, "MetaRight"},   {0x15D, "ContextMenu"},  {0x145, "NumLock"},
}};

// The table size is a template parameter so that tables of different lengths can share the search.
// A code that is not listed gives an empty string.
template <std::size_t N>
std::string lookup(const std::array<std::pair<std::uint32_t, std::string_view>, N>& table,
                   std::uint32_t code) {
    for (const auto& [candidate, name] : table) {
        if (candidate == code) {
            return std::string(name);
        }
    }
    return {};
}

// Codes past 88 and the unnamed entries 0, 84 and 85 both come out as an empty string, so callers
// need only one test.
std::string baseCode(std::uint32_t code) {
    return code < BASE_CODES.size() ? std::string(BASE_CODES[code]) : std::string();
}

}  // namespace

// Decides by the name of the Qt platform plugin in use at run time. Any name other than these two
// counts as Evdev, and so does the empty name Qt gives before the QGuiApplication exists; call it
// after that.
ScanCodeScheme nativeScanCodeScheme() {
    const QString platform = QGuiApplication::platformName();
    if (platform == QLatin1String("windows")) {
        return ScanCodeScheme::Set1;
    }
    if (platform == QLatin1String("cocoa")) {
        // With None, codeFromScanCode gives nothing and physicalKeyCode goes on to Qt's key.
        return ScanCodeScheme::None;
    }
    return ScanCodeScheme::Evdev;
}

std::string codeFromScanCode(std::uint32_t scanCode, ScanCodeScheme scheme) {
    switch (scheme) {
        case ScanCodeScheme::Evdev: {
            // The code is unsigned, so taking 8 from a smaller number would wrap round to a huge
            // one.
            if (scanCode < 8) {
                return {};
            }
            const std::uint32_t input = scanCode - 8;
            // XKB code 52 becomes 44, which is KeyZ. An empty name, from a gap or from a code past
            // the table, sends the search on to EVDEV_EXTRA.
            std::string code = baseCode(input);
            return code.empty() ? lookup(EVDEV_EXTRA, input) : code;
        }
        case ScanCodeScheme::Set1:
            // An extended code is looked up whole and does not fall back on the base table: 0x11D
            // is ControlRight, 0x1D is ControlLeft.
            if (scanCode & 0x100) {
                return lookup(SET1_EXTENDED, scanCode);
            }
            return baseCode(scanCode);
        case ScanCodeScheme::None: return {};
    }
    // Reached only with a value that is none of the enumerators.
    return {};
}

// The range tests rely on Qt numbering its digits, letters and function keys without gaps. Only
// digits heed the keypad flag; other keys get the same name with or without it.
std::string codeFromQtKey(int key, bool keypad) {
    // Qt::Key_7 gives "Digit7", or "Numpad7" with the keypad flag.
    if (key >= Qt::Key_0 && key <= Qt::Key_9) {
        const char digit = static_cast<char>('0' + (key - Qt::Key_0));
        return (keypad ? "Numpad" : "Digit") + std::string(1, digit);
    }
    if (key >= Qt::Key_A && key <= Qt::Key_Z) {
        return "Key" + std::string(1, static_cast<char>('A' + (key - Qt::Key_A)));
    }
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24) {
        // Qt::Key_F5 lies 4 after Qt::Key_F1, and the added 1 makes it "F5".
        return "F" + std::to_string(key - Qt::Key_F1 + 1);
    }
    // Qt's key does not tell left from right, so Shift, Control, Meta and Alt get the left key's
    // name. Qt reports Shift+Tab as Key_Backtab, which is the same physical key and so is also
    // "Tab".
    static const std::array<std::pair<int, std::string_view>, 33> NAMED = {{
        {Qt::Key_Escape, "Escape"},       {Qt::Key_Tab, "Tab"},
        {Qt::Key_Backtab, "Tab"},         {Qt::Key_Backspace, "Backspace"},
        {Qt::Key_Return, "Enter"},        {Qt::Key_Enter, "Enter"},
        {Qt::Key_Insert, "Insert"},       {Qt::Key_Delete, "Delete"},
        {Qt::Key_Home, "Home"},           {Qt::Key_End, "End"},
        {Qt::Key_Left, "ArrowLeft"},      {Qt::Key_Up, "ArrowUp"},
        {Qt::Key_Right, "ArrowRight"},    {Qt::Key_Down, "ArrowDown"},
        {Qt::Key_PageUp, "PageUp"},       {Qt::Key_PageDown, "PageDown"},
        {Qt::Key_Shift, "ShiftLeft"},     {Qt::Key_Control, "ControlLeft"},
        {Qt::Key_Meta, "MetaLeft"},       {Qt::Key_Alt, "AltLeft"},
        {Qt::Key_AltGr, "AltRight"},      {Qt::Key_Space, "Space"},
        {Qt::Key_Minus, "Minus"},         {Qt::Key_Equal, "Equal"},
        {Qt::Key_BracketLeft, "BracketLeft"}, {Qt::Key_BracketRight, "BracketRight"},
        {Qt::Key_Semicolon, "Semicolon"}, {Qt::Key_Apostrophe, "Quote"},
        {Qt::Key_Comma, "Comma"},         {Qt::Key_Period, "Period"},
        {Qt::Key_Slash, "Slash"},         {Qt::Key_Backslash, "Backslash"},
        {Qt::Key_QuoteLeft, "Backquote"},
    }};
    for (const auto& [qtKey, name] : NAMED) {
        if (qtKey == key) {
            return std::string(name);
        }
    }
    return {};
}

std::string physicalKeyCode(const QKeyEvent& event, ScanCodeScheme scheme) {
    if (event.nativeScanCode() != 0) {
        std::string code = codeFromScanCode(event.nativeScanCode(), scheme);
        // A scan code that names no known key is treated like a missing one, so the press can
        // still get a name from Qt's key.
        if (!code.empty()) {
            return code;
        }
    }
    // From here the name depends on the keyboard layout, as Qt's key does.
    return codeFromQtKey(event.key(), event.modifiers().testFlag(Qt::KeypadModifier));
}

// The code comes from the key's place, the modifiers from the event's flags. XKB code 52 with Ctrl
// gives KeyZ with `ctrl` set, even on a layout where that key types Y.
KeyPress keyPressFromEvent(const QKeyEvent& event, ScanCodeScheme scheme) {
    const Qt::KeyboardModifiers mods = event.modifiers();
    KeyPress press;
    press.code = physicalKeyCode(event, scheme);
    // On macOS Qt by default reports the Command key as ControlModifier and the Control key as
    // MetaModifier.
    press.ctrl = mods.testFlag(Qt::ControlModifier);
    press.meta = mods.testFlag(Qt::MetaModifier);
    press.shift = mods.testFlag(Qt::ShiftModifier);
    press.alt = mods.testFlag(Qt::AltModifier);
    return press;
}

}  // namespace tevro
