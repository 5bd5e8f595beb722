// The title and menu bar.
#include "app/shell/AppMenuBar.h"

#include <algorithm>

#include <QAction>
#include <QActionGroup>
#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QApplication>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QSvgRenderer>
#include <QToolButton>
#include <QWindow>

#include "app/panels/MdiIcon.h"
#include "app/shell/keymap.h"
#include "app/shell/menuController.h"
#include "app/shell/projectTitle.h"
#include "config/EmbeddedAssetTable.h"
#include "core/base/i18n/I18n.h"
#include "core/base/prefs/AnnotationTextSizeStore.h"
#include "core/base/prefs/SettingsStore.h"
#include "core/model/DesignStores.h"
#include "core/project/AppDialogStore.h"
#include "core/project/RecentFilesStore.h"

namespace tevro {
namespace {

QString tr_(const QString& key) {
    return QString::fromStdString(t(key.toStdString()));
}

// An area that lets the bar see the mouse, so pressing there moves the window.
QWidget* dragRegion(QWidget* parent) {
    auto* region = new QWidget(parent);
    region->setAttribute(Qt::WA_TransparentForMouseEvents);
    return region;
}

QPixmap appIcon(int size) {
    const EmbeddedAssetTable assets = EmbeddedAssetTable::builtIn();
    std::optional<std::vector<std::uint8_t>> svg = assets.get("/app-icon.svg");
    if (!svg) {
        svg = assets.get("app-icon.svg");
    }
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    if (svg) {
        QSvgRenderer renderer(QByteArray(reinterpret_cast<const char*>(svg->data()),
                                         static_cast<qsizetype>(svg->size())));
        QPainter painter(&pixmap);
        renderer.render(&painter);
    }
    return pixmap;
}

QToolButton* barButton(QWidget* parent, const char* role, int width) {
    auto* button = new QToolButton(parent);
    button->setProperty("barButton", role);
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::NoFocus);
    button->setFixedSize(width, APP_MENU_BAR_HEIGHT);
    return button;
}

// Submenus close 60 ms after the pointer leaves them, unless it reaches them again.
class MenuTimingStyle : public QProxyStyle {
  public:
    using QProxyStyle::QProxyStyle;
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* data) const override {
        if (hint == QStyle::SH_Menu_SubMenuSloppyCloseTimeout) {
            return SUBMENU_CLOSE_DELAY_MS;
        }
        return QProxyStyle::styleHint(hint, option, widget, data);
    }
};

constexpr std::array<AppMode, 4> MODES = {AppMode::Design, AppMode::Movable, AppMode::CutList,
                                          AppMode::Print};

const char* modeIconName(AppMode mode) {
    switch (mode) {
        case AppMode::Design: return "pencil-ruler";
        case AppMode::Movable: return "axis-arrow";
        case AppMode::CutList: return "saw-blade";
        case AppMode::Print: return "printer";
    }
    return "";
}

// A menu reads its close delay from the application's style once, while it is
// constructed, so the hint has to be there before the first menu is made; a
// style set on the menu afterwards is never asked.
void installMenuTimingStyle() {
    if (dynamic_cast<MenuTimingStyle*>(QApplication::style())) {
        return;
    }
    QApplication::setStyle(new MenuTimingStyle(QStyleFactory::create(QApplication::style()->name())));
}

}  // namespace

AppMenuBar::AppMenuBar(AppMenuBarSources sources, AppMenuBarViewTargets view, bool desktopShell,
                       bool macLayout, QWidget* parent)
    : QWidget(parent),
      _s(sources),
      _view(std::move(view)),
      _desktopShell(desktopShell),
      _macLayout(macLayout) {
    setObjectName("appMenuBar");
    setFixedHeight(APP_MENU_BAR_HEIGHT);
    setProperty("tevroRole", "menuBar");
    setAttribute(Qt::WA_StyledBackground);
    installMenuTimingStyle();

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);

    if (_macLayout) {
        _macGap = dragRegion(this);
        _macGap->setFixedWidth(72);
        row->addWidget(_macGap);
    } else {
        _icon = new QLabel(this);
        _icon->setPixmap(appIcon(28));
        _icon->setAccessibleName(QStringLiteral("Tevrona"));
        _icon->setContentsMargins(8, 0, 8, 0);
        _icon->setAttribute(Qt::WA_TransparentForMouseEvents);
        row->addWidget(_icon);
    }

    _menuBar = new QMenuBar(this);
    _menuBar->setNativeMenuBar(false);
    _menuBar->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    row->addWidget(_menuBar, 0, Qt::AlignVCenter);
    _menuBar->installEventFilter(this);
    _hamburger = barButton(this, "menu", 40);
    _hamburger->setObjectName("__hamburger__");
    _hamburger->setAccessibleName(QStringLiteral("__hamburger__"));
    _hamburger->setPopupMode(QToolButton::InstantPopup);
    _hamburgerMenu = new QMenu(_hamburger);
    _hamburger->setMenu(_hamburgerMenu);
    row->addWidget(_hamburger);
    _hamburger->installEventFilter(this);

    row->addSpacing(8);
    auto* divider = new QFrame(this);
    divider->setProperty("barDivider", true);
    divider->setFixedSize(1, 20);
    divider->setAttribute(Qt::WA_TransparentForMouseEvents);
    row->addWidget(divider);
    row->addSpacing(12);

    _title = new QLabel(this);
    _title->setTextFormat(Qt::PlainText);
    _title->setProperty("barTitle", true);
    _title->setAttribute(Qt::WA_TransparentForMouseEvents);
    _title->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    row->addWidget(_title, 1);
    _title->installEventFilter(this);

    _settingsButton = barButton(this, "settings", 28);
    _settingsButton->setFixedHeight(28);
    connect(_settingsButton, &QToolButton::clicked, this,
            [this] { _s.menu.handleMenuAction(MenuAction::OpenSettings); });
    row->addWidget(_settingsButton);
    row->addSpacing(12);

    if (!_macLayout) {
        const std::array<const char*, 3> names = {"app.window.minimize", "app.window.maximize",
                                                  "app.window.close"};
        for (std::size_t i = 0; i < names.size(); ++i) {
            QToolButton* button =
                barButton(this, i + 1 == names.size() ? "close" : "window", 46);
            button->setObjectName(QString::fromLatin1(names[i]));
            _windowButtons[QString::fromLatin1(names[i])] = button;
            row->addWidget(button);
        }
        connect(_windowButtons["app.window.minimize"], &QToolButton::clicked, this, [this] {
            if (_desktopShell) {
                window()->showMinimized();
            }
        });
        connect(_windowButtons["app.window.maximize"], &QToolButton::clicked, this, [this] {
            if (!_desktopShell) {
                return;
            }
            if (window()->isMaximized()) {
                window()->showNormal();
            } else {
                window()->showMaximized();
            }
        });
        connect(_windowButtons["app.window.close"], &QToolButton::clicked, this, [this] {
            if (_desktopShell) {
                window()->close();
            }
        });
    }

    // The mode switch stands over the bar's exact centre, whatever is around it.
    _modeSwitch = new QWidget(this);
    _modeSwitch->setObjectName("modeSwitch");
    _modeSwitch->setProperty("tevroRole", "modeSwitch");
    _modeSwitch->setAttribute(Qt::WA_StyledBackground);
    auto* modes = new QHBoxLayout(_modeSwitch);
    modes->setContentsMargins(4, 4, 4, 4);
    modes->setSpacing(4);
    _modeGroup = new QButtonGroup(this);
    _modeGroup->setExclusive(true);
    for (AppMode mode : MODES) {
        auto* tab = new QToolButton(_modeSwitch);
        tab->setCheckable(true);
        tab->setAutoRaise(true);
        tab->setFocusPolicy(Qt::NoFocus);
        tab->setFixedHeight(28);
        tab->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        tab->setIconSize(QSize(18, 18));
        tab->setProperty("modeTab", true);
        _modeGroup->addButton(tab);
        _modeButtons[mode] = tab;
        modes->addWidget(tab);
        connect(tab, &QToolButton::clicked, this, [this, mode] { _s.design.appMode.setAppMode(mode); });
    }

    buildMenus();
    subscribeStores();
    updateIcons();
    refresh();
    updateNarrow();
}

AppMenuBar::~AppMenuBar() = default;

QMenu* AppMenuBar::addMenu(QMenu* parent, const QString& labelKey) {
    auto* menu = new QMenu(parent ? static_cast<QWidget*>(parent) : this);
    menu->setProperty("labelKey", labelKey);
    _menus[labelKey] = menu;
    if (parent) {
        parent->addMenu(menu);
    }
    return menu;
}

QAction* AppMenuBar::addItem(QMenu* menu, const QString& labelKey, const std::string& shortcutId,
                             std::function<void()> run, std::function<bool()> enabled,
                             std::function<std::optional<bool>()> checked) {
    auto* action = menu->addAction(QString());
    connect(action, &QAction::triggered, this, [run] {
        if (run) {
            run();
        }
    });
    _items.push_back({action, labelKey, shortcutId, std::nullopt, std::move(enabled),
                      std::move(checked)});
    return action;
}

QAction* AppMenuBar::addMenuAction(QMenu* menu, const QString& labelKey,
                                   const std::string& shortcutId, MenuAction action,
                                   std::function<bool()> enabled) {
    QAction* item = addItem(
        menu, labelKey, shortcutId, [this, action] { _s.menu.handleMenuAction(action); },
        std::move(enabled));
    _items.back().menuAction = action;
    return item;
}

void AppMenuBar::buildMenus() {
    auto facts = [this] { return menuSelectionFacts(_s.design.editor, _s.design.objects); };

    QMenu* file = addMenu(nullptr, "menu.file");
    addMenuAction(file, "menu.fileMenu.welcome", "file.welcome", MenuAction::OpenWelcome);
    file->addSeparator();
    addMenuAction(file, "menu.fileMenu.new", "file.new", MenuAction::New);
    file->addSeparator();
    addMenuAction(file, "menu.fileMenu.open", "file.open", MenuAction::Open);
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
    auto twoMergeable = [facts] { return facts().mergeableCount >= 2; };
    addMenuAction(merge, "menu.selectMenu.mergeUnion", "boolean.union", MenuAction::MergeUnion,
                  twoMergeable);
    addMenuAction(merge, "menu.selectMenu.mergeDifference", "boolean.difference",
                  MenuAction::MergeDifference, twoMergeable);
    addMenuAction(merge, "menu.selectMenu.mergeIntersection", "boolean.intersection",
                  MenuAction::MergeIntersection, twoMergeable);
    addMenuAction(merge, "menu.selectMenu.unmerge", "boolean.unmerge", MenuAction::Unmerge,
                  [facts] { return facts().hasMerged; });
    select->addSeparator();
    addMenuAction(select, "menu.selectMenu.hideSelected", "view.hideSelected",
                  MenuAction::HideSelected, oneSelected);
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

    _topMenus = {file, edit, select, view, help};
    for (QMenu* top : _topMenus) {
        _menuBar->addMenu(top);
        _hamburgerMenu->addMenu(top);
    }
}

void AppMenuBar::buildViewMenu(QMenu* view) {
    EditorStore& editor = _s.design.editor;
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
            _s.design.editor.toggleShadow();
            if (_view.setShadowEnabled) {
                _view.setShadowEnabled(_s.design.editor.state().showShadow);
            }
        },
        {}, [&editor]() -> std::optional<bool> { return editor.state().showShadow; });
    addItem(
        view, "menu.viewMenu.floor", {},
        [this] {
            _s.design.editor.toggleFloor();
            if (_view.setFloorVisible) {
                _view.setFloorVisible(_s.design.editor.state().showFloor);
            }
        },
        {}, [&editor]() -> std::optional<bool> { return editor.state().showFloor; });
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
                refresh();
            }
        },
        [this] {
            return _view.toggleWalkthrough && _s.design.appMode.state().appMode == AppMode::Design;
        },
        [this]() -> std::optional<bool> {
            return _view.walkthroughActive ? _view.walkthroughActive() : false;
        });
}

void AppMenuBar::buildRecentMenu() {
    // An entry may be the one being chosen right now: let the old ones go later.
    for (QAction* old : _recentMenu->actions()) {
        _recentMenu->removeAction(old);
        old->deleteLater();
    }
    const auto& list = _s.recent.state().list;
    const QFontMetrics fm(_recentMenu->font());
    for (const RecentFileEntry& entry : list) {
        const QString path = QString::fromStdString(entry.path);
        // "&" in a path is a letter, not a mnemonic.
        QAction* action = _recentMenu->addAction(
            fm.elidedText(path, Qt::ElideRight, 420).replace(QLatin1Char('&'), QStringLiteral("&&")));
        action->setToolTip(path);
        const std::string target = entry.path;
        connect(action, &QAction::triggered, this,
                [this, target] { _s.menu.openRecentProject(target); });
    }
    if (!list.empty()) {
        _recentMenu->addSeparator();
        QAction* clear = _recentMenu->addAction(tr_("menu.fileMenu.clearRecent"));
        connect(clear, &QAction::triggered, this, [this] { _s.recent.clearRecentFiles(); });
    }
    _recentMenu->setToolTipsVisible(true);
    _recentMenu->menuAction()->setEnabled(_desktopShell && !list.empty());
}

void AppMenuBar::subscribeStores() {
    auto again = [this](const auto&) { refresh(); };
    _subscriptions.push_back(_s.design.editor.subscribe(again));
    _subscriptions.push_back(_s.design.objects.subscribe(again));
    _subscriptions.push_back(_s.design.history.subscribe(again));
    _subscriptions.push_back(_s.design.appMode.subscribe(again));
    _subscriptions.push_back(_s.dialogs.subscribe(again));
    _subscriptions.push_back(_s.settings.subscribe(again));
    _subscriptions.push_back(_s.textSize.subscribe(again));
    _subscriptions.push_back(_s.recent.subscribe([this](const auto&) { buildRecentMenu(); }));
    _subscriptions.push_back(subscribeKeymapChanged([this] { refresh(); }));
    _subscriptions.push_back(I18n::getInstance().subscribeLanguageChanged([this](const std::string&) {
        retranslate();
        refresh();
    }));
    retranslate();
    buildRecentMenu();
}

void AppMenuBar::retranslate() {
    for (const auto& [key, menu] : _menus) {
        menu->setTitle(tr_(key));
    }
    for (const auto& [mode, tab] : _modeButtons) {
        tab->setText(QString::fromStdString(appModeLabel(mode)));
    }
    _modeSwitch->setAccessibleName(tr_("app.modeSwitchAria"));
    _settingsButton->setToolTip(tr_("settings.title"));
    _settingsButton->setAccessibleName(tr_("settings.title"));
    if (auto it = _windowButtons.find("app.window.minimize"); it != _windowButtons.end()) {
        it->second->setAccessibleName(tr_("app.window.minimize"));
        _windowButtons["app.window.close"]->setAccessibleName(tr_("app.window.close"));
    }
    buildRecentMenu();
    updateWindowButtons();
    placeModeSwitch();
}

void AppMenuBar::refresh() {
    for (ItemBinding& item : _items) {
        QString text = tr_(item.labelKey);
        if (!item.shortcutId.empty()) {
            const std::string keys = shortcutTextFor(item.shortcutId);
            if (!keys.empty()) {
                // Shown after a tab, the key is only drawn: the menu never takes it.
                QStringList caps;
                for (const std::string& cap : splitShortcutForPlatform(keys)) {
                    caps << QString::fromStdString(cap);
                }
                text += QLatin1Char('\t') + caps.join(QLatin1Char(' '));
            }
        }
        item.action->setText(text);
        bool enabled = item.enabled ? item.enabled() : true;
        if (item.menuAction && !_s.menu.isAvailable(*item.menuAction)) {
            enabled = false;
        }
        item.action->setEnabled(enabled);
        if (item.checked) {
            const std::optional<bool> checked = item.checked();
            item.action->setCheckable(checked.has_value());
            item.action->setChecked(checked.value_or(false));
        }
    }
    // The gear, like the Edit menu's item, waits for the dialog to be mounted.
    _settingsButton->setEnabled(_s.menu.isAvailable(MenuAction::OpenSettings));
    const auto& dialogState = _s.dialogs.state();
    _titleText = QString::fromStdString(
        projectTitleFromPath(dialogState.lastSavedPath, _s.design.editor.state().isDirty));
    elideTitle();
    const AppMode mode = _s.design.appMode.state().appMode;
    if (QToolButton* tab = _modeButtons[mode]; !tab->isChecked()) {
        tab->setChecked(true);
    }
    updateWindowButtons();
}

void AppMenuBar::updateWindowButtons() {
    const auto it = _windowButtons.find("app.window.maximize");
    if (it == _windowButtons.end()) {
        return;
    }
    const QString key = _maximized ? "app.window.restore" : "app.window.maximize";
    it->second->setAccessibleName(tr_(key));
    it->second->setToolTip(tr_(key));
    it->second->setIcon(mdiButtonIcon(_maximized ? "window-restore" : "window-maximize", 16,
                                      {palette().color(QPalette::ButtonText), {}, {}}));
    if (_macGap) {
        _macGap->setVisible(!_fullScreen);
    }
}

// The icons take the theme's text colour, so they are drawn again when it changes.
void AppMenuBar::updateIcons() {
    const QColor text = palette().color(QPalette::ButtonText);
    const QColor white(Qt::white);
    for (const auto& [mode, tab] : _modeButtons) {
        tab->setIcon(mdiButtonIcon(modeIconName(mode), 18, {text, white, {}}));
    }
    _settingsButton->setIcon(mdiButtonIcon("cog", 20, {text, {}, {}}));
    _settingsButton->setIconSize(QSize(20, 20));
    _hamburger->setIcon(mdiButtonIcon("menu", 20, {text, {}, {}}));
    _hamburger->setIconSize(QSize(20, 20));
    for (const auto& [name, button] : _windowButtons) {
        button->setIconSize(QSize(16, 16));
        if (name == "app.window.minimize") {
            button->setIcon(mdiButtonIcon("window-minimize", 16, {text, {}, {}}));
        } else if (name == "app.window.close") {
            button->setIcon(mdiButtonIcon("window-close", 16, {text, {}, white}));
        }
    }
    updateWindowButtons();
}

void AppMenuBar::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // Palette changes arrive while the constructor is still making the buttons.
    if (_settingsButton && (event->type() == QEvent::PaletteChange ||
                            event->type() == QEvent::StyleChange)) {
        updateIcons();
    }
}

void AppMenuBar::updateNarrow() {
    QWidget* top = window();
    const int width = top ? top->width() : this->width();
    const bool narrow = width <= NARROW_WINDOW_MAX_WIDTH;
    _menuBar->setVisible(!narrow);
    _hamburger->setVisible(narrow);
}

// Centred over the bar, unless the menus reach that far: then it stands just
// right of them (the title gives way first, see elideTitle).
void AppMenuBar::placeModeSwitch() {
    if (!_modeSwitch || !_hamburger) {
        return;
    }
    _modeSwitch->adjustSize();
    const QSize size = _modeSwitch->sizeHint();
    const QWidget* menus = _menuBar->isVisibleTo(this) ? static_cast<QWidget*>(_menuBar)
                                                       : static_cast<QWidget*>(_hamburger);
    const int menusEnd = menus->geometry().right() + 1 + MODE_SWITCH_GAP;
    const int left = std::max((width() - size.width()) / 2, menusEnd);
    _modeSwitch->setGeometry(left, (height() - size.height()) / 2, size.width(), size.height());
    _modeSwitch->raise();
    elideTitle();
}

// The title ends with an ellipsis where its room ends, or where the mode
// switch begins when that comes first, so it never shows through the switch.
void AppMenuBar::elideTitle() {
    if (!_modeSwitch) {
        return;
    }
    int room = _title->width();
    const int titleLeft = _title->geometry().left();
    if (_modeSwitch->geometry().left() > titleLeft) {
        room = std::min(room, _modeSwitch->geometry().left() - titleLeft - 8);
    } else if (_modeSwitch->geometry().right() >= titleLeft) {
        room = 0;
    }
    _title->setText(_title->fontMetrics().elidedText(_titleText, Qt::ElideRight, std::max(room, 0)));
}

void AppMenuBar::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    placeModeSwitch();
    updateNarrow();
}

void AppMenuBar::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    QWidget* top = window();
    if (top != _watchedWindow) {
        if (_watchedWindow) {
            _watchedWindow->removeEventFilter(this);
        }
        _watchedWindow = top;
        top->installEventFilter(this);
    }
    if (_desktopShell) {
        _maximized = top->isMaximized();
        _fullScreen = top->isFullScreen();
    }
    updateWindowButtons();
    updateNarrow();
    placeModeSwitch();
}

bool AppMenuBar::eventFilter(QObject* watched, QEvent* event) {
    if (watched == _watchedWindow &&
        (event->type() == QEvent::WindowStateChange || event->type() == QEvent::Resize)) {
        if (_desktopShell) {
            _maximized = _watchedWindow->isMaximized();
            _fullScreen = _watchedWindow->isFullScreen();
        }
        updateWindowButtons();
        updateNarrow();
    }
    if (watched == _title && (event->type() == QEvent::Resize || event->type() == QEvent::Move ||
                              event->type() == QEvent::FontChange)) {
        elideTitle();
    }
    // The menus' width follows the language and the font.
    if ((watched == _menuBar || watched == _hamburger) &&
        (event->type() == QEvent::Resize || event->type() == QEvent::Move ||
         event->type() == QEvent::Show || event->type() == QEvent::Hide)) {
        placeModeSwitch();
    }
    return QWidget::eventFilter(watched, event);
}

void AppMenuBar::mousePressEvent(QMouseEvent* event) {
    // The mode switch's padding and gaps are part of the switch, not of the drag region.
    if (_modeSwitch->geometry().contains(event->position().toPoint())) {
        event->accept();
        return;
    }
    QWindow* handle = window()->windowHandle();
    if (event->button() == Qt::LeftButton && handle && _desktopShell) {
        const QPoint inWindow = mapTo(window(), event->position().toPoint());
        constexpr int EDGE = 4;
        Qt::Edges edges;
        if (!window()->isMaximized() && !window()->isFullScreen()) {
            if (inWindow.y() < EDGE) {
                edges |= Qt::TopEdge;
            }
            if (inWindow.x() < EDGE) {
                edges |= Qt::LeftEdge;
            }
            if (inWindow.x() >= window()->width() - EDGE) {
                edges |= Qt::RightEdge;
            }
        }
        if (edges) {
            handle->startSystemResize(edges);
        } else {
            handle->startSystemMove();
        }
        event->accept();
        return;
    }
    QWidget::mousePressEvent(event);
}

void AppMenuBar::mouseDoubleClickEvent(QMouseEvent* event) {
    if (_modeSwitch->geometry().contains(event->position().toPoint())) {
        event->accept();
        return;
    }
    if (event->button() == Qt::LeftButton && _desktopShell) {
        if (window()->isMaximized()) {
            window()->showNormal();
        } else {
            window()->showMaximized();
        }
        event->accept();
        return;
    }
    QWidget::mouseDoubleClickEvent(event);
}

QMenu* AppMenuBar::menu(const QString& labelKey) const {
    const auto it = _menus.find(labelKey);
    return it == _menus.end() ? nullptr : it->second;
}

QAction* AppMenuBar::item(const QString& labelKey) const {
    for (const ItemBinding& binding : _items) {
        if (binding.labelKey == labelKey) {
            return binding.action;
        }
    }
    return nullptr;
}

QString AppMenuBar::titleText() const {
    return _titleText;
}

bool AppMenuBar::showsSingleMenuButton() const {
    return !_hamburger->isHidden();
}

QToolButton* AppMenuBar::windowButton(const QString& nameKey) const {
    const auto it = _windowButtons.find(nameKey);
    return it == _windowButtons.end() ? nullptr : it->second;
}

QToolButton* AppMenuBar::modeButton(AppMode mode) const {
    const auto it = _modeButtons.find(mode);
    return it == _modeButtons.end() ? nullptr : it->second;
}

}  // namespace tevro
