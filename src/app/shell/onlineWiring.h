// The online dialogs of the root: the once-per-run update check with its
// dialog, the About dialog and the welcome screen, over one HTTPS client kept
// for the run.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "app/scene/SceneViewSource.h"
#include "app/shell/AppSeams.h"

namespace tevro {

class HttpClient;
class LocalStorage;
class ProjectFlows;
class RecentFilesStore;
struct AppStores;

// What the wiring keeps for the run; it goes before the stores.
class OnlineDialogs {
  public:
    virtual ~OnlineDialogs() = default;
    // The run's one client, for the other online screens.
    virtual HttpClient& httpClient() = 0;
};

// Fills the update check and the dialogs "updateAvailable" and "about"; the
// client is kept for the run.
// The About dialog's system report reads the 3D view `view` gives.
std::unique_ptr<OnlineDialogs> wireOnlineDialogs(AppSeams& seams, AppStores& stores, LocalStorage& storage,
                                                 std::unique_ptr<HttpClient> client,
                                                 scene::SceneViewSource view = {});

// What the welcome screen opens through.
struct WelcomeWiring {
    RecentFilesStore& recentFiles;
    ProjectFlows& flows;
    std::function<void()> newProject;  // "menu_new"
    std::function<void()> openFile;    // "menu_open"
    std::string appDataFolder;         // the download caches and the backups
};

// Fills the dialog "welcome" over the client `online` keeps.
void wireWelcomeDialog(AppSeams& seams, AppStores& stores, OnlineDialogs& online, WelcomeWiring wiring);

}  // namespace tevro
