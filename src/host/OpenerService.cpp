// The shell open command.
#include "host/OpenerService.h"

#include <QDesktopServices>

#include "host/CommandArgs.h"

namespace tevro {

// Answers the open command by checking the address with isOpenableAddress() and handing it to the
// stored opener. Each outcome sends one reply: a bad argument, a refused address, an opener that
// returns false, or success with a null value.
bool isOpenableAddress(const std::string& address) {
    const QUrl url(QString::fromStdString(address), QUrl::StrictMode);
    if (!url.isValid())
        return false;
    const QString scheme = url.scheme().toLower();
    // A web address must also name a host; mailto and tel addresses have none to check.
    if (scheme == "http" || scheme == "https")
        return !url.host().isEmpty();
    return scheme == "mailto" || scheme == "tel";
}

OpenerService::OpenerService(Opener opener) : _opener(std::move(opener)) {
    // Filling in the default here lets handle() call _opener without testing it.
    if (!_opener)
        _opener = [](const QUrl& url) { return QDesktopServices::openUrl(url); };
}

bool OpenerService::handle(const std::string& command, const CommandRequest& request,
                           const Responder& reply) {
    if (command != "open")
        return false;
    CommandArgs args(request, command);
    const std::string path = args.string("path");
    if (!args.ok()) {
        reply(args.failure());
        return true;
    }
    if (!isOpenableAddress(path)) {
        reply(CommandReply::failure("only http, https, mailto and tel addresses can be opened: " +
                                    path));
    } else if (!_opener(QUrl(QString::fromStdString(path), QUrl::StrictMode))) {
        reply(CommandReply::failure("no program opened " + path));
    } else {
        reply(CommandReply::value(nullptr));
    }
    return true;
}

}  // namespace tevro
