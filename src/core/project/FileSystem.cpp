/*
 * Does the file work on the real disk. Failures reported by the file system come back as return
 * values, not exceptions, because the std::filesystem calls take an error_code.
 */
#include "core/project/FileSystem.h"

#include "core/base/writeFileAtomically.h"

#include <chrono>
#include <fstream>
#include <sstream>
#include <system_error>

namespace tevro {

namespace fs = std::filesystem;

std::string DiskFileSystem::createFolder(const fs::path& folder) {
    std::error_code error;
    // A folder that already exists is no error, so repeated calls are fine.
    fs::create_directories(folder, error);
    if (error) {
        return "cannot create " + folder.string() + ": " + error.message();
    }
    return {};
}

std::optional<std::vector<std::string>> DiskFileSystem::listFolder(const fs::path& folder,
                                                                   std::string* problem) {
    std::error_code error;
    fs::directory_iterator it(folder, error);
    std::vector<std::string> names;
    // The error is tested before the iterator, as opening the folder may already have failed. A
    // failure midway discards the names gathered so far.
    for (; !error && it != fs::directory_iterator(); it.increment(error)) {
        names.push_back(it->path().filename().string());
    }
    if (error) {
        if (problem != nullptr) {
            *problem = "cannot list " + folder.string() + ": " + error.message();
        }
        return std::nullopt;
    }
    return names;
}

std::optional<FileStatus> DiskFileSystem::status(const fs::path& path) {
    std::error_code error;
    FileStatus result;
    const std::uintmax_t size = fs::file_size(path, error);
    if (error) {
        return std::nullopt;
    }
    result.size = static_cast<std::int64_t>(size);
    const fs::file_time_type written = fs::last_write_time(path, error);
    // A size without a readable time is still a status; mtimeMs then keeps its initial value.
    if (!error) {
        // The file clock's epoch varies by platform, so the time is converted to count from 1970.
        const auto system = fs::file_time_type::clock::to_sys(written);
        result.mtimeMs =
            std::chrono::duration_cast<std::chrono::milliseconds>(system.time_since_epoch())
                .count();
    }
    return result;
}

std::optional<std::string> DiskFileSystem::readText(const fs::path& path) {
    // Binary mode keeps line ends as they are in the file.
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    std::ostringstream text;
    text << in.rdbuf();
    // An empty file sets a fail flag on `text`, not on `in`, and so reads as empty text.
    if (in.bad()) {
        return std::nullopt;
    }
    return text.str();
}

std::string DiskFileSystem::writeText(const fs::path& path, std::string_view text) {
    return writeFileAtomically(path, text);
}

bool DiskFileSystem::remove(const fs::path& path) {
    std::error_code error;
    // False also when there was nothing to remove.
    return fs::remove(path, error) && !error;
}

}  // namespace tevro
