// The app commands: the program's name, version and identifier.
#pragma once

#include "config/AppConfig.h"
#include "host/PlatformService.h"

namespace tevro {

class AppInfoService : public PlatformService {
  public:
    explicit AppInfoService(const AppConfig& config) : _config(config) {}

    std::string pluginName() const override { return "app"; }
    bool handle(const std::string& command, const CommandRequest& request,
                const Responder& reply) override;

  private:
    const AppConfig& _config;
};

}  // namespace tevro
