// Key press to action.
#include "app/shell/runShortcutForKey.h"

#include "app/panels/notify.h"
#include "app/shell/keymap.h"
#include "core/base/i18n/I18n.h"

namespace tevro {

// Takes a key press through the mode filter, the keymap lookup, the action's guard and the run,
// stopping at the first step that fails. The result tells the caller whether the press was used up
// or is left for others.
bool keyReachesLookup(const KeyPress& press, AppMode mode) {
    switch (mode) {
        case AppMode::Design: return true;
        case AppMode::CutList:
        case AppMode::Print: return false;
        case AppMode::Movable: break;
    }
    const std::string& c = press.code;
    // Shift and Alt are not looked at here; telling such combinations apart is left to the lookup.
    if ((press.ctrl || press.meta) && (c == "KeyZ" || c == "KeyY" || c == "KeyS" || c == "KeyO")) {
        return true;
    }
    // Modifiers are not tested, so Ctrl+V passes as V does.
    return c == "Escape" || c == "ShiftLeft" || c == "ShiftRight" || c == "KeyV" || c == "KeyR";
}

bool runShortcutForKey(const KeyPress& press, AppMode mode, const SelectionFacts& facts,
                       const ActionTargets& targets) {
    if (!keyReachesLookup(press, mode)) {
        return false;
    }
    const ShortcutAction* action =
        findActionForKeyEvent(getKeymap(), press, choiceToText(mode, APP_MODE_NAMES));
    if (!action) {
        return false;
    }
    if (!passesGuard(*action, facts)) {
        // A refused action still takes the key; without a message it does so silently.
        if (!action->blockedMessageKey.empty()) {
            notify(t(action->blockedMessageKey),
                   NotifyOptions{ToastSeverity::Warning, SHORTCUT_BLOCKED_TOAST_MS, std::nullopt});
        }
        return true;
    }
    // An action whose target is not built yet leaves the key to others and says nothing.
    if (!runShortcutAction(*action, targets)) {
        return false;
    }
    // Shown only after the action has run.
    if (!action->runMessageKey.empty()) {
        notify(t(action->runMessageKey),
               NotifyOptions{ToastSeverity::Success, SHORTCUT_RUN_TOAST_MS, std::nullopt});
    }
    return true;
}

}  // namespace tevro
