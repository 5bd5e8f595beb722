// Action targets over the stores.
#include "app/shell/storeActionTargets.h"

#include "app/shell/CaptureModeStore.h"
#include "app/shell/menuController.h"
#include "core/model/DesignStores.h"

namespace tevro {

ActionTargets storeActionTargets(DesignStores& stores, MenuController& menu,
                                 CaptureModeStore* capture) {
    ActionTargets targets;
    targets.runMenu = [&menu](MenuAction action) { menu.handleMenuAction(action); };
    targets.setTool = [&stores](ToolMode tool) { stores.editor.setToolMode(tool); };
    // Undo and redo through the history until the 3D view takes them over.
    targets.performUndo = [&stores] { stores.objects.undo(); };
    targets.performRedo = [&stores] { stores.objects.redo(); };
    targets.selectAll = [&stores] { stores.objects.selectAll(); };
    targets.removeSelectedObjects = [&stores] { stores.objects.removeSelectedObjects(); };
    if (capture) {
        targets.beginCapture = [capture] { capture->begin(); };
    }
    return targets;
}

}  // namespace tevro
