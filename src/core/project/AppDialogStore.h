// The path the design is bound to (what Save writes without asking) and which
// of the program's dialogs are open. The path is never stored: the program
// always starts untitled.
#pragma once

#include "core/base/LocalStorage.h"
#include "core/base/Store.h"

#include <optional>
#include <string>

namespace tevro {

inline constexpr const char* WELCOME_SHOW_ON_STARTUP_KEY = "tevro4.welcomeShowOnStartup";

struct AppDialogState {
    std::optional<std::string> lastSavedPath;  // nothing: untitled or not to be written back
    bool aboutOpen = false;
    bool stlExportOpen = false;
    bool mp4ExportOpen = false;
    bool laserExportOpen = false;
    bool settingsOpen = false;
    std::optional<std::string> pendingSettingsTab;
    bool shortcutsOpen = false;
    bool deflectionOpen = false;
    bool welcomeOpen = true;
};

// Whether the welcome dialog opens at start-up: only a stored "false" says no.
bool welcomeShowOnStartup(const LocalStorage& storage);

class AppDialogStore : public Store<AppDialogState> {
  public:
    explicit AppDialogStore(const LocalStorage& storage);

    void setLastSavedPath(std::optional<std::string> path);

    void openAbout() { setField(&AppDialogState::aboutOpen, true); }
    void closeAbout() { setField(&AppDialogState::aboutOpen, false); }
    void openStlExport() { setField(&AppDialogState::stlExportOpen, true); }
    void closeStlExport() { setField(&AppDialogState::stlExportOpen, false); }
    void openMp4Export() { setField(&AppDialogState::mp4ExportOpen, true); }
    void closeMp4Export() { setField(&AppDialogState::mp4ExportOpen, false); }
    void openLaserExport() { setField(&AppDialogState::laserExportOpen, true); }
    void closeLaserExport() { setField(&AppDialogState::laserExportOpen, false); }
    void openShortcuts() { setField(&AppDialogState::shortcutsOpen, true); }
    void closeShortcuts() { setField(&AppDialogState::shortcutsOpen, false); }
    void openDeflection() { setField(&AppDialogState::deflectionOpen, true); }
    void closeDeflection() { setField(&AppDialogState::deflectionOpen, false); }
    void openWelcome() { setField(&AppDialogState::welcomeOpen, true); }
    void closeWelcome() { setField(&AppDialogState::welcomeOpen, false); }
    // At start-up, when a file is to be opened instead.
    void suppressWelcomeForFileOpen() { closeWelcome(); }

    void openSettings(std::optional<std::string> tab = std::nullopt);
    void closeSettings();
};

}  // namespace tevro
