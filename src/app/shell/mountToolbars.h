// The main toolbar, the tool-mode bar, the home button and the capture layer,
// joined to the stores, the menu commands, the image dialog and the 3D view.
#pragma once

#include <memory>

namespace tevro {

class AnnotationTextSizeStore;
class CutListViewManager;
class FileDialogService;
class MenuController;
struct AppSlots;
struct AppStores;

// The cut list's labels follow the document's text size when one is given.
// Answers the frame's one cut list.
std::shared_ptr<CutListViewManager> fillToolbarSlots(AppSlots& slots, AppStores& stores,
                                                     MenuController& menu, FileDialogService& files,
                                                     AnnotationTextSizeStore* textSize = nullptr);

}  // namespace tevro
