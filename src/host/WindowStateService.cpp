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

Json readStateFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return Json::object();
    // A broken file means no saved state, never a failed start.
    Json root = Json::parse(file.readAll().toStdString(), nullptr, false);
    return root.is_object() ? root : Json::object();
}

bool onSomeScreen(const QRect& rect) {
    for (const QScreen* screen : QGuiApplication::screens()) {
        if (screen->availableGeometry().intersects(rect))
            return true;
    }
    return false;
}

}  // namespace

WindowStateService::WindowStateService(QString configFolder, unsigned flags)
    : _folder(std::move(configFolder)), _flags(flags & ~StateFlag::DECORATIONS) {}

QString WindowStateService::stateFilePath() const {
    return _folder + "/" + WINDOW_STATE_FILE;
}

std::optional<WindowState> WindowStateService::load(const std::string& label) const {
    const Json root = readStateFile(stateFilePath());
    if (!root.contains(label) || !root[label].is_object())
        return std::nullopt;
    const Json& entry = root[label];
    WindowState state;
    auto integer = [&](const char* key, int& out) {
        if (entry.contains(key) && entry[key].is_number_integer())
            out = entry[key].get<int>();
    };
    auto flag = [&](const char* key, bool& out) {
        if (entry.contains(key) && entry[key].is_boolean())
            out = entry[key].get<bool>();
    };
    integer("x", state.x);
    integer("y", state.y);
    integer("width", state.width);
    integer("height", state.height);
    flag("maximized", state.maximized);
    flag("visible", state.visible);
    flag("fullscreen", state.fullscreen);
    return state;
}

bool WindowStateService::restore(MainWindow& window, unsigned flags) const {
    const auto state = load(window.label());
    if (!state)
        return false;
    flags &= ~StateFlag::DECORATIONS;
    if ((flags & StateFlag::SIZE) && state->width > 0 && state->height > 0) {
        window.resize(state->width, state->height);  // the minimum size still holds
    }
    if ((flags & StateFlag::POSITION) &&
        onSomeScreen(QRect(state->x, state->y, window.width(), window.height()))) {
        window.move(state->x, state->y);
    }
    Qt::WindowStates windowState = window.windowState();
    if ((flags & StateFlag::MAXIMIZED) && state->maximized)
        windowState |= Qt::WindowMaximized;
    if ((flags & StateFlag::FULLSCREEN) && state->fullscreen)
        windowState |= Qt::WindowFullScreen;
    window.setWindowState(windowState);
    // A saved hidden state never hides the window: it is only ever shown.
    return true;
}

std::string WindowStateService::save(const MainWindow& window, unsigned flags) const {
    flags &= ~StateFlag::DECORATIONS;
    const QString path = stateFilePath();
    Json root = readStateFile(path);
    Json entry = root.contains(window.label()) && root[window.label()].is_object()
                     ? root[window.label()]
                     : Json::object();
    const bool maximized = window.isMaximized();
    const bool fullscreen = window.isFullScreen();
    // The size to come back to is the normal one, not the maximized one.
    const QRect normal =
        (maximized || fullscreen) ? window.normalGeometry() : QRect(window.pos(), window.size());
    if ((flags & StateFlag::SIZE) && normal.isValid()) {
        entry["width"] = normal.width();
        entry["height"] = normal.height();
    }
    if (flags & StateFlag::POSITION) {
        entry["x"] = normal.x();
        entry["y"] = normal.y();
    }
    if (flags & StateFlag::MAXIMIZED)
        entry["maximized"] = maximized;
    if (flags & StateFlag::VISIBLE)
        entry["visible"] = window.isVisible();
    if (flags & StateFlag::FULLSCREEN)
        entry["fullscreen"] = fullscreen;
    root[window.label()] = entry;
    if (!QDir().mkpath(_folder))
        return "cannot create the folder " + _folder.toStdString();
    return writeFileAtomically(path, QByteArray::fromStdString(root.dump(2)));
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
        if (!_window) {
            reply(CommandReply::value(nullptr));
            return true;
        }
        const std::string error = save(*_window, flags ? static_cast<unsigned>(*flags) : _flags);
        reply(error.empty() ? CommandReply::value(nullptr) : CommandReply::failure(error));
    } else if (command == "restore_state") {
        const std::string label = args.string("label");
        const auto flags = args.optionalNumber("flags");
        if (!args.ok()) {
            reply(args.failure());
            return true;
        }
        if (_window && label == _window->label()) {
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
