/*
 * Sets the welcome dialog's first state from local storage and changes the saved path and the
 * settings dialog through Store's setters.
 */
#include "core/project/AppDialogStore.h"

#include "core/base/prefText.h"

namespace tevro {

bool welcomeShowOnStartup(const LocalStorage& storage) {
    return boolFromText(storage.getItem(WELCOME_SHOW_ON_STARTUP_KEY)).value_or(true);
}

AppDialogStore::AppDialogStore(const LocalStorage& storage) {
    setField(&AppDialogState::welcomeOpen, welcomeShowOnStartup(storage));
}

void AppDialogStore::setLastSavedPath(std::optional<std::string> path) {
    setField(&AppDialogState::lastSavedPath, std::move(path));
}

void AppDialogStore::openSettings(std::optional<std::string> tab) {
    update([&](AppDialogState& s) {
        s.settingsOpen = true;
        // Assigned even when no tab is given, so a tab requested earlier cannot linger.
        s.pendingSettingsTab = std::move(tab);
    });
}

void AppDialogStore::closeSettings() {
    update([](AppDialogState& s) {
        s.settingsOpen = false;
        s.pendingSettingsTab.reset();
    });
}

}  // namespace tevro
