// The panels that frame the 3D view, made for the root: the side panel with
// the property panel, and
// the left panel with the folder tree and the part-model list, and the
// preview of parts before they are added, joined to the 3D view.
#pragma once

#include <memory>

#include "app/shell/AppSeams.h"

namespace tevro {

class CutListViewManager;

struct AppStores;
class FileDialogService;
class UserPartFolder;
class UserPartStore;

// The summary of cut-list mode reads the frame's one cut list.
void fillPanelSlots(AppSlots& slots, AppStores& stores, UserPartStore& userParts,
                    const UserPartFolder& userPartFiles, FileDialogService& files,
                    std::shared_ptr<CutListViewManager> cutList = nullptr);

}  // namespace tevro
