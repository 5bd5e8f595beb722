// The updater service. Checking, downloading and installing belong to the
// update flow; until it exists every command answers that updates are not
// available in this build.
#pragma once

#include "config/AppConfig.h"
#include "host/PlatformService.h"

namespace tevro {

class UpdaterService : public PlatformService {
  public:
    explicit UpdaterService(const UpdaterSettings& settings) : _settings(settings) {}

    std::string pluginName() const override { return "updater"; }
    bool handle(const std::string& command, const CommandRequest& request,
                const Responder& reply) override;

  private:
    const UpdaterSettings& _settings;
};

}  // namespace tevro
