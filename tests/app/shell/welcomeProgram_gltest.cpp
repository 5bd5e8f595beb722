// The welcome screen in the whole program: when it opens at start, File > Home
// and Escape. The online services are a loopback server of the test.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QWindow>

#include <memory>

#include "app/online/WelcomeDialog.h"
#include "app/online/onlineTesting.h"
#include "app/panels/Modal.h"
#include "app/panels/SnackbarProvider.h"
#include "app/scene/SceneController.h"
#include "app/shell/frontEndMain.h"
#include "config/AppContext.h"
#include "core/base/LocalStorage.h"
#include "core/base/i18n/I18n.h"
#include "core/project/AppDialogStore.h"
#include "host/HostSession.h"
#include "host/MainWindow.h"
#include "host/bridgeTesting.h"
#include "support/core/testPaths.h"
#include "programSession.h"

namespace tevro {
namespace {

using test::waitUntil;

// Starts the program with its own profile folder and a loopback server, then checks when the
// welcome screen is open. WelcomeProgram prepares the server's answer, the folders and the HTTP
// client before it starts the session, and the cases then only watch the window or send it input.
// Opening and closing take effect through the event loop, so most checks wait for a state instead
// of reading it once.
const char* NEWS = R"({"items":[{"id":"n1","lang":"ja","date":"2026-05-01","title":"お知らせ"}]})";

// The session is declared last, and the server, the folder and the context are made before it. The
// client factory holds a bare pointer to the server, so the server has to outlive the session.
struct WelcomeProgram {
    // `before` runs on the fresh profile's configuration folder before the start.
    explicit WelcomeProgram(QStringList arguments, const std::function<void(const QString&)>& before = {})
        : context(generate_context({})) {
        server.answer("/assets/data/news.json", {200, NEWS});
        HostOptions options;
        options.arguments = std::move(arguments);
        options.folders = UserFolders::underRoot(QString::fromStdString(root.path().string()),
                                                 QString::fromStdString(context.config.identifier));
        if (before) {
            // Runs before the session exists, so settings written here are already in place when
            // the program first reads them.
            before(options.folders->appConfig);
        }
        options.secrets = std::make_unique<MemorySecretBackend>();
        test::LoopbackHttpsServer* loopback = &server;
        const QString cache = QString::fromStdString((root.path() / "http-cache").string());
        // The captures are by value because the constructor's locals are gone once it returns,
        // while the factory may be called later.
        options.mountApplication = [loopback, cache](HostSession& s) {
            return frontEndMain(s, {}, [loopback, cache] {
                auto client = std::make_unique<HttpClient>(test::loopbackBases(*loopback), cache);
                // The loopback server shows its own certificate, which no system store knows;
                // without this the TLS connection would be refused.
                client->addCaCertificate(loopback->certificate());
                return client;
            });
        };
        session = test::startShown(context, std::move(options));
    }
    ~WelcomeProgram() {
        // The session ends first, so the language, which is shared by the process, is set back
        // with no window left to follow it.
        session.reset();
        I18n::getInstance().setLanguage("ja");
    }

    MainWindow* window() const { return session->window(); }
    bool welcomeShown() const { return test::welcomeShownIn(window()); }
    QAction* menuEntry(const char* key) const { return test::menuEntryOf(window(), key); }
    void pressEscape() const {
        // A key goes to the widget with the focus, as from a keyboard; the window takes it when
        // nothing has the focus.
        QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : window();
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(target, &press);
    }

    test::LoopbackHttpsServer server;
    test::TempDir root;
    AppContext context;
    std::unique_ptr<HostSession> session;
};

TEST(WelcomeProgram, StartedWithAProjectFileTheScreenNeverShows) {
    const QString shelf = QString::fromStdString((test::sourceRoot() / "app/scene/data/shelf.tevro4").string());
    WelcomeProgram program({shelf});
    const auto* toasts = program.window()->findChild<SnackbarProvider*>();
    ASSERT_NE(toasts, nullptr);
    bool everShown = false;
    EXPECT_TRUE(waitUntil([&] {
        // Looked at on every turn of the wait and kept once true, so a screen that opened and
        // closed again before the file was loaded still fails the case.
        everShown = everShown || program.welcomeShown();
        for (const ToastItem& toast : toasts->toasts()) {
            if (toast.message == t("notify.opened")) {
                return true;
            }
        }
        return false;
    })) << "the file did not open";
    EXPECT_FALSE(everShown);
    EXPECT_FALSE(program.welcomeShown());
}

TEST(WelcomeProgram, AFreshProfileOpensTheScreenAtStartAndEscapeClosesIt) {
    WelcomeProgram program({});
    ASSERT_TRUE(waitUntil([&] { return program.welcomeShown(); }));
    EXPECT_TRUE(waitUntil([&] { return program.server.requests().contains("/assets/data/news.json"); }));
    program.pressEscape();
    EXPECT_TRUE(waitUntil([&] { return !program.welcomeShown(); }));
}

TEST(WelcomeProgram, WithThePreferenceOffItStaysClosedUntilFileHome) {
    WelcomeProgram program({}, [](const QString& config) {
        LocalStorage storage(config.toStdString());
        storage.setItem(WELCOME_SHOW_ON_STARTUP_KEY, "false");
    });
    // Lets events posted during the start run first; otherwise a screen about to open could be
    // missed.
    QApplication::processEvents();
    EXPECT_FALSE(program.welcomeShown());
    QAction* home = program.menuEntry("menu.fileMenu.welcome");
    ASSERT_NE(home, nullptr);
    EXPECT_TRUE(home->isEnabled()) << "the slot is filled";
    home->trigger();
    EXPECT_TRUE(waitUntil([&] { return program.welcomeShown(); }));
    program.pressEscape();
    EXPECT_TRUE(waitUntil([&] { return !program.welcomeShown(); }));
}

}  // namespace
}  // namespace tevro
