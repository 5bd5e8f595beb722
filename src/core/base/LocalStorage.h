// The program's preferences: text values under their keys ("tevro4." + name),
// kept in one JSON file in the per-user configuration folder. Reading never
// fails: a missing or unreadable file gives no values and is left untouched
// until the next change; a failed write keeps the new value in memory. A write
// lays this run's changes over what the file holds then, so keys that another
// running copy of the program changed meanwhile are not lost.
#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace tevro {

class LocalStorage {
  public:
    static constexpr const char* FILE_NAME = "preferences.json";

    // Reads the preferences kept in `folder`; the folder is made on the first write.
    explicit LocalStorage(std::filesystem::path folder);
    // Values kept in memory only (tests, or when no folder is known).
    LocalStorage();

    LocalStorage(const LocalStorage&) = delete;
    LocalStorage& operator=(const LocalStorage&) = delete;

    // The stored text, or nothing when the key is absent or its value is not a text.
    std::optional<std::string> getItem(std::string_view key) const;
    // Both return false when the change could not be written to disk; the
    // in-memory value has changed all the same.
    bool setItem(std::string_view key, std::string_view value);
    bool removeItem(std::string_view key);

    // Why the file could not be read at start, or empty.
    const std::string& readProblem() const { return _readProblem; }
    // Why the last write failed, or empty.
    const std::string& writeProblem() const { return _writeProblem; }
    // The preferences file, or empty for memory-only storage.
    std::filesystem::path filePath() const;

  private:
    bool save();
    std::optional<nlohmann::json> readFile(std::string* problem) const;
    void keepUnreadableFile() const;

    std::filesystem::path _folder;
    // The whole stored object: members that are not texts are kept as they are.
    nlohmann::json _values = nlohmann::json::object();
    // What this run changed, by key; an empty value means removed.
    std::map<std::string, std::optional<std::string>> _changes;
    std::string _readProblem;
    std::string _writeProblem;
};

}  // namespace tevro
