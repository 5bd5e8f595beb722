// The user's parts on disk: one compact JSON file per part in the "parts"
// folder of the application-data folder. Saves go through the save queue and
// the file system's atomic write, so a failed write leaves the old file.
#pragma once

#include "core/base/SaveQueue.h"
#include "core/catalog/UserPartStore.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/orderedJson.h"

namespace tevro {

class FileSystem;

inline constexpr std::string_view USER_PART_SCHEMA = "tevro4-user-part";
inline constexpr std::string_view USER_PART_FORMAT_VERSION = "4.0";
inline constexpr std::string_view USER_PARTS_DIR = "parts";

// The part id with every character but A-Z, a-z, 0-9, ".", "_", "-" made "_", and ".json".
std::string userPartFileName(std::string_view partId);

OrderedJson dmeshToJson(const DmeshData& mesh);
OrderedJson userPartToJson(const UserPart& part);
// The part, or nothing with why: a part needs an id and a mesh with vertices and faces.
std::optional<UserPart> userPartFromJson(const OrderedJson& part, std::string* problem);
// {schema, version, part} on one line.
std::string serializeUserPart(const UserPart& part);

struct LoadedUserParts {
    std::vector<UserPart> parts;
    std::string error;  // the folder could not be made or listed: nothing was loaded
};

class UserPartFolder {
  public:
    using Saved = std::function<void(std::optional<std::string> path, const std::string& error)>;

    // Without a file system (outside the desktop shell) nothing is read or written.
    // The queue's write must write through the same file system.
    UserPartFolder(FileSystem* files, std::filesystem::path appDataFolder, SaveQueue& queue);

    std::optional<std::filesystem::path> ensureUserPartsDir(std::string* problem) const;
    // `done` hears the path (nothing outside the desktop shell) or why the write failed.
    void saveUserPart(const UserPart& part, Saved done) const;
    // Removes the part's file when it exists; why not, or empty.
    [[nodiscard]] std::string deleteUserPart(const std::string& partId) const;
    // The parts of the folder's ".json" files in listing order; a file that
    // cannot be used is skipped with a warning and left on disk.
    LoadedUserParts loadUserParts() const;

  private:
    FileSystem* _files;
    std::filesystem::path _appData;
    SaveQueue& _queue;
};

}  // namespace tevro
