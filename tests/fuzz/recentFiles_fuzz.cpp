// Arbitrary text as the stored recent-files list: it reads as at most twelve
// well-formed entries, never throws; what it reads writes and reads back the
// same, and the store started from it keeps its bound when a file is added.
#include "require.h"

#include "core/project/RecentFilesStore.h"

#include <string>

using tevro::fuzz::require;

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::vector<tevro::RecentFileEntry> list = tevro::parseRecentFiles(text);
    require(list.size() <= tevro::RECENT_FILES_MAX);
    require(tevro::parseRecentFiles(tevro::stringifyRecentFiles(list)) == list);

    tevro::LocalStorage storage;
    storage.setItem(tevro::RECENT_FILES_KEY, text);
    tevro::RecentFilesStore store(storage, [] { return std::int64_t{1'800'000'000'000}; });
    require(store.state().list == list);
    store.addRecentFile("/home/a/design.tevro4");
    require(store.state().list.size() <= tevro::RECENT_FILES_MAX);
    require(store.state().list.front().path == "/home/a/design.tevro4");
    return 0;
}
