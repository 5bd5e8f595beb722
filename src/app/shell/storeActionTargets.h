// The action targets that the document stores, the selection commands and the
// menu dispatcher serve; the 3D view's (the faces) are added with the view's tools.
#pragma once

#include "app/shell/shortcutActions.h"

namespace tevro {

struct DesignStores;
class MenuController;
class CaptureModeStore;

ActionTargets storeActionTargets(DesignStores& stores, MenuController& menu,
                                 CaptureModeStore* capture = nullptr);

}  // namespace tevro
