// The welcome screen's tests: backup and recent fixtures, and a screen over
// its own stores, a loopback client and recorded open flows.
#pragma once

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>

#include <string>
#include <vector>

#include "app/online/WelcomeDialog.h"
#include "app/online/downloadCache.h"
#include "core/base/LocalStorage.h"
#include "core/base/Subscription.h"
#include "core/base/prefs/SettingsStore.h"
#include "core/project/AppDialogStore.h"
#include "core/project/FileSystem.h"
#include "core/project/RecentFilesStore.h"
#include "core/project/runAutoSave.h"
#include "onlineTesting.h"

namespace tevro::test {

inline std::string pngDataUrl(int width, int height) {
    return "data:image/png;base64," + pngPicture(width, height).toBase64().toStdString();
}

// 2026-05-14 10:59 local time, the clock of the pictures.
inline QDateTime fixtureNow() {
    return QDateTime(QDate(2026, 5, 14), QTime(10, 59));
}

// A backup generation in `appData`'s "autosave" folder, written at `when`,
// of `bytes` bytes at least, with a picture when `withPicture`.
inline std::string writeBackup(const QString& appData, const std::string& key, const QDateTime& when,
                               bool withPicture, int bytes = 0) {
    const QString folder = appData + "/autosave";
    QDir().mkpath(folder);
    const QString path =
        folder + "/" + QString::fromStdString(autoSaveFileName(key, when.toMSecsSinceEpoch()));
    std::string text = std::string(R"({"version":"4.0","objects":[])") +
                       (withPicture ? R"(,"thumbnail":")" + pngDataUrl(64, 64) + "\"" : std::string());
    if (int(text.size()) + 1 < bytes) {
        text += R"(,"padding":")" + std::string(std::size_t(bytes - int(text.size()) - 14), 'x') + "\"";
    }
    text += "}";
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(text.data(), qint64(text.size()));
    file.close();
    // Set once the writing is over, or closing would stamp the present again.
    file.open(QIODevice::ReadOnly);
    file.setFileTime(when, QFileDevice::FileModificationTime);
    file.close();
    return path.toStdString();
}

// Every call of the open flows, in order, with the screen's own closing.
struct WelcomeFixture {
    // `adjust` changes the loopback bases before the client is made.
    explicit WelcomeFixture(const std::function<void(ServiceBases&)>& adjust = {})
        : online(server, basesFor(server, adjust)), cache(online.client, appData.path()) {
        window.resize(1280, 800);
        WelcomeServices services{dialogs,
                                 settings,
                                 recent,
                                 online.client,
                                 cache,
                                 disk,
                                 appData.path().toStdString(),
                                 [this](const std::string& p) { calls.push_back("open " + p); },
                                 [this](const std::string& p) { calls.push_back("sample " + p); },
                                 [this](const std::string& p) { calls.push_back("backup " + p); },
                                 [this] { calls.push_back("menu_new"); },
                                 [this] { calls.push_back("menu_open"); },
                                 [] { return fixtureNow(); },
                                 [](std::size_t) { return std::size_t(0); },
                                 [this](std::function<void(std::optional<std::string>)> done) {
                                     QTimer::singleShot(0, &window, [done] { done(std::string("4.1.7")); });
                                 }};
        dialog = new WelcomeDialog(std::move(services), &window);
        // The root's part: the screen is shown while the store says so.
        shown = dialogs.subscribe([this](const AppDialogState& s) {
            if (!s.welcomeOpen) {
                calls.push_back("close");
            }
            dialog->setVisible(s.welcomeOpen);
        });
    }

    static ServiceBases basesFor(const LoopbackHttpsServer& server,
                                 const std::function<void(ServiceBases&)>& adjust) {
        ServiceBases bases = loopbackBases(server);
        if (adjust) {
            adjust(bases);
        }
        return bases;
    }

    void open() {
        window.show();
        dialogs.openWelcome();
        dialog->setVisible(true);
        settle();
    }
    static void settle() {
        for (int i = 0; i < 5; ++i) {
            QApplication::processEvents();
        }
    }

    LoopbackHttpsServer server;
    LoopbackClient online;
    QTemporaryDir appData;
    DownloadCache cache;
    DiskFileSystem disk;
    LocalStorage storage;
    SettingsStore settings{storage, {"en", "en-US", 1.0}};
    AppDialogStore dialogs{storage};
    std::int64_t clock = fixtureNow().toMSecsSinceEpoch();
    RecentFilesStore recent{storage, [this] { return clock; }};
    QWidget window;
    WelcomeDialog* dialog = nullptr;
    Subscription shown;
    std::vector<std::string> calls;
};

}  // namespace tevro::test
