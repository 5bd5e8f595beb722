// Answers cli_matches with the command line read at start-up.
#include "host/CliService.h"

namespace tevro {

bool CliService::handle(const std::string& command, const CommandRequest&, const Responder& reply) {
    if (command != "cli_matches")
        return false;
    if (!_matches.error.empty())
        reply(CommandReply::failure(_matches.error));
    else
        reply(CommandReply::value(Json{{"args", _matches.args}, {"subcommand", nullptr}}));
    return true;
}

}  // namespace tevro
