// Action targets over the stores.
#include "app/shell/storeActionTargets.h"

#include <optional>
#include <string_view>

#include "app/shell/CaptureModeStore.h"
#include "app/shell/menuController.h"
#include "core/model/DesignStores.h"
#include "core/model/SelectionCommands.h"

namespace tevro {
namespace {

std::optional<AlignAxis> alignAxis(std::string_view axis) {
    if (axis == "x") {
        return AlignAxis::X;
    }
    if (axis == "y") {
        return AlignAxis::Y;
    }
    if (axis == "z") {
        return AlignAxis::Z;
    }
    return std::nullopt;
}

std::optional<AlignMode> alignMode(std::string_view edge) {
    if (edge == "min") {
        return AlignMode::Min;
    }
    if (edge == "center") {
        return AlignMode::Center;
    }
    if (edge == "max") {
        return AlignMode::Max;
    }
    return std::nullopt;
}

}  // namespace

ActionTargets storeActionTargets(DesignStores& stores, MenuController& menu,
                                 CaptureModeStore* capture) {
    ActionTargets targets;
    targets.runMenu = [&menu](MenuAction action) { menu.handleMenuAction(action); };
    targets.menuAvailable = [&menu](MenuAction action) { return menu.isAvailable(action); };
    // The clipboard and grouping keys run the menu commands, which hold the
    // system clipboard and the grouping targets.
    const auto viaMenu = [&menu](MenuAction action) {
        return [&menu, action] { menu.handleMenuAction(action); };
    };
    targets.copySelected = viaMenu(MenuAction::Copy);
    targets.cutSelected = viaMenu(MenuAction::Cut);
    targets.paste = viaMenu(MenuAction::Paste);
    targets.groupSelected = viaMenu(MenuAction::Group);
    targets.ungroupSelected = viaMenu(MenuAction::Ungroup);
    targets.setTool = [&stores](ToolMode tool) { stores.editor.setToolMode(tool); };
    // Undo and redo through the history until the 3D view takes them over.
    targets.performUndo = [&stores] { stores.objects.undo(); };
    targets.performRedo = [&stores] { stores.objects.redo(); };
    targets.selectAll = [&stores] { stores.objects.selectAll(); };
    targets.removeSelectedObjects = [&stores] { stores.objects.removeSelectedObjects(); };
    targets.placeOnFloor = [&stores] { stores.commands.placeOnFloor(); };
    targets.dropOnFloor = [&stores] { stores.commands.dropOnFloor(); };
    targets.align = [&stores](std::string_view axis, std::string_view edge) {
        const auto a = alignAxis(axis);
        const auto m = alignMode(edge);
        if (a && m) {
            stores.commands.alignSelected(*a, *m);
        }
    };
    targets.distribute = [&stores](std::string_view axis) {
        if (const auto a = alignAxis(axis)) {
            stores.commands.distributeSelected(*a);
        }
    };
    if (capture) {
        targets.beginCapture = [capture] { capture->begin(); };
    }
    return targets;
}

}  // namespace tevro
