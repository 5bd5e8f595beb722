// The panels that frame the 3D view, made for the root: the side panel with
// the property panel, and
// the left panel with the folder tree and the stock panel (standard sets
// and part models), and the preview of stock before it is added, joined to
// the 3D view.
#pragma once

#include "app/shell/AppSeams.h"

namespace tevro {

struct AppStores;
class FileDialogService;
class LocalStorage;
class StandardSetFolder;
class StandardSetStore;
class UserPartFolder;
class UserPartStore;

// The standard sets of the run and where their files go.
struct StandardSources {
    StandardSetStore& sets;
    const StandardSetFolder& files;
    LocalStorage& storage;
};

void fillPanelSlots(AppSlots& slots, AppStores& stores, UserPartStore& userParts,
                    const UserPartFolder& userPartFiles, FileDialogService& files,
                    StandardSources standards);

}  // namespace tevro
