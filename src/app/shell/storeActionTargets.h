// The action targets that the document stores and the menu dispatcher serve
// already; the 3D view's and the selection commands' targets are added by
// whoever builds the application root.
#pragma once

#include "app/shell/shortcutActions.h"

namespace tevro {

struct DesignStores;
class MenuController;
class CaptureModeStore;

ActionTargets storeActionTargets(DesignStores& stores, MenuController& menu,
                                 CaptureModeStore* capture = nullptr);

}  // namespace tevro
