// Files held in memory under their full path, for targets that read through
// the program's file system; a folder lists the names of the files right in it.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/project/FileSystem.h"

namespace tevro::fuzz {

// One map is the whole disk: a write, a removal or a direct edit of it shows at once in later
// reads, status checks and listings, and folders exist only as the leading part of a file's path.
class MemoryFiles : public FileSystem {
  public:
    // Keys match as plain text, so a/b and a/./b are two files; use the spelling the reader will
    // ask for.
    std::map<std::string, std::string> files;
    std::string createFolder(const std::filesystem::path&) override { return {}; }
    std::optional<std::vector<std::string>> listFolder(const std::filesystem::path& folder,
                                                       std::string*) override {
        std::vector<std::string> names;
        for (const auto& [path, text] : files) {
            // For folder a, a/b.txt is listed but neither a/c/d.txt nor c is; an unknown folder
            // gives an empty list, not nullopt.
            if (std::filesystem::path(path).parent_path() == folder) {
                names.push_back(std::filesystem::path(path).filename().string());
            }
        }
        return names;
    }
    std::optional<FileStatus> status(const std::filesystem::path& path) override {
        const auto it = files.find(path.string());
        return it == files.end() ? std::nullopt
                                 : std::optional<FileStatus>(FileStatus{std::int64_t(it->second.size()), {}});
    }
    std::optional<std::string> readText(const std::filesystem::path& path) override {
        const auto it = files.find(path.string());
        return it == files.end() ? std::nullopt : std::optional<std::string>(it->second);
    }
    std::string writeText(const std::filesystem::path& path, std::string_view text) override {
        files[path.string()] = std::string(text);
        return {};
    }
    // The erase count is 1 or 0, so removing a path not held gives false.
    bool remove(const std::filesystem::path& path) override { return files.erase(path.string()) > 0; }
};

}  // namespace tevro::fuzz
