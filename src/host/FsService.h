// The file-system commands: reads, atomic writes, folders, existence and
// facts, each limited by the file-system scope and run on the worker pool.
#pragma once

#include <QByteArray>
#include <QString>

#include <memory>
#include <string>

#include "config/FsScope.h"
#include "host/CommandBridge.h"
#include "host/PlatformService.h"

namespace tevro {

class SerialQueues;

// Larger files are refused before a byte is read: a whole-file read must never
// ask for more memory than a design can sensibly take.
inline constexpr qint64 FS_MAX_READ_BYTES = qint64{1} << 30;

class FsService : public PlatformService {
  public:
    FsService(CommandBridge& bridge, FsScope scope);
    ~FsService() override;

    std::string pluginName() const override { return "fs"; }
    bool handle(const std::string& command, const CommandRequest& request,
                const Responder& reply) override;

  private:
    CommandBridge& _bridge;
    FsScope _scope;
    // Writes of one file run one after another, in the order they came.
    std::unique_ptr<SerialQueues> _writes;
};

// A whole file in one buffer, or why not (the system's words, or "File too
// large" past the limit); a folder or memory that cannot be had is an error.
template <class Buffer>
struct WholeFile {
    Buffer bytes;
    std::string error;
    bool tooLarge = false;
    qint64 size = 0;  // what the file system said before reading
};
WholeFile<QByteArray> readWholeFile(const QString& path, qint64 maxBytes = FS_MAX_READ_BYTES);
WholeFile<std::string> readWholeTextFile(const QString& path,
                                         qint64 maxBytes = FS_MAX_READ_BYTES);

// The text of a file's bytes as the text reads give it: a leading byte-order
// mark dropped, invalid UTF-8 sequences as U+FFFD. Valid text is taken over
// without a copy.
std::string textOfFileBytes(QByteArray bytes);
void makeFileText(std::string& bytes);

// Replaces the file in one step through the core's atomic write, with the
// host's error texts. Returns an error text, empty on success.
[[nodiscard]] std::string writeFileAtomically(const QString& path, const QByteArray& bytes);

}  // namespace tevro
