// The main toolbar, the tool-mode bar, the home button and the capture layer,
// joined to the stores, the menu commands, the image dialog and the 3D view.
#pragma once

#include <memory>

#include "app/scene/SceneViewSource.h"

namespace tevro {

class AnnotationTextSizeStore;
class CutListViewManager;
class FileDialogService;
class MenuController;
struct AppSlots;
struct AppStores;

// The cut list's labels follow the document's text size when one is given; the
// bars' view commands go to `view`. Answers the frame's one cut list.
std::shared_ptr<CutListViewManager> fillToolbarSlots(AppSlots& slots, AppStores& stores,
                                                     MenuController& menu, FileDialogService& files,
                                                     const scene::SceneViewSource& view,
                                                     AnnotationTextSizeStore* textSize = nullptr);

}  // namespace tevro
