// Assembly of one host run.
#include "host/HostSession.h"

#include <QCoreApplication>
#include <QIcon>
#include <QImage>
#include <QPixmap>

#include "core/base/consoleLog.h"
#include "host/AppInfoService.h"
#include "host/ClipboardService.h"
#include "host/DecorationsService.h"
#include "host/FsService.h"
#include "host/KeychainSecretBackend.h"
#include "host/OpenerService.h"
#include "host/PathService.h"
#include "host/ProcessService.h"
#include "host/UpdaterService.h"
#include "host/hostProbes.h"

namespace tevro {
namespace {

// Builds one host run, drives it and takes it down. The constructor fills the bridge with services
// and the command handler, start() creates the window and hands it to the services that need it,
// and the destructor ends the parts in a set order. The session owns services, window and
// application layer; the raw service pointers only point into _services. Window state is saved
// once, on closing or at destruction, whichever comes first.
QIcon iconFrom(const WindowIcon& icon) {
    // Four bytes per pixel: a 32 x 32 icon must bring 4096 bytes. Any other size gives an empty
    // icon.
    if (icon.rgba.size() != static_cast<std::size_t>(icon.width * icon.height * 4))
        return {};
    const QImage image(icon.rgba.data(), icon.width, icon.height, icon.width * 4,
                       QImage::Format_RGBA8888);
    // The QImage above only borrows icon.rgba; the copy gives the pixels their own storage.
    return QIcon(QPixmap::fromImage(image.copy()));
}

}  // namespace

// Keeps a reference to context, which must outlive the session. Only secrets and mountApplication
// are moved out of options, so arguments is still whole when the command line is parsed below.
HostSession::HostSession(const AppContext& context, HostOptions options)
    : _context(context),
      _folders(options.folders
                   ? *options.folders
                   : UserFolders::forIdentifier(QString::fromStdString(context.config.identifier))),
      _secrets(std::move(options.secrets)),
      _mount(std::move(options.mountApplication)),
      _bridge(std::make_unique<CommandBridge>(context.capability)) {
    // The OS credential store, also when no service answers: the commands then fail
    // with the store's words instead of keeping the secret for this run only.
    if (!_secrets)
        _secrets = makePlatformSecretBackend();
    // The bridge gets a reference, _services the ownership. Each service stays at its heap address
    // when the vector grows, so the pointers taken from the result hold.
    auto add = [this](std::unique_ptr<PlatformService> service) -> PlatformService& {
        _bridge->registerService(*service);
        _services.push_back(std::move(service));
        return *_services.back();
    };
    // The services in their fixed order: dialogs, file system, opener,
    // clipboard, decorations, window state, command line, updater, process.
    _dialogs = static_cast<DialogService*>(&add(std::make_unique<DialogService>()));
    add(std::make_unique<FsService>(*_bridge,
                                    context.fsScope.withVariables(_folders.scopeVariables())));
    add(std::make_unique<OpenerService>());
    add(std::make_unique<ClipboardService>());
    add(std::make_unique<DecorationsService>());
    _windowState = static_cast<WindowStateService*>(
        &add(std::make_unique<WindowStateService>(_folders.appConfig)));
    _cli = static_cast<CliService*>(&add(
        std::make_unique<CliService>(parseCommandLine(context.config.cli, options.arguments))));
    add(std::make_unique<UpdaterService>(context.config.updater, context.config.version));
    add(std::make_unique<ProcessService>());
    // The core commands every window has: app facts, paths, the window itself.
    add(std::make_unique<AppInfoService>(context.config));
    add(std::make_unique<PathService>(_folders));
    _windowService = static_cast<WindowService*>(&add(std::make_unique<WindowService>()));

    _commands = probeCommandSet(*_secrets);
    _bridge->setCommandHandler([this](const CommandRequest& request, const Responder& reply) {
        return dispatch_command(request, reply, _commands);
    });
    _channel = std::make_unique<HostChannel>(*_bridge, "main", &context.assets);
}

// The state is saved while the window still exists, and the workers finish before the application
// layer goes. After the body, _services is destroyed before _bridge, by reverse order of
// declaration; FsService, for one, holds a reference to the bridge.
HostSession::~HostSession() {
    saveWindowState();
    _channel.reset();
    _window.reset();
    _bridge->workers().waitForDone();
    _application.reset();
}

MainWindow* HostSession::window(const std::string& label) const {
    return _window && _window->label() == label ? _window.get() : nullptr;
}

// Needs at least one configured window, since front() on an empty list is undefined. With create
// off, nothing is mounted either.
void HostSession::start() {
    const MainWindowConfig& config = _context.config.windows.front();
    if (!config.create)
        return;
    _window = std::make_unique<MainWindow>(config);
    _window->setWindowIcon(iconFrom(_context.defaultWindowIcon));
    _windowState->restore(*_window);
    _windowState->setWindow(_window.get());
    _windowService->setWindow(_window.get());
    _dialogs->setParentWindow(_window.get());
    QObject::connect(_window.get(), &MainWindow::closing, [this] { saveWindowState(); });
    // The hook finds the window through session.window("main"), so _window must be set by now.
    setup_main_window(*this);
    if (_mount)
        _application = _mount(*this);
    if (config.visible)
        _window->show();
}

void HostSession::saveWindowState() {
    if (_stateSaved || !_window)
        return;
    // Set before the save, so a failed save is not tried again by the destructor.
    _stateSaved = true;
    // The window opens at its default place next time; nothing more to do on the way out.
    if (const std::string error = _windowState->save(*_window); !error.empty()) {
        consoleWarn("[window-state] " + error);
    }
}

bool setup_main_window(HostSession& session) {
    if (MainWindow* window = session.window("main"))
        window->setDecorated(false);
    return true;
}

}  // namespace tevro
