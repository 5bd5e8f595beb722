/*
 * Joins the paint shelf store to its users for as long as a MountedPaintShelf lives. The
 * constructor publishes the store as the paint source, as the part paint lookup and in the scene
 * hooks, and the destructor withdraws these in reverse order. The start-up step fills the store
 * from the shelf file, and the panel and tool view work on that same store. The stores and hooks
 * are held by reference and must outlive the object.
 */
#include "app/shell/mountPaint.h"

#include "app/online/openExternal.h"
#include "app/paint/PaintEditorDialog.h"
#include "app/paint/PaintPanel.h"
#include "app/project/FileDialogService.h"
#include "app/panels/PaintToolSection.h"
#include "app/scene/SceneController.h"
#include "app/shell/AppStores.h"
#include "app/shell/ProjectFlowsBridge.h"
#include "config/AppConfig.h"
#include "core/catalog/priceSearch.h"
#include "core/paint/shelfPartPaints.h"

namespace tevro {
namespace {

// Looks the view up on each call, so a rebuild asked for while there is no view does nothing.
std::function<void()> meshRebuild(const SceneProjectHooks& hooks) {
    return [&hooks] {
        if (scene::SceneController* controller = scene::viewOf(hooks.view)) {
            controller->rebuildAllMeshes();
        }
    };
}

// Without a file service the actions get no dialogs at all, instead of dialogs that fail when
// used.
std::optional<PaintFileDialogs> paintDialogs(FileDialogService* files) {
    if (!files) {
        return std::nullopt;
    }
    PaintFileDialogs dialogs;
    dialogs.exportShelf = [files](const std::string& text, const std::string& baseName,
                                  PaintFileDialogs::Exported done) {
        files->exportPaintShelfFile(text, baseName, std::move(done));
    };
    dialogs.importShelf = [files](PaintFileDialogs::Imported done) {
        files->importPaintShelfFile([done](std::optional<TextFileResult> file, std::string error) {
            // No file was read: the error text goes on alone, with an empty name.
            if (!file) {
                return done(std::nullopt, {}, std::move(error));
            }
            done(std::move(file->text), std::move(file->fileName), std::move(error));
        });
    };
    return dialogs;
}

}  // namespace

MountedPaintShelf::MountedPaintShelf(AppStores& stores, SceneProjectHooks& hooks,
                                     FileDialogService* files, FileSystem* disk,
                                     std::filesystem::path appData, SaveQueue& saves)
    : _stores(stores),
      _hooks(hooks),
      _folder(disk, std::move(appData), saves),
      _actions(stores.paintShelf, stores.paintTool, _folder, paintDialogs(files),
               meshRebuild(hooks)) {
    setPaintSource(&stores.paintShelf);
    setPartPaintLookup(shelfPartPaints(stores.paintShelf));
    hooks.paintShelf = &stores.paintShelf;
}

MountedPaintShelf::~MountedPaintShelf() {
    _hooks.paintShelf = nullptr;
    setPartPaintLookup({});
    setPaintSource(nullptr);
}

StartupStep MountedPaintShelf::loadStep() {
    return [this](std::function<void(const std::string&)> done) {
        if (std::optional<PaintShelf> shelf = _folder.loadPaintShelf()) {
            // If no shelf could be loaded the store stays as it is. Start-up goes on either way,
            // since `done` gets an empty text in both cases.
            _stores.paintShelf.restoreShelf(*shelf);
        }
        done({});
    };
}

PaintViews MountedPaintShelf::views() {
    // The factories capture this object, so they must not run after it is gone.
    PaintViews views;
    views.panel = [this](QWidget* parent) -> QWidget* {
        PaintEditorServices services;
        services.openExternal = [](const std::string& url) { return openExternal(url); };
        services.searchUrl = [](const std::string& site, const std::string& query) {
            return priceSearchUrl(site, query, priceSearchHosts());
        };
        return new PaintPanel({_stores.paintShelf, _stores.paintTool, _stores.paintMode,
                               _stores.leftPanel, _stores.design.editor, _actions},
                              services, parent);
    };
    views.toolView = [this](QWidget* parent) -> QWidget* {
        return new PaintToolSection(_stores.paintTool, _stores.paintShelf,
                                    [](const std::string& url) { return openExternal(url); }, parent);
    };
    return views;
}

}  // namespace tevro
