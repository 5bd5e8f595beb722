#include "core/base/LocalStorage.h"

#include <fstream>
#include <sstream>
#include <system_error>

#include "core/base/writeFileAtomically.h"

namespace tevro {

LocalStorage::LocalStorage() = default;

LocalStorage::LocalStorage(std::filesystem::path folder) : _folder(std::move(folder)) {
    const std::filesystem::path path = filePath();
    std::error_code error;
    if (!std::filesystem::exists(path, error)) {
        return;
    }
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    if (!in && !in.eof()) {
        _readProblem = "cannot read " + path.string();
        _unreadableFileKept = false;
        return;
    }
    nlohmann::json parsed = nlohmann::json::parse(bytes.str(), nullptr, false);
    if (!parsed.is_object()) {
        _readProblem = path.string() + " does not hold a JSON object";
        _unreadableFileKept = false;
        return;
    }
    _values = std::move(parsed);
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
    return save();
}

bool LocalStorage::removeItem(std::string_view key) {
    const auto it = _values.find(std::string(key));
    if (it == _values.end()) {
        return true;
    }
    _values.erase(it);
    return save();
}

// The first write after an unreadable start would replace that file; a copy of
// it is kept beside so that nothing the user had is lost without trace.
void LocalStorage::keepUnreadableFile() {
    if (_unreadableFileKept) {
        return;
    }
    _unreadableFileKept = true;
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
    keepUnreadableFile();
    _writeProblem = writeFileAtomically(filePath(), _values.dump(2) + "\n");
    return _writeProblem.empty();
}

}  // namespace tevro
