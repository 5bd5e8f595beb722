// The panels that frame the 3D view, made for the root: the side panel with
// the property panel, and
// the left panel with the folder tree and the stock panel (standard sets
// and part models), and the preview of stock before it is added, joined to
// the 3D view.
#pragma once

#include <functional>
#include <memory>

#include "core/base/Subscription.h"

#include "app/scene/SceneViewSource.h"
#include "app/shell/AppSeams.h"
#include "app/shell/mountPaint.h"

namespace tevro {

class CutListViewManager;
namespace manipulators {
class PreviewSpace;
}

struct AppStores;
class FileDialogService;
class ImportPanelStore;
class LocalStorage;
class StandardSetFolder;
class StandardSetStore;
class UserPartFolder;
class UserPartStore;

// What the summary of cut-list mode reads beyond the stores: the frame's one
// cut list, and word of a change of the active standard set (its currency).
struct CutListSummaryMount {
    std::shared_ptr<CutListViewManager> cutList;
    std::function<Subscription(std::function<void()>)> regionChanges;
};

// The 3D view the panels act on, and the preview of stock drawn over it.
struct PanelSceneServices {
    scene::SceneViewSource view;
    manipulators::PreviewSpace& preview;
};

// The standard sets of the run and where their files go.
struct StandardSources {
    StandardSetStore& sets;
    const StandardSetFolder& files;
    LocalStorage& storage;
};

void fillPanelSlots(AppSlots& slots, AppStores& stores, UserPartStore& userParts,
                    const UserPartFolder& userPartFiles, FileDialogService& files,
                    StandardSources standards, const PanelSceneServices& sceneLink,
                    CutListSummaryMount summary = {},
                    PaintViews paint = {}, ImportPanelStore* importPanel = nullptr);

}  // namespace tevro
