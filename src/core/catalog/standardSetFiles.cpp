// Reading and writing the user's standard-set files.
#include "core/catalog/standardSetFiles.h"
#include "core/catalog/catalogText.h"
#include "core/catalog/validateStandard.h"

#include <algorithm>

#include "core/base/consoleLog.h"
#include "core/project/FileSystem.h"

namespace tevro {
namespace {

using catalog::endsWith;
using catalog::nonEmptyText;

// Turns standard sets into JSON files and back. A save builds the text and the path at once and
// hands both to the save queue, whose callback reports the outcome; a load lists the folder, sorts
// the names and passes each matching file through readSetFile. Saving and deleting derive the file
// name from the set id in the same way, so a set's file is found again only while that mapping
// stays the same. Each operation makes sure the folder exists first.
constexpr const char* TAG = "[standardPersistence] ";

// One file's set, or nothing after its warning.
std::optional<StandardSet> readSetFile(FileSystem& files, const std::filesystem::path& path,
                                       const std::string& name) {
    const std::optional<std::string> text = files.readText(path);
    if (!text) {
        consoleWarn(std::string(TAG) + "読み込み失敗でスキップ: " + name + " " + "the file could not be read");
        return std::nullopt;
    }
    Json file;
    try {
        file = Json::parse(*text);
    } catch (const std::exception& e) {
        consoleWarn(std::string(TAG) + "読み込み失敗でスキップ: " + name + " " + e.what());
        return std::nullopt;
    }
    // find is asked only of an object; for any other JSON value the iterator is just a
    // placeholder, and the test below stops at is_object() before using it.
    const auto schema = file.is_object() ? file.find("schema") : file.end();
    if (!file.is_object() || schema == file.end() || *schema != STANDARD_SET_SCHEMA) {
        consoleWarn(std::string(TAG) + "schema 不一致でスキップ: " + name);
        return std::nullopt;
    }
    const auto set = file.find("set");
    if (set == file.end() || !set->is_object()) {
        consoleWarn(std::string(TAG) + "set フィールドが欠落: " + name);
        return std::nullopt;
    }
    const auto version = file.find("version");
    // An unequal version only warns and reading goes on, unlike a wrong schema, which rejects the
    // file. A version that is not a text is shown as its JSON, so the number 3 appears as 3.
    if (version == file.end() || *version != STANDARD_SET_FORMAT_VERSION) {
        const std::string shown = version == file.end()
                                      ? "undefined"
                                      : (version->is_string() ? version->get<std::string>()
                                                              : version->dump());
        consoleWarn(std::string(TAG) + "バージョン差 (" + shown + " ≠ " +
                    std::string(STANDARD_SET_FORMAT_VERSION) + ") が検出されましたが読み込みを続行: " +
                    name);
    }
    std::optional<StandardSet> read = standardSetFromJson(*set);
    // Set here whatever the file says, so a set loaded from the user's folder can be edited.
    read->editable = true;
    // A file in the folder is outside input like an import: a standard the
    // import would refuse is left out here too, and said so.
    read->standards.clear();
    int skipped = 0;
    // Without a "standards" array the set is still loaded, with no standards in it. A refused
    // entry is counted and the others are kept.
    if (const auto list = set->find("standards"); list != set->end() && list->is_array()) {
        for (const Json& entry : *list) {
            if (auto standard = validateStoredStandard(entry)) {
                read->standards.push_back(std::move(*standard));
            } else {
                ++skipped;
            }
        }
    }
    if (skipped > 0) {
        consoleWarn(std::string(TAG) + "不正な規格 " + std::to_string(skipped) + " 件をスキップ: " + name);
    }
    return read;
}

}  // namespace

std::string serializeStandardSet(const StandardSet& set, bool pretty) {
    Json file = Json::object();
    file["schema"] = STANDARD_SET_SCHEMA;
    file["version"] = STANDARD_SET_FORMAT_VERSION;
    file["set"] = standardSetToJson(set);
    return pretty ? file.dump(2) : file.dump();
}

// Works byte by byte: "user.a/b" becomes "user.a_b.tevro_std.json", and a character of three UTF-8
// bytes becomes three underscores. Slashes are replaced too, so the result is one file name and
// not a path into a subfolder.
std::string standardSetFileName(std::string_view setId) {
    std::string name(setId);
    for (char& c : name) {
        const bool kept = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                          c == '.' || c == '_' || c == '-';
        if (!kept) {
            c = '_';
        }
    }
    return name + std::string(STANDARD_SET_EXTENSION);
}

// The file system and the queue are borrowed, not owned, so both must outlive this object.
StandardSetFolder::StandardSetFolder(FileSystem* files, std::filesystem::path appDataFolder,
                                     SaveQueue& queue)
    : _files(files), _appData(std::move(appDataFolder)), _queue(queue) {}

// Needs a file system; the callers test _files before they come here. `problem` may be null when
// the reason is not wanted.
std::optional<std::filesystem::path> StandardSetFolder::userStandardsDir(std::string* problem) const {
    const std::filesystem::path folder = _appData / std::string(STANDARDS_FOLDER);
    // createFolder answers with the reason for a failure, so an empty text means the folder is
    // there.
    const std::string why = _files->createFolder(folder);
    if (!why.empty()) {
        if (problem) {
            *problem = why;
        }
        return std::nullopt;
    }
    return folder;
}

// `done` is called before this returns when there is no file system or no folder; otherwise the
// queue's callback calls it.
void StandardSetFolder::saveUserSet(const StandardSet& set, Saved done) const {
    if (!_files) {
        // No path together with no error means that nothing was written and nothing failed;
        // callers must not take the missing path alone for a failure.
        return done(std::nullopt, {});
    }
    std::string problem;
    const auto folder = userStandardsDir(&problem);
    if (!folder) {
        return done(std::nullopt, problem);
    }
    const std::string path = (*folder / standardSetFileName(set.id)).string();
    // The set is serialized now, so later changes to it do not reach this save. The callback holds
    // its own copies of the path and `done`, because it may run after this method has returned.
    _queue.save(path, serializeStandardSet(set), [path, done](const std::string& error) {
        if (error.empty()) {
            done(path, {});
        } else {
            done(std::nullopt, error);
        }
    });
}

std::string StandardSetFolder::deleteUserSetFile(const std::string& setId) const {
    if (!_files) {
        return {};
    }
    std::string problem;
    const auto folder = userStandardsDir(&problem);
    if (!folder) {
        return problem;
    }
    const std::filesystem::path path = *folder / standardSetFileName(setId);
    // The status is asked first so that a file that is already gone counts as deleted, not as a
    // failed removal.
    if (_files->status(path) && !_files->remove(path)) {
        return "could not remove " + path.string();
    }
    return {};
}

LoadedStandardSets StandardSetFolder::loadUserStandardSets() const {
    LoadedStandardSets result;
    if (!_files) {
        return result;
    }
    // The reason goes straight into the result, so the early return below already carries it.
    const auto folder = userStandardsDir(&result.error);
    if (!folder) {
        return result;
    }
    std::string problem;
    std::optional<std::vector<std::string>> names = _files->listFolder(*folder, &problem);
    if (!names) {
        result.error = problem.empty() ? "the standards folder could not be listed" : problem;
        return result;
    }
    // By file name, so the user's sets stand in the same order on every start.
    std::sort(names->begin(), names->end());
    for (const std::string& name : *names) {
        if (!endsWith(name, STANDARD_SET_EXTENSION)) {
            continue;
        }
        // A file that gives no set has already been warned about in readSetFile; the loop goes on,
        // and result.error stays empty because it speaks of the folder only.
        if (auto set = readSetFile(*_files, *folder / name, name)) {
            result.sets.push_back(std::move(*set));
        }
    }
    return result;
}

}  // namespace tevro
