// File-system command bodies.
#include "host/FsService.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <filesystem>
#include <new>

#include "core/base/SerialQueues.h"
#include "core/base/writeFileAtomically.h"
#include "host/CommandArgs.h"

namespace tevro {
namespace {

// Carries out the file commands: reading, writing, listing, creating, removing and examining
// paths. handle finds the command in a table, reads its arguments, asks the scope whether the path
// is admitted, and only then hands the work on. Commands with a function in the table go to the
// bridge's worker pool; the two writes go through queues keyed by path. Reads share readInto with
// its size limit, and failures become texts that name the action, the path and the reason.
QString toQ(const std::string& text) {
    return QString::fromStdString(text);
}

// The action must read on from "failed to": "remove file", path "/a" and reason "x" give "failed
// to remove file at path: /a with error: x".
std::string failureText(const char* action, const QString& path, const QString& why) {
    return std::string("failed to ") + action + " at path: " + path.toStdString() +
           " with error: " + why.toStdString();
}

qint64 millis(const QDateTime& time) {
    return time.isValid() ? time.toMSecsSinceEpoch() : -1;
}

// A time the file system does not report is invalid, which millis marks with -1; it becomes null
// in the JSON.
Json nullableTime(const QDateTime& time) {
    const qint64 ms = millis(time);
    return ms < 0 ? Json(nullptr) : Json(ms);
}

// The system's words for a file past the read limit (EFBIG).
constexpr const char* TOO_LARGE_TEXT = "File too large";
constexpr const char* OUT_OF_MEMORY_TEXT = "Cannot allocate memory";
// What a read asks for first when the file system tells no size (/proc, pipes).
constexpr qint64 UNSIZED_READ_STEP = 64 * 1024;

// The flags of an "options" object, checked before any work starts.
struct FsOptions {
    bool recursive = false;
    bool append = false;
    // On by default, so a plain write may make a new file; createNew is the stricter wish and
    // refuses an existing one.
    bool create = true;
    bool createNew = false;
};

// Absent or null keeps the default; any other type is an argument error.
void readFlag(CommandArgs& args, const Json& options, const char* key, bool& flag) {
    // options comes from optionalObject, which always gives an object, so it can be searched
    // without a type check.
    const auto it = options.find(key);
    if (it == options.end() || it->is_null())
        return;
    // The error is filed under "options", the argument the flag sits in: {"append": 1} gives
    // "invalid type: integer `1`, expected a boolean" for that key.
    if (!it->is_boolean())
        return args.reject("options", invalidTypeReason(*it, "a boolean"));
    flag = it->get<bool>();
}

// Only the flags the command reads are checked; others are ignored as before.
FsOptions readOptions(CommandArgs& args, const std::string& command, const Json& options) {
    FsOptions flags;
    if (command == "mkdir" || command == "remove") {
        readFlag(args, options, "recursive", flags.recursive);
    } else if (command == "write_file" || command == "write_text_file") {
        readFlag(args, options, "append", flags.append);
        readFlag(args, options, "create", flags.create);
        readFlag(args, options, "createNew", flags.createNew);
    }
    return flags;
}

// Reads to the end into one buffer that grows only as far as the limit.
template <class Buffer>
void readBounded(QFile& file, qint64 maxBytes, WholeFile<Buffer>& out) {
    // Starts from the reported size where there is one. With no size and a limit of 100 KiB, the
    // capacity is 64 KiB first, then min(100, 128) = 100 KiB, and after that only the probe below
    // is left.
    qint64 capacity = out.size > 0 ? std::min(out.size, maxBytes) : UNSIZED_READ_STEP;
    qint64 filled = 0;
    out.bytes.resize(capacity);
    for (;;) {
        if (filled == capacity) {
            // The buffer is full at the limit, and one more byte decides between a file that ends
            // exactly here and one that is too long. The probe reads into a local, so the buffer
            // need not grow.
            if (capacity >= maxBytes) {
                char probe = 0;
                if (file.read(&probe, 1) > 0) {
                    // The size asked at the start may be 0 or out of date, so it is raised past
                    // the limit to agree with tooLarge.
                    out.size = std::max(out.size, maxBytes + 1);
                    out.tooLarge = true;
                    out.error = TOO_LARGE_TEXT;
                    out.bytes = Buffer();
                    return;
                }
                break;
            }
            // A full buffer does not prove the end of the file, which may have grown or reported
            // no size. A 10-byte file under a large limit therefore grows the buffer to 20, reads
            // nothing more and is cut back to 10 at the end.
            capacity = std::min(maxBytes, capacity * 2);
            out.bytes.resize(capacity);
        }
        // A read may bring fewer bytes than asked for, so the loop counts what arrived and goes on
        // until a read gives 0.
        const qint64 got = file.read(out.bytes.data() + filled, capacity - filled);
        if (got < 0) {
            out.error = file.errorString().toStdString();
            out.bytes = Buffer();
            return;
        }
        if (got == 0)
            break;
        filled += got;
    }
    out.bytes.resize(filled);
}

// action is set before each step, so after a failure it still names the step that failed, opening
// or reading. Callers pair it with the error text in out.
template <class Buffer>
WholeFile<Buffer> readInto(const QString& path, qint64 maxBytes, std::string& action) {
    WholeFile<Buffer> out;
    QFile file(path);
    action = "open file";
    if (!file.open(QIODevice::ReadOnly)) {
        out.error = file.errorString().toStdString();
        return out;
    }
    action = "read file";
    out.size = file.size();
    // A file that already reports too large a size is refused before any buffer is allocated.
    if (out.size > maxBytes) {
        out.tooLarge = true;
        out.error = TOO_LARGE_TEXT;
        return out;
    }
    try {
        readBounded(file, maxBytes, out);
    } catch (const std::bad_alloc&) {
        // The partly filled buffer is given up first, so its memory is free before the error text
        // is stored.
        out.bytes = Buffer();
        out.error = OUT_OF_MEMORY_TEXT;
    }
    return out;
}

template <class Buffer>
CommandReply failedRead(const QString& path, const std::string& action,
                        const WholeFile<Buffer>& read) {
    return CommandReply::failure(failureText(action.c_str(), path, toQ(read.error)));
}

CommandReply readFile(const QString& path) {
    std::string action;
    WholeFile<QByteArray> read = readInto<QByteArray>(path, FS_MAX_READ_BYTES, action);
    // The error text marks a failure, not an empty buffer, because an empty file is a valid read.
    if (!read.error.empty())
        return failedRead(path, action, read);
    return CommandReply::bytes(std::move(read.bytes));
}

CommandReply readTextFile(const QString& path) {
    std::string action;
    WholeFile<std::string> read = readInto<std::string>(path, FS_MAX_READ_BYTES, action);
    if (!read.error.empty())
        return failedRead(path, action, read);
    makeFileText(read.bytes);
    return CommandReply::value(std::move(read.bytes));
}

// createNew carries its own permission to create, so it works on a missing file even when create
// is false. With both false, a missing file is an error. Only append writes into the existing
// file; otherwise the whole content is replaced through writeFileAtomically.
CommandReply writeFile(const QString& path, const QByteArray& bytes, const FsOptions& options) {
    const bool exists = QFileInfo::exists(path);
    if (options.createNew && exists)
        return CommandReply::failure(failureText("create file", path, "File exists"));
    if (!options.create && !options.createNew && !exists) {
        return CommandReply::failure(failureText("open file", path, "No such file or directory"));
    }
    if (options.append) {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Append)) {
            return CommandReply::failure(failureText("open file", path, file.errorString()));
        }
        if (file.write(bytes) != bytes.size())
            return CommandReply::failure(failureText("write file", path, file.errorString()));
        return CommandReply::value(nullptr);
    }
    const std::string error = writeFileAtomically(path, bytes);
    // The error already holds the action and the path, so it is not wrapped in failureText again.
    return error.empty() ? CommandReply::value(nullptr) : CommandReply::failure(error);
}

// With recursive, missing parents are made and a folder that already exists counts as success.
// Without it, an existing path is an error and the parent must be there already.
CommandReply makeFolder(const QString& path, bool recursive) {
    QDir dir;
    if (recursive) {
        if (!dir.mkpath(path))
            return CommandReply::failure(
                failureText("create directory", path, "cannot create folder"));
        return CommandReply::value(nullptr);
    }
    if (QFileInfo::exists(path))
        return CommandReply::failure(failureText("create directory", path, "File exists"));
    if (!dir.mkdir(path))
        return CommandReply::failure(failureText("create directory", path, "cannot create folder"));
    return CommandReply::value(nullptr);
}

CommandReply removePath(const QString& path, bool recursive) {
    const QFileInfo info(path);
    // exists() follows links and is false for one whose target is gone; the isSymLink test lets
    // such a link still be removed.
    if (!info.exists() && !info.isSymLink()) {
        return CommandReply::failure(failureText("remove", path, "No such file or directory"));
    }
    // A link to a folder is not treated as a folder, so a recursive removal does not empty the
    // folder it points to.
    if (info.isDir() && !info.isSymLink()) {
        QDir dir(path);
        // rmdir succeeds only on an empty folder, so without recursive a filled one is kept and
        // reported as an error.
        const bool ok = recursive ? dir.removeRecursively() : QDir().rmdir(path);
        if (!ok)
            return CommandReply::failure(
                failureText("remove directory", path, "folder not removed (is it empty?)"));
        return CommandReply::value(nullptr);
    }
    QFile file(path);
    if (!file.remove())
        return CommandReply::failure(failureText("remove file", path, file.errorString()));
    return CommandReply::value(nullptr);
}

CommandReply readFolder(const QString& path) {
    QDir dir(path);
    if (!dir.exists())
        return CommandReply::failure(
            failureText("read directory", path, "No such file or directory"));
    Json entries = Json::array();
    // Hidden brings in dot files, and System brings in special files and broken links on Unix;
    // without them a folder could look emptier than it is.
    for (const QFileInfo& info : dir.entryInfoList(
             QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name)) {
        // isDir and isFile follow links, so a link to a folder has both isDirectory and isSymlink
        // true.
        entries.push_back(Json{{"name", info.fileName().toStdString()},
                               {"isDirectory", info.isDir()},
                               {"isFile", info.isFile()},
                               {"isSymlink", info.isSymLink()}});
    }
    return CommandReply::value(std::move(entries));
}

CommandReply statPath(const QString& path) {
    const QFileInfo info(path);
    if (!info.exists())
        return CommandReply::failure(
            failureText("get metadata", path, "No such file or directory"));
    return CommandReply::value(Json{{"isFile", info.isFile()},
                                    {"isDirectory", info.isDir()},
                                    {"isSymlink", info.isSymLink()},
                                    {"size", info.size()},
                                    {"mtime", nullableTime(info.lastModified())},
                                    {"atime", nullableTime(info.lastRead())},
                                    {"birthtime", nullableTime(info.birthTime())},
                                    {"readonly", !info.isWritable()}});
}

}  // namespace

WholeFile<QByteArray> readWholeFile(const QString& path, qint64 maxBytes) {
    std::string action;
    return readInto<QByteArray>(path, maxBytes, action);
}

WholeFile<std::string> readWholeTextFile(const QString& path, qint64 maxBytes) {
    std::string action;
    WholeFile<std::string> read = readInto<std::string>(path, maxBytes, action);
    // This runs after a failed read too, but readInto leaves the buffer empty on each failure, so
    // nothing changes then.
    makeFileText(read.bytes);
    return read;
}

// Drops a leading UTF-8 byte order mark and leaves valid UTF-8 as it is. Other content goes
// through QString, which puts U+FFFD in place of malformed bytes: "a", 0xFF, "b" becomes "a",
// U+FFFD, "b". The result can then be put into a JSON reply as text.
void makeFileText(std::string& bytes) {
    if (bytes.starts_with("\xEF\xBB\xBF")) {
        bytes.erase(0, 3);
    }
    // Testing first spares valid text the round trip through UTF-16 and its extra memory.
    if (!QByteArrayView(bytes.data(), qsizetype(bytes.size())).isValidUtf8()) {
        bytes = QString::fromUtf8(bytes.data(), qsizetype(bytes.size())).toStdString();
    }
}

std::string textOfFileBytes(QByteArray bytes) {
    std::string text(bytes.constData(), std::size_t(bytes.size()));
    // Releases this function's share of the bytes before makeFileText, which may need memory for a
    // conversion. The data is freed only if no other QByteArray shares it, so callers gain by
    // moving theirs in.
    bytes.clear();
    makeFileText(text);
    return text;
}

// Returns an empty text on success. On failure the step picks the wording: Create becomes "open
// file", any other step "write file".
std::string writeFileAtomically(const QString& path, const QByteArray& bytes) {
    const auto failed = replaceFileAtomically(std::filesystem::path(path.toStdU16String()),
                                              std::string_view(bytes.constData(), bytes.size()));
    if (!failed) {
        return {};
    }
    const char* action = failed->step == AtomicWriteStep::Create ? "open file" : "write file";
    return failureText(action, path, QString::fromStdString(failed->reason));
}

// The queues start their jobs on the bridge's worker pool through a reference to the bridge, so
// the bridge must outlive this service's use of them.
FsService::FsService(CommandBridge& bridge, FsScope scope)
    : _bridge(bridge),
      _scope(std::move(scope)),
      _writes(std::make_unique<SerialQueues>(
          [&bridge](std::function<void()> job) { bridge.workers().start(std::move(job)); })) {}

// Defined in this file, where SerialQueues is a complete type, as unique_ptr needs to delete it.
FsService::~FsService() = default;

bool FsService::handle(const std::string& command, const CommandRequest& request,
                       const Responder& reply) {
    using Work = std::function<CommandReply(const QString&, const FsOptions&)>;
    // The two writes are listed without a function: that makes them known commands, while the null
    // sends them to the data reading and the queue below.
    const std::map<std::string, Work> table = {
        {"read_file", [](const QString& p, const FsOptions&) { return readFile(p); }},
        {"read_text_file", [](const QString& p, const FsOptions&) { return readTextFile(p); }},
        {"exists",
         [](const QString& p, const FsOptions&) {
             return CommandReply::value(QFileInfo::exists(p) || QFileInfo(p).isSymLink());
         }},
        {"mkdir", [](const QString& p,
                     const FsOptions& o) { return makeFolder(p, o.recursive); }},
        {"remove", [](const QString& p,
                      const FsOptions& o) { return removePath(p, o.recursive); }},
        {"read_dir", [](const QString& p, const FsOptions&) { return readFolder(p); }},
        {"stat", [](const QString& p, const FsOptions&) { return statPath(p); }},
        {"write_file", nullptr},
        {"write_text_file", nullptr},
    };
    const auto it = table.find(command);
    if (it == table.end())
        return false;

    CommandArgs args(request, command);
    const std::string path = args.string("path");
    const FsOptions options = readOptions(args, command, args.optionalObject("options"));
    QByteArray data;
    if (it->second == nullptr) {
        // A text write in JSON form carries "contents". With a bytes body, either write takes the
        // body itself as data, and its path and options come from the headers.
        if (!request.hasBytesBody() && command == "write_text_file") {
            data = QByteArray::fromStdString(args.string("contents"));
        } else {
            data = args.bytes("data");
        }
    }
    // One check covers the path, the options and the data, because after a first error the later
    // reads return empty values. It must come before the scope is asked, since the path may be one
    // of those.
    if (!args.ok()) {
        reply(args.failure());
        return true;
    }
    if (!_scope.admits(path)) {
        reply(CommandReply::failure("forbidden path: " + path));
        return true;
    }
    const QString qpath = toQ(path);
    if (it->second) {
        // The job holds copies of the path, options and function, because the request and the
        // table may be gone when a worker runs it.
        answerFromWorker(_bridge, reply,
                         [work = it->second, qpath, options] { return work(qpath, options); });
        return true;
    }
    // Two writes of one file never overlap, and the later one lands last.
    const std::string key = QDir::cleanPath(QFileInfo(qpath).absoluteFilePath()).toStdString();
    // The key is the cleaned absolute path, so "/a/./b" and "/a/b" share one queue. replyOfWork
    // turns an exception into an error reply inside the job; otherwise it would escape into the
    // pool and the caller would get no answer.
    _writes->post(key, [reply, qpath, data = std::move(data), options] {
        reply(replyOfWork([&] { return writeFile(qpath, data, options); }));
    });
    return true;
}

}  // namespace tevro
