// The program's own title and menu bar, 48 px high: the icon, the five menus (or
// one menu button in a window of 1099 px and less), the title with " *" while
// unsaved, the centred mode switch, the settings button and the window buttons.
// Its empty parts move the window. Every item follows the stores and the keymap;
// menus show keys but never take them.
#pragma once

#include <QWidget>

#include <functional>
#include <map>
#include <vector>

#include "app/shell/MenuAction.h"
#include "core/base/Subscription.h"
#include "core/model/AppModeStore.h"
#include "core/model/EditorStore.h"

class QAction;
class QActionGroup;
class QButtonGroup;
class QHBoxLayout;
class QLabel;
class QMenu;
class QMenuBar;
class QToolButton;

namespace tevro {

struct DesignStores;
class AppDialogStore;
class RecentFilesStore;
class SettingsStore;
class AnnotationTextSizeStore;
class MenuController;

struct AppMenuBarSources {
    DesignStores& design;
    AppDialogStore& dialogs;
    RecentFilesStore& recent;
    SettingsStore& settings;
    AnnotationTextSizeStore& textSize;
    MenuController& menu;
};

// The 3D view's side of the View menu and the walk-through; absent parts are skipped.
struct AppMenuBarViewTargets {
    std::function<void(DrawMode)> setDrawMode;
    std::function<void(bool)> setShadowEnabled;
    std::function<void(bool)> setFloorVisible;
    std::function<void(double degrees)> setFov;
    // The walk-through: its state, a toggle, and a way to hear of its changes.
    std::function<bool()> walkthroughActive;
    std::function<void()> toggleWalkthrough;
};

inline constexpr int APP_MENU_BAR_HEIGHT = 48;
inline constexpr int NARROW_WINDOW_MAX_WIDTH = 1099;
// The least room between the last menu and the mode switch.
inline constexpr int MODE_SWITCH_GAP = 12;
inline constexpr int SUBMENU_CLOSE_DELAY_MS = 60;

class AppMenuBar : public QWidget {
    Q_OBJECT
  public:
    // `desktopShell` false: the window buttons do nothing and recent files are off.
    AppMenuBar(AppMenuBarSources sources, AppMenuBarViewTargets view, bool desktopShell,
               bool macLayout, QWidget* parent = nullptr);
    ~AppMenuBar() override;

    // Reads every store again (also called on each store change).
    void refresh();

    // For tests and the root: the menus and their items.
    QMenu* menu(const QString& labelKey) const;
    QAction* item(const QString& labelKey) const;
    QString titleText() const;
    bool showsSingleMenuButton() const;
    QToolButton* windowButton(const QString& nameKey) const;
    QToolButton* modeButton(AppMode mode) const;
    QMenuBar* menuBar() const { return _menuBar; }

  protected:
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

  private:
    struct ItemBinding {
        QAction* action = nullptr;
        QString labelKey;
        std::string shortcutId;
        std::optional<MenuAction> menuAction;
        std::function<bool()> enabled;
        std::function<std::optional<bool>()> checked;
    };

    void buildMenus();
    QMenu* addMenu(QMenu* parent, const QString& labelKey);
    QAction* addItem(QMenu* menu, const QString& labelKey, const std::string& shortcutId,
                     std::function<void()> run, std::function<bool()> enabled = {},
                     std::function<std::optional<bool>()> checked = {});
    QAction* addMenuAction(QMenu* menu, const QString& labelKey, const std::string& shortcutId,
                           MenuAction action, std::function<bool()> enabled = {});
    void buildViewMenu(QMenu* view);
    void buildRecentMenu();
    void placeModeSwitch();
    void updateWindowButtons();
    void updateIcons();
    void elideTitle();
    void updateNarrow();
    void retranslate();
    void subscribeStores();

    AppMenuBarSources _s;
    AppMenuBarViewTargets _view;
    bool _desktopShell;
    bool _macLayout;
    bool _maximized = false;
    bool _fullScreen = false;

    QWidget* _macGap = nullptr;
    QLabel* _icon = nullptr;
    QMenuBar* _menuBar = nullptr;
    QToolButton* _hamburger = nullptr;
    QMenu* _hamburgerMenu = nullptr;
    QLabel* _title = nullptr;
    QString _titleText;
    QWidget* _modeSwitch = nullptr;
    QButtonGroup* _modeGroup = nullptr;
    std::map<AppMode, QToolButton*> _modeButtons;
    QToolButton* _settingsButton = nullptr;
    std::map<QString, QToolButton*> _windowButtons;
    std::vector<QMenu*> _topMenus;
    std::map<QString, QMenu*> _menus;
    std::vector<ItemBinding> _items;
    QMenu* _recentMenu = nullptr;
    std::vector<Subscription> _subscriptions;
    QWidget* _watchedWindow = nullptr;
};

}  // namespace tevro
