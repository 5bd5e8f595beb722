// The clipboard commands: text both ways, and an image to the clipboard.
#pragma once

#include "host/PlatformService.h"

namespace tevro {

class ClipboardService : public PlatformService {
  public:
    std::string pluginName() const override { return "clipboard-manager"; }
    bool handle(const std::string& command, const CommandRequest& request,
                const Responder& reply) override;
};

}  // namespace tevro
