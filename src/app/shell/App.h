// The application root: one column (menu bar, main toolbar, view toolbar,
// movable bar, main row, status bar) laid out for the application mode, the
// toast layer and the question host over it, the dialogs made on first use,
// and the start-up steps that load the user's data and guard the window.
#pragma once

#include <QPointer>
#include <QWidget>

#include <memory>
#include <optional>
#include <vector>

#include "app/shell/AppSeams.h"
#include "core/base/Subscription.h"

class QVBoxLayout;
class QHBoxLayout;

namespace tevro {

class AutoSaveTimer;
class BackgroundAutoSave;
class CloseGuard;
class ConfirmDialogHost;
class ContextMenuBlocker;
class PasteGuard;
class RootProjectFlows;
class SnackbarProvider;
struct AppStores;

class App : public QWidget {
    Q_OBJECT
  public:
    App(AppStores& stores, AppSeams seams, QWidget* parent = nullptr);
    ~App() override;

    // Runs the start-up steps (once, after the root is in its window).
    void start();
    // Fades the content in over 500 ms (skipped in tests that take pictures).
    void fadeIn();
    // The window asks to close (desktop shell).
    void closeRequested();
    // Files dropped on the window: the first project file is opened through
    // the flows, which ask about unsaved changes first.
    void filesDropped(const std::vector<std::string>& paths);

    SnackbarProvider* toasts() const { return _toasts; }
    ConfirmDialogHost* questions() const { return _questions; }
    AutoSaveTimer* autoSaveTimer() const { return _autoSave.get(); }
    QWidget* content() const { return _content; }
    QWidget* mainRow() const { return _mainRow; }
    // A dialog host made so far, by its name ("about", "settings", ...).
    QWidget* dialogHost(const std::string& name) const;
    bool updateFound() const { return _updateFound; }
    bool updatePostponed() const { return _updatePostponed; }
    // The later choice of the update dialog: closed until the next start.
    void postponeUpdate();

  private:
    void buildColumn();
    void relayout();
    void buildMainRow();
    void scheduleMainRow();
    void placeSidePanel();
    static void showNewParts(QWidget* parent);
    QWidget* slotOr(const WidgetFactory& factory, QWidget* parent, QWidget* placeholder);
    QWidget* makeViewport(QWidget* parent);
    void syncDialogs();
    void runStep(const StartupStep& step, const char* failureText);
    void startLocalFont();
    void startStartupFile();
    void startUpdateCheck();
    void languageChanged(const std::string& language);
    void dropClosedExportDialogs();

    AppStores& _stores;
    AppSeams _seams;
    RootProjectFlows* _flows;
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
    bool _started = false;

    QVBoxLayout* _column = nullptr;
    QWidget* _content = nullptr;
    QWidget* _menuBar = nullptr;
    QWidget* _mainToolbar = nullptr;
    QWidget* _viewToolbar = nullptr;
    QWidget* _movableBar = nullptr;
    QWidget* _mainRow = nullptr;
    QWidget* _statusBar = nullptr;
    int _layoutMode = -1;
    bool _mainRowPending = false;
    QPointer<QWidget> _sidePanel;
    QPointer<QWidget> _cutListStage;

    SnackbarProvider* _toasts = nullptr;
    ConfirmDialogHost* _questions = nullptr;
    std::vector<std::pair<std::string, QPointer<QWidget>>> _dialogHosts;

    std::unique_ptr<CloseGuard> _closeGuard;
    std::unique_ptr<AutoSaveTimer> _autoSave;
    std::unique_ptr<BackgroundAutoSave> _backups;
    PasteGuard* _pasteGuard = nullptr;
    ContextMenuBlocker* _contextMenus = nullptr;
    bool _updateFound = false;
    bool _updatePostponed = false;
    std::vector<Subscription> _subscriptions;
};

}  // namespace tevro
