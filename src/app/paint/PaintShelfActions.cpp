/*
 * Carries out the shelf operations that reach beyond the store: deleting, exporting, importing and
 * saving to the folder. Each one changes the shelf in memory first, where it changes it at all,
 * then rebuilds meshes if needed, starts a save and reports through a toast. File dialogs and
 * saves answer through callbacks, and details of a failure go to the console while the user sees a
 * translated message. An import takes two calls: one reads the file into a pending import, and a
 * later one appends it or replaces the shelf.
 */
#include "app/paint/PaintShelfActions.h"

#include <exception>

#include "app/panels/notify.h"
#include "core/base/consoleLog.h"
#include "core/base/i18n/I18n.h"
#include "core/paint/paintJson.h"
#include "core/records/newUuid.h"

namespace tevro {
namespace {

constexpr int SHELF_ERROR_TOAST_MS = 6000;

// Without a duration the choice is left to notify; the error toasts here pass 6000 ms.
void shelfToast(const std::string& text, ToastSeverity severity, std::optional<int> duration = {}) {
    notify(text, {severity, duration, {}});
}

}  // namespace

// An empty `nowUtc` is replaced by the real clock, so _now can be called without a check. The
// stores and the folder are held by reference and must outlive this object.
PaintShelfActions::PaintShelfActions(PaintShelfStore& shelf, PaintToolStore& tool,
                                     const PaintShelfFolder& folder,
                                     std::optional<PaintFileDialogs> dialogs,
                                     std::function<void()> rebuildAllMeshes,
                                     std::function<std::string()> nowUtc)
    : _shelf(shelf),
      _tool(tool),
      _folder(folder),
      _dialogs(std::move(dialogs)),
      _rebuild(std::move(rebuildAllMeshes)),
      _now(nowUtc ? std::move(nowUtc) : std::function<std::string()>(isoTimeNow)) {}

// Without dialogs nothing is written, and `done` gets no path and an empty error. The callers test
// the error alone, so they treat this as a success.
void PaintShelfActions::saveShelf(Saved done) {
    if (!_dialogs) {
        return done(std::nullopt, {});
    }
    _folder.saveShelf(_shelf.state().shelf, std::move(done));
}

// A standard exception from the rebuild is logged and stops here, so the callers still go on to
// save the shelf. An empty callback is skipped.
void PaintShelfActions::rebuildAllMeshes(const char* logPrefix) {
    try {
        if (_rebuild) {
            _rebuild();
        }
    } catch (const std::exception& e) {
        consoleWarn(std::string(logPrefix) + " " + e.what());
    }
}

// `paint` is read again after its entry has left the shelf, so it should not refer to that entry;
// the delete dialog passes its own copy.
void PaintShelfActions::deletePaint(const Paint& paint) {
    _shelf.deletePaintFromShelf(paint.id);
    const PaintTool& active = _tool.state().activeTool;
    // The tool is unloaded if it holds the deleted paint, matched by id; another paint or the
    // eraser stays active.
    if (active.kind == PaintToolKind::Paint && active.paintId == paint.id) {
        _tool.clearActiveTool();
    }
    rebuildAllMeshes("[PaintPanel] rebuildAllMeshes failed (non-fatal):");
    const std::string message = t("dialog.paintDeletedTpl", {{"name", paint.name}});
    // The message is captured by value because the save may finish after this method has returned.
    // If the save fails, the removal in memory stands and the toast becomes a warning with the
    // failure added.
    saveShelf([message](std::optional<std::string>, const std::string& error) {
        if (error.empty()) {
            return shelfToast(message, ToastSeverity::Success);
        }
        consoleWarn("[PaintPanel] saveShelf failed: " + error);
        shelfToast(message + " (" + t("dialog.saveFailed") + ")", ToastSeverity::Warning, SHELF_ERROR_TOAST_MS);
    });
}

// `done`, when given, is called on each outcome: export unavailable, failed, cancelled or
// finished.
void PaintShelfActions::exportPaintShelf(ExportDone done) {
    if (!_dialogs || !_dialogs->exportShelf) {
        shelfToast(t("dialog.paintExportAppOnly"), ToastSeverity::Info);
        if (done) done();
        return;
    }
    const PaintShelf& shelf = _shelf.state().shelf;
    // Counted together with the text being exported, so the toast gives the number of paints in
    // the file even if the shelf changes while the dialog is open.
    const int count = int(shelf.paints.size());
    _dialogs->exportShelf(
        paintShelfFileText(shelf), paintShelfExportBaseName(_now()),
        [count, done](std::optional<std::string> path, std::string error) {
            if (!error.empty()) {
                consoleWarn("[PaintPanel] export failed: " + error);
                shelfToast(t("dialog.paintExportFailed"), ToastSeverity::Error, SHELF_ERROR_TOAST_MS);
            } else if (path) {
                shelfToast(t("dialog.paintExportedTpl", {{"count", count}}), ToastSeverity::Success);
            }
            if (done) done();
        });
}

// Turns file text into a pending import without touching the shelf. Each problem has its own toast
// and returns nothing.
std::optional<PendingPaintImport> PaintShelfActions::readImportText(const std::string& text,
                                                                     const std::string& fileName) {
    const PaintShelfFileReading reading = readPaintShelfFileText(text);
    using Problem = PaintShelfFileReading::Problem;
    switch (reading.problem) {
        case Problem::Unreadable:
            consoleWarn("[PaintPanel] import failed: " + reading.error);
            shelfToast(t("dialog.paintImportReadFailed"), ToastSeverity::Error, SHELF_ERROR_TOAST_MS);
            return std::nullopt;
        case Problem::SchemaMismatch: {
            const std::string schema = reading.schema ? schemaText(*reading.schema)
                                                      : t("dialog.paintImportSchemaUnknown");
            shelfToast(t("dialog.paintImportSchemaMismatch", {{"schema", schema}}), ToastSeverity::Error,
                  SHELF_ERROR_TOAST_MS);
            return std::nullopt;
        }
        case Problem::NoShelf:
            shelfToast(t("dialog.paintImportInvalid"), ToastSeverity::Error, SHELF_ERROR_TOAST_MS);
            return std::nullopt;
        case Problem::None:
            break;
    }
    // A different version is logged but does not stop the import, unlike a schema mismatch.
    if (reading.version) {
        consoleWarn("[PaintPanel] paint shelf version mismatch (" + *reading.version + " vs 1)");
    }
    return PendingPaintImport{
        paintShelfFromJson(reading.shelf, [](const std::string& w) { consoleWarn(w); }), fileName};
}

// `done` is called with a readable shelf and in no other case. When importing is unavailable,
// fails, is cancelled or the content is rejected, it is not called, so a caller must not wait for
// it.
void PaintShelfActions::readPaintShelfImport(ImportRead done) {
    if (!_dialogs || !_dialogs->importShelf) {
        shelfToast(t("dialog.paintImportAppOnly"), ToastSeverity::Info);
        return;
    }
    _dialogs->importShelf(
        [this, done](std::optional<std::string> text, std::string fileName, std::string error) {
            if (!error.empty()) {
                consoleWarn("[PaintPanel] import failed: " + error);
                shelfToast(t("dialog.paintImportReadFailed"), ToastSeverity::Error,
                           SHELF_ERROR_TOAST_MS);
                return;
            }
            if (!text) {
                return;
            }
            if (auto pending = readImportText(*text, fileName)) {
                done(std::move(pending));
            }
        });
}

// Existing entries are not replaced, and no mesh rebuild is started here, unlike in deletePaint
// and replaceShelfWithImport.
void PaintShelfActions::appendImportedPaints(const PaintShelf& incoming) {
    const ImportAppendCounts counts = _shelf.appendImportedPaints(incoming.paints);
    saveShelf([](std::optional<std::string>, const std::string& error) {
        if (!error.empty()) {
            consoleWarn("[PaintPanel] saveShelf failed after import-append: " + error);
        }
    });
    // The counts come from the store: 7 added and 3 skipped give both sentences, while 0 skipped
    // leaves the second one out.
    std::string message = t("paint.importAppendedTpl", {{"count", counts.added}});
    if (counts.skipped > 0) {
        message += t("paint.importSkippedTpl", {{"count", counts.skipped}});
    }
    shelfToast(message, ToastSeverity::Success);
}

// The meshes are rebuilt after the new shelf is in place, so the rebuild runs against the imported
// paints. The toast does not wait for the save, whose failure goes to the console.
void PaintShelfActions::replaceShelfWithImport(const PaintShelf& incoming) {
    _shelf.restoreShelf(incoming);
    rebuildAllMeshes("[PaintPanel] rebuildAllMeshes failed (non-fatal):");
    saveShelf([](std::optional<std::string>, const std::string& error) {
        if (!error.empty()) {
            consoleWarn("[PaintPanel] saveShelf failed after import-replace: " + error);
        }
    });
    shelfToast(t("paint.importReplacedTpl", {{"count", int(incoming.paints.size())}}),
          ToastSeverity::Success);
}

}  // namespace tevro
