// The panels that frame the 3D view, made for the root: the side panel with
// the property panel, and
// the left panel with the folder tree and the part-model list, and the
// preview of parts before they are added, joined to the 3D view.
#pragma once

#include "app/shell/AppSeams.h"
#include "app/shell/mountPaint.h"

namespace tevro {

struct AppStores;
class FileDialogService;
class UserPartFolder;
class UserPartStore;

void fillPanelSlots(AppSlots& slots, AppStores& stores, UserPartStore& userParts,
                    const UserPartFolder& userPartFiles, FileDialogService& files,
                    PaintViews paint = {});

}  // namespace tevro
