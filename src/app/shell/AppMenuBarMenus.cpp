// The menus of the title and menu bar: File, Edit, View and the rest, their
// items with shortcuts, enabled and checked states, and the recent files.
#include "app/shell/AppMenuBar.h"

#include <QAction>
#include <QActionGroup>
#include <QFontMetrics>
#include <QMenu>
#include <QMenuBar>

#include "app/panels/plainText.h"
#include "app/panels/uiText.h"
#include "app/shell/menuController.h"
#include "app/shell/projectTitle.h"
#include "core/base/i18n/I18n.h"
#include "core/base/prefs/AnnotationTextSizeStore.h"
#include "core/base/prefs/SettingsStore.h"
#include "core/model/DesignStores.h"
#include "core/project/AppDialogStore.h"
#include "core/project/RecentFilesStore.h"

namespace tevro {

// The new menu is owned by its parent menu, or by the bar when the parent is null, and is filed in
// _menus under its key, so a key used twice would leave only the later menu findable there. A
// submenu is put into its parent here. A top-level menu is not shown anywhere until buildMenus
// attaches it at its end. No title is set; the key is kept as a property instead.
QMenu* AppMenuBar::addMenu(QMenu* parent, const QString& labelKey) {
    auto* menu = new QMenu(parent ? static_cast<QWidget*>(parent) : this);
    menu->setProperty("labelKey", labelKey);
    _menus[labelKey] = menu;
    if (parent) {
        parent->addMenu(menu);
    }
    return menu;
}

// Appends one item to the menu and one binding to _items. The binding keeps the label key, the
// shortcut id and the two state closures, so an item's state is worked out by asking the stores
// again and not by remembering what was last clicked.
QAction* AppMenuBar::addItem(QMenu* menu, const QString& labelKey, const std::string& shortcutId,
                             std::function<void()> run, std::function<bool()> enabled,
                             std::function<std::optional<bool>()> checked) {
    auto* action = menu->addAction(QString());
    // The signal's checked flag is dropped, so run has to take the new state from a store. Passing
    // this as context ends the connection when the bar is destroyed, and an empty run makes the
    // click do nothing.
    connect(action, &QAction::triggered, this, [run] {
        if (run) {
            run();
        }
    });
    // The action slot starts empty; addMenuAction fills it afterwards for items that go through
    // the controller.
    _items.push_back({action, labelKey, shortcutId, std::nullopt, std::move(enabled),
                      std::move(checked)});
    return action;
}

// Same as addItem, but the click is sent to the MenuController and the binding also records which
// MenuAction it stands for.
QAction* AppMenuBar::addMenuAction(QMenu* menu, const QString& labelKey,
                                   const std::string& shortcutId, MenuAction action,
                                   std::function<bool()> enabled) {
    QAction* item = addItem(
        menu, labelKey, shortcutId, [this, action] { _s.menu.handleMenuAction(action); },
        std::move(enabled));
    // This relies on addItem having just pushed its binding, so back() is the new item. Adding
    // another item between the two steps would tag the wrong one.
    _items.back().menuAction = action;
    return item;
}

// _menuBar and _hamburgerMenu must exist before this runs, since both are used without a check at
// the end. The order of the calls is the order the user sees.
void AppMenuBar::buildMenus() {
    // Works the facts out afresh on each call, so an enabled rule never sees an old selection. The
    // rules below capture this closure by value because the local one is gone once buildMenus
    // returns.
    auto facts = [this] { return menuSelectionFacts(_s.design.editor, _s.design.objects); };

    QMenu* file = addMenu(nullptr, "menu.file");
    addMenuAction(file, "menu.fileMenu.welcome", "file.welcome", MenuAction::OpenWelcome);
    file->addSeparator();
    addMenuAction(file, "menu.fileMenu.new", "file.new", MenuAction::New);
    file->addSeparator();
    addMenuAction(file, "menu.fileMenu.open", "file.open", MenuAction::Open);
    // Left empty here; buildRecentMenu fills it through the pointer kept in _recentMenu.
    _recentMenu = addMenu(file, "menu.fileMenu.recent");
    file->addSeparator();
    addMenuAction(file, "menu.fileMenu.save", "file.save", MenuAction::Save);
    addMenuAction(file, "menu.fileMenu.saveAs", "file.saveAs", MenuAction::SaveAs);
    file->addSeparator();
    QMenu* exports = addMenu(file, "menu.fileMenu.export");
    addMenuAction(exports, "menu.fileMenu.exportStl", "file.exportStl", MenuAction::ExportStl);
    addMenuAction(exports, "menu.fileMenu.exportMp4", "file.exportMp4", MenuAction::ExportMp4);
    addMenuAction(exports, "menu.fileMenu.exportLaser", "file.exportLaser",
                  MenuAction::ExportLaser);
    file->addSeparator();
    addMenuAction(file, "menu.fileMenu.quit", "file.quit", MenuAction::Quit);

    QMenu* edit = addMenu(nullptr, "menu.edit");
    addMenuAction(edit, "menu.editMenu.undo", "edit.undo", MenuAction::Undo,
                  [this] { return _s.design.history.canUndo(); });
    addMenuAction(edit, "menu.editMenu.redo", "edit.redo", MenuAction::Redo,
                  [this] { return _s.design.history.canRedo(); });
    edit->addSeparator();
    addMenuAction(edit, "menu.editMenu.selectAll", "edit.selectAll", MenuAction::SelectAll);
    edit->addSeparator();
    // Shared by several items in the Edit and Select menus, each of which gets its own copy. A
    // count of 0 gives false, and 1 or more gives true.
    auto oneSelected = [facts] { return facts().selectedCount >= 1; };
    addMenuAction(edit, "menu.editMenu.copy", "edit.copy", MenuAction::Copy, oneSelected);
    addMenuAction(edit, "menu.editMenu.cut", "edit.cut", MenuAction::Cut, oneSelected);
    addMenuAction(edit, "menu.editMenu.paste", "edit.paste", MenuAction::Paste);
    edit->addSeparator();
    addMenuAction(edit, "menu.editMenu.checkOverlap", "edit.checkOverlap",
                  MenuAction::CheckOverlap);
    edit->addSeparator();
    addMenuAction(edit, "menu.editMenu.settings", "edit.settings", MenuAction::OpenSettings);

    QMenu* select = addMenu(nullptr, "menu.select");
    addMenuAction(select, "menu.selectMenu.group", "edit.group", MenuAction::Group,
                  [facts] { return facts().selectedCount >= 2; });
    addMenuAction(select, "menu.selectMenu.ungroup", "edit.ungroup", MenuAction::Ungroup,
                  [facts] { return facts().hasGrouped; });
    QMenu* merge = addMenu(select, "menu.selectMenu.mergeGroup");
    // Tests the mergeable count and not the selected count: with a mergeableCount of 1 the three
    // merge items stay off, however many objects are selected.
    auto twoMergeable = [facts] { return facts().mergeableCount >= 2; };
    addMenuAction(merge, "menu.selectMenu.mergeUnion", "boolean.union", MenuAction::MergeUnion,
                  twoMergeable);
    addMenuAction(merge, "menu.selectMenu.mergeDifference", "boolean.difference",
                  MenuAction::MergeDifference, twoMergeable);
    addMenuAction(merge, "menu.selectMenu.mergeIntersection", "boolean.intersection",
                  MenuAction::MergeIntersection, twoMergeable);
    // Unmerge has its own condition, so it can be on while the three merges above are off, and the
    // other way round.
    addMenuAction(merge, "menu.selectMenu.unmerge", "boolean.unmerge", MenuAction::Unmerge,
                  [facts] { return facts().hasMerged; });
    select->addSeparator();
    addMenuAction(select, "menu.selectMenu.hideSelected", "view.hideSelected",
                  MenuAction::HideSelected, oneSelected);
    // Depends on hidden objects and not on a selection count, unlike the hide item above.
    addMenuAction(select, "menu.selectMenu.showAll", "view.showAll", MenuAction::ShowAll,
                  [facts] { return facts().hasHidden; });
    select->addSeparator();
    addMenuAction(select, "menu.selectMenu.focusSelection", "view.focusSelection",
                  MenuAction::FocusSelection, oneSelected);
    addMenuAction(select, "menu.selectMenu.resetRotation", "edit.resetRotation",
                  MenuAction::ResetRotation, oneSelected);
    select->addSeparator();
    addMenuAction(select, "menu.selectMenu.copyForPartsFigure", "edit.copyForPartsFigure",
                  MenuAction::CopyForPartsFigure, oneSelected);

    QMenu* view = addMenu(nullptr, "menu.view");
    buildViewMenu(view);

    QMenu* help = addMenu(nullptr, "menu.help");
    addMenuAction(help, "menu.helpMenu.guide", "help.guide", MenuAction::OpenGuide);
    addMenuAction(help, "menu.helpMenu.quickstart", "help.quickstart", MenuAction::OpenQuickstart);
    addMenuAction(help, "menu.helpMenu.manual", "help.manual", MenuAction::OpenManual);
    help->addSeparator();
    addMenuAction(help, "menu.helpMenu.shortcuts", "help.shortcuts", MenuAction::OpenShortcuts);
    addMenuAction(help, "menu.helpMenu.deflection", "help.deflection", MenuAction::OpenDeflection);
    help->addSeparator();
    addMenuAction(help, "menu.helpMenu.homepage", "help.homepage", MenuAction::OpenHomepage);
    help->addSeparator();
    addMenuAction(help, "menu.helpMenu.about", "help.about", MenuAction::About);

    // The same five QMenu objects go into both the menu bar and the single-button menu, so there
    // is one set of items and states for both layouts. addMenu on either does not take ownership;
    // the menus stay children of this bar.
    _topMenus = {file, edit, select, view, help};
    for (QMenu* top : _topMenus) {
        _menuBar->addMenu(top);
        _hamburgerMenu->addMenu(top);
    }
}

// These items do not go through the MenuController. Each writes its store itself and, where the 3D
// view has a callback for it, passes the value on as well.
void AppMenuBar::buildViewMenu(QMenu* view) {
    // The checked closures capture this reference, which stays valid after the method returns
    // because it names the store and not a local. The store must therefore outlive the bindings.
    EditorStore& editor = _s.design.editor;
    // Gives each item of a group a test of the current value against its own. With drawMode at
    // FaceOnly, the FaceOnly item answers true and the other three false. No item needs to uncheck
    // its neighbours, and a change made elsewhere shows up the next time the test is asked.
    const auto radio = [](auto current, auto value) {
        return [current, value]() -> std::optional<bool> { return current() == value; };
    };
    QMenu* style = addMenu(view, "menu.viewMenu.style");
    const std::array<std::pair<const char*, DrawMode>, 4> styles = {{
        {"menu.viewMenu.styleFaceAndEdge", DrawMode::FaceAndEdge},
        {"menu.viewMenu.styleFaceAndEdgeAll", DrawMode::FaceAndEdgeAll},
        {"menu.viewMenu.styleFaceOnly", DrawMode::FaceOnly},
        {"menu.viewMenu.styleEdgeOnly", DrawMode::EdgeOnly},
    }};
    // The closures write mode = mode because a structured binding is copied into a named capture;
    // each item then keeps its own value after the loop ends.
    for (const auto& [key, mode] : styles) {
        addItem(
            style, key, {},
            [this, mode = mode] {
                _s.design.editor.setDrawMode(mode);
                if (_view.setDrawMode) {
                    _view.setDrawMode(mode);
                }
            },
            {}, radio([&editor] { return editor.state().drawMode; }, mode));
    }
    addItem(
        view, "menu.viewMenu.shadow", {},
        [this] {
            // The store is changed first and then read back, so the view gets the value after the
            // toggle. Reading it before would send the old one.
            _s.design.editor.toggleShadow();
            if (_view.setShadowEnabled) {
                _view.setShadowEnabled(_s.design.editor.state().showShadow);
            }
        },
        {}, [&editor]() -> std::optional<bool> { return editor.state().showShadow; });
    addItem(
        view, "menu.viewMenu.floor", {},
        [this] {
            // Same order as for the shadow: toggle, then pass on what the store now holds.
            _s.design.editor.toggleFloor();
            if (_view.setFloorVisible) {
                _view.setFloorVisible(_s.design.editor.state().showFloor);
            }
        },
        {}, [&editor]() -> std::optional<bool> { return editor.state().showFloor; });
    // The outline flag lives in the settings store and not in the editor store. The click writes
    // the opposite of the present value, and no view callback is called from here.
    addItem(
        view, "menu.viewMenu.outline", {},
        [this] { _s.settings.setOutlineEnabled(!_s.settings.state().outlineEnabled); }, {},
        [this]() -> std::optional<bool> { return _s.settings.state().outlineEnabled; });

    QMenu* perspective = addMenu(view, "menu.viewMenu.perspective");
    const std::array<std::pair<const char*, PerspectiveStrength>, 3> strengths = {{
        {"menu.viewMenu.perspectiveWeak", PerspectiveStrength::Weak},
        {"menu.viewMenu.perspectiveMedium", PerspectiveStrength::Medium},
        {"menu.viewMenu.perspectiveStrong", PerspectiveStrength::Strong},
    }};
    for (const auto& [key, strength] : strengths) {
        addItem(
            perspective, key, {},
            [this, strength = strength] {
                // The store keeps the named strength, while the view takes an angle in degrees, so
                // perspectiveFov converts it on the way.
                _s.design.editor.setPerspectiveStrength(strength);
                if (_view.setFov) {
                    _view.setFov(perspectiveFov(strength));
                }
            },
            {}, radio([&editor] { return editor.state().perspectiveStrength; }, strength));
    }

    QMenu* textSize = addMenu(view, "menu.viewMenu.textSize");
    const std::array<std::pair<const char*, AnnotationTextSize>, 3> sizes = {{
        {"menu.viewMenu.textSizeSmall", AnnotationTextSize::Small},
        {"menu.viewMenu.textSizeMedium", AnnotationTextSize::Medium},
        {"menu.viewMenu.textSizeLarge", AnnotationTextSize::Large},
    }};
    // A named reference lets the checked closures capture the store itself; it stays valid after
    // this method returns.
    AnnotationTextSizeStore& sizeStore = _s.textSize;
    for (const auto& [key, size] : sizes) {
        addItem(
            textSize, key, {},
            [this, size = size] {
                _s.textSize.setTextSize(size);
                // The size is saved in the project, so choosing it marks the design changed.
                _s.design.editor.setDirty(true);
            },
            {}, radio([&sizeStore] { return sizeStore.state().textSize; }, size));
    }

    QMenu* coord = addMenu(view, "menu.viewMenu.coord");
    const std::array<std::pair<const char*, CoordSpace>, 2> spaces = {{
        {"menu.viewMenu.coordWorld", CoordSpace::World},
        {"menu.viewMenu.coordLocal", CoordSpace::Local},
    }};
    // Choosing a coordinate space only writes the editor store; there is no view callback for it.
    for (const auto& [key, space] : spaces) {
        addItem(
            coord, key, {}, [this, space = space] { _s.design.editor.setCoordSpace(space); }, {},
            radio([&editor] { return editor.state().coordSpace; }, space));
    }
    view->addSeparator();
    QMenu* labels = addMenu(view, "menu.viewMenu.partsLabel");
    const std::array<std::pair<const char*, PartsLabelDisplayMode>, 4> labelModes = {{
        {"menu.viewMenu.partsLabelNone", PartsLabelDisplayMode::None},
        {"menu.viewMenu.partsLabelName", PartsLabelDisplayMode::Name},
        {"menu.viewMenu.partsLabelId", PartsLabelDisplayMode::Id},
        {"menu.viewMenu.partsLabelNameAndId", PartsLabelDisplayMode::NameAndId},
    }};
    for (const auto& [key, mode] : labelModes) {
        addItem(
            labels, key, {},
            [this, mode = mode] { _s.design.editor.setPartsLabelDisplayMode(mode); }, {},
            radio([&editor] { return editor.state().partsLabelDisplayMode; }, mode));
    }
    view->addSeparator();
    addItem(
        view, "menu.viewMenu.walkthrough", {},
        [this] {
            if (_view.toggleWalkthrough) {
                _view.toggleWalkthrough();
                // The walk-through state comes from a callback and no store is written here, so
                // refresh is called by hand to bring the check mark up to date.
                refresh();
            }
        },
        [this] {
            // Both conditions must hold: with a toggle supplied but the app in a mode other than
            // Design, the item is off.
            return _view.toggleWalkthrough && _s.design.appMode.state().appMode == AppMode::Design;
        },
        [this]() -> std::optional<bool> {
            // Without a state callback the answer is a definite false and not an empty optional.
            return _view.walkthroughActive ? _view.walkthroughActive() : false;
        });
}

// Rebuilds the whole submenu from the store's list, in the list's order, so it can be called again
// at any time after buildMenus has set _recentMenu.
void AppMenuBar::buildRecentMenu() {
    // An entry may be the one being chosen right now: let the old ones go later.
    for (QAction* old : _recentMenu->actions()) {
        // actions() returns its list by value, so removing entries does not disturb the loop.
        // removeAction only detaches the action; without the deferred delete, old entries would
        // pile up as children of the menu.
        _recentMenu->removeAction(old);
        old->deleteLater();
    }
    const auto& list = _s.recent.state().list;
    // Measured with the menu's own font, so the 420 pixel limit below matches the drawn text.
    // Eliding comes before the ampersands are doubled, so the cut is made on the real path and
    // cannot split a doubled pair.
    const QFontMetrics fm(_recentMenu->font());
    for (const RecentFileEntry& entry : list) {
        const QString path = QString::fromStdString(entry.path);
        // "&" in a path is a letter, not a mnemonic.
        QAction* action = _recentMenu->addAction(
            fm.elidedText(path, Qt::ElideRight, 420).replace(QLatin1Char('&'), QStringLiteral("&&")));
        // The entry text may have lost its end, so the tooltip carries the full path.
        action->setToolTip(plainToolTip(path));
        // The path is copied into the closure because the store's list can change or be cleared
        // while the action still exists.
        const std::string target = entry.path;
        connect(action, &QAction::triggered, this,
                [this, target] { _s.menu.openRecentProject(target); });
    }
    // An empty list gets neither the separator nor the clear item.
    if (!list.empty()) {
        _recentMenu->addSeparator();
        QAction* clear = _recentMenu->addAction(uiText("menu.fileMenu.clearRecent"));
        connect(clear, &QAction::triggered, this, [this] { _s.recent.clearRecentFiles(); });
    }
    // QMenu does not show its actions' tooltips unless this is switched on.
    _recentMenu->setToolTipsVisible(true);
    // This switches the entry in the File menu that opens the submenu. With no desktop shell it is
    // off even when the list has entries, and with a shell it is off when the list is empty.
    _recentMenu->menuAction()->setEnabled(_desktopShell && !list.empty());
}

}  // namespace tevro
