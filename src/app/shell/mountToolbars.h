// The main toolbar, the tool-mode bar and the home button, joined to the
// stores, the menu commands, the image dialog and the 3D view.
#pragma once

namespace tevro {

class AnnotationTextSizeStore;
class FileDialogService;
class MenuController;
struct AppSlots;
struct AppStores;

// The cut list's labels follow the document's text size when one is given.
void fillToolbarSlots(AppSlots& slots, AppStores& stores, MenuController& menu,
                      FileDialogService& files, AnnotationTextSizeStore* textSize = nullptr);

}  // namespace tevro
