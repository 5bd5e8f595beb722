// Arbitrary names in the autosave folder and arbitrary text in a backup file:
// names must parse or be skipped, and a parsed name must write and parse back
// the same; pruning deletes only files it was shown and never the newest of a
// design or the one to keep; a backup's thumbnail reads without throwing.
#include "require.h"

#include "core/project/runAutoSave.h"

#include <map>
#include <set>
#include <string>
#include <string_view>

namespace {

using namespace tevro;
using fuzz::require;

// Every file holds the same text.
class OneTextFileSystem : public FileSystem {
  public:
    explicit OneTextFileSystem(std::string text) : _text(std::move(text)) {}
    std::string createFolder(const std::filesystem::path&) override { return {}; }
    std::optional<std::vector<std::string>> listFolder(const std::filesystem::path&,
                                                       std::string*) override {
        return std::vector<std::string>{};
    }
    std::optional<FileStatus> status(const std::filesystem::path&) override { return {}; }
    std::optional<std::string> readText(const std::filesystem::path&) override { return _text; }
    std::string writeText(const std::filesystem::path&, std::string_view) override { return {}; }
    bool remove(const std::filesystem::path&) override { return true; }

  private:
    std::string _text;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    OneTextFileSystem files{std::string(text)};
    (void)readBackupThumbnail(files, "backup.tevro4");
    require(!autoSaveKey(std::string(text)).empty());

    // One name a line; the line's length stands for the file's size.
    std::vector<AutoSaveEntry> entries;
    std::map<std::string, std::int64_t> newest;
    std::set<std::string> listed;
    std::size_t from = 0;
    while (from <= text.size() && entries.size() < 64) {
        const std::size_t end = std::min(text.find('\n', from), text.size());
        const std::string_view name = text.substr(from, end - from);
        from = end + 1;
        const auto parsed = parseAutoSaveFileName(name);
        if (!parsed || !listed.insert(std::string(name)).second) {
            continue;  // a folder lists each name once
        }
        require(parseAutoSaveFileName(autoSaveFileName(parsed->key, parsed->timestamp)) == parsed);
        entries.push_back({parsed->key, std::string(name), parsed->timestamp,
                           static_cast<std::int64_t>(name.size())});
        auto [it, fresh] = newest.try_emplace(parsed->key, parsed->timestamp);
        if (!fresh && parsed->timestamp > it->second) {
            it->second = parsed->timestamp;
        }
    }
    if (entries.empty()) {
        return 0;
    }
    AutoSavePruneOptions options;
    options.maxGenerations = static_cast<int>(size % 4);
    options.maxSizeBytes = static_cast<std::int64_t>(size % 97);
    options.keep = entries.front().path;
    std::set<std::filesystem::path> shown;
    for (const AutoSaveEntry& e : entries) {
        shown.insert(e.path);
    }
    std::set<std::filesystem::path> deleted;
    for (const auto& path : selectAutoSavesToDelete(entries, options)) {
        require(shown.count(path) == 1 && path != *options.keep);
        deleted.insert(path);
    }
    // Some generation of every design stays.
    for (const auto& [key, time] : newest) {
        bool kept = false;
        for (const AutoSaveEntry& e : entries) {
            kept = kept || (e.key == key && deleted.count(e.path) == 0);
        }
        require(kept);
    }
    return 0;
}
