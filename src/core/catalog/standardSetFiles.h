// The user's own standard sets, one JSON file per set in the "standards"
// folder of the application-data folder, and the text of a set file (also
// what an export writes). Every save of a path goes through one save queue, so
// a structural save and a timed save of one set never land out of order.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/SaveQueue.h"
#include "core/catalog/StandardSet.h"

namespace tevro {

class FileSystem;

inline constexpr std::string_view STANDARD_SET_SCHEMA = "tevro4-standard-set";
inline constexpr std::string_view STANDARDS_FOLDER = "standards";
inline constexpr std::string_view STANDARD_SET_EXTENSION = ".tevro_std.json";

// {schema, version, set} as UTF-8 JSON, indented with 2 spaces when pretty.
std::string serializeStandardSet(const StandardSet& set, bool pretty = true);
// The set id with every character but A-Z, a-z, 0-9, ".", "_", "-" made "_",
// followed by ".tevro_std.json".
std::string standardSetFileName(std::string_view setId);

struct LoadedStandardSets {
    std::vector<StandardSet> sets;
    std::string error;  // the folder could not be made or listed: nothing was loaded
};

class StandardSetFolder {
  public:
    using Saved = std::function<void(std::optional<std::string> path, const std::string& error)>;

    // Without a file system (outside the desktop shell) nothing is read or written.
    // The queue's write must write through the same file system.
    StandardSetFolder(FileSystem* files, std::filesystem::path appDataFolder, SaveQueue& queue);

    // The folder, made with its parents when missing; nothing, with why, when that failed.
    std::optional<std::filesystem::path> userStandardsDir(std::string* problem) const;

    // Writes the set's file, replacing any; `done` hears the path (nothing
    // outside the desktop shell) or why the write failed.
    void saveUserSet(const StandardSet& set, Saved done) const;
    // Removes the set's file when it exists; why not, or empty.
    [[nodiscard]] std::string deleteUserSetFile(const std::string& setId) const;
    // The sets of the folder's ".tevro_std.json" files, in file-name order. A file
    // that cannot be used is skipped with a warning and left as it is.
    LoadedStandardSets loadUserStandardSets() const;

  private:
    FileSystem* _files;
    std::filesystem::path _appData;
    SaveQueue& _queue;
};

}  // namespace tevro
