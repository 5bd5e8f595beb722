// The paint shelf of the run: its file under the application-data folder, the
// program's paint lookup and the part builders' paints over the store, the
// project's paints in the store's snapshot, the start-up load, and the paint
// panel and property view made over them.
#pragma once

#include <filesystem>
#include <memory>

#include "app/paint/PaintShelfActions.h"
#include "app/shell/AppSeams.h"
#include "core/paint/paintShelfFiles.h"

namespace tevro {

struct AppStores;
class FileDialogService;
class FileSystem;
class SceneProjectHooks;

struct PaintViews {
    WidgetFactory panel;     // the left panel's paint tab
    WidgetFactory toolView;  // the property panel's paint view
};

class MountedPaintShelf {
  public:
    // `files` and `disk` null: outside the desktop shell (nothing read or written).
    MountedPaintShelf(AppStores& stores, SceneProjectHooks& hooks, FileDialogService* files,
                      FileSystem* disk, std::filesystem::path appData, SaveQueue& saves);
    ~MountedPaintShelf();
    MountedPaintShelf(const MountedPaintShelf&) = delete;
    MountedPaintShelf& operator=(const MountedPaintShelf&) = delete;

    // Loads the shelf file into the store; meshes are not rebuilt.
    StartupStep loadStep();
    PaintViews views();
    PaintShelfActions& actions() { return _actions; }

  private:
    AppStores& _stores;
    SceneProjectHooks& _hooks;
    PaintShelfFolder _folder;
    PaintShelfActions _actions;
};

}  // namespace tevro
