// The user's paint shelf file "paints/user.shelf.tevro_paint.json" in the
// application-data folder: loaded once at start-up, saved after every shelf
// change through the save queue, so the newest shelf is always the one left
// on disk. An unreadable file is left as it is and the shelf starts empty.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "core/base/SaveQueue.h"
#include "core/paint/paintJson.h"

namespace tevro {

class FileSystem;

inline constexpr std::string_view PAINT_SHELF_FOLDER = "paints";
inline constexpr std::string_view PAINT_SHELF_FILE_NAME = "user.shelf.tevro_paint.json";
inline constexpr std::string_view PAINT_SHELF_EXTENSION = ".tevro_paint.json";
inline constexpr std::string_view PAINT_EXPORT_BASE_PREFIX = "tevrona-paint-shelf-";

// "tevrona-paint-shelf-" and the date of an ISO time in UTC ("2026-05-01").
std::string paintShelfExportBaseName(std::string_view isoTimeUtc);

class PaintShelfFolder {
  public:
    using Saved = std::function<void(std::optional<std::string> path, const std::string& error)>;

    // Without a file system (outside the desktop shell) nothing is read or written.
    // The queue's write must write through the same file system.
    PaintShelfFolder(FileSystem* files, std::filesystem::path appDataFolder, SaveQueue& queue,
                     PaintWarn warn = {});

    // The folder, made with its parents when missing; nothing, with why, when that failed.
    std::optional<std::filesystem::path> paintShelfDir(std::string* problem) const;
    std::filesystem::path paintShelfPath() const;

    // The saved shelf with the user shelf's identity, or nothing (warned of).
    std::optional<PaintShelf> loadPaintShelf() const;
    // Writes the shelf with the user shelf's identity; `done` hears the path
    // (nothing outside the desktop shell) or why it failed.
    void saveShelf(const PaintShelf& shelf, Saved done) const;

  private:
    FileSystem* _files;
    std::filesystem::path _appData;
    SaveQueue& _queue;
    PaintWarn _warn;
};

}  // namespace tevro
