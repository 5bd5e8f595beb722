// What the paint panel and editor do with the user's shelf beyond the store's
// actions: save it after a change, delete a paint, export it, read an import
// and apply it by appending or replacing, each with its messages.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "core/paint/PaintShelfStore.h"
#include "core/paint/paintShelfFiles.h"
#include "core/paint/PaintToolStore.h"

namespace tevro {

// The two file dialogs of the exchange: export asks where and writes the text
// (the path, none when cancelled, or why it failed); import lets the user
// choose one file and gives its text and name (none when cancelled).
struct PaintFileDialogs {
    using Exported = std::function<void(std::optional<std::string> path, std::string error)>;
    using Imported = std::function<void(std::optional<std::string> text, std::string fileName,
                                        std::string error)>;
    std::function<void(const std::string& text, const std::string& baseName, Exported done)> exportShelf;
    std::function<void(Imported done)> importShelf;
};

// A shelf file chosen for import, checked and waiting for append or replace.
struct PendingPaintImport {
    PaintShelf incoming;
    std::string fileName;
};

class PaintShelfActions {
  public:
    using Saved = PaintShelfFolder::Saved;
    using ImportRead = std::function<void(std::optional<PendingPaintImport>)>;
    using ExportDone = std::function<void()>;

    // No `dialogs`: outside the desktop shell (no exchange, nothing saved).
    PaintShelfActions(PaintShelfStore& shelf, PaintToolStore& tool, const PaintShelfFolder& folder,
                      std::optional<PaintFileDialogs> dialogs, std::function<void()> rebuildAllMeshes,
                      std::function<std::string()> nowUtc = {});

    PaintShelfStore& shelf() { return _shelf; }
    bool desktopShell() const { return _dialogs.has_value(); }

    // Saves the store's current shelf.
    void saveShelf(Saved done);
    // Rebuilds the meshes; a failure is logged with `logPrefix` and ignored.
    void rebuildAllMeshes(const char* logPrefix);

    // Removes the paint, unloads it from the tool, rebuilds, saves, and says so.
    void deletePaint(const Paint& paint);

    void exportPaintShelf(ExportDone done = {});
    void readPaintShelfImport(ImportRead done);
    // Reading an import's text (what readPaintShelfImport does once the file is chosen).
    std::optional<PendingPaintImport> readImportText(const std::string& text,
                                                     const std::string& fileName);
    void appendImportedPaints(const PaintShelf& incoming);
    void replaceShelfWithImport(const PaintShelf& incoming);

  private:
    PaintShelfStore& _shelf;
    PaintToolStore& _tool;
    const PaintShelfFolder& _folder;
    std::optional<PaintFileDialogs> _dialogs;
    std::function<void()> _rebuild;
    std::function<std::string()> _now;
};

}  // namespace tevro
