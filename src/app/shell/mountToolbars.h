// The main toolbar, the tool-mode bar and the home button, joined to the
// stores, the menu commands, the image dialog and the 3D view.
#pragma once

namespace tevro {

class FileDialogService;
class MenuController;
struct AppSlots;
struct AppStores;

void fillToolbarSlots(AppSlots& slots, AppStores& stores, MenuController& menu,
                      FileDialogService& files);

}  // namespace tevro
