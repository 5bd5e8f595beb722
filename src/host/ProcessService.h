// The process service: restart starts the program again with its arguments
// and ends this run.
#pragma once

#include <functional>

#include "host/PlatformService.h"

namespace tevro {

class ProcessService : public PlatformService {
  public:
    // start: launches the new process, false when it could not; quit: ends this one.
    ProcessService(std::function<bool()> start = {}, std::function<void()> quit = {});

    std::string pluginName() const override { return "process"; }
    bool handle(const std::string& command, const CommandRequest& request,
                const Responder& reply) override;

  private:
    std::function<bool()> _start;
    std::function<void()> _quit;
};

}  // namespace tevro
