// What the set manager and the standard editor need of files and the browser,
// as plain calls so tests can record them.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "core/catalog/StandardSet.h"

namespace tevro {

struct ImportedSetFile {
    std::string text;  // decoded
    std::string fileName;
};

struct StandardSetFileServices {
    // Writes the set's file; `done` hears why it failed, or "".
    std::function<void(const StandardSet& set, std::function<void(const std::string& error)> done)>
        saveUserSet;
    // Removes the set's file; why not, or "".
    std::function<std::string(const std::string& setId)> deleteUserSetFile;
    // The open dialog for set files; nothing and no error: cancelled.
    std::function<void(std::function<void(std::optional<ImportedSetFile>, std::string error)>)>
        importFile;
    // The save dialog for `text` under the suggested name; nothing and no error: cancelled.
    std::function<void(const std::string& text, const std::string& name,
                       std::function<void(std::optional<std::string> path, std::string error)>)>
        exportFile;
    // Opens a web address in the browser; false when refused.
    std::function<bool(const std::string& url)> openExternal;
};

}  // namespace tevro
