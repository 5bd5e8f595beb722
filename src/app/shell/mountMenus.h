// The menu bar, the key shortcuts and the system clipboard, joined to the
// stores and the project flows once the root is in the window.
#pragma once

#include <memory>

namespace tevro {

class MainWindow;
class ProjectFlows;
class RecentFilesStore;
class AnnotationTextSizeStore;
struct AppStores;
struct AppDialogs;
class MenuController;

class MountedMenus {
  public:
    virtual ~MountedMenus() = default;
};

// The menu items of the dialogs the root can show are enabled, the others not.
void markMountedDialogs(MenuController& menu, const AppDialogs& dialogs);

// Puts the title and menu bar into `window` and starts the shortcut keys.
std::unique_ptr<MountedMenus> mountMenus(MainWindow& window, AppStores& stores,
                                         ProjectFlows& flows, RecentFilesStore& recent,
                                         AnnotationTextSizeStore& textSize,
                                         const AppDialogs& dialogs);

}  // namespace tevro
