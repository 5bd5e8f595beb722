// A platform service ("plugin"): the commands of one plugin name, such as
// "fs" for "plugin:fs|read_file".
#pragma once

#include <string>

#include "host/CommandTypes.h"

namespace tevro {

class PlatformService {
  public:
    virtual ~PlatformService() = default;
    virtual std::string pluginName() const = 0;
    // Runs the command and answers through reply; false when this service has
    // no such command (nothing answered then).
    virtual bool handle(const std::string& command, const CommandRequest& request,
                        const Responder& reply) = 0;
};

}  // namespace tevro
