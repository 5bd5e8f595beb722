// The recently saved or opened project files, newest first, each with a small
// picture of its design; kept in local storage and rewritten whole on change.
#pragma once

#include "core/base/LocalStorage.h"
#include "core/base/Store.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tevro {

inline constexpr std::size_t RECENT_FILES_MAX = 12;
inline constexpr const char* RECENT_FILES_KEY = "tevro4.recentFiles";

struct RecentFileEntry {
    std::string path;
    std::string name;
    std::int64_t openedAt = 0;             // ms since 1970
    std::optional<std::string> thumbnail;  // a "data:image/" URL
    friend bool operator==(const RecentFileEntry&, const RecentFileEntry&) = default;
};

struct RecentFilesState {
    std::vector<RecentFileEntry> list;
};

class RecentFilesStore : public Store<RecentFilesState> {
  public:
    using Clock = std::function<std::int64_t()>;

    // Reads the stored list once; a broken one reads as empty.
    RecentFilesStore(LocalStorage& storage, Clock nowMs);

    // Puts the file first. Without a name the path's last part is shown; without
    // a thumbnail (or with an empty one) the entry keeps the one it had.
    void addRecentFile(std::string_view path, std::optional<std::string> name = std::nullopt,
                       std::optional<std::string> thumbnail = std::nullopt);
    void removeRecentFile(std::string_view path);
    void clearRecentFiles();

  private:
    void setList(std::vector<RecentFileEntry> list);

    LocalStorage& _storage;
    Clock _nowMs;
};

// The entries of a stored list that are well formed, at most RECENT_FILES_MAX.
std::vector<RecentFileEntry> parseRecentFiles(std::string_view text);
std::string stringifyRecentFiles(const std::vector<RecentFileEntry>& list);

}  // namespace tevro
