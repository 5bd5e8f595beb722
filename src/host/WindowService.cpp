// Window command bodies.
#include "host/WindowService.h"

#include <QCursor>
#include <QGuiApplication>
#include <QPalette>
#include <QScreen>

#include <map>

#include "host/CommandArgs.h"

namespace tevro {
namespace {

// Answers window commands by looking the name up in two static tables, one of queries that return
// JSON and one of actions that return null, with three argument-taking commands handled
// separately. A name found in none of them is left unanswered with a false result, so another
// handler can take it. A known name gets one reply within the call, a failure if the window is
// gone or an argument is unusable. The helpers here turn Qt sizes, points and screens into the
// JSON shapes the queries share.
Json sizeJson(const QSize& size) {
    return Json{{"width", size.width()}, {"height", size.height()}};
}
Json pointJson(const QPoint& point) {
    return Json{{"x", point.x()}, {"y", point.y()}};
}

// A null screen becomes JSON null, which covers a point outside the screens as well as a missing
// primary screen. workArea comes from availableGeometry, which leaves out space reserved by things
// like taskbars.
Json monitorJson(const QScreen* screen) {
    if (!screen)
        return nullptr;
    const QRect g = screen->geometry();
    const QRect work = screen->availableGeometry();
    return Json{
        {"name", screen->name().toStdString()},
        {"size", sizeJson(g.size())},
        {"position", pointJson(g.topLeft())},
        {"workArea", {{"position", pointJson(work.topLeft())}, {"size", sizeJson(work.size())}}},
        {"scaleFactor", screen->devicePixelRatio()}};
}

// Lightness runs from 0 to 255 and the split is at its middle: a grey window colour of 127 reads
// as dark, one of 128 as light.
std::string themeName() {
    // Qt 6.4 has no colour-scheme query: a dark window colour means a dark theme.
    return QGuiApplication::palette().color(QPalette::Window).lightness() < 128 ? "dark" : "light";
}

}  // namespace

bool WindowService::handle(const std::string& command, const CommandRequest& request,
                           const Responder& reply) {
    // The QPointer turns null when the window is destroyed, so this one read decides whether there
    // is still a window to work on.
    MainWindow* w = _window.data();
    using Query = std::function<Json(MainWindow&)>;
    // Built once, on the first call. The lambdas capture nothing and get the window as a
    // parameter, so the table stays valid if setWindow later names another window. A window counts
    // as resizable unless its minimum and maximum sizes are equal: 800x600 for both gives false.
    static const std::map<std::string, Query> QUERIES = {
        {"is_maximized", [](MainWindow& m) { return Json(m.isMaximized()); }},
        {"is_minimized", [](MainWindow& m) { return Json(m.isMinimized()); }},
        {"is_fullscreen", [](MainWindow& m) { return Json(m.isFullScreen()); }},
        {"is_visible", [](MainWindow& m) { return Json(m.isVisible()); }},
        {"is_focused", [](MainWindow& m) { return Json(m.isActiveWindow()); }},
        {"is_decorated", [](MainWindow& m) { return Json(m.isDecorated()); }},
        {"is_enabled", [](MainWindow& m) { return Json(m.isEnabled()); }},
        {"is_resizable", [](MainWindow& m) { return Json(m.minimumSize() != m.maximumSize()); }},
        {"is_maximizable", [](MainWindow&) { return Json(true); }},
        {"is_minimizable", [](MainWindow&) { return Json(true); }},
        {"is_closable", [](MainWindow&) { return Json(true); }},
        {"is_always_on_top",
         [](MainWindow& m) { return Json(bool(m.windowFlags() & Qt::WindowStaysOnTopHint)); }},
        {"inner_size", [](MainWindow& m) { return sizeJson(m.size() * m.devicePixelRatio()); }},
        {"outer_size",
         [](MainWindow& m) { return sizeJson(m.frameGeometry().size() * m.devicePixelRatio()); }},
        {"inner_position",
         [](MainWindow& m) { return pointJson(m.geometry().topLeft() * m.devicePixelRatio()); }},
        {"outer_position",
         [](MainWindow& m) {
             // Qt reports geometry in device-independent units, and multiplying by the ratio gives
             // device pixels: a frame at (100, 50) with ratio 1.5 is reported as (150, 75). The
             // outer variants use frameGeometry, which includes the title bar and borders; the
             // inner ones leave the frame out.
             return pointJson(m.frameGeometry().topLeft() * m.devicePixelRatio());
         }},
        {"scale_factor", [](MainWindow& m) { return Json(m.devicePixelRatio()); }},
        {"title", [](MainWindow& m) { return Json(m.windowTitle().toStdString()); }},
        {"theme", [](MainWindow&) { return Json(themeName()); }},
        {"current_monitor", [](MainWindow& m) { return monitorJson(m.screen()); }},
        {"primary_monitor",
         [](MainWindow&) { return monitorJson(QGuiApplication::primaryScreen()); }},
        {"available_monitors",
         [](MainWindow&) {
             // Starting from an explicit array makes the answer [] rather than null when there are
             // no screens.
             Json list = Json::array();
             for (const QScreen* screen : QGuiApplication::screens())
                 list.push_back(monitorJson(screen));
             return list;
         }},
        {"cursor_position", [](MainWindow&) { return pointJson(QCursor::pos()); }},
        {"get_all_windows", [](MainWindow& m) { return Json::array({m.label()}); }},
    };
    // These take no arguments and produce no value; the caller gets null once the action has
    // returned.
    static const std::map<std::string, std::function<void(MainWindow&)>> ACTIONS = {
        {"minimize", [](MainWindow& m) { m.showMinimized(); }},
        {"toggle_maximize", [](MainWindow& m) { m.toggleMaximized(); }},
        {"internal_toggle_maximize", [](MainWindow& m) { m.toggleMaximized(); }},
        {"close", [](MainWindow& m) { m.close(); }},
        {"destroy", [](MainWindow& m) { m.destroyWindow(); }},
        {"start_dragging", [](MainWindow& m) { m.startDragging(); }},
    };
    const bool isQuery = QUERIES.count(command) != 0;
    const bool isAction = ACTIONS.count(command) != 0;
    // The setters need arguments and so sit outside the tables. A new one must be named here as
    // well as given a branch below, or it is turned away as unknown; the last branch has no name
    // test and takes whatever is left, which is monitor_from_point.
    const bool isSetter =
        command == "set_size" || command == "set_title" || command == "monitor_from_point";
    if (!isQuery && !isAction && !isSetter)
        return false;
    // Checked only after the name is known, so a foreign command still returns false instead of
    // getting a "window not found" reply.
    if (!w) {
        reply(CommandReply::failure("window not found"));
        return true;
    }

    CommandArgs args(request, command);
    if (isQuery) {
        reply(CommandReply::value(QUERIES.at(command)(*w)));
    } else if (isAction) {
        ACTIONS.at(command)(*w);
        reply(CommandReply::value(nullptr));
    } else if (command == "set_title") {
        const std::string title = args.string("value");
        if (!args.ok()) {
            reply(args.failure());
            return true;
        }
        w->setWindowTitle(QString::fromStdString(title));
        reply(CommandReply::value(nullptr));
    } else if (command == "set_size") {
        const auto width = args.optionalNumber("width");
        const auto height = args.optionalNumber("height");
        if (!args.ok()) {
            reply(args.failure());
            return true;
        }
        // A dimension that came back empty passes the check above and is refused here, so the
        // window is not resized from half a size.
        if (!width || !height) {
            reply(CommandReply::failure("set_size needs width and height"));
            return true;
        }
        // The conversion cuts off fractions: 800.9 becomes 800.
        w->resize(static_cast<int>(*width), static_cast<int>(*height));
        reply(CommandReply::value(nullptr));
    } else {
        const auto x = args.optionalNumber("x");
        const auto y = args.optionalNumber("y");
        if (!args.ok()) {
            reply(args.failure());
            return true;
        }
        // An absent coordinate counts as 0, so a request with only x = 1920.7 looks up the point
        // (1920, 0). A point on no screen is still a successful reply, with null as its value.
        const QPoint point(static_cast<int>(x.value_or(0)), static_cast<int>(y.value_or(0)));
        reply(CommandReply::value(monitorJson(QGuiApplication::screenAt(point))));
    }
    return true;
}

}  // namespace tevro
