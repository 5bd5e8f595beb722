// The few file operations backups need, behind an interface so that tests can
// run against a folder of their own or a file system that fails on purpose.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tevro {

struct FileStatus {
    std::int64_t size = 0;
    std::optional<std::int64_t> mtimeMs;  // nothing when the system gives no valid time
};

class FileSystem {
  public:
    virtual ~FileSystem() = default;

    // Creates the folder and its missing parents; empty on success, otherwise why not.
    [[nodiscard]] virtual std::string createFolder(const std::filesystem::path& folder) = 0;
    // The names of the folder's entries, or nothing (with why in `problem`).
    virtual std::optional<std::vector<std::string>> listFolder(const std::filesystem::path& folder,
                                                               std::string* problem) = 0;
    virtual std::optional<FileStatus> status(const std::filesystem::path& path) = 0;
    virtual std::optional<std::string> readText(const std::filesystem::path& path) = 0;
    // Replaces the file in one step; empty on success, otherwise why not.
    [[nodiscard]] virtual std::string writeText(const std::filesystem::path& path, std::string_view text) = 0;
    // False when the path could not be removed or was not there.
    [[nodiscard]] virtual bool remove(const std::filesystem::path& path) = 0;
};

// The real disk; writes go through a temporary file beside the target.
class DiskFileSystem : public FileSystem {
  public:
    [[nodiscard]] std::string createFolder(const std::filesystem::path& folder) override;
    std::optional<std::vector<std::string>> listFolder(const std::filesystem::path& folder,
                                                       std::string* problem) override;
    std::optional<FileStatus> status(const std::filesystem::path& path) override;
    std::optional<std::string> readText(const std::filesystem::path& path) override;
    [[nodiscard]] std::string writeText(const std::filesystem::path& path, std::string_view text) override;
    [[nodiscard]] bool remove(const std::filesystem::path& path) override;
};

}  // namespace tevro
