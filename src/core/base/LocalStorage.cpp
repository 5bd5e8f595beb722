/*
 * Keeps text preferences in memory and writes them through to a JSON file on each change. The
 * constructor loads the file once, and lookups are then served from memory. A change goes into
 * both the values and the record of this run's changes, then save() reads the file again, lays the
 * recorded changes over it and replaces it atomically.
 */
#include "core/base/LocalStorage.h"

#include <fstream>
#include <sstream>
#include <system_error>

#include "core/base/writeFileAtomically.h"

namespace tevro {

LocalStorage::LocalStorage() = default;

LocalStorage::LocalStorage(std::filesystem::path folder) : _folder(std::move(folder)) {
    // When nothing could be read, _values stays the empty object it was initialised with, so
    // lookups and changes still work.
    if (auto stored = readFile(&_readProblem)) {
        _values = std::move(*stored);
    }
}

// The stored object; nothing when the file is missing (no problem) or cannot
// be read as a JSON object (with the problem).
std::optional<nlohmann::json> LocalStorage::readFile(std::string* problem) const {
    const std::filesystem::path path = filePath();
    std::error_code error;
    if (path.empty() || !std::filesystem::exists(path, error)) {
        return std::nullopt;
    }
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    if (!in && !in.eof()) {
        *problem = "cannot read " + path.string();
        return std::nullopt;
    }
    // With exceptions turned off, malformed text gives a discarded value, which is not an object;
    // it therefore takes the same branch as a valid array or number.
    nlohmann::json parsed = nlohmann::json::parse(bytes.str(), nullptr, false);
    if (!parsed.is_object()) {
        *problem = path.string() + " does not hold a JSON object";
        return std::nullopt;
    }
    return parsed;
}

std::filesystem::path LocalStorage::filePath() const {
    return _folder.empty() ? std::filesystem::path() : _folder / FILE_NAME;
}

std::optional<std::string> LocalStorage::getItem(std::string_view key) const {
    const auto it = _values.find(std::string(key));
    if (it == _values.end() || !it->is_string()) {
        return std::nullopt;
    }
    return it->get<std::string>();
}

bool LocalStorage::setItem(std::string_view key, std::string_view value) {
    _values[std::string(key)] = std::string(value);
    // Recorded before saving, and not cleared afterwards, so a change whose write failed goes out
    // with the next successful save.
    _changes[std::string(key)] = std::string(value);
    return save();
}

bool LocalStorage::removeItem(std::string_view key) {
    const auto it = _values.find(std::string(key));
    if (it == _values.end()) {
        return true;
    }
    _values.erase(it);
    // The empty entry makes save() erase the key from the file's copy too; erasing it from _values
    // alone would let the file's value survive the merge.
    _changes[std::string(key)] = std::nullopt;
    return save();
}

// A write replaces a file that could not be read; a copy of it is kept beside
// so that nothing the user had is lost without trace.
void LocalStorage::keepUnreadableFile() const {
    std::error_code ignored;
    std::filesystem::path copy = filePath();
    copy += ".unreadable";
    std::filesystem::copy_file(filePath(), copy, std::filesystem::copy_options::overwrite_existing,
                               ignored);
}

bool LocalStorage::save() {
    if (_folder.empty()) {
        return true;
    }
    std::error_code error;
    std::filesystem::create_directories(_folder, error);
    if (error) {
        _writeProblem = "cannot make " + _folder.string() + ": " + error.message();
        return false;
    }
    std::string problem;
    std::optional<nlohmann::json> onDisk = readFile(&problem);
    if (!problem.empty()) {
        keepUnreadableFile();
    }
    // If the file holds a=1, b=5 and this run set a=3, the result is a=3, b=5. Without a readable
    // file the whole in-memory object is the base. The merged result is not copied back into
    // _values.
    nlohmann::json merged = onDisk ? std::move(*onDisk) : _values;
    for (const auto& [key, value] : _changes) {
        if (value) {
            merged[key] = *value;
        } else {
            merged.erase(key);
        }
    }
    _writeProblem = writeFileAtomically(filePath(), merged.dump(2) + "\n");
    return _writeProblem.empty();
}

}  // namespace tevro
