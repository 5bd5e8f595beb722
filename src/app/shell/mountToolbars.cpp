// The toolbars of the frame over the program's stores.
#include "app/shell/mountToolbars.h"

#include "app/cutlist/CutListPaneSplitter.h"
#include "app/cutlist/CutListPdfPreviewDialog.h"
#include "app/cutlist/CutListView.h"
#include "app/cutlist/CutListViewManager.h"
#include "app/project/pickImageFile.h"
#include "app/scene/SceneController.h"
#include "app/scene/captureImage.h"
#include "app/shell/AppSeams.h"
#include "app/shell/AppStores.h"
#include "app/shell/CaptureOverlay.h"
#include "app/shell/MainToolbar.h"
#include "app/shell/NavCubeHomeButton.h"
#include "app/shell/ToolModeBar.h"
#include "core/paint/PaintShelfStore.h"

namespace tevro {

// Gives the frame's slots factories that build the cut list view and its splitter, the main
// toolbar, the capture overlay, the tool-mode bar and the home button once they are called with a
// parent. The cut list manager is the one object made right away; the view and toolbar factories
// share it with the caller. The factories hold references to the stores, the menu controller and
// the file dialogs, so these must outlive the slots and the widgets built from them. Commands to
// the 3D view travel through callables made from `view`.
std::shared_ptr<CutListViewManager> fillToolbarSlots(AppSlots& slots, AppStores& stores,
                                                     MenuController& menu,
                                                     FileDialogService& files,
                                                     const scene::SceneViewSource& view,
                                                     AnnotationTextSizeStore* textSize) {
    // Made once and copied into both the main toolbar and the tool-mode bar, so that both send the
    // same command to the 3D view.
    const std::function<void()> updateTransformMode =
        scene::onView(view, &scene::SceneController::updateTransformMode);
    // One cut list for the frame: it outlives the views that show it.
    auto cutList = std::make_shared<CutListViewManager>(stores.design, stores.cutList, textSize);
    // Set on the shared manager and not on a view, so it holds for each view the slot below makes.
    cutList->rebuildMesh = scene::onView(view, &scene::SceneController::rebuildMesh);
    // The lambda's copy of the shared pointer keeps the manager alive as long as the slot. The
    // local `view` is the new widget and hides the scene view parameter of the same name.
    slots.cutListView = [cutList, &stores](QWidget* parent) -> QWidget* {
        auto* view = new CutListView(*cutList, stores.design.objects, stores.lengthPresets,
                                     stores.design.appMode, parent);
        view->followGraphicsSettings(stores.settings);
        view->followLengthUnit(stores.settings);
        return view;
    };
    slots.cutListSplitter = [&stores](QWidget* parent) -> QWidget* {
        return new CutListPaneSplitter(stores.cutList, parent, parent);
    };
    slots.mainToolbar = [&stores, &menu, &files, cutList,
                         updateTransformMode](QWidget* parent) -> QWidget* {
        MainToolbarServices services{stores.design, stores.panels, stores.cutList, menu,
                                     *cutList};
        services.pickImage = [&files](PictureAnswer done) {
            pickImageFile(files, std::nullopt, std::move(done));
        };
        services.updateTransformMode = updateTransformMode;
        services.capture = &stores.capture;
        services.settings = &stores.settings;
        // Runs only when the toolbar asks for the dialog. Its `services` and `parent` are the
        // dialog's own and hide those of the toolbar around it.
        services.pdfDialog = [&stores, &files, cutList](QWidget* parent, const std::string& title,
                                                        std::function<void()> onClose) -> QWidget* {
            CutListPdfPreviewServices services{*cutList, stores.settings, files};
            services.paints = &stores.paintShelf;
            // The shelf calls its listeners with the new state, while the dialog wants a callback
            // without arguments, so the inner lambda drops the state. The subscription is returned
            // and not kept here.
            services.paintChanges = [&stores](std::function<void()> changed) {
                return stores.paintShelf.subscribe(
                    [changed = std::move(changed)](const PaintShelfState&) { changed(); });
            };
            auto* dialog = new CutListPdfPreviewDialog(std::move(services), title, parent);
            dialog->onClosed = std::move(onClose);
            return dialog;
        };
        return new MainToolbar(std::move(services), parent);
    };
    // Set on the store at once and not in the overlay's factory, so it is in place before an
    // overlay exists.
    stores.capture.clearHoverVisuals =
        scene::onView(view, &scene::SceneController::clearHoverVisuals);
    // `view` is captured by value because the parameter is only a reference, and the slot runs
    // after this function has returned.
    slots.captureOverlay = [&stores, view](QWidget* parent) -> QWidget* {
        return new CaptureOverlay(
            stores.capture, [view](const QRect& area) { return scene::captureImage(view, area); },
            parent);
    };
    slots.toolModeBar = [&stores, updateTransformMode](QWidget* parent) -> QWidget* {
        return new ToolModeBar(stores.design, stores.leftPanel, updateTransformMode, parent);
    };
    slots.homeButton = [view](QWidget* parent) -> QWidget* {
        return new NavCubeHomeButton(scene::onView(view, &scene::SceneController::goHome), parent);
    };
    return cutList;
}

}  // namespace tevro
