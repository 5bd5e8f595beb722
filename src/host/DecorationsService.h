// The title-bar service: registered in its place in the order, it offers
// nothing the main window may call (our own title bar does the work).
#pragma once

#include "host/PlatformService.h"

namespace tevro {

class DecorationsService : public PlatformService {
  public:
    std::string pluginName() const override { return "decorations"; }
    bool handle(const std::string&, const CommandRequest&, const Responder&) override {
        return false;
    }
};

}  // namespace tevro
