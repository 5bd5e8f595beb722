// The command-line service: parses the program's arguments once with the
// configured definitions and answers cli_matches.
#pragma once

#include "host/PlatformService.h"
#include "host/commandLine.h"

namespace tevro {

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
