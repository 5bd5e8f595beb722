// The file-system commands: reads, atomic writes, folders, existence and
// facts, each limited by the file-system scope and run on the worker pool.
#pragma once

#include <QByteArray>
#include <QString>

#include "config/FsScope.h"
#include "host/CommandBridge.h"
#include "host/PlatformService.h"

namespace tevro {

class FsService : public PlatformService {
  public:
    FsService(CommandBridge& bridge, FsScope scope);

    std::string pluginName() const override { return "fs"; }
    bool handle(const std::string& command, const CommandRequest& request,
                const Responder& reply) override;

  private:
    CommandBridge& _bridge;
    FsScope _scope;
};

// The text of a file's bytes as the text reads give it: a leading byte-order
// mark dropped, invalid UTF-8 sequences as U+FFFD.
std::string textOfFileBytes(QByteArray bytes);

// Replaces the file in one step through the core's atomic write, with the
// host's error texts. Returns an error text, empty on success.
std::string writeFileAtomically(const QString& path, const QByteArray& bytes);

}  // namespace tevro
