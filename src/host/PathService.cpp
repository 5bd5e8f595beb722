// Path command bodies, on std::filesystem's lexical rules.
#include "host/PathService.h"

#include <QDir>

#include <filesystem>
#include <set>

#include "host/CommandArgs.h"

namespace tevro {
namespace {

namespace fs = std::filesystem;

// Answers the path commands by building std::filesystem paths and returning them as text with
// forward slashes. handle() turns away unknown names, then answer() reads the arguments, checks
// them once and works out a single reply. Apart from resolve, which needs the current directory,
// and the folder lookup, the work is on the text of the path, so the path need not exist.
std::string generic(const fs::path& p) {
    return p.generic_string();
}

CommandReply textOrNone(const std::string& text, const char* what) {
    if (text.empty())
        return CommandReply::failure(std::string("path has no ") + what);
    return CommandReply::value(text);
}

// The last path part, with any trailing separators dropped first.
fs::path withoutTrailingSeparators(const std::string& path) {
    fs::path p(path);
    // "a/b/" has an empty file name, so its parent "a/b" is taken. A bare root has no relative
    // path, which ends the loop.
    while (p.has_relative_path() && !p.has_filename())
        p = p.parent_path();
    return p;
}

}  // namespace

CommandReply PathService::answer(const std::string& command, CommandArgs& args) const {
    if (command == "resolve_directory") {
        const std::string directory = args.string("directory");
        const auto sub = args.optionalString("path");
        if (!args.ok())
            return args.failure();
        const auto folder = _folders.byName(directory);
        if (!folder)
            return CommandReply::failure("unknown path: " + directory);
        fs::path p = folder->toStdString();
        if (sub && !sub->empty())
            p /= *sub;
        return CommandReply::value(generic(p.lexically_normal()));
    }
    if (command == "join" || command == "resolve") {
        const auto parts = args.stringList("paths");
        if (!args.ok())
            return args.failure();
        fs::path p;
        for (const auto& part : parts)
            p /= part;
        // Only resolve puts the current directory in front of a relative path; join of "a", ".."
        // and "b" stays relative and gives "b".
        if (command == "resolve")
            p = fs::absolute(p);
        return CommandReply::value(generic(p.lexically_normal()));
    }
    const std::string path = args.string("path");
    const auto ext = command == "basename" ? args.optionalString("ext") : std::nullopt;
    if (!args.ok())
        return args.failure();
    if (command == "normalize") {
        // Normalising an empty path leaves it empty, so "." is given instead.
        return CommandReply::value(path.empty() ? "." : generic(fs::path(path).lexically_normal()));
    }
    if (command == "dirname") {
        const fs::path p = withoutTrailingSeparators(path);
        // "a/b/" gives "a". A root, or a single name such as "a", has no parent to give and fails.
        return textOrNone(p.has_relative_path() ? generic(p.parent_path()) : std::string(),
                          "parent folder");
    }
    if (command == "basename") {
        std::string name = withoutTrailingSeparators(path).filename().string();
        // The name must be longer than the ending: "notes.txt" without ".txt" is "notes", but a
        // file called ".txt" keeps its name.
        if (ext && !ext->empty() && name.size() > ext->size() && name.ends_with(*ext)) {
            name.resize(name.size() - ext->size());
        }
        return textOrNone(name, "file name");
    }
    if (command == "extname") {
        const std::string extension = fs::path(path).extension().string();
        // The dot is cut off, so "a.tar.gz" gives "gz". ".profile" counts as having no extension
        // and fails.
        return textOrNone(extension.empty() ? extension : extension.substr(1), "extension");
    }
    // The last name left in COMMANDS ends up here; a name added there without its own branch would
    // too.
    return CommandReply::value(fs::path(path).is_absolute());  // is_absolute
}

bool PathService::handle(const std::string& command, const CommandRequest& request,
                         const Responder& reply) {
    static const std::set<std::string> COMMANDS = {"resolve_directory", "join",       "resolve",
                                                   "normalize",         "dirname",    "basename",
                                                   "extname",           "is_absolute"};
    if (COMMANDS.count(command) == 0)
        return false;
    CommandArgs args(request, command);
    reply(answer(command, args));
    return true;
}

}  // namespace tevro
