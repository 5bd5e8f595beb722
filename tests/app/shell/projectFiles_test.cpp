// Project documents for the shell's tests, kept apart from the store headers.
#include "core/project/ProjectFile.h"
#include "core/project/parseProjectJson.h"
#include "projectFiles.h"

namespace tevro {

std::shared_ptr<const ProjectFile> emptyProject() {
    return std::make_shared<const ProjectFile>();
}

std::optional<std::string> readErrorOf(std::string_view text) {
    ProjectReadResult read = parseProjectJson(text);
    if (read) {
        return std::nullopt;
    }
    return read.error.empty() ? std::string("unreadable") : read.error;
}

}  // namespace tevro
