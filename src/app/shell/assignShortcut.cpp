// Key assignment with its questions.
#include "app/shell/assignShortcut.h"

#include "app/panels/confirmDialog.h"
#include "app/shell/keymap.h"
#include "app/shell/shortcutRows.h"
#include "core/base/i18n/I18n.h"
#include "core/base/prefs/SettingsStore.h"

namespace tevro {
namespace {

// Stores a captured key for an action, or clears all overrides, and reports the outcome through an
// optional callback. A key first passes the check for refused kinds, then the search for
// conflicts; without conflicts it is stored at once, otherwise the change waits for the answer to
// a dialog. Every path ends in one call of the helper below, which tolerates an empty callback.
void tell(const std::function<void(bool)>& done, bool stored) {
    if (done) {
        done(stored);
    }
}

// What follows the key's name, which the question shows in bold before it.
std::string conflictMessage(const std::vector<const ShortcutAction*>& conflicts) {
    if (conflicts.size() == 1) {
        const ShortcutAction& other = *conflicts.front();
        return t("settings.shortcuts.conflictSingle",
                 {{"label", t(other.labelKey)}, {"scope", t(scopeLabelKey(other.scope))}});
    }
    std::string message = t("settings.shortcuts.conflictMultiIntro") + "\n";
    for (const ShortcutAction* other : conflicts) {
        message += "\u30FB" + actionWithScope(other->id) + "\n";
    }
    // The last list entry already ends its line, so this newline leaves a blank line before the
    // question.
    return message + "\n" + t("settings.shortcuts.conflictQuestion");
}

}  // namespace

void assignCapturedShortcut(SettingsStore& settings, const std::string& actionId,
                            const KeyBinding& binding, std::function<void(bool)> done) {
    if (const auto kind = classifyCapturedKey(binding)) {
        ConfirmOptions blocked;
        blocked.title = t("settings.shortcuts.blockedTitle");
        blocked.message = t("settings.shortcuts.blocked." + std::string(capturedKeyKindName(*kind)),
                            {{"key", keyBindingLabel(binding)}});
        blocked.cancelLabel = std::optional<std::string>();
        // The answer is ignored: however the dialog is closed, nothing is stored.
        confirmDialog(blocked, [done](bool) { tell(done, false); });
        return;
    }
    const ShortcutOverrides overrides = settings.state().shortcutOverrides;
    const auto conflicts = findShortcutConflicts(binding, actionId, overrides);
    if (conflicts.empty()) {
        settings.setShortcutOverride(actionId, std::optional<KeyBinding>(binding));
        tell(done, true);
        return;
    }
    // The ids are copied because the callback needs them and the conflict list is local to this
    // call.
    std::vector<std::string> conflictIds;
    for (const ShortcutAction* other : conflicts) {
        conflictIds.emplace_back(other->id);
    }
    ConfirmOptions question;
    question.title = t("settings.shortcuts.conflictTitle");
    question.confirmLabel = t("settings.shortcuts.conflictConfirm");
    question.boldLead = keyBindingLabel(binding);
    question.message = conflictMessage(conflicts);
    // The settings are captured by reference and must outlive the dialog; everything else is held
    // by value.
    confirmDialog(question, [&settings, actionId, binding, conflictIds, done](bool confirmed) {
        if (!confirmed) {
            tell(done, false);
            return;
        }
        // Read again at the time of the answer, so overrides changed while the question was open
        // are kept. The conflicts themselves are not searched again.
        ShortcutOverrides next = settings.state().shortcutOverrides;
        for (const std::string& id : conflictIds) {
            // The entry is kept with no key instead of being erased, which records that the action
            // has lost its key.
            next[id] = std::nullopt;
        }
        next[actionId] = binding;
        // The freed keys and the new one go to the store in a single call.
        settings.setShortcutOverrides(std::move(next));
        tell(done, true);
    });
}

void resetAllShortcuts(SettingsStore& settings, std::function<void(bool)> done) {
    ConfirmOptions question;
    question.title = t("settings.shortcuts.resetAll");
    question.message = t("settings.shortcuts.resetAllConfirm");
    question.confirmLabel = t("settings.shortcuts.resetAll");
    confirmDialog(question, [&settings, done](bool confirmed) {
        if (confirmed) {
            settings.resetShortcutOverrides();
        }
        // Reports the answer itself, so a confirmed reset gives true even if there was no override
        // to clear.
        tell(done, confirmed);
    });
}

}  // namespace tevro
