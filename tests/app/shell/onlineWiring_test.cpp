// The root with the online dialogs wired: Help > About once its slot is filled,
// and an update dialog that stays away after Later.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTemporaryDir>

#include "app/online/HttpClient.h"
#include "app/online/UpdateAvailableDialog.h"
#include "app/online/updateTesting.h"
#include "app/panels/Button.h"
#include "app/panels/Modal.h"
#include "app/panels/TimerSource.h"
#include "app/shell/App.h"
#include "app/shell/AppStores.h"
#include "app/shell/CloseGuard.h"
#include "support/qt/PlaceholderSceneSink.h"
#include "app/shell/menuController.h"
#include "app/shell/mountMenus.h"
#include "app/shell/onlineWiring.h"
#include "support/qt/StandInProjectFlows.h"

namespace tevro {
namespace {

// Builds the online dialogs against a loopback update host and checks what the rest of the shell
// sees of them. wireOnlineDialogs fills the AppSeams, which then go either to markMountedDialogs,
// which settles what the menu offers, or into App, which looks for an update once started. The
// wiring has to come before App is built, because the seams are moved into it. QuietCloser gives
// App a window closer that closes nothing.
struct QuietCloser : WindowCloser {
    std::string destroyWindow() override { return {}; }
    std::string closeWindow() override { return {}; }
};

std::unique_ptr<HttpClient> loopbackClient(test::UpdateHost& host, const QString& cache) {
    auto client = std::make_unique<HttpClient>(test::loopbackBases(host.server), cache);
    // The client must be given the host's own certificate as an authority before its first
    // request.
    client->addCaCertificate(host.server.certificate());
    return client;
}

TEST(OnlineWiring, FillingTheAboutSlotEnablesHelpAbout) {
    test::UpdateHost host;
    PlaceholderSceneSink scene;
    AppStores stores{host.storage, scene, {}, false};
    MenuController menu{stores.design, stores.dialogs, {}};
    // With no dialog slots filled, About has to be off.
    markMountedDialogs(menu, {});
    EXPECT_FALSE(menu.isAvailable(MenuAction::About));
    AppSeams seams;
    QTemporaryDir cache;
    auto online = wireOnlineDialogs(seams, stores, host.storage, loopbackClient(host, cache.path()));
    // The menu does not follow the seams by itself; it is marked again after the wiring.
    markMountedDialogs(menu, seams.dialogs);
    EXPECT_TRUE(menu.isAvailable(MenuAction::About));
}

TEST(OnlineWiring, AfterLaterTheUpdateDialogDoesNotComeBackInThisRun) {
    test::UpdateHost host;
    // Published before the app starts, so that its check has something to find.
    host.publish("4.2.0", "- faster drawing");
    PlaceholderSceneSink scene;
    AppStores stores{host.storage, scene, {}, false};
    StandInProjectFlows flows{stores.design};
    ManualTimerSource timers;
    QuietCloser closer;
    QTemporaryDir folders;
    AppSeams seams;
    seams.desktopShell = true;
    // The seams take plain pointers to these locals, which are declared before `app` and so
    // outlive it.
    seams.timers = &timers;
    seams.flows = &flows;
    seams.closer = &closer;
    seams.appDataFolder = folders.filePath("data").toStdString();
    auto online = wireOnlineDialogs(seams, stores, host.storage, loopbackClient(host, folders.filePath("cache")));
    App app(stores, std::move(seams));
    app.resize(1280, 800);
    app.show();
    app.start();
    // The check answers over HTTP, so the test waits for it with a limit.
    ASSERT_TRUE(test::waitFor([&] { return app.updateFound(); }, 20000));
    auto* dialog = app.findChild<UpdateAvailableDialog*>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->modal()->isOpen());
    dialog->laterButton()->click();
    EXPECT_TRUE(app.updatePostponed());
    EXPECT_FALSE(dialog->modal()->isOpen());
    // Another dialog opening and closing brings every host up to date again.
    stores.dialogs.openSettings("grid");
    // Events are run after the opening and again after the closing, so each change takes effect
    // separately and either could bring the dialog back.
    QApplication::processEvents();
    stores.dialogs.closeSettings();
    QApplication::processEvents();
    EXPECT_FALSE(dialog->modal()->isOpen());
}

}  // namespace
}  // namespace tevro
