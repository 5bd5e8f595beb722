// One run of the host inside an existing QApplication: the platform
// services in their fixed order, the bridge with the application commands,
// the window "main" restored from its saved state, and the channel the
// application layer calls through.
#pragma once

#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "config/AppContext.h"
#include "host/CliService.h"
#include "host/CommandBridge.h"
#include "host/DialogService.h"
#include "host/HostChannel.h"
#include "host/MainWindow.h"
#include "host/UserFolders.h"
#include "host/WindowService.h"
#include "host/WindowStateService.h"
#include "host/dispatchCommand.h"

namespace tevro {

class HostSession;

// What the application layer keeps for the run. The session ends it last, after
// the window and its content are gone and the workers have finished.
class MountedApplication {
  public:
    virtual ~MountedApplication() = default;
};

struct HostOptions {
    // The command line after the program path.
    QStringList arguments;
    // Default: the identifier's folders from QStandardPaths.
    std::optional<UserFolders> folders;
    // Default: the operating system's credential store.
    std::unique_ptr<SecretBackend> secrets;
    // Puts the application layer into the window before it is shown.
    std::function<std::unique_ptr<MountedApplication>(HostSession&)> mountApplication;
};

class HostSession {
  public:
    HostSession(const AppContext& context, HostOptions options);
    ~HostSession();
    HostSession(const HostSession&) = delete;
    HostSession& operator=(const HostSession&) = delete;

    // Creates the window from its configuration, restores its state, runs the
    // set-up hook, mounts the application layer and shows the window.
    void start();

    const AppContext& context() const { return _context; }
    const UserFolders& folders() const { return _folders; }
    CommandBridge& bridge() { return *_bridge; }
    HostChannel& channel() { return *_channel; }
    // The window labelled label, or nullptr before start() / after it closed.
    MainWindow* window(const std::string& label = "main") const;
    WindowStateService& windowState() { return *_windowState; }
    const CliService& cli() const { return *_cli; }
    HostCommandSet& commands() { return _commands; }
    // The names of the registered services, in registration order.
    const std::vector<std::string>& serviceOrder() const { return _bridge->serviceOrder(); }

  private:
    void saveWindowState();

    const AppContext& _context;
    UserFolders _folders;
    std::unique_ptr<SecretBackend> _secrets;
    std::function<std::unique_ptr<MountedApplication>(HostSession&)> _mount;
    std::unique_ptr<CommandBridge> _bridge;
    std::vector<std::unique_ptr<PlatformService>> _services;
    DialogService* _dialogs = nullptr;
    WindowStateService* _windowState = nullptr;
    WindowService* _windowService = nullptr;
    CliService* _cli = nullptr;
    HostCommandSet _commands;
    std::unique_ptr<HostChannel> _channel;
    std::unique_ptr<MainWindow> _window;
    std::unique_ptr<MountedApplication> _application;
    bool _stateSaved = false;
};

// The set-up hook: turns the native decorations of "main" off. Never fails;
// without a window "main" it does nothing.
bool setup_main_window(HostSession& session);

}  // namespace tevro
