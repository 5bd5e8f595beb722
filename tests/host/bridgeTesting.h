// Test helpers: call the bridge and wait for its one reply.
#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <optional>

#include "host/CommandBridge.h"

namespace tevro::test {

// Turns the bridge's callback replies into plain return values by running a Qt event loop until
// the reply or the time-out. The call() helpers build a request carrying the bridge's own command
// key, pass it to invoke() and wait here; waitUntil() and spin() process events where there is no
// callback to wait for.
inline CommandReply waitForReply(const std::function<void(Responder::Callback)>& call,
                                 int timeoutMs = 10000) {
    std::optional<CommandReply> reply;
    QEventLoop loop;
    call([&](CommandReply r) {
        reply = std::move(r);
        loop.quit();
    });
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    // A reply may arrive during call() itself. Its quit() then came before the loop ran and has no
    // effect, so exec() would sit out the whole time-out.
    if (!reply)
        loop.exec();
    return reply ? *reply : CommandReply::failure("test: no reply within the time-out");
}

// Runs the event loop until the condition holds or the time is up.
inline bool waitUntil(const std::function<bool()>& condition, int timeoutMs = 5000) {
    QElapsedTimer clock;
    clock.start();
    while (!condition()) {
        if (clock.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}

inline void spin(int ms) {
    // The condition never holds, so events are processed for the full time.
    waitUntil([] { return false; }, ms);
}

inline CommandRequest request(CommandBridge& bridge, std::string name, Json args = Json::object()) {
    CommandRequest r;
    r.name = std::move(name);
    r.body = std::move(args);
    r.commandKey = bridge.commandKey();
    return r;
}

inline CommandReply call(CommandBridge& bridge, const CommandRequest& r) {
    return waitForReply([&](Responder::Callback done) { bridge.invoke(r, std::move(done)); });
}

inline CommandReply call(CommandBridge& bridge, std::string name, Json args = Json::object()) {
    return call(bridge, request(bridge, std::move(name), std::move(args)));
}

}  // namespace tevro::test
