// Opens web and mail addresses with the system's default handler; nothing
// else (no files, no programs, no other schemes).
#pragma once

#include <QUrl>

#include <functional>

#include "host/PlatformService.h"

namespace tevro {

// http, https, mailto and tel only.
bool isOpenableAddress(const std::string& address);

class OpenerService : public PlatformService {
  public:
    using Opener = std::function<bool(const QUrl&)>;
    // The default opener is QDesktopServices::openUrl.
    explicit OpenerService(Opener opener = {});

    std::string pluginName() const override { return "shell"; }
    bool handle(const std::string& command, const CommandRequest& request,
                const Responder& reply) override;

  private:
    Opener _opener;
};

}  // namespace tevro
