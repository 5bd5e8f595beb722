// The root's layout per mode, its dialog hosts and its start-up steps.
#include "app/shell/App.h"

#include <QEasingCurve>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QPropertyAnimation>
#include <QVBoxLayout>

#include <algorithm>
#include <cctype>
#include <exception>
#include <filesystem>

#include "app/panels/ConfirmDialogHost.h"
#include "app/panels/SnackbarProvider.h"
#include "app/panels/TimerSource.h"
#include "app/project/BackgroundAutoSave.h"
#include "app/shell/AppStores.h"
#include "app/shell/AutoSaveTimer.h"
#include "app/shell/CloseGuard.h"
#include "app/shell/ContextMenuBlocker.h"
#include "app/shell/FramePlaceholder.h"
#include "app/shell/PasteGuard.h"
#include "app/shell/RootProjectFlows.h"
#include "app/shell/Stage.h"
#include "app/shell/Vignette.h"
#include "core/base/consoleLog.h"
#include "core/base/i18n/I18n.h"
#include "core/geometry/sdfText.h"

namespace tevro {
namespace {

// Builds the root widget's column of bars around a main row, and keeps the row and the dialogs in
// step with the stores. Mode, panel and cut-list changes run through relayout, which rebuilds the
// row for a new mode and otherwise adjusts it in place. Dialog and walk-through changes run
// through syncDialogs, which makes a dialog when it first has to show. start() comes after
// construction and runs the loading steps, whose failures are logged while the rest goes on.
// Callbacks that may answer late hold a weak pointer to _alive and do nothing to a root that is
// gone.
constexpr int MENU_BAR_PX = 48, TOOLBAR_PX = 48, VIEW_TOOLBAR_PX = 72, STATUS_BAR_PX = 36;
constexpr int SIDE_PANEL_PX = 320, SIMULATION_PANEL_PX = 300, SPLITTER_PX = 6;

using Axis = FramePlaceholder::Axis;

// The update check runs once per program run; a second root reuses its answer.
std::optional<bool>& updateAnswer() {
    // Empty means that no check has answered yet, which is different from false, the answer that
    // there is nothing new. Being static, the value outlives the root that asked.
    static std::optional<bool> answer;
    return answer;
}

}  // namespace

// The order matters here: relayout dereferences the bars, so buildColumn runs before it, and the
// subscriptions come last, when the widgets their callbacks touch exist.
App::App(AppStores& stores, AppSeams seams, QWidget* parent)
    : QWidget(parent), _stores(stores), _seams(std::move(seams)) {
    setObjectName("appRoot");
    setProperty("tevroRole", "root");
    setAttribute(Qt::WA_StyledBackground);
    // The toast provider below and the autosave timer in start() both dereference this pointer, so
    // it must be set before either is made.
    if (!_seams.timers) {
        _seams.timers = &TimerSource::system();
    }
    // May be null; the steps that need the flows test for it and are left out without them.
    _flows = _seams.flows;
    buildColumn();
    // This first call finds no mode laid out yet and builds the main row at once, not through the
    // event loop.
    relayout();

    // The whole window is one toast provider; the question host comes with the dialogs.
    _toasts = new SnackbarProvider(this, DEFAULT_TOAST_STACK, *_seams.timers);
    _questions = new ConfirmDialogHost(this);
    _contextMenus = new ContextMenuBlocker(this);

    // Until start() has run, a mode change lays out the row but leaves the manipulator alone;
    // start() then applies the mode that holds at that moment.
    _subscriptions.push_back(_stores.design.appMode.subscribe([this](const AppModeState& s) {
        relayout();
        if (_started && _seams.setManipulatorVisible) {
            _seams.setManipulatorVisible(s.appMode == AppMode::Design ||
                                         s.appMode == AppMode::Movable);
        }
    }));
    _subscriptions.push_back(
        _stores.panels.subscribe([this](const PanelOpenState&) { relayout(); }));
    _subscriptions.push_back(
        _stores.cutList.subscribe([this](const CutListSettingsState&) { relayout(); }));
    _subscriptions.push_back(
        _stores.dialogs.subscribe([this](const AppDialogState&) { syncDialogs(); }));
    // The walk-through panel shows while walking.
    _subscriptions.push_back(
        _stores.walkthrough.subscribe([this](const WalkthroughState&) { syncDialogs(); }));
}

// The teardown order is written out because leaving it to the members and to Qt's child deletion
// would destroy things that others still point to.
App::~App() {
    *_alive = false;
    // The timer's callback holds a raw pointer to _backups, so the timer goes first. Left to the
    // member order, _backups would be destroyed before it.
    _autoSave.reset();
    _backups.reset();
    _closeGuard.reset();
    // The question host answers an open question while the stores still live.
    delete _questions;
    // The subscriptions still stand while the children below are deleted, and syncDialogs tests
    // this pointer before it asks for an open question.
    _questions = nullptr;
    // The views go while the slots that made them, and what they hold (the
    // cut list a cut-list view writes its layout back to), still live.
    // A dialog takes its overlay with it, so each is looked for again.
    std::vector<QPointer<QWidget>> children;
    for (QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        children.emplace_back(child);
    }
    for (const QPointer<QWidget>& child : children) {
        // A QPointer turns null when its widget is destroyed, and deleting null does nothing, so a
        // child already taken along by an earlier one is not deleted twice.
        delete child.data();
    }
}

// The column sits in a content widget of its own, so that fadeIn can put its effect on the bars
// and the row while the toasts, questions and dialogs, which are children of the root, stay out of
// it.
void App::buildColumn() {
    _content = new QWidget(this);
    _content->setObjectName("appContent");
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(_content);
    _column = new QVBoxLayout(_content);
    _column->setContentsMargins(0, 0, 0, 0);
    _column->setSpacing(0);
    const AppSlots& s = _seams.slots;
    _menuBar = slotOr(s.menuBar, _content,
                      new FramePlaceholder("menuBar", "barPlaceholder", Axis::Height, MENU_BAR_PX));
    _mainToolbar =
        slotOr(s.mainToolbar, _content,
               new FramePlaceholder("mainToolbar", "barPlaceholder", Axis::Height, TOOLBAR_PX));
    _viewToolbar = slotOr(
        s.viewToolbar, _content,
        new FramePlaceholder("viewToolbar", "barPlaceholder", Axis::Height, VIEW_TOOLBAR_PX));
    _movableBar =
        slotOr(s.movableBar, _content,
               new FramePlaceholder("movableBar", "barPlaceholder", Axis::Height, TOOLBAR_PX));
    _mainRow = new QWidget(_content);
    _mainRow->setObjectName("mainRow");
    // The row takes what is left and clips what does not fit; it never widens the window.
    _mainRow->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    auto* row = new QHBoxLayout(_mainRow);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->setSizeConstraint(QLayout::SetNoConstraint);
    _statusBar =
        slotOr(s.statusBar, _content,
               new FramePlaceholder("statusBar", "statusBar", Axis::Height, STATUS_BAR_PX));
    // The order of this list is the order from top to bottom. Bars hidden by relayout take no
    // height in the layout.
    for (QWidget* w : {_menuBar, _mainToolbar, _viewToolbar, _movableBar}) {
        _column->addWidget(w);
    }
    // The one member with a stretch, so it gets the height the bars leave. With bars of the
    // placeholder heights in an 800 px window, design mode leaves 800 - 48 - 48 - 72 - 36 = 596
    // px, and movable mode 800 - 48 - 48 - 36 = 668 px.
    _column->addWidget(_mainRow, 1);
    _column->addWidget(_statusBar);
}

// The caller hands over a finished placeholder and gives up its ownership: it is deleted when the
// factory makes a widget, and otherwise gets the parent and is returned. An empty factory and one
// that returns null end the same way, so the result is never null and callers add it to a layout
// unchecked.
QWidget* App::slotOr(const WidgetFactory& factory, QWidget* parent, QWidget* placeholder) {
    if (factory) {
        if (QWidget* made = factory(parent)) {
            delete placeholder;
            return made;
        }
    }
    placeholder->setParent(parent);
    return placeholder;
}

// Both outcomes carry the same object name, so a lookup by name finds the view's place whether or
// not a real view was made.
QWidget* App::makeViewport(QWidget* parent) {
    if (_seams.slots.viewport) {
        if (QWidget* view = _seams.slots.viewport(parent)) {
            view->setObjectName("viewport");
            return view;
        }
    }
    auto* view = new QWidget(parent);
    view->setObjectName("viewport");
    return view;
}

// There are three ways through: a new mode leads to a new row, a rebuild already queued is left to
// do the work, and otherwise the existing row is adjusted. The bars above the row switch at once
// in each case, even while the old row still waits for its rebuild.
void App::relayout() {
    const AppMode mode = _stores.design.appMode.state().appMode;
    _mainToolbar->setVisible(mode == AppMode::Design || mode == AppMode::CutList);
    _viewToolbar->setVisible(mode == AppMode::Design);
    _movableBar->setVisible(mode == AppMode::Movable);
    const int modeKey = static_cast<int>(mode);
    if (modeKey != _layoutMode) {
        // A negative _layoutMode means that nothing is laid out yet. There is then no old row
        // whose widgets could be in the middle of an event, so the build need not wait.
        const bool first = _layoutMode < 0;
        // Stored before the rebuild has run, so further notifications in the same mode do not
        // count as another change and stop at the pending test below.
        _layoutMode = modeKey;
        if (first) {
            buildMainRow();
        } else {
            scheduleMainRow();
        }
        return;
    }
    if (_mainRowPending) {
        return;  // the coming rebuild reads the panels as they are then
    }
    // Within a mode the 3D view stays mounted: the side panel comes and goes
    // and the cut-list pane changes its width around it.
    placeSidePanel();
    // The pointer is set in cut-list mode and cleared by each rebuild, so in the other modes a new
    // pane width changes nothing here.
    if (_cutListStage) {
        _cutListStage->setFixedWidth(_stores.cutList.state().paneWidthPx);
    }
}

// The row is rebuilt from the event loop: a mode change may come from inside
// an event of a widget of the old row (a drop on the 3D view), which must not
// be deleted while it still runs.
void App::scheduleMainRow() {
    // Several mode changes before the event loop turns become one rebuild. buildMainRow reads the
    // mode when it runs, so going from Design through Print to Movable in one go builds the
    // Movable row alone.
    if (_mainRowPending) {
        return;
    }
    _mainRowPending = true;
    // With this as the context object, Qt drops the queued call if the root is destroyed before it
    // is delivered.
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Cleared before the build, so that a mode change raised while the new widgets are
            // made can queue another rebuild instead of being swallowed.
            _mainRowPending = false;
            buildMainRow();
        },
        Qt::QueuedConnection);
}

// Compares what is wanted with what exists and acts on a difference alone, so it can be called
// after any change. In movable and print mode the panel is left out though the store may still say
// open, and it comes back with the next mode that allows it.
void App::placeSidePanel() {
    const AppMode mode = _stores.design.appMode.state().appMode;
    const bool wanted = _stores.panels.state().rightPanelOpen && mode != AppMode::Movable &&
                        mode != AppMode::Print;
    if (wanted == bool(_sidePanel)) {
        return;
    }
    if (!wanted) {
        // Deleting the widget also takes it out of the row's layout and turns the QPointer null,
        // which is the state the next comparison reads.
        delete _sidePanel.data();
        return;
    }
    _sidePanel = slotOr(
        _seams.slots.sidePanel, _mainRow,
        new FramePlaceholder("sidePanel", "panelPlaceholder", Axis::Width, SIDE_PANEL_PX));
    // Added last and without a stretch, so it stands at the end of the row and its width comes out
    // of the area beside it, which has the stretch.
    _mainRow->layout()->addWidget(_sidePanel);
    showNewParts(_mainRow);
}

// Empties the row and fills it for the current mode. The side panel is a member of the row and
// goes with the rest, so placeSidePanel makes it anew at the end.
void App::buildMainRow() {
    auto* row = static_cast<QHBoxLayout*>(_mainRow->layout());
    // The old arrangement goes first, its 3D view with it, before the new one mounts.
    while (QLayoutItem* item = row->takeAt(0)) {
        // A layout item does not own its widget, so both are deleted. Once taken from the layout,
        // nothing else would remove the widget before the new arrangement is made.
        delete item->widget();
        delete item;
    }
    _cutListStage = nullptr;
    const AppSlots& s = _seams.slots;
    const AppMode mode = _stores.design.appMode.state().appMode;
    // Overlays are optional: without a factory, or when it returns null, nothing stands in for
    // them. They are children of the stage over the view, not members of a row that would take
    // width from it.
    auto overlay = [](const WidgetFactory& factory, QWidget* parent, const char* name) {
        if (factory) {
            if (QWidget* w = factory(parent)) {
                w->setObjectName(name);
            }
        }
    };

    switch (mode) {
        case AppMode::Print: {
            row->addWidget(
                slotOr(s.printView, _mainRow,
                       new FramePlaceholder("printView", "panelPlaceholder", Axis::None, 0)),
                1);
            break;
        }
        case AppMode::Movable: {
            auto* area = new QWidget(_mainRow);
            area->setObjectName("area3d");
            auto* areaRow = new QHBoxLayout(area);
            areaRow->setContentsMargins(0, 0, 0, 0);
            areaRow->setSpacing(0);
            // Without a stretch the panel keeps its own width, and the stage after it takes the
            // remainder.
            areaRow->addWidget(slotOr(s.simulationPanel, area,
                                      new FramePlaceholder("simulationPanel", "panelPlaceholder",
                                                           Axis::Width, SIMULATION_PANEL_PX)));
            auto* stage = new Stage(area);
            stage->addFilling(makeViewport(stage));
            overlay(s.toolModeBar, stage, "toolModeBar");
            overlay(s.homeButton, stage, "navCubeHomeButton");
            areaRow->addWidget(stage, 1);
            row->addWidget(area, 1);
            break;  // no side panel in this mode
        }
        case AppMode::CutList: {
            auto* area = new QWidget(_mainRow);
            area->setObjectName("area3d");
            // The area holds a stage of fixed width. Ignoring the width hint keeps a wide pane
            // from pushing the row, and with it the window, wider.
            area->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
            auto* areaRow = new QHBoxLayout(area);
            areaRow->setContentsMargins(0, 0, 0, 0);
            areaRow->setSpacing(0);
            areaRow->setSizeConstraint(QLayout::SetNoConstraint);
            auto* stage = new Stage(area);
            stage->setFixedWidth(_stores.cutList.state().paneWidthPx);
            // Remembered so that relayout can follow a changed pane width without rebuilding the
            // row and its 3D view.
            _cutListStage = stage;
            stage->addFilling(makeViewport(stage));
            areaRow->addWidget(stage);
            areaRow->addWidget(slotOr(s.cutListSplitter, area,
                                      new FramePlaceholder("cutListSplitter", "barPlaceholder",
                                                           Axis::Width, SPLITTER_PX)));
            QWidget* list =
                slotOr(s.cutListView, area,
                       new FramePlaceholder("cutListView", "panelPlaceholder", Axis::None, 0));
            // The list takes what is left, whatever width it would like. In a row 1200 px wide
            // with a pane of 500 px and the 6 px placeholder splitter, that is 694 px without the
            // side panel.
            list->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Expanding);
            areaRow->addWidget(list, 1);
            row->addWidget(area, 1);
            break;
        }
        case AppMode::Design: {
            auto* area = new QWidget(_mainRow);
            area->setObjectName("area3d");
            auto* areaRow = new QHBoxLayout(area);
            areaRow->setContentsMargins(0, 0, 0, 0);
            areaRow->setSpacing(0);
            auto* stage = new Stage(area);
            // Qt stacks later children above earlier ones, so the creation order counts: the
            // vignette lies over the view, and the overlays made after it lie over both.
            stage->addFilling(makeViewport(stage));
            stage->addFilling(new Vignette(stage));
            overlay(s.leftPanel, stage, "leftPanel");
            overlay(s.toolModeBar, stage, "toolModeBar");
            overlay(s.homeButton, stage, "navCubeHomeButton");
            overlay(s.captureOverlay, stage, "captureOverlay");
            areaRow->addWidget(stage, 1);
            // A member of the row, so the 3D view narrows beside the open panel.
            if (s.importPartDialog) {
                if (QWidget* dialog = s.importPartDialog(area)) {
                    dialog->setObjectName("importPartDialog");
                    areaRow->addWidget(dialog);
                }
            }
            row->addWidget(area, 1);
            break;
        }
    }
    // Runs after the mode's area is in the row, because the panel is appended and would otherwise
    // stand before it.
    placeSidePanel();
    showNewParts(_mainRow);
}

// Widgets added to a shown parent would appear only on the next pass of the
// event loop; the new arrangement is there at once instead.
void App::showNewParts(QWidget* parent) {
    for (QWidget* w : parent->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        // A widget that was shown or hidden on purpose carries this flag and is left as it is, so
        // a part that its factory hid stays hidden. Direct children are enough, as showing a
        // widget brings up its own unhidden children.
        if (!w->testAttribute(Qt::WA_WState_ExplicitShowHide)) {
            w->show();
        }
    }
}

// The export dialogs are made in the language of their first opening and
// start afresh at every opening anyway: closed ones are made again when next
// opened, in the language then current.
void App::dropClosedExportDialogs() {
    constexpr std::string_view REMADE[] = {"stlExport", "mp4Export", "laserExport"};
    // The widget and its entry go together, so the next syncDialogs that wants the dialog finds no
    // host and calls the factory again. A visible dialog is kept, since it may be in use.
    std::erase_if(_dialogHosts, [&REMADE](const auto& entry) {
        const auto& [name, host] = entry;
        if (!host || host->isVisible() ||
            std::find(std::begin(REMADE), std::end(REMADE), name) == std::end(REMADE)) {
            return false;
        }
        delete host.data();
        return true;
    });
}

// Null for a name whose dialog has not been made, which syncDialogs takes as the sign to call its
// factory.
QWidget* App::dialogHost(const std::string& name) const {
    for (const auto& [hostName, widget] : _dialogHosts) {
        if (hostName == name) {
            return widget.data();
        }
    }
    return nullptr;
}

// The found update stays on record; the flag alone makes syncDialogs hide the dialog, and no later
// sync in this root shows it again.
void App::postponeUpdate() {
    _updatePostponed = true;
    syncDialogs();
}

// Brings each dialog to the state the stores describe, and can be called at any time since it
// depends on the current state alone. A host is made when it is first to be shown, and after that
// is shown and hidden, keeping its widget.
void App::syncDialogs() {
    const AppDialogState& d = _stores.dialogs.state();
    const AppDialogs& f = _seams.dialogs;
    const bool walkthrough = f.walkthroughActive && f.walkthroughActive();
    // The order is also the stacking order: the loop raises the open dialogs in turn, so with
    // settings and updateAvailable both open the latter is on top.
    const std::vector<std::tuple<const char*, const WidgetFactory*, bool>> hosts = {
        {"about", &f.about, d.aboutOpen},
        {"settings", &f.settings, d.settingsOpen},
        {"shortcuts", &f.shortcuts, d.shortcutsOpen},
        {"deflection", &f.deflection, d.deflectionOpen},
        {"walkthrough", &f.walkthrough, walkthrough},
        {"stlExport", &f.stlExport, d.stlExportOpen},
        {"mp4Export", &f.mp4Export, d.mp4ExportOpen},
        {"laserExport", &f.laserExport, d.laserExportOpen},
        {"welcome", &f.welcome, d.welcomeOpen},
        {"updateAvailable", &f.updateAvailable, _updateFound && !_updatePostponed},
    };
    for (const auto& [name, factory, shown] : hosts) {
        QWidget* host = dialogHost(name);
        if (!host && shown && *factory) {
            host = (*factory)(this);
            // A factory that returns null leaves no entry, so it is asked again at the next sync
            // while the dialog is still wanted.
            if (host) {
                _dialogHosts.emplace_back(name, host);
            }
        }
        if (host) {
            host->setVisible(shown);
            if (shown) {
                host->raise();
            }
        }
    }
    // An open question and the toasts stay above every dialog.
    if (_questions && _questions->dialog()) {
        _questions->dialog()->raise();
    }
    // Raised after the question, so the toasts end up above everything else.
    if (_toasts) {
        _toasts->raise();
    }
}

void App::fadeIn() {
    auto* effect = new QGraphicsOpacityEffect(_content);
    // Set before the effect is attached, so no frame at full opacity is painted ahead of the fade.
    effect->setOpacity(0);
    _content->setGraphicsEffect(effect);
    auto* animation = new QPropertyAnimation(effect, "opacity", _content);
    animation->setDuration(500);
    animation->setStartValue(0.0);
    animation->setEndValue(1.0);
    animation->setEasingCurve(QEasingCurve::OutCubic);
    QPointer<QWidget> content = _content;
    connect(animation, &QPropertyAnimation::finished, this, [content] {
        if (content) {
            // Setting null deletes the effect. Left in place, it would keep painting the whole
            // content through an offscreen picture long after the fade.
            content->setGraphicsEffect(nullptr);
        }
    });
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

// Before start(), or when the shell, the closer or the flows are absent, no guard exists and the
// request has no effect here.
void App::closeRequested() {
    if (_closeGuard) {
        _closeGuard->closeRequested();
    }
}

// Takes the first path with a project extension and ignores the others: of a.png, b.tevro and
// c.tevro4, b.tevro is opened. Without flows, no path is taken.
void App::filesDropped(const std::vector<std::string>& paths) {
    for (const std::string& path : paths) {
        const std::filesystem::path file(path);
        std::string extension = file.extension().string();
        // Makes the test independent of case, so Cabinet.TEVRO4 gives .tevro4. The unsigned char
        // parameter is needed because std::tolower is undefined for negative values, which bytes
        // outside ASCII can be in a plain char.
        std::transform(extension.begin(), extension.end(), extension.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        if ((extension == ".tevro4" || extension == ".tevro") && _flows) {
            _flows->openDroppedPath(path, [] {});
            return;
        }
    }
}

// Starts one loading step and turns its failure into a warning, so that the next step still runs.
// A step may fail by throwing a standard exception or by calling back with a text; an empty text
// means success. The callback holds its own copy of the message and may come after this method has
// returned.
void App::runStep(const StartupStep& step, const char* failureText) {
    if (!step) {
        return;
    }
    std::weak_ptr<bool> alive = _alive;
    const std::string failure = failureText;
    try {
        step([alive, failure](const std::string& error) {
            if (!alive.expired() && !error.empty()) {
                consoleWarn(failure + " " + error);
            }
        });
    } catch (const std::exception& e) {
        consoleWarn(failure + " " + e.what());
    }
}

void App::start() {
    if (_started) {
        return;
    }
    // Set first, so a second call returns above and the mode subscription starts to drive the
    // manipulator.
    _started = true;
    // 1. The gizmo shows in the design and movable modes only.
    if (_seams.setManipulatorVisible) {
        const AppMode mode = _stores.design.appMode.state().appMode;
        _seams.setManipulatorVisible(mode == AppMode::Design || mode == AppMode::Movable);
    }
    // 2. The close guard and 3. the autosave period, inside the desktop host.
    if (_seams.desktopShell && _seams.closer && _flows) {
        _closeGuard = std::make_unique<CloseGuard>(_stores.design.editor, *_flows, *_seams.closer);
    }
    if (_seams.desktopShell && _flows) {
        // The closures below hold the flows and the stores directly and read them when a backup is
        // taken, so each backup sees the project, path and camera of that moment.
        RootProjectFlows* flows = _flows;
        AppStores* stores = &_stores;
        AutoSaveSource source;
        source.content = [flows] { return flows->collectProjectContent(); };
        source.dirty = [stores] { return stores->design.editor.state().isDirty; };
        source.boundPath = [stores] { return stores->dialogs.state().lastSavedPath; };
        source.camera = [flows] { return flows->currentCamera(); };
        source.thumbnail = [flows] { return flows->thumbnailEncoder(); };
        // The interface thread takes the copy and the thumbnail; a worker writes and prunes.
        _backups = std::make_unique<BackgroundAutoSave>(std::make_shared<DiskFileSystem>(),
                                                        _seams.appDataFolder, std::move(source));
        BackgroundAutoSave* backups = _backups.get();
        // The timer decides when to save and the backup object does the saving; done carries the
        // result back to the timer.
        _autoSave = std::make_unique<AutoSaveTimer>(
            _stores.settings, _stores.design.editor, *_seams.timers,
            [backups](const AutoSaveTimer::RunRequest& request,
                      std::function<void(AutoSaveResult)> done) {
                backups->run(request, std::move(done));
            });
    }
    // 4. Copied parts are not pasted into text fields.
    _pasteGuard = new PasteGuard(this);
    // 5. and 6.
    runStep(_seams.ensureUserDocumentsDir, "[App] documents folder:");
    if (_seams.loadJapaneseFont) {
        _seams.loadJapaneseFont();
    }
    // 7. The user's standard sets.
    runStep(_seams.loadUserStandardSets, "[App] ユーザー定義規格セットの読み込みに失敗:");
    // 8. The language listener.
    _subscriptions.push_back(I18n::getInstance().subscribeLanguageChanged(
        [this](const std::string& language) { languageChanged(language); }));
    // 9. and 10.
    runStep(_seams.loadUserParts, "[App] ユーザー取り込みパーツの読み込みに失敗:");
    runStep(_seams.loadPaintShelf, "[App] 塗料棚の読み込みに失敗:");
    // 11. to 13.
    startLocalFont();
    startStartupFile();
    startUpdateCheck();
    // Shows the dialogs the stores already have open, and an update known from an earlier root,
    // for which startUpdateCheck sets the flag without a sync.
    syncDialogs();
}

void App::languageChanged(const std::string& language) {
    dropClosedExportDialogs();
    if (_seams.syncActiveSetWithLanguage) {
        _seams.syncActiveSetWithLanguage(localeForLanguage(language));
    }
    EditorStore& editor = _stores.design.editor;
    // An empty status line stays empty; any other text gives way to the guide of the current tool
    // in the new language.
    if (!editor.state().statusMessage.empty()) {
        editor.setStatusMessage(toolGuideText(editor.state().toolMode));
    }
    // Lengths in the scene can follow the language while the unit is Auto; with a fixed unit the
    // meshes are left alone.
    if (_stores.settings.state().lengthUnit == UnitMode::Auto && _seams.rebuildAllMeshes) {
        try {
            _seams.rebuildAllMeshes();
        } catch (...) {
            // The old lengths stay on screen.
            consoleWarnCaught("[App] 言語切替後のメッシュ再構築に失敗");
        }
    }
}

void App::startLocalFont() {
    const std::string family = _stores.settings.state().text3dFontFamily;
    // Searching backwards from position 0 can match at the very start alone, so this tests whether
    // the name begins with the prefix. The prefix followed by Meiryo passes, and the substr below
    // leaves Meiryo.
    if (family.rfind(LOCAL_FONT_PREFIX, 0) != 0 || !_seams.queryLocalFont) {
        return;
    }
    const std::string name = family.substr(std::string_view(LOCAL_FONT_PREFIX).size());
    std::weak_ptr<bool> alive = _alive;
    _seams.queryLocalFont(
        name, [this, alive, name](std::optional<std::string> url, const std::string& error) {
            // Tested before anything else, since the branches below use the root's members and the
            // answer may come after the root is gone.
            if (alive.expired()) {
                return;
            }
            if (!error.empty()) {
                consoleWarn("[App] ローカルフォントの読み込みに失敗: " + error);
            } else if (!url) {
                consoleWarn("[App] ローカルフォントが見つかりません: " + name);
            } else {
                // The address is stored before the rebuild, so meshes made by it find the font in
                // the settings.
                _stores.settings.setText3dLocalFontUrl(*url);
                if (_seams.rebuildAllMeshes) {
                    _seams.rebuildAllMeshes();
                }
            }
        });
}

void App::startStartupFile() {
    if (!_seams.desktopShell || !_seams.startupFile) {
        return;
    }
    try {
        const std::optional<std::string> file = _seams.startupFile();
        if (!file || file->empty() || !_flows) {
            return;
        }
        // Closed before the project opens, so the welcome dialog does not stand over it. No file,
        // an empty name or absent flows leave the welcome dialog as it was.
        _stores.dialogs.closeWelcome();
        _flows->openProjectFromPath(*file, [] {});
    } catch (const std::exception& e) {
        consoleWarn(std::string("[App] 起動時ファイル引数の処理に失敗: ") + e.what());
    }
}

void App::startUpdateCheck() {
    // Asked before the shell and seam tests, so a known answer is used without starting another
    // check.
    if (updateAnswer()) {
        _updateFound = *updateAnswer();
        return;
    }
    if (!_seams.desktopShell || !_seams.checkForUpdate) {
        return;
    }
    std::weak_ptr<bool> alive = _alive;
    try {
        _seams.checkForUpdate([this, alive](bool found) {
            // Kept even when this root is gone by now, so that the next one need not ask again.
            updateAnswer() = found;
            if (!alive.expired()) {
                _updateFound = found;
                syncDialogs();
            }
        });
    } catch (...) {
        // A failing check offers nothing.
        consoleWarnCaught("[App] 更新確認の開始に失敗");
    }
}

}  // namespace tevro
