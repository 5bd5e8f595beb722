// File-system command bodies.
#include "host/FsService.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <filesystem>

#include "core/base/writeFileAtomically.h"
#include "host/CommandArgs.h"

namespace tevro {
namespace {

QString toQ(const std::string& text) {
    return QString::fromStdString(text);
}

std::string failureText(const char* action, const QString& path, const QString& why) {
    return std::string("failed to ") + action + " at path: " + path.toStdString() +
           " with error: " + why.toStdString();
}

qint64 millis(const QDateTime& time) {
    return time.isValid() ? time.toMSecsSinceEpoch() : -1;
}

Json nullableTime(const QDateTime& time) {
    const qint64 ms = millis(time);
    return ms < 0 ? Json(nullptr) : Json(ms);
}

CommandReply readFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return CommandReply::failure(failureText("open file", path, file.errorString()));
    QByteArray data = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        return CommandReply::failure(failureText("read file", path, file.errorString()));
    }
    return CommandReply::bytes(std::move(data));
}

CommandReply readTextFile(const QString& path) {
    CommandReply raw = readFile(path);
    if (raw.isError())
        return raw;
    return CommandReply::value(textOfFileBytes(raw.data()));
}

CommandReply writeFile(const QString& path, const QByteArray& bytes, const Json& options) {
    const bool append = options.value("append", false);
    const bool create = options.value("create", true);
    const bool createNew = options.value("createNew", false);
    const bool exists = QFileInfo::exists(path);
    if (createNew && exists)
        return CommandReply::failure(failureText("create file", path, "File exists"));
    if (!create && !createNew && !exists) {
        return CommandReply::failure(failureText("open file", path, "No such file or directory"));
    }
    if (append) {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Append)) {
            return CommandReply::failure(failureText("open file", path, file.errorString()));
        }
        if (file.write(bytes) != bytes.size())
            return CommandReply::failure(failureText("write file", path, file.errorString()));
        return CommandReply::value(nullptr);
    }
    const std::string error = writeFileAtomically(path, bytes);
    return error.empty() ? CommandReply::value(nullptr) : CommandReply::failure(error);
}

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
    if (!info.exists() && !info.isSymLink()) {
        return CommandReply::failure(failureText("remove", path, "No such file or directory"));
    }
    if (info.isDir() && !info.isSymLink()) {
        QDir dir(path);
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
    for (const QFileInfo& info : dir.entryInfoList(
             QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name)) {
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

std::string textOfFileBytes(QByteArray bytes) {
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        bytes.remove(0, 3);
    }
    return QString::fromUtf8(bytes).toStdString();
}

std::string writeFileAtomically(const QString& path, const QByteArray& bytes) {
    const auto failed = replaceFileAtomically(std::filesystem::path(path.toStdU16String()),
                                              std::string_view(bytes.constData(), bytes.size()));
    if (!failed) {
        return {};
    }
    const char* action = failed->step == AtomicWriteStep::Create ? "open file" : "write file";
    return failureText(action, path, QString::fromStdString(failed->reason));
}

FsService::FsService(CommandBridge& bridge, FsScope scope)
    : _bridge(bridge), _scope(std::move(scope)) {}

bool FsService::handle(const std::string& command, const CommandRequest& request,
                       const Responder& reply) {
    using Work = std::function<CommandReply(const QString&, const Json&)>;
    const std::map<std::string, Work> table = {
        {"read_file", [](const QString& p, const Json&) { return readFile(p); }},
        {"read_text_file", [](const QString& p, const Json&) { return readTextFile(p); }},
        {"exists",
         [](const QString& p, const Json&) {
             return CommandReply::value(QFileInfo::exists(p) || QFileInfo(p).isSymLink());
         }},
        {"mkdir", [](const QString& p,
                     const Json& o) { return makeFolder(p, o.value("recursive", false)); }},
        {"remove", [](const QString& p,
                      const Json& o) { return removePath(p, o.value("recursive", false)); }},
        {"read_dir", [](const QString& p, const Json&) { return readFolder(p); }},
        {"stat", [](const QString& p, const Json&) { return statPath(p); }},
        {"write_file", nullptr},
        {"write_text_file", nullptr},
    };
    const auto it = table.find(command);
    if (it == table.end())
        return false;

    CommandArgs args(request, command);
    const std::string path = args.string("path");
    Json options = args.optionalObject("options");
    QByteArray data;
    if (it->second == nullptr) {
        if (!request.hasBytesBody() && command == "write_text_file") {
            data = QByteArray::fromStdString(args.string("contents"));
        } else {
            data = args.bytes("data");
        }
    }
    if (!args.ok()) {
        reply(args.failure());
        return true;
    }
    if (!_scope.admits(path)) {
        reply(CommandReply::failure("forbidden path: " + path));
        return true;
    }
    const QString qpath = toQ(path);
    Work work = it->second;
    if (!work)
        work = [data](const QString& p, const Json& o) { return writeFile(p, data, o); };
    answerFromWorker(_bridge, reply, [work, qpath, options] { return work(qpath, options); });
    return true;
}

}  // namespace tevro
