// The menu bar, the key shortcuts and the system clipboard, joined to the
// stores and the project flows, made before the root that shows the bar.
#pragma once

#include <memory>

#include "app/scene/SceneViewSource.h"

class QWidget;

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
    // The title and menu bar, for the root's menu-bar slot.
    virtual QWidget* makeMenuBar(QWidget* parent) = 0;
    // The commands behind the bar, for the toolbars that run them too.
    virtual MenuController& menu() = 0;
};

// The menu items of the dialogs the root can show are enabled, the others not.
void markMountedDialogs(MenuController& menu, const AppDialogs& dialogs);

// Starts the shortcut keys in `window` and the menu commands behind the bar;
// the view's commands, keys and radial menu go to `view`.
std::unique_ptr<MountedMenus> mountMenus(MainWindow& window, AppStores& stores,
                                         ProjectFlows& flows, RecentFilesStore& recent,
                                         AnnotationTextSizeStore& textSize,
                                         const AppDialogs& dialogs, scene::SceneViewSource view);

}  // namespace tevro
