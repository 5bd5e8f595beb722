// The check keeps what it found for the dialog the root makes afterwards.
#include "app/shell/onlineWiring.h"

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <optional>

#include "app/online/AboutDialog.h"
#include "app/online/HttpClient.h"
#include "app/online/UpdateAvailableDialog.h"
#include "app/online/WelcomeDialog.h"
#include "app/online/collectSystemInfo.h"
#include "app/online/downloadCache.h"
#include "app/online/checkForUpdate.h"
#include "app/panels/QtClipboard.h"
#include "app/project/ProjectFlows.h"
#include "app/shell/App.h"
#include "app/shell/AppStores.h"
#include "core/base/i18n/I18n.h"
#include "core/project/FileSystem.h"

namespace tevro {
namespace {

// Keeps what the online dialogs share for the run, from the HTTP client to the last update found.
// wireOnlineDialogs makes the object, fills the seams with lambdas that hold a plain pointer to
// it, and gives ownership to the caller, so it must outlive every use of those lambdas. The update
// check writes `pending` and the update dialog reads it, so the check has to answer before the
// dialog can be made. wireWelcomeDialog comes after that with the same object, to which it adds
// the download cache.
struct Online : OnlineDialogs {
    explicit Online(std::unique_ptr<HttpClient> feeds) : client(std::move(feeds)) {}
    HttpClient& httpClient() override { return *client; }

    // Declared before `cache`, which is built over it: members are destroyed in reverse order, so
    // the cache goes while the client still exists.
    std::unique_ptr<HttpClient> client;
    // Null until wireWelcomeDialog makes it.
    std::unique_ptr<DownloadCache> cache;
    DiskFileSystem backupFiles;  // keeps no state: the backup pictures are read on a worker
    QtClipboard clipboard;
    QObject checkContext;  // the check's answers go when the run does
    // Empty before the check has answered and also when it found no update.
    std::optional<UpdateInfo> pending;
};

}  // namespace

std::unique_ptr<OnlineDialogs> wireOnlineDialogs(AppSeams& seams, AppStores& stores, LocalStorage& storage,
                                                 std::unique_ptr<HttpClient> client,
                                                 scene::SceneViewSource view) {
    auto online = std::make_unique<Online>(std::move(client));
    // The object is on the heap, so this address stays valid when the unique_ptr is moved out to
    // the caller.
    Online* kept = online.get();
    LocalStorage* store = &storage;
    seams.checkForUpdate = [kept, store](std::function<void(bool)> found) {
        UpdateCheckServices services{*kept->client, *store, [] { return I18n::getInstance().currentLanguage(); }};
        // The answer is stored before `found` is called, so the callback may open the update
        // dialog at once. An answer without an update clears an earlier one and reports false.
        checkForUpdate(services, &kept->checkContext, [kept, found](std::optional<UpdateInfo> update) {
            kept->pending = std::move(update);
            found(kept->pending.has_value());
        });
    };
    // Answers null when no update is pending, so the code that opens the dialog has to expect no
    // widget.
    seams.dialogs.updateAvailable = [kept](QWidget* parent) -> QWidget* {
        if (!kept->pending) {
            return nullptr;
        }
        // The cast gives null when the parent is missing or is not the App; postponing then does
        // nothing.
        auto* root = qobject_cast<App*>(parent);
        UpdateDialogServices services{*kept->client, [root] {
                                          if (root) {
                                              root->postponeUpdate();
                                          }
                                      }};
        return new UpdateAvailableDialog(*kept->pending, std::move(services), parent);
    };
    AppStores* all = &stores;
    seams.dialogs.about = [kept, all, store, view](QWidget* parent) -> QWidget* {
        AboutServices services{all->dialogs, all->settings, all->themes, *store, *kept->client, kept->clipboard,
                               {}, {}};
        // The report's screen is the window's the dialog covers.
        QPointer<QWidget> window = parent ? parent->window() : nullptr;
        // The QPointer turns null when the window is destroyed, so a report asked for later gets
        // null and not a dangling pointer.
        services.collect = [window, view](const std::string& quality, QObject* context,
                                          std::function<void(SystemInfo)> done) {
            collectSystemInfo(quality, window, context, std::move(done), view);
        };
        return new AboutDialog(std::move(services), parent);
    };
    return online;
}

// The cast is unchecked, so `online` must be the object wireOnlineDialogs returned. The lambda
// copies `wiring`, but its flows and recent files are references, and what they refer to must
// outlive the dialog.
void wireWelcomeDialog(AppSeams& seams, AppStores& stores, OnlineDialogs& online, WelcomeWiring wiring) {
    auto* kept = static_cast<Online*>(&online);
    // Made before the seam is filled, because the lambda dereferences the cache as soon as it is
    // called.
    kept->cache = std::make_unique<DownloadCache>(*kept->client, QString::fromStdString(wiring.appDataFolder));
    AppStores* all = &stores;
    seams.dialogs.welcome = [kept, all, wiring](QWidget* parent) -> QWidget* {
        // Points at the flows object itself and not into the lambda's copy of `wiring`, so the
        // open callbacks do not depend on how long that copy lives.
        ProjectFlows* flows = &wiring.flows;
        WelcomeServices services{all->dialogs,
                                 all->settings,
                                 wiring.recentFiles,
                                 *kept->client,
                                 *kept->cache,
                                 kept->backupFiles,
                                 wiring.appDataFolder,
                                 [flows](const std::string& path) { flows->openProjectFromPath(path); },
                                 [flows](const std::string& path) { flows->handleOpenSample(path); },
                                 [flows](const std::string& path) { flows->handleOpenBackup(path); },
                                 wiring.newProject,
                                 wiring.openFile,
                                 {},
                                 {},
                                 {}};
        return new WelcomeDialog(std::move(services), parent);
    };
}

}  // namespace tevro
