// The 3D view as the main window's content, with the stores it shows.
#include "app/scene/mountDesignView.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QLocale>
#include <QScreen>

#include <memory>

#include "app/scene/SceneController.h"
#include "app/scene/Viewport.h"
#include "app/scene/openProjectFile.h"
#include "core/base/LocalStorage.h"
#include "core/base/i18n/I18n.h"
#include "core/base/prefs/AnnotationTextSizeStore.h"
#include "core/base/prefs/SettingsStore.h"
#include "core/model/DesignStores.h"
#include "core/project/AppDialogStore.h"
#include "host/HostSession.h"

namespace tevro {

namespace {

// Everything the view needs, for the life of the window.
struct DesignSession {
    explicit DesignSession(const UserFolders& folders)
        : storage(folders.appConfig.toStdString()),
          languageChosen(chooseLanguage(storage)),
          settings(storage, environment()),
          stores(storage, scene::SceneController::getInstance()),
          dialogs(storage) {}

    // The interface language comes first: the settings' defaults depend on it.
    static bool chooseLanguage(LocalStorage& storage) {
        I18n::getInstance().start(&storage, QLocale::system().name().toStdString());
        return true;
    }

    static SettingsEnvironment environment() {
        SettingsEnvironment e;
        e.interfaceLanguage = I18n::getInstance().currentLanguage();
        e.systemLanguage = QLocale::system().name().toStdString();
        if (QGuiApplication::primaryScreen()) {
            e.devicePixelRatio = QGuiApplication::primaryScreen()->devicePixelRatio();
        }
        return e;
    }

    scene::ProjectTargets targets() {
        return {&stores, &annotationTextSize, &dialogs, &scene::SceneController::getInstance()};
    }

    LocalStorage storage;
    bool languageChosen;
    SettingsStore settings;
    AnnotationTextSizeStore annotationTextSize;
    DesignStores stores;
    AppDialogStore dialogs;
};

std::unique_ptr<DesignSession> g_session;

}  // namespace

void mountDesignView(HostSession& session) {
    MainWindow* window = session.window();
    if (!window) {
        return;
    }
    g_session = std::make_unique<DesignSession>(session.folders());
    scene::SceneController& controller = scene::SceneController::getInstance();
    controller.connectStores({&g_session->stores.objects, &g_session->stores.editor,
                              &g_session->stores.layers, &g_session->stores.appMode,
                              &g_session->settings, &g_session->annotationTextSize});
    // The view and its GL objects go before the application does; the stores after.
    QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, [] {
        scene::SceneController::resetInstance();
        g_session.reset();
    });

    auto* viewport = new scene::Viewport;
    // No question host is mounted yet, so a drop over unsaved changes is answered
    // "cancel" and the design stays.
    viewport->onFileDropped = [](const QString& path) {
        if (g_session) {
            scene::openDroppedProject(path.toStdString(), g_session->targets());
        }
    };
    window->setContent(viewport);

    const Json& args = session.cli().matches().args;
    if (args.contains("file") && args["file"].contains("value")) {
        const std::string path = args["file"]["value"].get<std::string>();
        g_session->dialogs.suppressWelcomeForFileOpen();
        scene::openProjectIntoDocument(path, g_session->targets());
    }
}

}  // namespace tevro
