// The real window on X: first-run size, the minimum size, frameless after
// set-up, and maximized state surviving a restart.
#include <gtest/gtest.h>

#include <QFile>
#include <QWindow>

#include "bridgeTesting.h"
#include "config/AppContext.h"
#include "host/HostSession.h"
#include "host/WindowStateService.h"
#include "support/core/testPaths.h"

namespace tevro {
namespace {

// One run of the program: the constructor starts a session and waits until its window is on
// screen, and destruction ends it. Two runs over the same root, one after the other, stand for a
// restart, since the saved state lies in folders under that root. The window pointer is borrowed
// from the session and must not be used after the run ends.
struct HostRun {
    HostRun(const AppContext& context, const QString& root) {
        HostOptions options;
        options.folders =
            UserFolders::underRoot(root, QString::fromStdString(context.config.identifier));
        // Secrets stay in memory, so the tests do not touch the keyring of the desktop they run
        // on.
        options.secrets = std::make_unique<MemorySecretBackend>();
        session = std::make_unique<HostSession>(context, std::move(options));
        session->start();
        window = session->window();
        // An ASSERT cannot be used in a constructor, so a missing window is passed over here and
        // each test asserts on the pointer itself.
        if (window) {
            EXPECT_TRUE(test::waitUntil(
                [this] { return window->windowHandle() && window->windowHandle()->isExposed(); }));
        }
    }
    std::unique_ptr<HostSession> session;
    MainWindow* window = nullptr;
};

TEST(MainWindow, OpensAt1400By900AndKeepsItsMinimum) {
    test::TempDir root;
    const AppContext context = generate_context({});
    HostRun run(context, QString::fromStdString(root.path().string()));
    ASSERT_NE(run.window, nullptr);
    EXPECT_EQ(run.window->size(), QSize(1400, 900));
    EXPECT_EQ(run.window->minimumSize(), QSize(1000, 700));
    EXPECT_TRUE(run.window->windowFlags() & Qt::FramelessWindowHint);
    EXPECT_FALSE(run.window->isDecorated());

    // Both sides are below the minimum of 1000 by 700, so the window must stop at the minimum.
    run.window->resize(600, 400);
    // Resizing on X is settled between the program and the window manager through events, so the
    // loop has to run before the size is read.
    test::spin(50);
    EXPECT_GE(run.window->width(), 1000);
    EXPECT_GE(run.window->height(), 700);

    const CommandReply size = test::call(run.session->bridge(), "plugin:window|inner_size");
    EXPECT_GE(size.json()["width"].get<int>(), 1000);
}

TEST(MainWindow, MaximizedStateSurvivesARestart) {
    test::TempDir root;
    const QString rootPath = QString::fromStdString(root.path().string());
    const AppContext context = generate_context({});
    const QString stateFile = rootPath + "/config/com.vanq.tevrona.desktop/.window-state.json";
    {
        HostRun first(context, rootPath);
        ASSERT_NE(first.window, nullptr);
        // No state file exists at first, so the one found after the run was written by that run.
        EXPECT_FALSE(QFile::exists(stateFile));
        // This size is set before maximizing because it is the normal geometry that the second run
        // must return to.
        first.window->resize(1200, 800);
        test::spin(50);
        // Through the title bar's command, as the user's click would go.
        ASSERT_FALSE(
            test::call(first.session->bridge(), "plugin:window|toggle_maximize").isError());
        test::spin(100);
        EXPECT_TRUE(first.window->isMaximized());
        first.window->close();
    }
    // Checked after the block has ended, when the window is closed and the first session is gone.
    ASSERT_TRUE(QFile::exists(stateFile));
    {
        HostRun second(context, rootPath);
        ASSERT_NE(second.window, nullptr);
        EXPECT_TRUE(second.window->isMaximized());
        EXPECT_TRUE(second.window->windowFlags() & Qt::FramelessWindowHint);
        second.window->showNormal();
        test::spin(100);
        // The state file has to hold the normal size beside the maximized flag; otherwise leaving
        // the maximized state would not lead back to 1200 by 800.
        EXPECT_EQ(second.window->size(), QSize(1200, 800));
    }
}

// Set before the window was mapped, the maximized state was dropped by the
// window manager (Openbox maps a frameless window as it finds it): the window
// maps in its saved normal geometry and turns maximized once it is on screen.
TEST(MainWindow, ASavedMaximizedStateIsPutOnOnceTheWindowIsOnScreen) {
    test::TempDir root;
    const QString folder = QString::fromStdString(root.path().string());
    WindowState saved;
    saved.x = 40;
    saved.y = 30;
    saved.width = 1200;
    saved.height = 800;
    saved.maximized = true;
    QFile file(folder + "/" + WINDOW_STATE_FILE);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray::fromStdString(writeWindowState("", "main", saved, WINDOW_STATE_FLAGS)));
    // Closing flushes the text to disk, which must happen before restore reads the file.
    file.close();
    const AppContext context = generate_context({});
    // The window is built without a session, so the test can look at it between restore and show.
    MainWindow window(context.config.windows.front());
    window.setDecorated(false);
    ASSERT_TRUE(WindowStateService(folder).restore(window));
    EXPECT_FALSE(window.isMaximized()) << "not before it is mapped";
    EXPECT_EQ(window.size(), QSize(1200, 800));
    window.show();
    // Maximizing happens only after the window is mapped and needs events to run, so it is waited
    // for, not checked at once.
    EXPECT_TRUE(test::waitUntil([&] { return window.isMaximized(); }));
    window.showNormal();
    test::spin(100);
    EXPECT_EQ(window.size(), QSize(1200, 800));
}

TEST(MainWindow, CloseGuardDecides) {
    test::TempDir root;
    const AppContext context = generate_context({});
    HostRun run(context, QString::fromStdString(root.path().string()));
    int asked = 0;
    // While this handler is set, close() only asks: the count goes up and the window stays.
    // destroyWindow() below is the way to end it for good.
    run.window->onCloseRequested = [&] { ++asked; };
    run.window->close();
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(run.window->isVisible());
    run.window->destroyWindow();
    EXPECT_FALSE(run.window->isVisible());
}

}  // namespace
}  // namespace tevro
