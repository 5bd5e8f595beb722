// App command bodies.
#include "host/AppInfoService.h"

#include <QtGlobal>

namespace tevro {

// Answers the app queries by matching the command text and replying at once from the configuration
// or Qt's runtime version. A known command gets one reply and true; an unknown one gets false and
// no reply.
bool AppInfoService::handle(const std::string& command, const CommandRequest&,
                            const Responder& reply) {
    if (command == "version")
        reply(CommandReply::value(_config.version));
    else if (command == "name")
        reply(CommandReply::value(_config.productName));
    else if (command == "identifier")
        reply(CommandReply::value(_config.identifier));
    else if (command == "framework_version")
        reply(CommandReply::value(std::string(qVersion())));
    else if (command == "bundle_type")
        reply(CommandReply::value(nullptr));
    else
        return false;
    return true;
}

}  // namespace tevro
