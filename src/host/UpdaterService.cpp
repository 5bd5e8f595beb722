// Updater commands.
#include "host/UpdaterService.h"

namespace tevro {

bool UpdaterService::handle(const std::string& command, const CommandRequest&,
                            const Responder& reply) {
    if (command != "check" && command != "download" && command != "download_and_install" &&
        command != "install") {
        return false;
    }
    reply(CommandReply::failure(_settings.pubkey.empty()
                                    ? "updates are not available: no update key is configured"
                                    : "updates are not available in this build"));
    return true;
}

}  // namespace tevro
