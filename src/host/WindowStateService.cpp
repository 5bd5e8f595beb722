// Reading and writing the window-state file.
#include "host/WindowStateService.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QScreen>

#include "host/CommandArgs.h"
#include "host/FsService.h"
#include "host/MainWindow.h"

namespace tevro {
namespace {

// A missing or unreadable file reads as empty: no saved state, never a failed start.
std::string readStateFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll().toStdString();
}

// Any overlap is enough. With a single screen whose available area is 1920x1040 at the origin, an
// 800x600 window at (1900, 100) passes, while one at (2000, 100) does not.
bool onSomeScreen(const QRect& rect) {
    for (const QScreen* screen : QGuiApplication::screens()) {
        if (screen->availableGeometry().intersects(rect))
            return true;
    }
    return false;
}

}  // namespace

// The decorations bit is removed from the defaults here, and again in restore and save because
// their callers can pass flags of their own.
WindowStateService::WindowStateService(QString configFolder, unsigned flags)
    : _folder(std::move(configFolder)), _flags(flags & ~StateFlag::DECORATIONS) {}

QString WindowStateService::stateFilePath() const {
    return _folder + "/" + WINDOW_STATE_FILE;
}

// The file is read afresh on each call; nothing is cached, so a state just saved is what the next
// load sees.
std::optional<WindowState> WindowStateService::load(const std::string& label) const {
    return readWindowState(readStateFile(stateFilePath()), label);
}

// Size comes before position, because the position test uses the window's size after the resize.
// Returning true means a state was found, even if the flags or the checks below kept parts of it
// from being applied.
bool WindowStateService::restore(MainWindow& window, unsigned flags) const {
    const auto state = load(window.label());
    if (!state)
        return false;
    flags &= ~StateFlag::DECORATIONS;
    // A saved width or height of zero or less leaves the current size alone.
    if ((flags & StateFlag::SIZE) && state->width > 0 && state->height > 0) {
        window.resize(state->width, state->height);  // the minimum size still holds
    }
    // A position saved on a monitor that has since been unplugged would put the window out of
    // reach, so the move is skipped when the rectangle touches no screen.
    if ((flags & StateFlag::POSITION) &&
        onSomeScreen(QRect(state->x, state->y, window.width(), window.height()))) {
        window.move(state->x, state->y);
    }
    // Starts from the present state and only adds to it: a saved "not maximized" does not clear a
    // maximized state the window already has.
    Qt::WindowStates windowState = window.windowState();
    if ((flags & StateFlag::MAXIMIZED) && state->maximized)
        windowState |= Qt::WindowMaximized;
    if ((flags & StateFlag::FULLSCREEN) && state->fullscreen)
        windowState |= Qt::WindowFullScreen;
    window.setWindowStateOnceShown(windowState);
    // A saved hidden state never hides the window: it is only ever shown.
    return true;
}

std::string WindowStateService::save(const MainWindow& window, unsigned flags) const {
    flags &= ~StateFlag::DECORATIONS;
    const bool maximized = window.isMaximized();
    const bool fullscreen = window.isFullScreen();
    // The size to come back to is the normal one, not the maximized one.
    const QRect normal =
        (maximized || fullscreen) ? window.normalGeometry() : QRect(window.pos(), window.size());
    // QRect is invalid when its width or height is below 1; dropping the size flag keeps such a
    // size from being offered as the one to restore.
    if (!normal.isValid())
        flags &= ~StateFlag::SIZE;
    WindowState state;
    state.x = normal.x();
    state.y = normal.y();
    state.width = normal.width();
    state.height = normal.height();
    state.maximized = maximized;
    state.visible = window.isVisible();
    state.fullscreen = fullscreen;
    const QString path = stateFilePath();
    // The file's present text is read and passed along with the label, since states are looked up
    // by label in one shared file. This has to happen before the write below replaces the file.
    const std::string text = writeWindowState(readStateFile(path), window.label(), state, flags);
    // The folder may not exist yet on a first run; mkpath also succeeds when it is already there.
    if (!QDir().mkpath(_folder))
        return "cannot create the folder " + _folder.toStdString();
    return writeFileAtomically(path, QByteArray::fromStdString(text));
}

bool WindowStateService::handle(const std::string& command, const CommandRequest& request,
                                const Responder& reply) {
    CommandArgs args(request, command);
    if (command == "filename") {
        reply(CommandReply::value(WINDOW_STATE_FILE));
    } else if (command == "save_window_state") {
        const auto flags = args.optionalNumber("flags");
        if (!args.ok()) {
            reply(args.failure());
            return true;
        }
        // Without a window there is nothing to save, and the command succeeds without touching the
        // file.
        if (!_window) {
            reply(CommandReply::value(nullptr));
            return true;
        }
        // Flags in the request replace the configured ones instead of being combined with them.
        const std::string error = save(*_window, flags ? static_cast<unsigned>(*flags) : _flags);
        reply(error.empty() ? CommandReply::value(nullptr) : CommandReply::failure(error));
    } else if (command == "restore_state") {
        const std::string label = args.string("label");
        const auto flags = args.optionalNumber("flags");
        if (!args.ok()) {
            reply(args.failure());
            return true;
        }
        // A label other than this window's is ignored, and the caller still gets null, just as
        // when no saved state was found.
        if (_window && label == _window->label()) {
            // Read before restore runs, so that show() is called only for a window that was
            // already visible and a hidden one is not brought up by this command.
            const bool wasVisible = _window->isVisible();
            restore(*_window, flags ? static_cast<unsigned>(*flags) : _flags);
            if (wasVisible)
                _window->show();
        }
        reply(CommandReply::value(nullptr));
    } else {
        return false;
    }
    return true;
}

}  // namespace tevro
