// The toolbars of the frame over the program's stores.
#include "app/shell/mountToolbars.h"

#include "app/cutlist/CutListManager.h"
#include "app/project/pickImageFile.h"
#include "app/scene/SceneController.h"
#include "app/shell/AppSeams.h"
#include "app/shell/AppStores.h"
#include "app/shell/MainToolbar.h"
#include "app/shell/NavCubeHomeButton.h"
#include "app/shell/ToolModeBar.h"

namespace tevro {
namespace {

// The cut list has no view yet: nothing is built, nothing can be selected.
CutListManager& cutListStandIn() {
    static EmptyCutListManager manager;
    return manager;
}

void updateTransformMode() {
    scene::SceneController::getInstance().updateTransformMode();
}

}  // namespace

void fillToolbarSlots(AppSlots& slots, AppStores& stores, MenuController& menu,
                      FileDialogService& files) {
    slots.mainToolbar = [&stores, &menu, &files](QWidget* parent) -> QWidget* {
        MainToolbarServices services{stores.design, stores.panels, stores.cutList, menu,
                                     cutListStandIn()};
        services.pickImage = [&files](PictureAnswer done) {
            pickImageFile(files, std::nullopt, std::move(done));
        };
        services.updateTransformMode = updateTransformMode;
        return new MainToolbar(std::move(services), parent);
    };
    slots.toolModeBar = [&stores](QWidget* parent) -> QWidget* {
        return new ToolModeBar(stores.design, stores.leftPanel, updateTransformMode, parent);
    };
    slots.homeButton = [](QWidget* parent) -> QWidget* {
        return new NavCubeHomeButton([] { scene::SceneController::getInstance().goHome(); },
                                     parent);
    };
}

}  // namespace tevro
