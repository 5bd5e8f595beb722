// Autosave: while the design has unsaved changes, a copy is written now and
// then as a new generation file in the "autosave" folder of the per-user
// application-data folder, and old generations are pruned per design and by
// the folder's total size. A copy on the side only: it never clears the dirty
// flag, never binds the design to a path and never touches the recent list.
#pragma once

#include "core/project/FileSystem.h"
#include "core/project/buildProjectJson.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tevro {

inline constexpr std::string_view AUTOSAVE_DIR_NAME = "autosave";
inline constexpr std::string_view AUTOSAVE_UNSAVED_KEY = "unsaved";
inline constexpr int AUTOSAVE_UNSAVED_MAX_GENERATIONS = 20;
inline constexpr std::string_view AUTOSAVE_SEPARATOR = "__";
inline constexpr std::string_view AUTOSAVE_EXTENSION = ".tevro4";
// The least time the status bar's backing-up indicator stays on.
inline constexpr int AUTOSAVE_INDICATOR_MIN_MS = 600;

// One generation file found on disk.
struct AutoSaveEntry {
    std::string key;
    std::filesystem::path path;
    std::int64_t mtime = 0;  // ms since 1970; the time in the name when the disk gives none
    std::int64_t size = 0;   // bytes; 0 when unknown
    friend bool operator==(const AutoSaveEntry&, const AutoSaveEntry&) = default;
};

// One line of the welcome screen's backup list.
struct BackupEntry {
    std::filesystem::path path;
    std::string key;
    std::int64_t timestamp = 0;
    std::string thumbnail;  // empty until loaded with readBackupThumbnail
    std::int64_t size = 0;
};

struct AutoSaveResult {
    bool skipped = false;  // nothing written because nothing changed
    std::optional<std::filesystem::path> path;
    std::string fingerprint;
    std::string error;  // why the write failed; empty otherwise
};

// What a run reads from the editor at the moment it starts.
struct AutoSaveDocument {
    const ProjectContent* content = nullptr;
    bool dirty = false;
    std::optional<std::string> boundPath;  // nothing or empty: untitled
    // Taken only when a file is written: the current view and a freshly
    // rendered thumbnail (empty when none could be made).
    std::function<ProjectCamera()> camera;
    std::function<std::string()> renderThumbnail;
};

struct AutoSaveLimits {
    int maxGenerations = 5;
    std::int64_t maxSizeBytes = 500LL * 1024 * 1024;
};

struct AutoSavePruneOptions {
    int maxGenerations = 5;
    std::int64_t maxSizeBytes = 0;
    std::string unsavedKey{AUTOSAVE_UNSAVED_KEY};
    std::optional<int> unsavedMaxGenerations;
    // Never deleted, whatever the limits say (the file a run has just written).
    std::optional<std::filesystem::path> keep;
};

// Where the backups live; the folder is created when missing.
class AutoSaveFolder {
  public:
    AutoSaveFolder(FileSystem& files, const std::filesystem::path& appDataFolder);

    const std::filesystem::path& path() const { return _folder; }
    FileSystem& files() const { return _files; }
    // Creates the folder with its missing parents; empty on success.
    [[nodiscard]] std::string ensureExists() const;

  private:
    FileSystem& _files;
    std::filesystem::path _folder;
};

// "unsaved" without a path; otherwise the djb2 hash of the path's UTF-16 code
// units in lower-case hex, so paths differing in letter case differ.
std::string autoSaveKey(const std::optional<std::string>& path);
std::string autoSaveFileName(std::string_view key, std::int64_t timeMs);

struct ParsedAutoSaveName {
    std::string key;
    std::int64_t timestamp = 0;
    friend bool operator==(const ParsedAutoSaveName&, const ParsedAutoSaveName&) = default;
};
std::optional<ParsedAutoSaveName> parseAutoSaveFileName(std::string_view name);

// What one run is asked to do, by the autosave period.
struct AutoSaveRequest {
    std::int64_t nowMs = 0;
    AutoSaveLimits limits;
    std::optional<std::string> lastFingerprint;
    // Called by the run just before it writes.
    std::function<void()> onWriteStart;
};

// What a write takes besides the content, gathered once a file is to be written.
struct AutoSaveWrite {
    std::optional<std::string> boundPath;
    std::int64_t nowMs = 0;
    AutoSaveLimits limits;
    ProjectCamera camera;
    std::string thumbnail;
    std::string fingerprint;  // checkAutoSave's
};

// The two steps of a run that need no interface, for callers that run them on
// a worker over a copy of the content. The check: skipped when the document is
// clean or unchanged since the last run, else the fingerprint to be written.
AutoSaveResult checkAutoSave(const ProjectContent* content, bool dirty,
                             const std::optional<std::string>& lastFingerprint);
// The text built, the generation written and the folder pruned.
AutoSaveResult writeAutoSave(const AutoSaveFolder& folder, const ProjectContent& content,
                             const AutoSaveWrite& write);

// Writes a generation when the document is dirty and differs from the last
// run; prunes the folder after a write. A failed write comes back in `error`
// and leaves the caller's last fingerprint to be kept, so the next run retries.
AutoSaveResult runAutoSave(const AutoSaveFolder& folder, const AutoSaveDocument& document,
                           std::int64_t nowMs, const AutoSaveLimits& limits,
                           const std::optional<std::string>& lastFingerprint,
                           const std::function<void()>& onStart = {});

// The generation files, in the folder's order; nothing (with why in
// `problem`) when the folder cannot be listed. Foreign names are skipped.
std::optional<std::vector<AutoSaveEntry>> listAutoSaveEntries(const AutoSaveFolder& folder,
                                                              std::string* problem = nullptr);

// The paths to delete: the generations past each design's limit, then the
// oldest files while the total is over the size limit. The newest generation
// of every design and `options.keep` always stay, so a tight size limit never
// leaves a design without a backup.
std::vector<std::filesystem::path> selectAutoSavesToDelete(
    const std::vector<AutoSaveEntry>& entries, const AutoSavePruneOptions& options);

// Lists, selects (untitled designs keep 20 generations) and removes; never fails visibly.
void pruneAutoSaves(const AutoSaveFolder& folder, int maxGenerations, std::int64_t maxSizeBytes,
                    const std::optional<std::filesystem::path>& keep = std::nullopt);

// Every generation, newest first.
std::optional<std::vector<BackupEntry>> listBackups(const AutoSaveFolder& folder,
                                                    std::string* problem = nullptr);
// The backup's "thumbnail" member, or empty when it has none or cannot be read.
std::string readBackupThumbnail(FileSystem& files, const std::filesystem::path& path);
// False when the file is still there afterwards.
[[nodiscard]] bool deleteBackup(FileSystem& files, const std::filesystem::path& path);

// Local date and time as "2026/03/14 09:05"; empty when the time cannot be shown.
std::string formatBackupTime(std::int64_t timeMs);
// "0 B", "512 B", "2 KB", "1.5 MB".
std::string formatFileSize(double bytes);

}  // namespace tevro
