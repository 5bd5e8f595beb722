// The whole program on a fresh profile, as a new user starts it: the host
// session, the application layer and the main window, for the shell's window
// tests.
#pragma once

#include <gtest/gtest.h>

#include <QAction>
#include <QWindow>

#include <cstdlib>
#include <memory>

#include "app/online/HttpClient.h"
#include "app/online/WelcomeDialog.h"
#include "app/panels/Modal.h"
#include "app/scene/SceneController.h"
#include "app/scene/Viewport.h"
#include "app/shell/frontEndMain.h"
#include "config/AppContext.h"
#include "core/base/i18n/I18n.h"
#include "host/HostSession.h"
#include "host/MainWindow.h"
#include "host/bridgeTesting.h"
#include "support/core/testPaths.h"

namespace tevro::test {

// A fresh profile under `root`, secrets kept in memory, and online services
// without an address, so that nothing leaves the machine.
inline HostOptions freshProfile(const TempDir& root, const AppContext& context, QStringList arguments) {
    HostOptions options;
    options.arguments = std::move(arguments);
    options.folders = UserFolders::underRoot(QString::fromStdString(root.path().string()),
                                             QString::fromStdString(context.config.identifier));
    options.secrets = std::make_unique<MemorySecretBackend>();
    options.mountApplication = [](HostSession& s) {
        return frontEndMain(s, {}, [] { return std::make_unique<HttpClient>(ServiceBases{}); });
    };
    return options;
}

// Starts the session and waits until its main window is on the screen.
inline std::unique_ptr<HostSession> startShown(const AppContext& context, HostOptions options) {
    auto session = std::make_unique<HostSession>(context, std::move(options));
    session->start();
    EXPECT_TRUE(waitUntil([&] {
        const MainWindow* window = session->window();
        return window && window->windowHandle() && window->windowHandle()->isExposed();
    }));
    return session;
}

// The running program's 3D view, as its viewport holds it.
inline scene::SceneController& programView(const QWidget* window) {
    const auto* viewport = window ? window->findChild<scene::Viewport*>() : nullptr;
    scene::SceneController* view = viewport ? viewport->controller() : nullptr;
    if (!view) {
        ADD_FAILURE() << "the program shows no 3D view";
        std::abort();
    }
    return *view;
}

// The window's menu entry whose label is the text of `key`.
inline QAction* menuEntryOf(const QWidget* window, const char* key) {
    const QString label = QString::fromStdString(t(key));
    for (QAction* action : window->findChildren<QAction*>()) {
        if (action->text().section('\t', 0, 0) == label) {
            return action;
        }
    }
    return nullptr;
}

inline bool welcomeShownIn(const QWidget* window) {
    const WelcomeDialog* dialog = window ? window->findChild<WelcomeDialog*>() : nullptr;
    return dialog && dialog->modal()->isOpen();
}

}  // namespace tevro::test
