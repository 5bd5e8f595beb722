/*
 * Holds the recent-files list as store state and mirrors it to one local storage key as a JSON
 * array. The constructor loads the stored text through a tolerant parser that drops malformed
 * entries. After that, adding, removing and clearing each build a complete new list and pass it to
 * one private setter, which replaces the state first and then writes that state out.
 */
#include "core/project/RecentFilesStore.h"

#include "core/project/projectFileNames.h"

#include "core/base/orderedJson.h"

#include <cmath>

namespace tevro {

namespace {

constexpr std::string_view DATA_IMAGE_PREFIX = "data:image/";

bool isImageDataUrl(const std::string& text) {
    return text.starts_with(DATA_IMAGE_PREFIX);
}

// A time that fits in milliseconds since 1970 as a whole number.
bool isTime(double ms) {
    // The bound lies just under 2^53 (about 9.007e15), so whole milliseconds are exact in a double
    // and the later cast to int64 cannot overflow. NaN and infinities fail the first test.
    return std::isfinite(ms) && std::abs(ms) < 9.0e15;
}

}  // namespace

std::vector<RecentFileEntry> parseRecentFiles(std::string_view text) {
    // With exceptions off, broken text gives a discarded value, which is not an array and so ends
    // as an empty list.
    const nlohmann::json json = nlohmann::json::parse(text, nullptr, false);
    std::vector<RecentFileEntry> list;
    if (!json.is_array()) {
        return list;
    }
    for (const nlohmann::json& item : json) {
        // Counts accepted entries, so malformed ones use up none of the 12 places.
        if (list.size() == RECENT_FILES_MAX) {
            break;
        }
        if (!item.is_object()) {
            continue;
        }
        const auto path = item.find("path");
        const auto name = item.find("name");
        const auto openedAt = item.find("openedAt");
        // The type tests must come before get<double>(), which throws on a value of another type.
        if (path == item.end() || !path->is_string() || name == item.end() || !name->is_string() ||
            openedAt == item.end() || !openedAt->is_number() || !isTime(openedAt->get<double>())) {
            continue;
        }
        RecentFileEntry entry{path->get<std::string>(), name->get<std::string>(),
                              static_cast<std::int64_t>(openedAt->get<double>()), std::nullopt};
        const auto thumbnail = item.find("thumbnail");
        // An unusable thumbnail costs the entry only its picture, not its place in the list.
        if (thumbnail != item.end() && thumbnail->is_string() &&
            isImageDataUrl(thumbnail->get<std::string>())) {
            entry.thumbnail = thumbnail->get<std::string>();
        }
        list.push_back(std::move(entry));
    }
    return list;
}

std::string stringifyRecentFiles(const std::vector<RecentFileEntry>& list) {
    OrderedJson json = OrderedJson::array();
    for (const RecentFileEntry& entry : list) {
        OrderedJson item{
            {"path", entry.path}, {"name", entry.name}, {"openedAt", entry.openedAt}};
        if (entry.thumbnail) {
            item["thumbnail"] = *entry.thumbnail;
        }
        json.push_back(std::move(item));
    }
    // The replace handler swaps invalid UTF-8, for instance in a path, for U+FFFD; the default
    // handler would throw.
    return json.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

RecentFilesStore::RecentFilesStore(LocalStorage& storage, Clock nowMs)
    : _storage(storage), _nowMs(std::move(nowMs)) {
    if (const auto stored = _storage.getItem(RECENT_FILES_KEY)) {
        auto list = parseRecentFiles(*stored);
        // Goes straight to update() instead of setList(), so loading writes nothing back to
        // storage.
        update([&](RecentFilesState& s) { s.list = std::move(list); });
    }
}

void RecentFilesStore::addRecentFile(std::string_view path, std::optional<std::string> name,
                                     std::optional<std::string> thumbnail) {
    if (path.empty()) {
        return;
    }
    RecentFileEntry entry{std::string(path), name ? *name : std::string(fileNameOfPath(path)),
                          _nowMs(), std::nullopt};
    if (thumbnail && !thumbnail->empty()) {
        entry.thumbnail = std::move(thumbnail);
    }
    // Rebuilding without the old entry keeps a path from appearing twice. Paths are compared
    // exactly, so a difference in case makes two entries.
    std::vector<RecentFileEntry> list{};
    for (const RecentFileEntry& old : state().list) {
        if (old.path != entry.path) {
            list.push_back(old);
        } else if (!entry.thumbnail) {
            entry.thumbnail = old.thumbnail;
        }
    }
    list.insert(list.begin(), std::move(entry));
    // A new path on a full list makes 13 entries; the cut drops the last, which is the oldest.
    if (list.size() > RECENT_FILES_MAX) {
        list.resize(RECENT_FILES_MAX);
    }
    setList(std::move(list));
}

void RecentFilesStore::removeRecentFile(std::string_view path) {
    std::vector<RecentFileEntry> list = state().list;
    std::erase_if(list, [&](const RecentFileEntry& e) { return e.path == path; });
    setList(std::move(list));
}

void RecentFilesStore::clearRecentFiles() {
    setList({});
}

void RecentFilesStore::setList(std::vector<RecentFileEntry> list) {
    // The state takes over the list by move, so the text below has to be made from state().list
    // and not from the parameter.
    update([&](RecentFilesState& s) { s.list = std::move(list); });
    // A failed write keeps the list in memory; nothing to tell the user.
    _storage.setItem(RECENT_FILES_KEY, stringifyRecentFiles(state().list));
}

}  // namespace tevro
