// Arbitrary bytes as a set file in the user's standards folder, read as the
// program reads that folder at start-up. Nothing may throw; each set that loads
// is editable and holds only standards that pass the folder's own check
// unchanged; a loaded set saved back to the folder loads the same again.
#include "require.h"

#include <map>
#include <string>

#include "core/catalog/standardSetFiles.h"
#include "core/catalog/validateStandard.h"
#include "core/project/FileSystem.h"

namespace {

using namespace tevro;
using fuzz::require;

// Files held in memory under their full path; a folder lists the names below it.
class MemoryFolder : public FileSystem {
  public:
    std::map<std::string, std::string> files;
    std::string createFolder(const std::filesystem::path&) override { return {}; }
    std::optional<std::vector<std::string>> listFolder(const std::filesystem::path& folder,
                                                       std::string*) override {
        std::vector<std::string> names;
        for (const auto& [path, text] : files) {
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
    bool remove(const std::filesystem::path& path) override { return files.erase(path.string()) > 0; }
};

std::vector<StandardSet> loadAll(MemoryFolder& files) {
    SaveQueue queue([&files](const std::string& path, const std::string& body, SaveQueue::Done done) {
        done(files.writeText(path, body));
    });
    const LoadedStandardSets loaded = StandardSetFolder(&files, "/app", queue).loadUserStandardSets();
    require(loaded.error.empty());
    return loaded.sets;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
    MemoryFolder files;
    files.writeText("/app/standards/set.tevro_std.json",
                    std::string(reinterpret_cast<const char*>(data), size));
    const std::vector<StandardSet> sets = loadAll(files);
    require(sets.size() <= 1);
    if (sets.empty()) {
        return 0;
    }
    const StandardSet& set = sets[0];
    require(set.editable);
    for (const Standard& standard : set.standards) {
        const auto again = validateStoredStandard(standardToJson(standard));
        require(again && *again == standard);
    }
    MemoryFolder saved;
    saved.writeText("/app/standards/set.tevro_std.json", serializeStandardSet(set));
    const std::vector<StandardSet> reloaded = loadAll(saved);
    require(reloaded.size() == 1 && reloaded[0] == set);
    return 0;
}
