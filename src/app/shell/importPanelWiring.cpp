// Making the import-part panel for the design row.
#include "app/shell/importPanelWiring.h"

#include <memory>

#include "app/catalog/ImportPartDialog.h"
#include "app/catalog/PartThumbnailRenderer.h"
#include "app/project/FileDialogService.h"
#include "app/scene/SceneController.h"
#include "app/shell/AppStores.h"
#include "core/catalog/userPartFiles.h"

namespace tevro {

// Fills the import-part slot with a factory whose dialogs work through callbacks onto the file
// service, the 3D view, the thumbnail renderer and the part files. The callbacks are made once,
// here, and copied into the factory along with the wiring. They keep pointers to the services the
// wiring names, so those services must outlive the slot.
void wireImportPanel(AppSlots& slots, AppStores& stores, ImportPanelWiring wiring) {
    // One offscreen renderer serves every thumbnail of the run.
    auto thumbnails = std::make_shared<PartThumbnailRenderer>();
    ImportPanelServices hooks;
    FileDialogService* files = &wiring.files;
    hooks.chooseMeshFile = [files](std::function<void(std::optional<ChosenMeshFile>, std::string)> done) {
        files->openMeshBytes([done](std::optional<BinaryFileResult> file, std::string error) {
            // Without a file the error text is passed on as it came; with one, the panel gets an
            // empty error.
            if (!file) {
                return done(std::nullopt, std::move(error));
            }
            done(ChosenMeshFile{std::move(file->bytes), std::move(file->fileName),
                                std::move(file->sidecarResolver)},
                 {});
        });
    };
    const scene::SceneViewSource view = wiring.view;
    hooks.setPreview = [view](std::shared_ptr<render::Node> node) {
        // Once the view has gone, the node is dropped without a report.
        if (scene::SceneController* s = scene::viewOf(view)) {
            s->setImportPreviewMesh(std::move(node));
        }
    };
    hooks.clearPreview = [view] {
        if (scene::SceneController* s = scene::viewOf(view)) {
            s->clearImportPreview();
        }
    };
    hooks.renderThumbnail = [thumbnails](const DmeshData& mesh, const ColorRgb& color) {
        return thumbnails->renderPartThumbnail(mesh, color);
    };
    const UserPartFolder* partFiles = &wiring.partFiles;
    hooks.saveUserPart = [partFiles](const UserPart& part, std::function<void(std::string)> done) {
        // The first answer is left out, because the panel is told only the error text.
        partFiles->saveUserPart(part, [done](std::optional<std::string>, const std::string& error) {
            done(error);
        });
    };
    hooks.client = &wiring.client;
    slots.importPartDialog = [&stores, wiring, hooks](QWidget* parent) -> QWidget* {
        return new ImportPartDialog(wiring.panel, stores.design.appMode, stores.leftPanel,
                                    wiring.parts, &wiring.storage, hooks, parent);
    };
}

}  // namespace tevro
