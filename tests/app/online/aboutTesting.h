// An About dialog over its own stores, fixture system facts, a scripted
// clipboard and a toast recorder.
#pragma once

#include <QApplication>
#include <QTimer>

#include <memory>
#include <string>
#include <vector>

#include "app/online/AboutDialog.h"
#include "app/online/systemInfo.h"
#include "app/panels/notify.h"
#include "core/base/LocalStorage.h"
#include "core/base/prefs/SettingsStore.h"
#include "core/base/prefs/ThemeStore.h"
#include "core/model/SystemClipboard.h"
#include "core/project/AppDialogStore.h"
#include "onlineTesting.h"

namespace tevro::test {

struct ScriptedClipboard : SystemClipboard {
    std::optional<std::string> readText() override { return text; }
    bool writeText(const std::string& value) override {
        if (fails) {
            return false;
        }
        text = value;
        return true;
    }
    std::string text;
    bool fails = false;
};

// Not part of AboutFixture: a test that checks toasts creates its own, and it receives them only
// while it lives. The options are kept beside each message so that both can be compared.
struct ToastRecorder : ToastTarget {
    ToastRecorder() { registerToastTarget(this); }
    ~ToastRecorder() override { unregisterToastTarget(this); }
    int show(const std::string& message, const NotifyOptions& options) override {
        toasts.emplace_back(message, options);
        return static_cast<int>(toasts.size());
    }
    std::vector<std::pair<std::string, NotifyOptions>> toasts;
};

// The facts of a computer drawing with Mesa's software renderer.
inline SystemInfo fixtureSystemInfo(const std::string& quality) {
    SystemInfo info;
    info.appVersion = "4.1.7";
    info.osName = "Debian GNU/Linux 12 (bookworm)";
    info.gpu = {std::string("llvmpipe (LLVM 15.0.7, 256 bits)"), std::string("Mesa"),
                std::string("3.3 (Core Profile) Mesa 22.3.6"), true};
    info.devicePixelRatio = 1;
    info.currentPixelRatio = 1;
    // The only fact that follows the caller; the rest is fixed, so expected texts can be written
    // out in full.
    info.graphicsQuality = quality;
    info.fps = 60;
    info.cpuBrand = std::string("Example CPU @ 3.00GHz");
    info.cpuCores = 8;
    info.totalMemoryMb = 16384;
    info.screen = "1920 x 1080";
    info.language = "ja-JP";
    return info;
}

struct AboutFixture {
    AboutFixture() {
        window.resize(1100, 760);
        // The two empty places are the collect and askVersion callbacks, filled in below before
        // the services are moved into the dialog.
        AboutServices services{dialogs, settings, themes, storage, online.client, clipboard, {}, {}};
        services.collect = [this](const std::string& quality, QObject* context,
                                  std::function<void(SystemInfo)> done) {
            ++collects;
            // The timer is tied to the context, so no facts are delivered if that object is
            // destroyed first.
            QTimer::singleShot(0, context, [done, quality] { done(fixtureSystemInfo(quality)); });
        };
        services.askVersion = [this](std::function<void(std::optional<std::string>)> done) {
            ++versionAsks;
            // hostVersion is read when the timer fires, not when the question is asked, so a test
            // sets it before open().
            QTimer::singleShot(0, &window, [this, done] { done(hostVersion); });
        };
        dialog = new AboutDialog(std::move(services), &window);
    }

    void open() {
        window.show();
        dialog->setVisible(true);
        settle();
    }
    void close() {
        dialog->setVisible(false);
        settle();
    }
    // Handling one event can queue another, such as a timer's answer that triggers a repaint, so a
    // single round might stop too early.
    static void settle() {
        for (int i = 0; i < 5; ++i) {
            QApplication::processEvents();
        }
    }

    LoopbackHttpsServer server;
    LoopbackClient online{server};
    // Declared above the stores because their constructors take it; the window follows them all
    // and is therefore destroyed before them.
    LocalStorage storage;
    SettingsStore settings{storage, {"ja", "ja-JP", 1.0}};
    ThemeStore themes{storage, false};
    AppDialogStore dialogs{storage};
    ScriptedClipboard clipboard;
    QWidget window;
    AboutDialog* dialog = nullptr;
    std::string hostVersion = "4.1.7";
    int collects = 0;
    int versionAsks = 0;
};

}  // namespace tevro::test
