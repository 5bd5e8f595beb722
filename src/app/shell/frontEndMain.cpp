// The program's application layer, made once per run and kept until it ends.
#include "app/shell/frontEndMain.h"

#include <QLocale>

#include <memory>

#include "app/shell/App.h"
#include "app/shell/AppSeams.h"
#include "app/shell/AppStores.h"
#include "app/shell/CloseGuard.h"
#include "app/shell/InterfaceTheme.h"
#include "app/shell/PlaceholderSceneSink.h"
#include "app/shell/connectStoreFeedback.h"
#include "core/base/consoleLog.h"
#include "core/base/i18n/I18n.h"
#include "host/HostSession.h"

namespace tevro {
namespace {

class MainWindowCloser : public WindowCloser {
  public:
    explicit MainWindowCloser(MainWindow& window) : _window(window) {}
    std::string destroyWindow() override {
        _window.destroyWindow();
        return {};
    }
    std::string closeWindow() override {
        return _window.close() ? std::string() : std::string("the window refused to close");
    }

  private:
    MainWindow& _window;
};

// Everything the application layer keeps for the run; the window's content
// goes with the window, before these.
struct FrontEnd {
    std::unique_ptr<LocalStorage> storage;
    PlaceholderSceneSink scene;
    std::unique_ptr<AppStores> stores;
    std::unique_ptr<InterfaceTheme> theme;
    std::unique_ptr<MainWindowCloser> closer;
};

FrontEnd& frontEnd() {
    static FrontEnd state;
    return state;
}

std::optional<std::string> cliFile(const HostSession& session) {
    const Json& args = session.cli().matches().args;
    if (args.is_object() && args.contains("file") && args["file"].is_object()) {
        const Json& value = args["file"].value("value", Json());
        if (value.is_string() && !value.get<std::string>().empty()) {
            return value.get<std::string>();
        }
    }
    return std::nullopt;
}

}  // namespace

void frontEndMain(HostSession& session, const FrontEndWiring& wire) {
    FrontEnd& fe = frontEnd();
    fe.storage = std::make_unique<LocalStorage>(session.folders().appConfig.toStdString());
    const std::string systemLanguage = QLocale::system().name().toStdString();
    I18n::getInstance().start(fe.storage.get(), systemLanguage);
    SettingsEnvironment environment;
    environment.interfaceLanguage = I18n::getInstance().currentLanguage();
    environment.systemLanguage = systemLanguage;
    fe.stores =
        std::make_unique<AppStores>(*fe.storage, fe.scene, environment, systemPrefersDark());

    connectStoreFeedback(*fe.stores);
    loadInterfaceFonts(session.context().assets);
    fe.theme = std::make_unique<InterfaceTheme>(fe.stores->themes, fe.stores->settings, nullptr);
    fe.theme->start();

    // 1. The user's key bindings. 2. A project file on the command line closes the welcome.
    fe.stores->settings.applyShortcutOverrides();
    std::optional<std::string> file;
    try {
        file = cliFile(session);
    } catch (const std::exception& e) {
        consoleWarn(std::string("[main] 起動時 CLI 引数の判定に失敗: ") + e.what());
    }
    if (file) {
        fe.stores->dialogs.suppressWelcomeForFileOpen();
    }

    MainWindow* window = session.window();
    if (!window) {
        return;
    }
    fe.closer = std::make_unique<MainWindowCloser>(*window);
    AppSeams seams;
    seams.desktopShell = true;
    seams.closer = fe.closer.get();
    seams.appDataFolder = session.folders().appData.toStdString();
    const HostSession* host = &session;
    seams.startupFile = [host] { return cliFile(*host); };
    if (wire) {
        wire(seams, *fe.stores, *fe.theme);
    }
    // 3. The root.
    auto* app = new App(*fe.stores, std::move(seams));
    window->setContent(app);
    window->onCloseRequested = [app] { app->closeRequested(); };
    window->onFilesDropped = [app](const QStringList& files) {
        std::vector<std::string> paths;
        for (const QString& file : files) {
            paths.push_back(file.toStdString());
        }
        app->filesDropped(paths);
    };
    app->start();
    app->fadeIn();
}

}  // namespace tevro
