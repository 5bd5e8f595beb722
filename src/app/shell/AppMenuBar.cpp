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

// Builds the bar with its menus, title, mode switch and window buttons, and keeps them matched to
// the stores, the language, the theme and the window's state. Store and keymap changes lead to
// refresh, which reads everything afresh; a language change runs retranslate before it. Changes of
// size, visibility or text end in placeModeSwitch, which positions the switch and then has
// elideTitle fit the title beside it. The event filter watches the window, the title and the menus
// for such changes, and mouse presses on free parts of the bar are handed to the window system as
// moves or resizes.
QString tr_(const QString& key) {
    return QString::fromStdString(t(key.toStdString()));
}

// An area that lets the bar see the mouse, so pressing there moves the window.
QWidget* dragRegion(QWidget* parent) {
    auto* region = new QWidget(parent);
    region->setAttribute(Qt::WA_TransparentForMouseEvents);
    return region;
}

// Tries the asset under two names. If neither exists the result is a transparent picture of the
// same size, so the bar's layout does not change.
QPixmap appIcon(int size) {
    const EmbeddedAssetTable assets = EmbeddedAssetTable::builtIn();
    std::optional<std::vector<std::uint8_t>> svg = assets.get("/app-icon.svg");
    if (!svg) {
        svg = assets.get("app-icon.svg");
    }
    QPixmap pixmap(size, size);
    // A new QPixmap has undefined contents, and the drawing covers just its own shapes, so the
    // rest must be cleared first.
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
    // A click on the bar leaves the keyboard focus with the widget that had it.
    button->setFocusPolicy(Qt::NoFocus);
    button->setFixedSize(width, APP_MENU_BAR_HEIGHT);
    return button;
}

// Submenus close 60 ms after the pointer leaves them, unless it reaches them again.
class MenuTimingStyle : public QProxyStyle {
  public:
    using QProxyStyle::QProxyStyle;
    // Answers the one hint and passes the others to the wrapped style, so the look of the
    // application stays as it was.
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* data) const override {
        if (hint == QStyle::SH_Menu_SubMenuSloppyCloseTimeout) {
            return SUBMENU_CLOSE_DELAY_MS;
        }
        return QProxyStyle::styleHint(hint, option, widget, data);
    }
};

// Also the order of the tabs in the switch.
constexpr std::array<AppMode, 4> MODES = {AppMode::Design, AppMode::Movable, AppMode::CutList,
                                          AppMode::Print};

const char* modeIconName(AppMode mode) {
    switch (mode) {
        case AppMode::Design: return "pencil-ruler";
        case AppMode::Movable: return "axis-arrow";
        case AppMode::CutList: return "saw-blade";
        case AppMode::Print: return "printer";
    }
    // Reached by a value outside the enum alone. The switch has no default, so compilers that
    // check enums can point out a mode added without an icon.
    return "";
}

// A menu reads its close delay from the application's style once, while it is
// constructed, so the hint has to be there before the first menu is made; a
// style set on the menu afterwards is never asked.
void installMenuTimingStyle() {
    // A second bar finds the style in place and does not set it again.
    if (dynamic_cast<MenuTimingStyle*>(QApplication::style())) {
        return;
    }
    // The application owns its style and deletes the old one when a new one is set, so the proxy
    // gets a fresh base made by name and does not wrap the current one.
    QApplication::setStyle(new MenuTimingStyle(QStyleFactory::create(QApplication::style()->name())));
}

}  // namespace

// Widgets are made from left to right, with the mode switch last. The event filters are installed
// along the way and can fire early, which is why placeModeSwitch and elideTitle test whether the
// widgets they need exist yet.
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

    // In this layout a gap takes the place of the icon, and the bar makes no window buttons of its
    // own further down.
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
    // On macOS Qt would otherwise move the menus out of this row into the system's menu bar.
    _menuBar->setNativeMenuBar(false);
    // The menus take no more width than they need, so the spare width goes to the title.
    _menuBar->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    row->addWidget(_menuBar, 0, Qt::AlignVCenter);
    _menuBar->installEventFilter(this);
    _hamburger = barButton(this, "menu", 40);
    _hamburger->setObjectName("__hamburger__");
    _hamburger->setAccessibleName(QStringLiteral("__hamburger__"));
    _hamburger->setPopupMode(QToolButton::InstantPopup);
    _hamburgerMenu = new QMenu(_hamburger);
    _hamburger->setMenu(_hamburgerMenu);
    // The menu bar and this button are both members of the row; updateNarrow keeps exactly one of
    // them visible.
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
    // A file name that looks like markup is shown as it is written.
    _title->setTextFormat(Qt::PlainText);
    _title->setProperty("barTitle", true);
    _title->setAttribute(Qt::WA_TransparentForMouseEvents);
    // The label's own text must not claim width: elideTitle cuts the text to the width the row
    // gives, and a label sized by its text would have the two depend on each other.
    _title->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    row->addWidget(_title, 1);
    _title->installEventFilter(this);

    _settingsButton = barButton(this, "settings", 28);
    _settingsButton->setFixedHeight(28);
    // Goes through the menu controller with the same action value that refresh asks about, so the
    // button works just when that action is available.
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
        // The window is looked up at the click, as the bar may not be in its final window yet.
        // Outside the desktop shell the buttons are there but do nothing.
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
    // Not a member of the row's layout: placeModeSwitch sets its geometry by hand, so the widgets
    // beside it do not shift it.
    _modeSwitch->setObjectName("modeSwitch");
    _modeSwitch->setProperty("tevroRole", "modeSwitch");
    _modeSwitch->setAttribute(Qt::WA_StyledBackground);
    auto* modes = new QHBoxLayout(_modeSwitch);
    modes->setContentsMargins(4, 4, 4, 4);
    modes->setSpacing(4);
    _modeGroup = new QButtonGroup(this);
    // One tab stays checked: clicking the current one does not clear it, and checking another
    // clears the one before.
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
        // Listens to clicked, which user input sends, and not to toggled. When refresh checks a
        // tab to follow the store, the mode is therefore not set a second time.
        connect(tab, &QToolButton::clicked, this, [this, mode] { _s.design.appMode.setAppMode(mode); });
    }

    // The menus come first, because subscribeStores ends by titling them. refresh then fills in
    // the item texts and states, and updateNarrow chooses between menu bar and button.
    buildMenus();
    subscribeStores();
    updateIcons();
    refresh();
    updateNarrow();
}

AppMenuBar::~AppMenuBar() = default;

void AppMenuBar::subscribeStores() {
    // One generic callback serves stores with different state types, since refresh ignores the
    // state passed and reads what it needs itself.
    auto again = [this](const auto&) { refresh(); };
    _subscriptions.push_back(_s.design.editor.subscribe(again));
    _subscriptions.push_back(_s.design.objects.subscribe(again));
    _subscriptions.push_back(_s.design.history.subscribe(again));
    _subscriptions.push_back(_s.design.appMode.subscribe(again));
    _subscriptions.push_back(_s.dialogs.subscribe(again));
    _subscriptions.push_back(_s.settings.subscribe(again));
    _subscriptions.push_back(_s.textSize.subscribe(again));
    // Recent files concern one submenu, so that alone is rebuilt and not the whole bar.
    _subscriptions.push_back(_s.recent.subscribe([this](const auto&) { buildRecentMenu(); }));
    _subscriptions.push_back(subscribeKeymapChanged([this] { refresh(); }));
    // retranslate sets the menu titles, tabs and tooltips, and refresh sets the item texts, so a
    // new language needs both.
    _subscriptions.push_back(I18n::getInstance().subscribeLanguageChanged([this](const std::string&) {
        retranslate();
        refresh();
    }));
    // The first texts are set directly, without waiting for a change to be reported.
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
    // The lookup comes before the use of [] on purpose: in the mac layout the map has no buttons,
    // and [] would add a null one that updateIcons would then dereference.
    if (auto it = _windowButtons.find("app.window.minimize"); it != _windowButtons.end()) {
        it->second->setAccessibleName(tr_("app.window.minimize"));
        _windowButtons["app.window.close"]->setAccessibleName(tr_("app.window.close"));
    }
    buildRecentMenu();
    updateWindowButtons();
    // The new labels change the width of the tabs and so the place of the switch.
    placeModeSwitch();
}

// Recomputes every item, the title and the checked tab from the current state. It keeps no record
// of what changed, so any subscription may call it, in any order and as often as needed.
void AppMenuBar::refresh() {
    for (ItemBinding& item : _items) {
        // Starts from the label key each time, so the shortcut part is not appended to a text that
        // already has one.
        QString text = tr_(item.labelKey);
        if (!item.shortcutId.empty()) {
            const std::string keys = shortcutTextFor(item.shortcutId);
            if (!keys.empty()) {
                // Shown after a tab, the key is only drawn: the menu never takes it.
                QStringList caps;
                for (const std::string& cap : splitShortcutForPlatform(keys)) {
                    caps << QString::fromStdString(cap);
                }
                // With the caps Ctrl and S, the label Save becomes Save, a tab, then Ctrl S.
                text += QLatin1Char('\t') + caps.join(QLatin1Char(' '));
            }
        }
        item.action->setText(text);
        // An item without a test of its own counts as enabled. The controller can withdraw that
        // but not grant it: an item whose own test says no stays disabled even if its action is
        // available.
        bool enabled = item.enabled ? item.enabled() : true;
        if (item.menuAction && !_s.menu.isAvailable(*item.menuAction)) {
            enabled = false;
        }
        item.action->setEnabled(enabled);
        if (item.checked) {
            // Three answers are possible: no value makes the item a plain one without a mark,
            // false a checkable one without its mark, and true a marked one.
            const std::optional<bool> checked = item.checked();
            item.action->setCheckable(checked.has_value());
            item.action->setChecked(checked.value_or(false));
        }
    }
    // The gear, like the Edit menu's item, waits for the dialog to be mounted.
    _settingsButton->setEnabled(_s.menu.isAvailable(MenuAction::OpenSettings));
    const auto& dialogState = _s.dialogs.state();
    // Kept in full here, while the label holds the shortened text, so that the title can grow back
    // when there is more room.
    _titleText = QString::fromStdString(
        projectTitleFromPath(dialogState.lastSavedPath, _s.design.editor.state().isDirty));
    elideTitle();
    const AppMode mode = _s.design.appMode.state().appMode;
    // Follows mode changes made elsewhere than on the tabs; the exclusive group unchecks the
    // previous tab.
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
    // Name and icon tell what a click will do next, so a maximised window offers restore.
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
    // The maximise button gets just its size in this loop. Its picture depends on the window's
    // state and is drawn by the updateWindowButtons call at the end.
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

// The settings button is made after the hamburger, so once it exists updateIcons can use both.
// Mode and window buttons are reached through maps, which may still be partly filled at that time.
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
    // Measured on the whole window and not on the bar; a width equal to the limit already counts
    // as narrow.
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
    // The switch is outside the layout, so nobody else would adapt its size to new labels.
    _modeSwitch->adjustSize();
    const QSize size = _modeSwitch->sizeHint();
    // isVisibleTo asks whether the menu bar would show once this bar does, so the right one is
    // chosen even before the window is on screen.
    const QWidget* menus = _menuBar->isVisibleTo(this) ? static_cast<QWidget*>(_menuBar)
                                                       : static_cast<QWidget*>(_hamburger);
    // QRect::right() is the last pixel inside, hence the 1 to reach the first free one.
    const int menusEnd = menus->geometry().right() + 1 + MODE_SWITCH_GAP;
    // In a bar 1000 px wide, a switch of 400 px is centred at 300. Menus that end at 260, gap
    // included, leave it there; menus that end at 350 push it to 350.
    const int left = std::max((width() - size.width()) / 2, menusEnd);
    _modeSwitch->setGeometry(left, (height() - size.height()) / 2, size.width(), size.height());
    // The switch may lie over the title label, so it has to be on top to be seen and clicked.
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
    // Three cases: a switch that begins right of the title's start limits the room, one that
    // covers the start leaves none, and one that ends before it takes nothing away. With the title
    // at 300, 500 px wide, and the switch at 450, the room is min(500, 450 - 300 - 8) = 142 px.
    if (_modeSwitch->geometry().left() > titleLeft) {
        room = std::min(room, _modeSwitch->geometry().left() - titleLeft - 8);
    } else if (_modeSwitch->geometry().right() >= titleLeft) {
        room = 0;
    }
    // The room can be negative when the switch begins less than 8 px after the title, so it is
    // held at zero.
    _title->setText(_title->fontMetrics().elidedText(_titleText, Qt::ElideRight, std::max(room, 0)));
}

void AppMenuBar::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    placeModeSwitch();
    // If this swaps the menu bar and the button, their show and hide events reach eventFilter,
    // which places the switch again beside the one now visible.
    updateNarrow();
}

void AppMenuBar::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    QWidget* top = window();
    // The bar may be put into its window, or moved to another, after it was made. The filter is
    // therefore attached on showing, and taken off the previous window so that its events no
    // longer count.
    if (top != _watchedWindow) {
        if (_watchedWindow) {
            _watchedWindow->removeEventFilter(this);
        }
        _watchedWindow = top;
        top->installEventFilter(this);
    }
    // The window may have changed state before the filter was attached, so the state is read once
    // here.
    if (_desktopShell) {
        _maximized = top->isMaximized();
        _fullScreen = top->isFullScreen();
    }
    updateWindowButtons();
    updateNarrow();
    placeModeSwitch();
}

// Only observes: each event is passed on to the base class, so the watched widgets still handle it
// themselves.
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
    // A move counts as well as a resize, since the room depends on where the title begins relative
    // to the switch; a new font changes how much text fits.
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
    // Null until the window has a native handle; without one the press goes to the base class.
    QWindow* handle = window()->windowHandle();
    if (event->button() == Qt::LeftButton && handle && _desktopShell) {
        // The edges are those of the window, so the position is converted from the bar's
        // coordinates first.
        const QPoint inWindow = mapTo(window(), event->position().toPoint());
        constexpr int EDGE = 4;
        Qt::Edges edges;
        // A maximised or full-screen window has no edge to pull, so a press there counts as a
        // move.
        if (!window()->isMaximized() && !window()->isFullScreen()) {
            if (inWindow.y() < EDGE) {
                edges |= Qt::TopEdge;
            }
            if (inWindow.x() < EDGE) {
                edges |= Qt::LeftEdge;
            }
            // In a window 1000 px wide, x from 996 to 999 is the right edge and x from 0 to 3 the
            // left. A press at (2, 1) sets top and left together and so resizes from the corner.
            if (inWindow.x() >= window()->width() - EDGE) {
                edges |= Qt::RightEdge;
            }
        }
        if (edges) {
            // From here the window system follows the mouse itself, so the bar needs no move
            // handler of its own.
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
        // The same toggle as the maximise button, which also gives the mac layout a way to do it
        // from the bar.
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

// Looked up by the translation key and not by the shown title, so the result does not depend on
// the language; null for an unknown key.
QMenu* AppMenuBar::menu(const QString& labelKey) const {
    const auto it = _menus.find(labelKey);
    return it == _menus.end() ? nullptr : it->second;
}

// Returns the first item with this label key, or null. A key used in two menus would give the one
// bound earlier.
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

// Asks for the explicit hidden flag and not for visibility, so the answer also holds while the
// window itself is not shown.
bool AppMenuBar::showsSingleMenuButton() const {
    return !_hamburger->isHidden();
}

// Null for an unknown name, and for every name in the mac layout, where these buttons are not
// made.
QToolButton* AppMenuBar::windowButton(const QString& nameKey) const {
    const auto it = _windowButtons.find(nameKey);
    return it == _windowButtons.end() ? nullptr : it->second;
}

QToolButton* AppMenuBar::modeButton(AppMode mode) const {
    const auto it = _modeButtons.find(mode);
    return it == _modeButtons.end() ? nullptr : it->second;
}

}  // namespace tevro
