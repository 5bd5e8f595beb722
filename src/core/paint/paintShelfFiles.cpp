/*
 * Loads and saves the user's shelf at one fixed path under the application-data folder. Loading
 * reads through the file system at once and turns each failure into a warning and no shelf; saving
 * hands finished text to the queue, whose callback passes the outcome to `done`. Both make the
 * folder first, and both replace the shelf's identity with the user shelf's.
 */
#include "core/paint/paintShelfFiles.h"

#include "core/base/consoleLog.h"
#include "core/project/FileSystem.h"

namespace tevro {

std::string paintShelfExportBaseName(std::string_view isoTimeUtc) {
    // The first ten characters are the date: "2026-05-01T09:30:00Z" gives "2026-05-01".
    return std::string(PAINT_EXPORT_BASE_PREFIX) + std::string(isoTimeUtc.substr(0, 10));
}

PaintShelfFolder::PaintShelfFolder(FileSystem* files, std::filesystem::path appDataFolder,
                                   SaveQueue& queue, PaintWarn warn)
    : _files(files), _appData(std::move(appDataFolder)), _queue(queue), _warn(std::move(warn)) {
    // Calling an empty std::function throws, so a default is set here and the other methods can
    // warn without testing.
    if (!_warn) {
        _warn = [](const std::string& text) { consoleWarn(text); };
    }
}

std::optional<std::filesystem::path> PaintShelfFolder::paintShelfDir(std::string* problem) const {
    const std::filesystem::path folder = _appData / std::string(PAINT_SHELF_FOLDER);
    // An empty text from createFolder means success.
    const std::string why = _files ? _files->createFolder(folder) : "no file system";
    if (!why.empty()) {
        if (problem) {
            *problem = why;
        }
        return std::nullopt;
    }
    return folder;
}

std::filesystem::path PaintShelfFolder::paintShelfPath() const {
    return _appData / std::string(PAINT_SHELF_FOLDER) / std::string(PAINT_SHELF_FILE_NAME);
}

std::optional<PaintShelf> PaintShelfFolder::loadPaintShelf() const {
    if (!_files) {
        return std::nullopt;
    }
    const std::string file(PAINT_SHELF_FILE_NAME);
    std::string problem;
    if (!paintShelfDir(&problem)) {
        _warn("[paintPersistence] 読み込み失敗でスキップ: " + file + " " + problem);
        return std::nullopt;
    }
    const std::filesystem::path path = paintShelfPath();
    // No status, as on a first start before a save, gives no shelf and no warning.
    if (!_files->status(path)) {
        return std::nullopt;
    }
    const std::optional<std::string> text = _files->readText(path);
    if (!text) {
        _warn("[paintPersistence] 読み込み失敗でスキップ: " + file + " could not be read");
        return std::nullopt;
    }
    const PaintShelfFileReading reading = readPaintShelfFileText(*text);
    using Problem = PaintShelfFileReading::Problem;
    switch (reading.problem) {
        case Problem::Unreadable:
            _warn("[paintPersistence] 読み込み失敗でスキップ: " + file + " " + reading.error);
            return std::nullopt;
        case Problem::SchemaMismatch:
            _warn("[paintPersistence] schema 不一致でスキップ: " + file + " (schema=" +
                  (reading.schema ? schemaText(*reading.schema) : std::string("undefined")) + ")");
            return std::nullopt;
        case Problem::NoShelf:
            _warn("[paintPersistence] shelf フィールドが欠落: " + file);
            return std::nullopt;
        case Problem::None:
            break;
    }
    // Another version is reported, yet the shelf is still read.
    if (reading.version) {
        _warn("[paintPersistence] バージョン差 (" + *reading.version +
              " ≠ 1) が検出されましたが読み込みを続行: " + file);
    }
    return withUserShelfIdentity(paintShelfFromJson(reading.shelf, _warn));
}

void PaintShelfFolder::saveShelf(const PaintShelf& shelf, Saved done) const {
    if (!_files) {
        // No path together with an empty error tells the caller that nothing was written and
        // nothing failed.
        return done(std::nullopt, {});
    }
    std::string problem;
    const auto folder = paintShelfDir(&problem);
    if (!folder) {
        return done(std::nullopt, problem);
    }
    const std::string path = paintShelfPath().string();
    // The text is built now, so later changes to the shelf do not reach this save. The callback
    // holds copies of the path and `done`, because this call may have returned before it runs.
    _queue.save(path, paintShelfFileText(withUserShelfIdentity(shelf)),
                [path, done](const std::string& error) {
                    if (error.empty()) {
                        done(path, {});
                    } else {
                        done(std::nullopt, error);
                    }
                });
}

}  // namespace tevro
