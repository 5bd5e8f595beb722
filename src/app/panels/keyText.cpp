// Key texts: canonical, display and macOS forms.
#include "app/panels/keyText.h"

#include <algorithm>
#include <array>
#include <utility>

#include "host/isDesktopShell.h"

namespace tevro {
namespace {

// Empty means that the build's platform decides; a value here wins over it in `isMac`.
std::optional<bool> macOverride;

// The order is always Ctrl, Shift, Alt. Canonical texts are compared as strings, so one
// combination must not have two spellings; `macParts` also relies on these exact words.
std::string modifierPrefix(bool ctrl, bool shift, bool alt) {
    std::string text;
    if (ctrl) {
        text += "Ctrl+";
    }
    if (shift) {
        text += "Shift+";
    }
    if (alt) {
        text += "Alt+";
    }
    return text;
}

// Key codes and the labels shown for them. A code that is missing here is shown unchanged by
// `keyCodeLabel`.
constexpr std::array<std::pair<std::string_view, std::string_view>, 20> NAMED_CODES = {{
    {"Escape", "Esc"},
    {"Delete", "Delete"},
    {"Backspace", "Backspace"},
    {"Enter", "Enter"},
    {"Space", "Space"},
    {"ArrowUp", "\u2191"},
    {"ArrowDown", "\u2193"},
    {"ArrowLeft", "\u2190"},
    {"ArrowRight", "\u2192"},
    {"Backquote", "`"},
    {"Minus", "-"},
    {"Equal", "="},
    {"BracketLeft", "["},
    {"BracketRight", "]"},
    {"Semicolon", ";"},
    {"Quote", "'"},
    {"Comma", ","},
    {"Period", "."},
    {"Slash", "/"},
    {"Backslash", "\\"},
}};

// The length check asks for exactly one character after the prefix, so "Numpad1" matches "Numpad"
// but "NumpadAdd" does not.
bool isSingleCharAfter(std::string_view code, std::string_view prefix, char from, char to) {
    return code.size() == prefix.size() + 1 && code.substr(0, prefix.size()) == prefix &&
           code.back() >= from && code.back() <= to;
}

// "Ctrl++" gives "Ctrl" and "+": the first plus separates, and the second is the last character
// and so the key. An empty text gives one empty part.
std::vector<std::string> splitPlus(std::string_view text) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (true) {
        const std::size_t plus = text.find('+', start);
        if (plus == std::string_view::npos) {
            parts.emplace_back(text.substr(start));
            break;
        }
        // A trailing "+" is the key itself (the plus key), not a separator.
        if (plus + 1 == text.size()) {
            parts.emplace_back(text.substr(start));
            break;
        }
        parts.emplace_back(text.substr(start, plus - start));
        start = plus + 1;
    }
    return parts;
}

// A display text taken apart: which modifiers it names, and the other parts in their written
// order.
struct MacParts {
    bool alt = false;
    bool shift = false;
    bool ctrl = false;
    std::vector<std::string> rest;
};

// Modifiers are recognised wherever they stand in the text, but only in the exact spelling of the
// display form. Their written order is lost, which lets the callers put the symbols in macOS
// order.
MacParts macParts(std::string_view displayText) {
    MacParts parts;
    for (std::string& part : splitPlus(displayText)) {
        if (part == "Alt") {
            parts.alt = true;
        } else if (part == "Shift") {
            parts.shift = true;
        } else if (part == "Ctrl") {
            parts.ctrl = true;
        } else {
            parts.rest.push_back(std::move(part));
        }
    }
    return parts;
}

}  // namespace

bool isMac() {
    // Checked before the build's own platform, so that an override can also say false on macOS.
    if (macOverride) {
        return *macOverride;
    }
#ifdef __APPLE__
    return true;
#else
    return false;
#endif
}

void setMacPlatformOverride(std::optional<bool> mac) {
    macOverride = mac;
}

bool isDesktopMac() {
    return isMac() && isDesktopShell();
}

// Uses the raw key code, not its label: this is the form to compare, while `keyBindingLabel` gives
// the form to show.
std::string keyBindingToString(const KeyBinding& binding) {
    return modifierPrefix(binding.ctrl, binding.shift, binding.alt) + binding.code;
}

std::string keyEventToString(const KeyPress& press) {
    return keyBindingToString(bindingFromKeyPress(press));
}

// Ctrl and Meta merge into one flag, so the binding no longer tells which of them was held.
KeyBinding bindingFromKeyPress(const KeyPress& press) {
    return KeyBinding{press.code, press.ctrl || press.meta, press.shift, press.alt};
}

// The prefix tests come first and cover the letters and digits, which is why the table needs no
// entries for them.
std::string keyCodeLabel(std::string_view code) {
    if (isSingleCharAfter(code, "Key", 'A', 'Z') || isSingleCharAfter(code, "Digit", '0', '9')) {
        return std::string(1, code.back());
    }
    if (isSingleCharAfter(code, "Numpad", '0', '9')) {
        return std::string("Num ") + code.back();
    }
    for (const auto& [name, label] : NAMED_CODES) {
        if (name == code) {
            return std::string(label);
        }
    }
    return std::string(code);
}

std::string keyBindingLabel(const KeyBinding& binding) {
    return modifierPrefix(binding.ctrl, binding.shift, binding.alt) + keyCodeLabel(binding.code);
}

// On macOS "Ctrl+Shift+S" becomes "⇧⌘S", with no plus between the symbols and the key. A text
// without modifiers, such as "Esc", comes back unchanged.
std::string formatShortcutForPlatform(std::string_view displayText, bool mac) {
    if (!mac) {
        return std::string(displayText);
    }
    const MacParts parts = macParts(displayText);
    if (!parts.alt && !parts.shift && !parts.ctrl) {
        return std::string(displayText);
    }
    std::string text;
    if (parts.alt) {
        text += "\u2325";
    }
    if (parts.shift) {
        text += "\u21E7";
    }
    if (parts.ctrl) {
        text += "\u2318";
    }
    for (std::size_t i = 0; i < parts.rest.size(); ++i) {
        // The first part joins the symbols directly; a plus stands only between further parts.
        text += (i == 0 ? "" : "+") + parts.rest[i];
    }
    return text;
}

// On macOS "Ctrl+Shift+S" gives the three caps "⇧", "⌘" and "S"; elsewhere it is the single cap
// "Ctrl+Shift+S". A text without modifiers needs no case of its own, as its parts are all in
// `rest`.
std::vector<std::string> splitShortcutForPlatform(std::string_view displayText, bool mac) {
    if (!mac) {
        return {std::string(displayText)};
    }
    MacParts parts = macParts(displayText);
    std::vector<std::string> caps;
    if (parts.alt) {
        caps.emplace_back("\u2325");
    }
    if (parts.shift) {
        caps.emplace_back("\u21E7");
    }
    if (parts.ctrl) {
        caps.emplace_back("\u2318");
    }
    for (std::string& rest : parts.rest) {
        caps.push_back(std::move(rest));
    }
    return caps;
}

}  // namespace tevro
