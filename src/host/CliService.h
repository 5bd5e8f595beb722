// The command-line service: parses the program's arguments once with the
// configured definitions and answers cli_matches.
#pragma once

#include <QStringList>

#include "config/AppConfig.h"
#include "host/PlatformService.h"

namespace tevro {

struct CliMatches {
    Json args = Json::object();  // name -> {value, occurrences}
    std::string error;           // set when the command line did not parse
};

// The arguments after the program path, as QCoreApplication::arguments() gives them.
CliMatches parseCommandLine(const CliSettings& settings, const QStringList& arguments);

class CliService : public PlatformService {
  public:
    explicit CliService(CliMatches matches) : _matches(std::move(matches)) {}

    std::string pluginName() const override { return "cli"; }
    bool handle(const std::string& command, const CommandRequest& request,
                const Responder& reply) override;
    const CliMatches& matches() const { return _matches; }

  private:
    CliMatches _matches;
};

}  // namespace tevro
