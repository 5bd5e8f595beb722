/*
 * Writes backup copies of a design into one folder, and lists, prunes and reads them. runAutoSave
 * first lets checkAutoSave compare fingerprints, and only when there is something to save takes
 * the camera and thumbnail and passes them to writeAutoSave, which writes the file and then
 * prunes. The file name ties saving and listing together: it holds a key derived from the design's
 * path and a time, and both are parsed back out of it, so no separate index is kept. Pruning and
 * listBackups both start from listAutoSaveEntries.
 */
#include "core/project/runAutoSave.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <map>
#include <set>

#include "core/base/consoleLog.h"
#include "core/base/numberFormat.h"

namespace tevro {

namespace fs = std::filesystem;

namespace {

// The UTF-16 code units of a UTF-8 text; a broken byte counts as itself.
std::vector<std::uint16_t> utf16Units(std::string_view text) {
    std::vector<std::uint16_t> units;
    units.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        const int extra = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : 0;
        // The mask keeps the payload bits of the lead byte: five for a two-byte sequence (0x1F),
        // four for three bytes, three for four bytes.
        std::uint32_t code = extra == 0 ? lead : lead & (0x3F >> extra);
        bool valid = lead < 0x80 || (lead >= 0xC0 && lead < 0xF8);
        for (int k = 1; valid && k <= extra; ++k) {
            // A sequence cut off by the end of the text reads 0 here, which fails the continuation
            // test and so counts as broken.
            const auto next = i + k < text.size() ? static_cast<unsigned char>(text[i + k]) : 0;
            valid = (next & 0xC0) == 0x80;
            code = (code << 6) | (next & 0x3F);
        }
        if (!valid) {
            units.push_back(lead);
            // Only the lead byte is consumed, so a good character right after a broken one is
            // still decoded.
            ++i;
            continue;
        }
        // Code points above 0xFFFF take a surrogate pair: U+1F600 leaves 0xF600, which gives
        // 0xD83D and 0xDE00.
        if (code >= 0x10000) {
            code -= 0x10000;
            units.push_back(static_cast<std::uint16_t>(0xD800 + (code >> 10)));
            units.push_back(static_cast<std::uint16_t>(0xDC00 + (code & 0x3FF)));
        } else {
            units.push_back(static_cast<std::uint16_t>(code));
        }
        i += static_cast<std::size_t>(extra) + 1;
    }
    return units;
}

bool endsWith(std::string_view text, std::string_view end) {
    return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

}  // namespace

AutoSaveFolder::AutoSaveFolder(FileSystem& files, const fs::path& appDataFolder)
    : _files(files), _folder(appDataFolder / AUTOSAVE_DIR_NAME) {}

std::string AutoSaveFolder::ensureExists() const {
    // The constructor only forms the path; the folder itself is created here, so this must succeed
    // before the first write or listing.
    return _files.createFolder(_folder);
}

std::string autoSaveKey(const std::optional<std::string>& path) {
    if (!path || path->empty()) {
        return std::string(AUTOSAVE_UNSAVED_KEY);
    }
    // The hash wraps at 32 bits by unsigned arithmetic, so it fits in eight hex digits. The path
    // "a" gives 5381 * 33 + 97 = 177670, or "2b606". The path is hashed exactly as spelled, so
    // another spelling of it gets a separate set of backups. Changing the formula would cut
    // existing backups off from their designs.
    std::uint32_t hash = 5381;
    for (const std::uint16_t unit : utf16Units(*path)) {
        hash = hash * 33 + unit;
    }
    char text[16];
    std::snprintf(text, sizeof text, "%x", hash);
    return text;
}

std::string autoSaveFileName(std::string_view key, std::int64_t timeMs) {
    return std::string(key) + std::string(AUTOSAVE_SEPARATOR) + std::to_string(timeMs) +
           std::string(AUTOSAVE_EXTENSION);
}

std::optional<ParsedAutoSaveName> parseAutoSaveFileName(std::string_view name) {
    if (!endsWith(name, AUTOSAVE_EXTENSION)) {
        return std::nullopt;
    }
    const std::string_view stem = name.substr(0, name.size() - AUTOSAVE_EXTENSION.size());
    // The last separator is the one that counts, so a key may contain the separator itself. One at
    // position 0 would mean an empty key and is refused.
    const std::size_t separator = stem.rfind(AUTOSAVE_SEPARATOR);
    if (separator == std::string_view::npos || separator == 0) {
        return std::nullopt;
    }
    const std::string_view time = stem.substr(separator + AUTOSAVE_SEPARATOR.size());
    std::int64_t timestamp = 0;
    // A name with nothing after the separator is accepted with time 0.
    if (!time.empty()) {
        const auto [end, error] =
            std::from_chars(time.data(), time.data() + time.size(), timestamp);
        // The number must fill the whole part: "12x" and a value too large for 64 bits are both
        // refused.
        if (error != std::errc() || end != time.data() + time.size()) {
            return std::nullopt;
        }
    }
    return ParsedAutoSaveName{std::string(stem.substr(0, separator)), timestamp};
}

AutoSaveResult checkAutoSave(const ProjectContent* content, bool dirty,
                             const std::optional<std::string>& lastFingerprint) {
    AutoSaveResult result;
    if (!dirty || content == nullptr) {
        result.skipped = true;
        // Handing the old fingerprint back lets a caller store the result's fingerprint after a
        // skip without losing what it knew.
        if (lastFingerprint) {
            result.fingerprint = *lastFingerprint;
        }
        return result;
    }
    // Computed before anything is rendered, so an unchanged design costs no thumbnail.
    result.fingerprint = projectFingerprint(*content);
    if (lastFingerprint && *lastFingerprint == result.fingerprint) {
        result.skipped = true;
    }
    return result;
}

AutoSaveResult writeAutoSave(const AutoSaveFolder& folder, const ProjectContent& content,
                             const AutoSaveWrite& write) {
    AutoSaveResult result;
    // Set before anything can fail, so an error result carries it too; the fingerprint alone does
    // not show that a file was written.
    result.fingerprint = write.fingerprint;
    const std::string json = buildProjectJson(content, write.camera, write.thumbnail).json;
    if (std::string problem = folder.ensureExists(); !problem.empty()) {
        result.error = std::move(problem);
        return result;
    }
    const fs::path file =
        folder.path() / autoSaveFileName(autoSaveKey(write.boundPath), write.nowMs);
    if (std::string problem = folder.files().writeText(file, json); !problem.empty()) {
        result.error = std::move(problem);
        return result;
    }
    result.path = file;
    // Pruning comes only after a successful write, so a failed save never costs an older backup.
    // The new file is passed along to be exempt from deletion.
    pruneAutoSaves(folder, write.limits.maxGenerations, write.limits.maxSizeBytes, file);
    return result;
}

AutoSaveResult runAutoSave(const AutoSaveFolder& folder, const AutoSaveDocument& document,
                           std::int64_t nowMs, const AutoSaveLimits& limits,
                           const std::optional<std::string>& lastFingerprint,
                           const std::function<void()>& onStart) {
    AutoSaveResult checked = checkAutoSave(document.content, document.dirty, lastFingerprint);
    // This return also covers a null content pointer, which is what makes the dereference at the
    // end valid. The start callback is therefore not called for a skipped save.
    if (checked.skipped) {
        return checked;
    }
    if (onStart) {
        onStart();
    }
    AutoSaveWrite write;
    write.boundPath = document.boundPath;
    write.nowMs = nowMs;
    write.limits = limits;
    // Both callbacks are optional; without them the backup gets a default camera and an empty
    // thumbnail.
    write.camera = document.camera ? document.camera() : ProjectCamera{};
    write.thumbnail = document.renderThumbnail ? document.renderThumbnail() : "";
    write.fingerprint = std::move(checked.fingerprint);
    return writeAutoSave(folder, *document.content, write);
}

std::optional<std::vector<AutoSaveEntry>> listAutoSaveEntries(const AutoSaveFolder& folder,
                                                              std::string* problem) {
    // The folder is created before listing, so a first run gives an empty list, while no value at
    // all means that the folder could not be made or read.
    if (std::string created = folder.ensureExists(); !created.empty()) {
        if (problem != nullptr) {
            *problem = std::move(created);
        }
        return std::nullopt;
    }
    const auto names = folder.files().listFolder(folder.path(), problem);
    if (!names) {
        return std::nullopt;
    }
    std::vector<AutoSaveEntry> entries;
    for (const std::string& name : *names) {
        const auto parsed = parseAutoSaveFileName(name);
        // Files whose names do not parse are passed over, which also keeps pruning from deleting
        // them.
        if (name.empty() || !parsed) {
            continue;
        }
        // The time from the name stands in until the file system supplies a modification time,
        // which then wins. A file whose status cannot be read stays in the list with size 0.
        AutoSaveEntry entry{parsed->key, folder.path() / name, parsed->timestamp, 0};
        if (const auto status = folder.files().status(entry.path)) {
            entry.size = status->size;
            if (status->mtimeMs) {
                entry.mtime = *status->mtimeMs;
            }
        }
        entries.push_back(std::move(entry));
    }
    return entries;
}

std::vector<fs::path> selectAutoSavesToDelete(const std::vector<AutoSaveEntry>& entries,
                                              const AutoSavePruneOptions& options) {
    // Limits below 1 are raised to 1, so the newest backup of each key survives the count whatever
    // the settings say.
    const int limit = std::max(1, options.maxGenerations);
    const int unsavedLimit =
        std::max(1, options.unsavedMaxGenerations.value_or(options.maxGenerations));
    const std::int64_t sizeLimit = std::max<std::int64_t>(0, options.maxSizeBytes);
    const auto newerFirst = [](const AutoSaveEntry* a, const AutoSaveEntry* b) {
        return a->mtime > b->mtime;
    };

    // The groups hold pointers into the caller's list, which must stay unchanged until the paths
    // have been copied out.
    std::map<std::string, std::vector<const AutoSaveEntry*>> byKey;
    for (const AutoSaveEntry& entry : entries) {
        byKey[entry.key].push_back(&entry);
    }
    std::vector<fs::path> marked;
    std::set<const AutoSaveEntry*> protectedEntries;
    std::vector<const AutoSaveEntry*> remaining;
    for (auto& [key, group] : byKey) {
        std::stable_sort(group.begin(), group.end(), newerFirst);
        // A group exists only because an entry was pushed into it, so front() is valid; after the
        // sort it is the newest.
        protectedEntries.insert(group.front());
        const std::size_t keep =
            static_cast<std::size_t>(key == options.unsavedKey ? unsavedLimit : limit);
        for (std::size_t i = 0; i < group.size(); ++i) {
            // With a limit of 3 and five backups, indexes 3 and 4 are marked, unless one of them
            // is the file to keep.
            if (i < keep || (options.keep && group[i]->path == *options.keep)) {
                remaining.push_back(group[i]);
            } else {
                marked.push_back(group[i]->path);
            }
        }
    }
    // What survived the count is now ordered oldest first across all designs, so the size limit
    // takes the oldest files regardless of which design they belong to.
    std::stable_sort(
        remaining.begin(), remaining.end(),
        [](const AutoSaveEntry* a, const AutoSaveEntry* b) { return a->mtime < b->mtime; });
    std::int64_t total = 0;
    for (const AutoSaveEntry* entry : remaining) {
        total += entry->size;
    }
    for (const AutoSaveEntry* entry : remaining) {
        // With sizes 40, 30 and 50 from oldest to newest and a limit of 90, the total of 120 drops
        // to 80 once the first is marked, and the loop stops.
        if (total <= sizeLimit) {
            break;
        }
        // The newest backup of a design, and the file just written, outlive any size limit.
        if (protectedEntries.count(entry) != 0 || (options.keep && entry->path == *options.keep)) {
            // A skipped entry still counts in the total, so younger unprotected files may go in
            // its place, and the total can end above the limit.
            continue;
        }
        marked.push_back(entry->path);
        total -= entry->size;
    }
    return marked;
}

void pruneAutoSaves(const AutoSaveFolder& folder, int maxGenerations, std::int64_t maxSizeBytes,
                    const std::optional<fs::path>& keep) {
    const auto entries = listAutoSaveEntries(folder);
    // If the folder cannot be listed, nothing is deleted and the save that called this still
    // counts as successful.
    if (!entries) {
        return;
    }
    AutoSavePruneOptions options;
    options.maxGenerations = maxGenerations;
    options.maxSizeBytes = maxSizeBytes;
    // Designs without a path share one key, so their backups get a generation limit of their own.
    options.unsavedMaxGenerations = AUTOSAVE_UNSAVED_MAX_GENERATIONS;
    options.keep = keep;
    for (const fs::path& path : selectAutoSavesToDelete(*entries, options)) {
        // Left for the next save's pruning to try again.
        if (!folder.files().remove(path)) {
            consoleWarn("[autosave] could not remove " + path.string());
        }
    }
}

std::optional<std::vector<BackupEntry>> listBackups(const AutoSaveFolder& folder,
                                                    std::string* problem) {
    const auto entries = listAutoSaveEntries(folder, problem);
    if (!entries) {
        return std::nullopt;
    }
    std::vector<BackupEntry> backups;
    for (const AutoSaveEntry& entry : *entries) {
        // Built from names and file status alone; no backup is opened here, and pictures are read
        // one at a time by readBackupThumbnail.
        backups.push_back({entry.path, entry.key, entry.mtime, "", entry.size});
    }
    std::stable_sort(
        backups.begin(), backups.end(),
        [](const BackupEntry& a, const BackupEntry& b) { return a.timestamp > b.timestamp; });
    return backups;
}

std::string readBackupThumbnail(FileSystem& files, const fs::path& path) {
    const auto text = files.readText(path);
    if (!text) {
        return {};
    }
    // With exceptions turned off, broken JSON yields a discarded value that is not an object, so a
    // damaged backup simply has no thumbnail.
    const nlohmann::json json = nlohmann::json::parse(*text, nullptr, false);
    if (json.is_object()) {
        const auto it = json.find("thumbnail");
        if (it != json.end() && it->is_string()) {
            return it->get<std::string>();
        }
    }
    return {};
}

bool deleteBackup(FileSystem& files, const fs::path& path) {
    // One that went meanwhile (pruned, say) is deleted all the same.
    return files.remove(path) || !files.status(path);
}

std::string formatBackupTime(std::int64_t timeMs) {
    const std::time_t seconds = static_cast<std::time_t>(timeMs / 1000);
    std::tm local{};
    // The time is shown in the machine's local zone. This form fills the caller's struct instead
    // of a shared static one.
    if (localtime_r(&seconds, &local) == nullptr) {
        return {};
    }
    char text[32];
    // A return of 0 means that the text did not fit, and the buffer's contents are then
    // unspecified.
    if (std::strftime(text, sizeof text, "%Y/%m/%d %H:%M", &local) == 0) {
        return {};
    }
    return text;
}

std::string formatFileSize(double bytes) {
    constexpr double KIB = 1024;
    constexpr double MIB = 1024 * 1024;
    // NaN and infinity are caught here, before any rounding.
    if (!std::isfinite(bytes) || bytes <= 0) {
        return "0 B";
    }
    if (bytes < KIB) {
        return formatFixed(std::floor(bytes), 0) + " B";
    }
    if (bytes < MIB) {
        // Rounded to whole units: 1536 bytes is 1.5 and shows as "2 KB", and a size just under the
        // next unit shows as "1024 KB". Megabytes keep one decimal, so 1572864 gives "1.5 MB".
        return formatFixed(std::round(bytes / KIB), 0) + " KB";
    }
    return formatFixed(bytes / MIB, 1) + " MB";
}

}  // namespace tevro
