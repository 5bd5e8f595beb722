// The action targets that the document stores, the selection commands and the
// menu dispatcher serve; the 3D view's (the faces) are added with the view's tools.
#pragma once

#include "app/scene/SceneViewSource.h"
#include "app/shell/shortcutActions.h"

namespace tevro {

struct DesignStores;
class MenuController;
class CaptureModeStore;

// The undo keys and the view faces go through `view` while it gives one.
ActionTargets storeActionTargets(DesignStores& stores, MenuController& menu,
                                 CaptureModeStore* capture = nullptr,
                                 scene::SceneViewSource view = {});

}  // namespace tevro
