// Action targets over the stores.
#include "app/shell/storeActionTargets.h"

#include "app/scene/SceneController.h"
#include "app/shell/CaptureModeStore.h"
#include "app/shell/menuController.h"
#include "core/model/DesignStores.h"

namespace tevro {

// The targets keep references to the stores and the menu and a plain pointer to the capture store,
// so these must outlive the returned object. The view source is copied into the lambdas instead.
ActionTargets storeActionTargets(DesignStores& stores, MenuController& menu,
                                 CaptureModeStore* capture, scene::SceneViewSource view) {
    ActionTargets targets;
    targets.runMenu = [&menu](MenuAction action) { menu.handleMenuAction(action); };
    targets.menuAvailable = [&menu](MenuAction action) { return menu.isAvailable(action); };
    // The clipboard and grouping keys run the menu commands, which hold the
    // system clipboard and the grouping targets.
    const auto viaMenu = [&menu](MenuAction action) {
        // The action is captured by value because the parameter is gone once viaMenu returns,
        // while the inner function runs much later.
        return [&menu, action] { menu.handleMenuAction(action); };
    };
    targets.copySelected = viaMenu(MenuAction::Copy);
    targets.cutSelected = viaMenu(MenuAction::Cut);
    targets.paste = viaMenu(MenuAction::Paste);
    targets.groupSelected = viaMenu(MenuAction::Group);
    targets.ungroupSelected = viaMenu(MenuAction::Ungroup);
    targets.setTool = [&stores](ToolMode tool) { stores.editor.setToolMode(tool); };
    // The view closes its wheel and balloon steps first; without a view the history alone.
    targets.performUndo = [&stores, view] {
        // The source is asked at each key press, not when the targets are built, so a view that
        // comes or goes later is respected.
        if (scene::SceneController* s = scene::viewOf(view)) {
            s->performUndo();
        } else {
            stores.objects.undo();
        }
    };
    // Has to choose the same way as undo, so that both walk the history through the same route.
    targets.performRedo = [&stores, view] {
        if (scene::SceneController* s = scene::viewOf(view)) {
            s->performRedo();
        } else {
            stores.objects.redo();
        }
    };
    targets.selectAll = [&stores] { stores.objects.selectAll(); };
    targets.removeSelectedObjects = [&stores] { stores.objects.removeSelectedObjects(); };
    targets.placeOnFloor = [&stores] { stores.commands.placeOnFloor(); };
    targets.dropOnFloor = [&stores] { stores.commands.dropOnFloor(); };
    targets.align = [&stores](AlignAxis axis, AlignMode edge) {
        stores.commands.alignSelected(axis, edge);
    };
    targets.distribute = [&stores](AlignAxis axis) { stores.commands.distributeSelected(axis); };
    targets.showFace = [view](std::string_view face) {
        // A face has no meaning without a view, so unlike undo there is no fallback and the
        // command does nothing.
        if (scene::SceneController* s = scene::viewOf(view)) {
            s->showFace(std::string(face));
        }
    };
    // Without a capture store the target stays an empty std::function. Calling one throws, so it
    // has to be tested before use.
    if (capture) {
        targets.beginCapture = [capture] { capture->begin(); };
    }
    return targets;
}

}  // namespace tevro
