// The shortcuts dialog's rows.
#include "app/shell/shortcutRows.h"

#include <algorithm>
#include <cctype>

#include "app/shell/keymap.h"
#include "core/base/i18n/I18n.h"

namespace tevro {
namespace {

// One gesture row before translation. The section and label are text keys for t(), while the keys
// are raw texts such as "RightDrag"; two of them mean two ways to do the same thing.
struct MouseEntry {
    const char* section;
    std::vector<const char*> keys;
    const char* label;
};

// Entries of one section have to stand together: buildShortcutSections compares an entry only with
// the last section it opened, so a stray one would open a second section with the same title.
const std::vector<MouseEntry>& mouseGestureEntries() {
    static const std::vector<MouseEntry> entries = {
        {"shortcuts.category.moveSelect", {"Shift+Click"}, "shortcuts.desc.shiftClickSelect"},
        {"shortcuts.category.moveSelect", {"Shift"}, "shortcuts.desc.shiftDragSnap"},
        {"shortcuts.category.camera", {"MiddleDrag"}, "shortcuts.desc.camMiddlePan"},
        {"shortcuts.category.camera", {"RightDrag"}, "shortcuts.desc.camRightRotate"},
        {"shortcuts.category.camera", {"Wheel"}, "shortcuts.desc.camWheelZoom"},
        {"shortcuts.category.camera", {"Space+Drag"}, "shortcuts.desc.camPanDrag"},
        {"shortcuts.category.camera", {"Z+Drag", "Space+RightDrag"}, "shortcuts.desc.camZoomDrag"},
        {"shortcuts.category.camera", {"X+Drag"}, "shortcuts.desc.camRotateDrag"},
    };
    return entries;
}

std::string lower(std::string_view text) {
    std::string out(text);
    // std::tolower is undefined for a negative char, so the lambda takes each byte as unsigned
    // char; bytes of UTF-8 text can be negative otherwise.
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

std::string trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(" \t\n\r");
    // Text of blanks alone ends here, since substr with npos as its start would throw.
    if (first == std::string_view::npos) {
        return {};
    }
    const auto last = text.find_last_not_of(" \t\n\r");
    return std::string(text.substr(first, last - first + 1));
}

// The needle must already be trimmed and in lower case, as buildShortcutSections prepares it. The
// key texts are joined with one space, so a search can also run across two of them. Mouse keys are
// searched by their raw text, not by the translated caps.
bool matches(const ShortcutRow& row, const std::string& needle) {
    if (needle.empty()) {
        return true;
    }
    std::string keys;
    for (const std::string& text : row.keyTexts) {
        keys += (keys.empty() ? "" : " ") + text;
    }
    return lower(row.label).find(needle) != std::string::npos ||
           lower(keys).find(needle) != std::string::npos;
}

// Empty without a default key, which is also how actionRow writes an action that has no key now,
// so the two texts can be compared directly.
std::string defaultText(const ShortcutAction& action) {
    const std::optional<KeyBinding> binding = defaultBindingFor(action);
    return binding ? keyBindingLabel(*binding) : std::string();
}

ShortcutRow actionRow(const ShortcutAction& action, const Keymap& keymap,
                      const ShortcutOverrides& overrides) {
    ShortcutRow row;
    row.actionId = std::string(action.id);
    row.label = t(action.labelKey);
    row.scope = std::string(action.scope);
    row.editable = !action.fixed;
    const auto bound = keymap.byAction.find(action.id);
    const std::string current =
        bound == keymap.byAction.end() ? std::string() : keyBindingLabel(bound->second);
    if (!current.empty()) {
        row.keyTexts.push_back(current);
        // Redo shows this second key whenever it has a first one. It goes only into the displayed
        // texts, so the reset test below does not see it.
        if (action.id == "edit.redo") {
            row.keyTexts.emplace_back("Ctrl+Shift+Z");
        }
        for (const ShortcutAction* other :
             findSameKeyActions(bound->second, action.id, overrides)) {
            row.sameKeyLines.push_back(actionWithScope(other->id));
        }
    }
    // Labels are compared, not bindings. An action whose default was removed compares an empty
    // text with the default's label and can be reset; one with neither a default nor a key
    // compares empty with empty and cannot.
    row.canReset = row.editable && current != defaultText(action);
    return row;
}

}  // namespace

// The test is on case and substring, so "Space+RightDrag" passes through its "Drag", while the
// plain "Shift" of the snapping gesture does not.
bool isMouseKeyText(std::string_view text) {
    return text.find("Drag") != std::string_view::npos ||
           text.find("Wheel") != std::string_view::npos ||
           text.find("Click") != std::string_view::npos;
}

std::vector<std::string> mouseKeyCaps(std::string_view text) {
    std::vector<std::string> caps;
    std::size_t start = 0;
    // "Space+RightDrag" gives "Space" from 0 to the plus at 5, then starts again at 6, finds no
    // plus and ends with the translated right drag. Allowing start to equal the size gives an
    // empty text one empty cap, and a trailing plus an empty last one.
    while (start <= text.size()) {
        const std::size_t plus = text.find('+', start);
        const std::string part(text.substr(start, plus == std::string_view::npos ? plus : plus - start));
        if (part == "Drag") {
            caps.push_back(t("shortcuts.mouse.drag"));
        } else if (part == "RightDrag") {
            caps.push_back(t("shortcuts.mouse.rightDrag"));
        } else if (part == "MiddleDrag") {
            caps.push_back(t("shortcuts.mouse.middleDrag"));
        } else if (part == "Wheel") {
            caps.push_back(t("shortcuts.mouse.wheel"));
        } else if (part == "Click") {
            caps.push_back(t("shortcuts.mouse.click"));
        } else {
            caps.push_back(part);
        }
        if (plus == std::string_view::npos) {
            break;
        }
        start = plus + 1;
    }
    return caps;
}

std::string actionWithScope(std::string_view actionId) {
    const ShortcutAction* action = shortcutActionById(actionId);
    // An id that is not in the table is shown as it stands.
    if (!action) {
        return std::string(actionId);
    }
    return t(action->labelKey) + "\uFF08" + t(scopeLabelKey(action->scope)) + "\uFF09";
}

std::vector<ShortcutSection> buildShortcutSections(std::string_view search,
                                                   const ShortcutOverrides& overrides) {
    const std::string needle = lower(trimmed(search));
    // Built once per call and shared by all action rows, so they agree on the same overrides.
    const Keymap keymap = buildKeymap(overrides);
    std::vector<ShortcutSection> sections;
    for (std::string_view category : SHORTCUT_CATEGORY_KEYS) {
        ShortcutSection section{std::string(category), {}};
        for (const ShortcutAction& action : shortcutActions()) {
            // The category list decides what appears and in which order: an action whose group key
            // is not in it gets no row.
            if (action.groupKey == category) {
                section.rows.push_back(actionRow(action, keymap, overrides));
            }
        }
        // The Esc row has no action id and stays not editable. It is added before the filter, so a
        // search for "esc" finds it too.
        if (category == "shortcuts.category.tool") {
            ShortcutRow esc;
            esc.label = t("shortcuts.desc.toolEsc");
            esc.keyTexts = {"Esc"};
            section.rows.push_back(esc);
        }
        std::erase_if(section.rows, [&](const ShortcutRow& row) { return !matches(row, needle); });
        if (!section.rows.empty()) {
            sections.push_back(std::move(section));
        }
    }
    for (const MouseEntry& entry : mouseGestureEntries()) {
        ShortcutRow row;
        row.label = t(entry.label);
        for (const char* key : entry.keys) {
            row.keyTexts.emplace_back(key);
        }
        if (!matches(row, needle)) {
            continue;
        }
        // A gesture section is opened only once a row has passed the search, so none is left
        // empty.
        if (sections.empty() || sections.back().titleKey != entry.section) {
            sections.push_back({entry.section, {}});
        }
        sections.back().rows.push_back(std::move(row));
    }
    return sections;
}

}  // namespace tevro
