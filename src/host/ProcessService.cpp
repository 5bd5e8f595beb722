// Restart by starting self and quitting.
#include "host/ProcessService.h"

#include <QCoreApplication>
#include <QProcess>

namespace tevro {

// Carries out restart with two replaceable functions, one starting a new process and one ending
// this one. If the start fails, this run goes on.
ProcessService::ProcessService(std::function<bool()> start, std::function<void()> quit)
    : _start(std::move(start)), _quit(std::move(quit)) {
    if (!_start) {
        _start = [] {
            QStringList args = QCoreApplication::arguments();
            // The first argument is the program itself, which startDetached() takes separately.
            if (!args.isEmpty())
                args.removeFirst();
            return QProcess::startDetached(QCoreApplication::applicationFilePath(), args);
        };
    }
    if (!_quit)
        _quit = [] { QCoreApplication::quit(); };
}

bool ProcessService::handle(const std::string& command, const CommandRequest&,
                            const Responder& reply) {
    if (command != "restart")
        return false;
    if (!_start()) {
        reply(CommandReply::failure("the program could not be started again"));
        return true;
    }
    // Answered before quitting, while this run can still deliver the reply.
    reply(CommandReply::value(nullptr));
    _quit();
    return true;
}

}  // namespace tevro
