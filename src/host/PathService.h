// The path commands: the per-user folders by name, and joining, splitting
// and normalising paths.
#pragma once

#include "host/CommandArgs.h"
#include "host/PlatformService.h"
#include "host/UserFolders.h"

namespace tevro {

class PathService : public PlatformService {
  public:
    explicit PathService(UserFolders folders) : _folders(std::move(folders)) {}

    std::string pluginName() const override { return "path"; }
    bool handle(const std::string& command, const CommandRequest& request,
                const Responder& reply) override;

  private:
    CommandReply answer(const std::string& command, CommandArgs& args) const;

    UserFolders _folders;
};

}  // namespace tevro
