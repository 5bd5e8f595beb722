// The program's application layer, made once per run and kept by the host session
// until the run ends.
#include "app/shell/frontEndMain.h"

#include <QCoreApplication>
#include <QDir>
#include <QLocale>
#include <QThreadPool>
#include <QTimer>

#include <chrono>
#include <future>
#include <memory>

#include "app/cutlist/CutListViewManager.h"
#include "app/cutlist/PrintModeView.h"
#include "app/motion/DeflectionDialog.h"
#include "app/motion/LaserExportDialog.h"
#include "app/motion/LiveSimulationScene.h"
#include "app/motion/LiveSlidePlayer.h"
#include "app/motion/Mp4ExportDialog.h"
#include "app/motion/SimulationPanel.h"
#include "app/motion/SlideAlbum.h"
#include "app/motion/StlExportDialog.h"
#include "app/manipulators/PreviewSpace.h"
#include "app/online/HttpClient.h"
#include "app/panels/LayerPanel.h"
#include "app/project/FileDialogService.h"
#include "app/project/ProjectFlows.h"
#include "app/scene/EmbeddedAssetSource.h"
#include "app/scene/SceneController.h"
#include "app/scene/Viewport.h"
#include "app/scene/playSfx.h"
#include "app/shell/App.h"
#include "app/shell/AppSeams.h"
#include "app/shell/AppStores.h"
#include "app/shell/CloseGuard.h"
#include "app/shell/InterfaceTheme.h"
#include "app/shell/MenuAction.h"
#include "app/shell/MovableBottomBar.h"
#include "app/shell/ProjectFlowsBridge.h"
#include "app/shell/QtTranslations.h"
#include "app/shell/ShortcutsDialog.h"
#include "app/shell/SidePanel.h"
#include "app/shell/StatusBar.h"
#include "app/shell/ViewToolbar.h"
#include "app/shell/WalkthroughOverlay.h"
#include "app/shell/connectStoreFeedback.h"
#include "app/shell/keymap.h"
#include "app/shell/localFonts.h"
#include "app/shell/menuController.h"
#include "app/shell/mountMenus.h"
#include "app/shell/mountPaint.h"
#include "app/shell/mountPanels.h"
#include "app/shell/mountToolbars.h"
#include "app/shell/onlineWiring.h"
#include "app/shell/settingsWiring.h"
#include "app/shell/standardSetWiring.h"
#include "app/shell/importPanelWiring.h"
#include "app/shell/userPartWiring.h"
#include "config/EmbeddedAssetTable.h"
#include "core/base/consoleLog.h"
#include "core/base/i18n/I18n.h"
#include "core/base/SaveQueue.h"
#include "core/base/prefs/AnnotationTextSizeStore.h"
#include "core/catalog/StandardSetStore.h"
#include "app/catalog/ImportPanelStore.h"
#include "core/catalog/UserPartStore.h"
#include "core/catalog/dmeshResolver.h"
#include "core/catalog/userPartFiles.h"
#include "core/catalog/standardSetFiles.h"
#include "core/geometry/FontManager.h"
#include "core/model/MovableGroupStore.h"
#include "core/model/SlideStore.h"
#include "core/model/slideDeletion.h"
#include "core/project/FileSystem.h"
#include "core/project/RecentFilesStore.h"
#include "core/records/ModelEnvironment.h"
#include "host/HostSession.h"

namespace tevro {
namespace {

// Builds the application layer for one run. frontEndMain makes the storage, the 3D view, the
// stores and the services over them, fills AppSeams with factories for widgets and dialogs, and
// hands the seams to the root widget in the window. Later pieces are given references to earlier
// ones, so the order of making matters, and the FrontEnd destructor releases them in an order
// written out by hand. The 3D view goes earlier than the rest, on aboutToQuit, which is why much
// of the code asks a view source for the controller at each use and allows for null.
class MainWindowCloser : public WindowCloser {
  public:
    explicit MainWindowCloser(MainWindow& window) : _window(window) {}
    // Answers an empty string, the same value closeWindow gives on success, because the call below
    // reports no result.
    std::string destroyWindow() override {
        _window.destroyWindow();
        return {};
    }
    // A false from close() becomes error text, so the caller can tell a refused close from an
    // accepted one.
    std::string closeWindow() override {
        return _window.close() ? std::string() : std::string("the window refused to close");
    }

  private:
    MainWindow& _window;
};

// Group playback of the view as it is at each call: the bar that stops it when
// it goes may outlive the scene controller at quit.
class ScenePlayback : public scene::MovablePlayback {
  public:
    // Keeps a reference to the source, not a copy, so the source must outlive this object.
    explicit ScenePlayback(const scene::SceneViewSource& view) : _view(view) {}
    // With no view the request is dropped without a report, here and in the three methods below.
    void startMovablePlay(const std::vector<MovableGroupRecord>& groups) override {
        if (scene::SceneController* s = scene::viewOf(_view)) {
            s->startMovablePlay(groups);
        }
    }
    void stopMovablePlay() override {
        if (scene::SceneController* s = scene::viewOf(_view)) {
            s->stopMovablePlay();
        }
    }
    void pauseMovablePlay() override {
        if (scene::SceneController* s = scene::viewOf(_view)) {
            s->pauseMovablePlay();
        }
    }
    void resumeMovablePlay() override {
        if (scene::SceneController* s = scene::viewOf(_view)) {
            s->resumeMovablePlay();
        }
    }

  private:
    const scene::SceneViewSource& _view;
};

// Everything the application layer keeps for the run. The host session ends it
// after the window, so the root's widgets never outlive the stores they show.
struct FrontEnd : MountedApplication {
    ~FrontEnd() override;

    // The preview of stock before it is added, drawn over the view; the panels
    // that set it may outlive the view.
    manipulators::PreviewSpace preview;
    // The run's 3D view, made with the stores and gone at quit; `view` reaches
    // it for everything made over it, which may outlive it.
    std::unique_ptr<scene::SceneController> ownedView;
    // Empty until frontEndMain sets it. Copies of it still ask this object for ownedView, so they
    // answer null once that is reset, but none may be called after the FrontEnd itself is gone.
    scene::SceneViewSource view;
    // Stays invalid until loadJapaneseFont runs, so test valid() before waiting on it.
    std::shared_future<bool> fontLoad;  // reads the embedded files on a thread of its own
    // Made first and released near the end, because the language texts, the stores, the recent
    // files and the file dialogs are all built on it.
    std::unique_ptr<LocalStorage> storage;
    std::unique_ptr<QtTranslations> qtTexts;
    std::unique_ptr<AppStores> stores;
    std::unique_ptr<StandardSetStore> standardSets;
    // One queue serves the set files, the part files and the paint shelf, so it has to outlive all
    // three.
    std::unique_ptr<SaveQueue> standardSaves;
    std::unique_ptr<StandardSetFolder> standardFiles;
    // Held by value, so it is destroyed only after the destructor's body has released the pieces
    // that were given a reference to it. The same holds for the other stores kept by value here.
    UserPartStore userParts;
    std::unique_ptr<UserPartFolder> userPartFiles;
    ImportPanelStore importPanel;
    MovableGroupStore groups;
    std::unique_ptr<SlideStore> slides;
    std::unique_ptr<LiveSlidePlayer> slidePlayer;
    std::unique_ptr<LiveSimulationScene> simulationScene;
    // Bound to the member above, so it sees the source that frontEndMain assigns later. Keep view
    // declared before it.
    ScenePlayback groupPlayback{view};
    AnnotationTextSizeStore textSize;
    std::unique_ptr<RecentFilesStore> recentFiles;
    std::unique_ptr<FileDialogService> files;
    // Filled in steps: the view in frontEndMain, the active standard set in makeStandardSets, and
    // the cut list once the toolbars have made it.
    SceneProjectHooks sceneHooks;
    SceneThemeBridge sceneTheme;
    std::unique_ptr<ProjectFlows> flows;
    std::unique_ptr<ProjectFlowsBridge> rootFlows;
    std::unique_ptr<MountedMenus> menus;
    std::unique_ptr<InterfaceTheme> theme;
    std::unique_ptr<MainWindowCloser> closer;
    std::unique_ptr<OnlineDialogs> online;
    std::unique_ptr<MountedPaintShelf> paint;
};

// Torn down against the order of making: each piece goes before what it uses.
FrontEnd::~FrontEnd() {
    // The online dialogs were wired over the stores and the storage, so they go before both.
    online.reset();
    // The paint shelf was given the save queue, which is released further down.
    paint.reset();
    closer.reset();
    theme.reset();
    menus.reset();
    // The bridge was built over the project flows, so it goes one step ahead of them.
    rootFlows.reset();
    flows.reset();
    files.reset();
    recentFiles.reset();
    // The simulation scene was built over the slide player, and the player over the editor, layer
    // and walkthrough stores, so they go in that order, before the stores.
    simulationScene.reset();
    slidePlayer.reset();
    slides.reset();
    // The model must not look standards up in a store that is gone.
    setModelEnvironment({});
    // Both folders write through the save queue, so they are released before it.
    userPartFiles.reset();
    standardFiles.reset();
    standardSaves.reset();
    standardSets.reset();
    stores.reset();
    qtTexts.reset();
    // The I18n instance is not part of this object and stays after it, so it has to let go of the
    // storage pointer before the storage is deleted.
    I18n::getInstance().releaseStorage(storage.get());
    storage.reset();
    // The font manager outlives the run; it must not keep reading from here.
    if (fontLoad.valid()) {
        // A load still under way may be reading through the asset source, so teardown blocks here
        // until it ends, and only then is the source taken away.
        fontLoad.wait();
    }
    FontManager::getInstance().setAssetSource(nullptr);
}

// Wall-clock time in milliseconds since the Unix epoch, handed to the recent files store as its
// clock. It can step back when the system clock is set.
std::int64_t nowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// The project commands over every store a project holds, and the 3D view on them.
void makeProjectFlows(FrontEnd& fe) {
    AppStores& stores = *fe.stores;
    EditorStore* editor = &stores.design.editor;
    // The callback marks the design as changed. It holds the editor by pointer, so the slides must
    // be gone before the stores are, which the destructor sees to.
    fe.slides = std::make_unique<SlideStore>(fe.groups, [editor] { editor->setDirty(true); });
    // Given the view source instead of the controller, so the player can be kept after the
    // controller has gone at quit.
    fe.slidePlayer = std::make_unique<LiveSlidePlayer>(SlidePlaybackStores{
        stores.design.editor, stores.design.layers, stores.walkthrough, fe.view});
    fe.recentFiles = std::make_unique<RecentFilesStore>(*fe.storage, nowMs);
    fe.files = std::make_unique<FileDialogService>(*fe.storage, stores.settings);
    // Comes after the slides, the recent files and the file service, because it is handed all
    // three.
    fe.flows = std::make_unique<ProjectFlows>(
        ProjectStores{stores.design, fe.groups, *fe.slides, stores.cutList, fe.textSize,
                      stores.dialogs, *fe.recentFiles, stores.settings},
        *fe.files, fe.sceneHooks);
    fe.rootFlows = std::make_unique<ProjectFlowsBridge>(*fe.flows, fe.sceneHooks);

    // The controller is used without a null test, so frontEndMain has to make the view before it
    // calls this function.
    scene::viewOf(fe.view)->connectStores(
        {&stores.design.objects, &stores.design.editor, &stores.design.layers,
         &stores.design.appMode, &stores.settings, &fe.textSize, &stores.leftPanel, &fe.groups,
         &stores.walkthrough, &stores.paintTool, &stores.design.commands, fe.slides.get()});
    // An undone or redone axis edit or group removal puts the group's record
    // back, or takes it away again.
    MovableGroupStore* groups = &fe.groups;
    // Objects and groups live in separate stores, so the object store gets these two hooks to
    // reach the groups. They capture the group store by pointer, which stays good after this
    // function returns.
    stores.design.objects.onRestoreGroup = [groups](const MovableGroupRecord& group) {
        groups->restoreGroup(group);
    };
    stores.design.objects.onRemoveGroup = [groups](const std::string& id) {
        groups->removeGroup(id);
    };
    connectSlideRemovalHistory(stores.design.objects, *fe.slides);
}

// Loads the Japanese outline font off the main thread; text parts built before
// it arrived are built again with it.
void loadJapaneseFont(FrontEnd& fe) {
    FontManager& fonts = FontManager::getInstance();
    // The fonts of 3D text come from the files built into the program.
    fonts.setAssetSource(&scene::programAssets());
    fonts.setLog([](const std::string& line) { consoleWarn(line); });
    // Started only once the source and the log are in place, since the load reads through that
    // source. The copy kept in FrontEnd lets the destructor wait for the end of the load.
    const std::shared_future<bool> loaded = fonts.LoadJP();
    fe.fontLoad = loaded;
    // A timer in the event loop watches the future, so the main thread does not block and the
    // meshes are rebuilt on it, not on the loading thread.
    auto* poll = new QTimer(QCoreApplication::instance());
    QObject::connect(poll, &QTimer::timeout, poll, [poll, loaded, view = fe.view] {
        // A zero wait only asks for the state. Until the font is ready, the next tick asks again.
        if (loaded.wait_for(std::chrono::seconds(0)) != std::future_status::ready) {
            return;
        }
        // This runs inside the timer's own signal, so the timer may not be deleted directly;
        // deleteLater waits until control is back in the event loop.
        poll->deleteLater();
        scene::SceneController* shown = scene::viewOf(view);
        // Nothing is rebuilt when the load answers false or when the view has already gone.
        if (loaded.get() && shown) {
            shown->rebuildAllMeshes();
        }
    });
    // With an idle event loop the font is noticed within about 100 ms of its arrival.
    poll->start(100);
}

// The disk the user's files go to; it keeps no state, so a write still
// running on a worker when the run ends finds it there.
DiskFileSystem& userDataDisk() {
    // A function static is made on the first call, once even if several threads call together, and
    // lives until the process exits, which is longer than any FrontEnd.
    static DiskFileSystem disk;
    return disk;
}

// Set files are written on a worker; the queue hears the result on the main thread.
void writeOnWorker(const std::string& path, const std::string& text, SaveQueue::Done done) {
    // The job takes copies of the path, the text and the callback, because the caller's references
    // may be gone by the time a worker runs it.
    QThreadPool::globalInstance()->start([path, text, done] {
        const std::string error = userDataDisk().writeText(path, text);
        // Queued on the application object, so done runs in the main thread's event loop. Called
        // directly, it would run on the worker.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [done, error] { done(error); }, Qt::QueuedConnection);
    });
}

// Makes the standard set store, the save queue and the two folders that write through it, in that
// order, because each folder is handed the queue. It needs fe.storage to be set already; both
// folders work in the session's application data folder.
void makeStandardSets(FrontEnd& fe, const HostSession& session) {
    fe.standardSets = std::make_unique<StandardSetStore>(fe.storage.get());
    fe.standardSaves = std::make_unique<SaveQueue>(writeOnWorker);
    fe.standardFiles = std::make_unique<StandardSetFolder>(
        &userDataDisk(), session.folders().appData.toStdString(), *fe.standardSaves);
    StandardSetStore* sets = fe.standardSets.get();
    // Reads the store at each call, so the hook follows a later change of the active set.
    fe.sceneHooks.activeStandardSet = [sets] { return activeStandardSetOf(*sets); };
    // The part files share the set files' queue: it keeps one write per path.
    fe.userPartFiles = std::make_unique<UserPartFolder>(
        &userDataDisk(), session.folders().appData.toStdString(), *fe.standardSaves);
    setDmeshAssetSource(&scene::programAssets());
    setPartTextureCache(&scene::programTextureCache());
}

// Default names and the "auto" units follow the interface language, the
// model reads the unit settings as they are now, and a part's standard is
// looked up in the standard sets of the run; part models come from the
// embedded catalogue and the user's parts.
void installModelEnvironment(const SettingsStore& settings, const StandardSetStore& standards,
                             const UserPartStore& userParts) {
    ModelEnvironment environment;
    // The entries are functions, not values, so a change of language or units counts from the next
    // read on.
    environment.interfaceLanguage = [] { return I18n::getInstance().currentLanguage(); };
    // Holds the settings by reference. The destructor installs an empty environment before it
    // releases the stores, so the model does not call this on settings that are gone.
    environment.unitSettings = [&settings] {
        const SettingsState& s = settings.state();
        return UnitSettings{s.lengthUnit, s.weightUnit, s.volumeUnit};
    };
    environment.findStandard = standardFinder(standards);
    environment.activeStandardRegion = activeRegionReader(standards);
    environment.resolvePartModel = createPartModelResolver(userParts);
    setModelEnvironment(std::move(environment));
}

// A file dropped on the 3D view: the unsaved-changes question first, then the
// file is opened as dropped (unbound, kept out of the recent list).
QWidget* makeViewport(QWidget* parent, const scene::SceneViewSource& scene,
                      ProjectFlows& flows) {
    auto* view = new scene::Viewport(scene, parent);
    // The callback holds the flows by reference, which works because the window and its widgets go
    // before the FrontEnd does.
    view->onFileDropped = [&flows](const QString& path) {
        flows.openDroppedPath(path.toStdString());
    };
    return view;
}

// GL objects go while the window and its context are alive; the stores after.
void releaseAtQuit(FrontEnd& fe) {
    // The hooks look the controller up through view, which answers null after the next line, so
    // this call has to come first.
    fe.sceneHooks.releaseGlObjects();
    // From here on each copy of fe.view answers null, and code that may still run has to test for
    // that.
    fe.ownedView.reset();
}

// The view toolbar, the movable bar and the status bar over the stores and the 3D view.
void fillFrameBars(AppSlots& slots, FrontEnd& fe) {
    AppStores& stores = *fe.stores;
    // The view made at start; none once it went at quit.
    const scene::SceneViewSource scene = fe.view;
    // The slot holds a factory, so no toolbar exists until it is called with a parent. Although
    // stores is a local reference, capturing it by reference binds to the AppStores object itself,
    // so the lambda stays valid after this function returns.
    slots.viewToolbar = [&stores, &fe, scene](QWidget* parent) -> QWidget* {
        using scene::SceneController;
        ViewToolbarScene view;
        view.setDrawMode = scene::onView(scene, &SceneController::setDrawMode);
        view.setShadowEnabled = scene::onView(scene, &SceneController::setShadowEnabled);
        view.setFloorVisible = scene::onView(scene, &SceneController::setFloorVisible);
        view.setFov = scene::onView(scene, &SceneController::setFov);
        // Answers null once the view has gone, so the toolbar has to allow for having no controls.
        view.controls = [scene] { return scene() ? scene()->controls() : nullptr; };
        view.walkthroughActive = [&stores] { return stores.walkthrough.state().active; };
        view.toggleWalkthrough = [&stores] { stores.walkthrough.toggle(); };
        DesignStores& d = stores.design;
        return new ViewToolbar({d.editor, d.objects, stores.settings, stores.panels, fe.textSize,
                                d.commands},
                               std::move(view), parent);
    };
    // fe.menus must be set before this function runs, because the address taken here goes into the
    // movable bar's factory.
    MenuController* menu = &fe.menus->menu();
    slots.movableBar = [&stores, &fe, menu](QWidget* parent) -> QWidget* {
        DesignStores& d = stores.design;
        return new MovableBottomBar(
            {fe.groups, *fe.slides, d.editor, d.objects, fe.groupPlayback, *fe.slidePlayer,
             [menu](MenuAction action) { menu->handleMenuAction(action); }},
            parent);
    };
    // Made here and not in the factory, because FrontEnd keeps it while the panel only borrows it.
    fe.simulationScene = std::make_unique<LiveSimulationScene>(scene, *fe.slidePlayer);
    slots.simulationPanel = [&stores, &fe, scene](QWidget* parent) -> QWidget* {
        DesignStores& d = stores.design;
        SimulationPanelSources sources{{fe.groups, *fe.slides, d, *fe.slidePlayer,
                                        *fe.simulationScene, {}},
                                       [&d, scene](QWidget* column) -> QWidget* {
                                           LayerPanelServices hooks;
                                           hooks.selectObject = [&d, scene](const std::string& id) {
                                               // With a view, the controller does the selecting.
                                               // Without one, the id goes straight to the editor
                                               // store, so the layer list can still select.
                                               if (auto* s = scene()) {
                                                   s->selectObject(id);
                                               } else {
                                                   d.editor.selectObject(id);
                                               }
                                           };
                                           return new LayerPanel(d, std::move(hooks), column);
                                       }};
        return new SimulationPanel(std::move(sources), parent);
    };
    slots.statusBar = [&stores, scene](QWidget* parent) -> QWidget* {
        // Both readers answer nullopt once the view has gone, so the bar may outlive the
        // controller.
        return new StatusBar(
            {stores.design.editor, stores.design.appMode, stores.settings, stores.dialogs,
             [scene] { return scene() ? scene()->getCurrentFps() : std::nullopt; },
             [scene] { return scene() ? scene()->getCurrentPixelRatio() : std::nullopt; }},
            parent);
    };
    slots.printView = [&stores, &fe, scene](QWidget* parent) -> QWidget* {
        DesignStores& d = stores.design;
        // Dereferences the controller at once, so this factory may run only while the view exists,
        // unlike the callbacks above, which ask for it at each use.
        return new PrintModeView({{*scene(), d.layers, d.objects},
                                  stores.printOptions, stores.settings, *fe.slides, d.appMode,
                                  *fe.files},
                                 parent);
    };
}

// The slide album in the side panel's lower region, over the slide stores of the run.
void mountSlideAlbum(AppSlots& slots, FrontEnd& fe) {
    // Takes the factory already in the slot and wraps it in a new one, so the side panel's own
    // factory has to be in place before this runs.
    WidgetFactory makeSide = std::move(slots.sidePanel);
    slots.sidePanel = [makeSide, &fe](QWidget* parent) -> QWidget* {
        QWidget* made = makeSide ? makeSide(parent) : nullptr;
        auto* side = qobject_cast<SidePanel*>(made);
        // Anything but a SidePanel, null included, is handed back as it was made, without an
        // album.
        if (!side) {
            return made;
        }
        QWidget* region = side->region(SidePanelRegion::SlideAlbum);
        DesignStores& d = fe.stores->design;
        LiveSlidePlayer* player = fe.slidePlayer.get();
        // The region must already have a layout, since the album is added to it without a test.
        region->layout()->addWidget(new SlideAlbum(
            {*fe.slides, fe.groups, d.layers, d.editor, d.objects, *player, fe.groupPlayback,
             [player] { return player->liveView(); },
             [](const std::string& name) { scene::playSfx(name); }},
            region));
        return side;
    };
}

std::optional<std::string> cliFile(const HostSession& session) {
    const Json& args = session.cli().matches().args;
    // Each level is tested before it is indexed, so a run without a file argument falls through to
    // nullopt.
    if (args.is_object() && args.contains("file") && args["file"].is_object()) {
        // A missing value gives a null Json, which fails the string test below.
        const Json& value = args["file"].value("value", Json());
        if (value.is_string() && !value.get<std::string>().empty()) {
            // A name typed in a shell is relative to where it was typed; the
            // file commands take whole paths only.
            const QString named = QString::fromStdString(value.get<std::string>());
            // The working directory is read at each call, so the early check in frontEndMain and a
            // later startupFile call agree only while it stays the same.
            return QDir::cleanPath(QDir::current().absoluteFilePath(named)).toStdString();
        }
    }
    return std::nullopt;
}

}  // namespace

std::unique_ptr<MountedApplication> frontEndMain(HostSession& session, const FrontEndWiring& wire,
                                                 const OnlineClientFactory& onlineClient) {
    auto mounted = std::make_unique<FrontEnd>();
    // Refers to the heap object, whose address stays the same when the pointer is returned, so
    // lambdas made below may capture fe by reference.
    FrontEnd& fe = *mounted;
    fe.storage = std::make_unique<LocalStorage>(session.folders().appConfig.toStdString());
    // QLocale names a locale by language and territory, for example ja_JP.
    const std::string systemLanguage = QLocale::system().name().toStdString();
    // The language has to be settled here, because the settings environment copies it a few lines
    // below.
    I18n::getInstance().start(fe.storage.get(), systemLanguage);
    fe.qtTexts = std::make_unique<QtTranslations>();
    SettingsEnvironment environment;
    environment.interfaceLanguage = I18n::getInstance().currentLanguage();
    environment.systemLanguage = systemLanguage;
    fe.ownedView = std::make_unique<scene::SceneController>();
    fe.ownedView->setPreviewSpace(&fe.preview);
    // Asks fe for the controller at each call and keeps no pointer, so copies handed out below
    // turn to null when releaseAtQuit resets it.
    fe.view = [&fe] { return fe.ownedView.get(); };
    // The stores are given the controller itself, so the view and its source have to be set before
    // this line.
    fe.stores = std::make_unique<AppStores>(*fe.storage, *scene::viewOf(fe.view), environment,
                                            systemPrefersDark());
    // Both bridges get the source before anything is built over them: the project flows take the
    // hooks, and the theme takes the scene bridge.
    fe.sceneHooks.view = fe.view;
    fe.sceneTheme.view = fe.view;
    // Comes before the model environment, which looks standards up in the store made here.
    makeStandardSets(fe, session);
    installModelEnvironment(fe.stores->settings, *fe.standardSets, fe.userParts);
    // Needs the storage, the stores and the view, and fills fe.flows and fe.rootFlows for the
    // seams below.
    makeProjectFlows(fe);
    // Connected ahead of the return for a run without a window, so the view is released at quit in
    // that case too. The FrontEnd must still exist when the signal comes.
    QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit,
                     [&fe] { releaseAtQuit(fe); });

    connectStoreFeedback(*fe.stores);
    loadInterfaceFonts(session.context().assets);
    fe.theme =
        std::make_unique<InterfaceTheme>(fe.stores->themes, fe.stores->settings, &fe.sceneTheme);
    fe.theme->start();

    // 1. The user's key bindings. 2. A project file on the command line closes the welcome.
    applyShortcutOverrides(fe.stores->settings);
    std::optional<std::string> file;
    // A command line that can't be read does not stop the start: the failure is logged and the run
    // goes on as if no file had been named.
    try {
        file = cliFile(session);
    } catch (const std::exception& e) {
        consoleWarn(std::string("[main] 起動時 CLI 引数の判定に失敗: ") + e.what());
    }
    if (file) {
        // This only holds the welcome back. The file itself is named to the root through
        // seams.startupFile.
        fe.stores->dialogs.suppressWelcomeForFileOpen();
    }

    MainWindow* window = session.window();
    if (!window) {
        // Without a window the layer ends here: the stores, the flows and the theme are made, but
        // no menus, dialogs or root.
        return mounted;
    }
    fe.closer = std::make_unique<MainWindowCloser>(*window);
    AppSeams seams;
    seams.desktopShell = true;
    seams.closer = fe.closer.get();
    seams.appDataFolder = session.folders().appData.toStdString();
    const HostSession* host = &session;
    seams.startupFile = [host] { return cliFile(*host); };
    seams.flows = fe.rootFlows.get();
    ProjectFlows* flows = fe.flows.get();
    seams.slots.viewport = [flows, view = fe.view](QWidget* parent) {
        return makeViewport(parent, view, *flows);
    };
    FileDialogService* files = fe.files.get();
    seams.ensureUserDocumentsDir = [files](std::function<void(const std::string&)> done) {
        // Turns the optional folder into the error text the seam expects: empty when there is a
        // folder, a message when there is none.
        files->ensureUserDocumentsDir([done](std::optional<std::string> folder) {
            done(folder ? std::string() : std::string("the documents folder is not available"));
        });
    };
    const scene::SceneViewSource view = fe.view;
    seams.rebuildAllMeshes = scene::onView(view, &scene::SceneController::rebuildAllMeshes);
    seams.setManipulatorVisible =
        scene::onView(view, &scene::SceneController::setManipulatorVisible);
    // Only stored here; the load begins when the seam is called.
    seams.loadJapaneseFont = [&fe] { loadJapaneseFont(fe); };
    wireStandardSets(seams, *fe.standardSets, *fe.standardFiles);
    wireUserParts(seams, fe.userParts, *fe.userPartFiles);
    AppStores* stores = fe.stores.get();
    // This and the other dialog factories put their services together only when a dialog is asked
    // for.
    seams.dialogs.shortcuts = [stores](QWidget* parent) -> QWidget* {
        return new ShortcutsDialog(stores->settings, stores->dialogs, parent);
    };
    seams.dialogs.settings =
        settingsDialogFactory(*stores, *files, LocalFontSource::system(), view);
    wireLocalFontQuery(seams, LocalFontSource::system());
    seams.dialogs.stlExport = [stores, files, view](QWidget* parent) -> QWidget* {
        DesignStores& design = stores->design;
        // The controller is dereferenced while the dialog is being made, so the view must exist at
        // that moment.
        StlExportServices services{
            {design.objects, design.editor, design.layers, *scene::viewOf(view)},
            stores->dialogs,
            [&design] { return modelExportDrawingTitle(design.layers); },
            saveThrough(*files),
            {}};
        return new StlExportDialog(std::move(services), parent);
    };
    FrontEnd* video = &fe;
    seams.dialogs.mp4Export = [stores, files, video, view](QWidget* parent) -> QWidget* {
        DesignStores& design = stores->design;
        Mp4ExportServices services{stores->dialogs, *video->slides, video->groups, {}, {}, {}, {}, {}, {}};
        services.drawingTitle = [&design] { return modelExportDrawingTitle(design.layers); };
        services.save = [files](const QByteArray& bytes, const std::string& baseName,
                                const std::string& filterName, const std::string& extension,
                                FileAnswer<std::string> done) {
            // The file service takes a list of extensions; the dialog gives a single one.
            files->saveBinaryBytes(bytes, baseName, filterName, {extension}, std::move(done));
        };
        // The view is looked up when a recording starts, not when the dialog is made, and must
        // exist then.
        services.recordTurntable = [view](const TurntableRecordOptions& options) {
            return recordTurntableVideo(*scene::viewOf(view), options);
        };
        services.recordSlides = [&design, view](const SlidesRecordOptions& options) {
            return recordSlidesVideo(*scene::viewOf(view), {design.editor, design.layers},
                                     options);
        };
        return new Mp4ExportDialog(std::move(services), parent);
    };
    // The laser export reads the frame's cut list, which the toolbars make below.
    auto laserCutList = std::make_shared<std::shared_ptr<CutListViewManager>>();
    seams.dialogs.laserExport = [stores, files, laserCutList](QWidget* parent) -> QWidget* {
        LaserExportServices services{stores->dialogs, {}, {}, {}};
        services.targets = [laserCutList] {
            // The outer pointer is a box shared with frontEndMain, which fills it after the
            // dialogs are wired. An empty box or a cut list not yet built gives no targets.
            const CutListViewManager* cutList = laserCutList->get();
            return cutList && cutList->Built() ? laserTargets(cutList->Diagram().ItemList())
                                               : std::vector<LaserTarget>{};
        };
        services.drawingTitle = [stores] { return modelExportDrawingTitle(stores->design.layers); };
        services.save = [files](const std::string& text, const std::string& baseName,
                                const std::string& filterName, const std::string& extension,
                                FileAnswer<std::string> done) {
            files->saveTextFile(text, baseName, filterName, {extension}, std::move(done));
        };
        return new LaserExportDialog(std::move(services), parent);
    };
    seams.dialogs.walkthrough = [stores](QWidget* parent) -> QWidget* {
        return new WalkthroughOverlay(stores->walkthrough, parent);
    };
    seams.dialogs.walkthroughActive = [stores] { return stores->walkthrough.state().active; };
    seams.dialogs.deflection = [stores,
                                language = I18n::getInstance().language()](QWidget* parent) -> QWidget* {
        DeflectionServices services{stores->dialogs, {}, language};
        services.selection = [stores] {
            std::vector<const ObjectRecord*> records;
            for (const std::string& id : stores->design.editor.state().selectedObjectIds) {
                // A selected id with no object in the store is left out, so the list can be
                // shorter than the selection. The record pointers are borrowed from the models, so
                // use them before the objects change.
                if (const BaseModel* model = stores->design.objects.findObject(id)) {
                    records.push_back(&model->record());
                }
            }
            return records;
        };
        return new DeflectionDialog(std::move(services), parent);
    };
    // Comes before the import panel, which borrows the HTTP client from here, and before the
    // welcome dialog, which is handed the online dialogs.
    fe.online = wireOnlineDialogs(seams, *fe.stores, *fe.storage,
                                  onlineClient ? onlineClient() : std::make_unique<HttpClient>(serviceBases()),
                                  view);
    wireImportPanel(seams.slots, *fe.stores,
                    {fe.importPanel, fe.userParts, *fe.userPartFiles, *fe.files,
                     fe.online->httpClient(), *fe.storage, view});
    // The menus do not exist yet at this point. The two callbacks below go through the FrontEnd
    // and look fe.menus up when called, by which time mountMenus has to have set it.
    FrontEnd* run = &fe;
    wireWelcomeDialog(seams, *fe.stores, *fe.online,
                      {*fe.recentFiles, *fe.flows,
                       [run] { run->menus->menu().handleMenuAction(MenuAction::New); },
                       [run] { run->menus->menu().handleMenuAction(MenuAction::Open); },
                       session.folders().appData.toStdString()});
    if (wire) {
        // Runs after the dialog factories are set, so it can replace them, and before the menu bar
        // and the frame bars are, so whatever it puts in those slots is overwritten below.
        wire(seams, *fe.stores, *fe.theme);
    }
    // Handed the dialog factories, so it comes after they are filled in and after wire has had its
    // turn.
    fe.menus = mountMenus(*window, *fe.stores, *fe.flows, *fe.recentFiles, fe.textSize,
                          seams.dialogs, view);
    MountedMenus* menus = fe.menus.get();
    seams.slots.menuBar = [menus](QWidget* parent) { return menus->makeMenuBar(parent); };
    *laserCutList =
        fillToolbarSlots(seams.slots, *fe.stores, menus->menu(), *fe.files, view, &fe.textSize);
    // The project flows were built with these hooks before any cut list existed, so the list is
    // attached afterwards.
    fe.sceneHooks.attachCutList(*laserCutList);
    fillFrameBars(seams.slots, fe);
    fe.paint = std::make_unique<MountedPaintShelf>(*fe.stores, fe.sceneHooks, fe.files.get(),
                                                   &userDataDisk(), seams.appDataFolder,
                                                   *fe.standardSaves);
    seams.loadPaintShelf = fe.paint->loadStep();
    StandardSetStore* sets = fe.standardSets.get();
    fillPanelSlots(seams.slots, *fe.stores, fe.userParts, *fe.userPartFiles, *fe.files,
                   {*fe.standardSets, *fe.standardFiles, *fe.storage}, {view, fe.preview},
                   {*laserCutList,
                    [sets](std::function<void()> changed) {
                        // The listener only needs to know that something changed, so the new state
                        // is dropped. What subscribe answers goes back to the caller.
                        return sets->subscribe(
                            [changed = std::move(changed)](const StandardSetStoreState&) {
                                changed();
                            });
                    }},
                   fe.paint->views(), &fe.importPanel);
    mountSlideAlbum(seams.slots, fe);
    // 3. The root.
    auto* app = new App(*fe.stores, std::move(seams));
    // The seams were moved into the root on the line above, so a slot filled from here on would
    // have no effect.
    window->setContent(app);
    // This callback and the next hold the root by plain pointer, so they may be called only while
    // the root lives.
    window->onCloseRequested = [app] { app->closeRequested(); };
    window->onFilesDropped = [app](const QStringList& files) {
        std::vector<std::string> paths;
        for (const QString& file : files) {
            // toStdString gives UTF-8, whatever the system's own encoding is.
            paths.push_back(file.toStdString());
        }
        app->filesDropped(paths);
    };
    // Started once the root is in the window and both callbacks are set, so a close or a drop that
    // comes during the start finds its handler.
    app->start();
    app->fadeIn();
    return mounted;
}

}  // namespace tevro
