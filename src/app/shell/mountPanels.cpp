// The side panel, the left panel and the part preview, joined to the stores
// and the 3D view.
#include "app/shell/mountPanels.h"

#include "app/cutlist/CutListSummaryPanel.h"
#include "app/cutlist/CutListViewManager.h"

#include <QWidget>

#include "app/catalog/ImportPanelStore.h"
#include "app/catalog/StandardEditorModal.h"
#include "app/catalog/StandardPanel.h"
#include "app/catalog/StandardSetManagerModal.h"
#include "app/manipulators/PreviewSpace.h"
#include "app/panels/LayerPanel.h"
#include "app/online/openExternal.h"
#include "app/panels/PartsListView.h"
#include "app/panels/PropertyPanel.h"
#include "app/project/FileDialogService.h"
#include "app/project/pickImageFile.h"
#include "app/panels/TimerSource.h"
#include "app/scene/SceneController.h"
#include "app/shell/AppStores.h"
#include "app/shell/LeftPanel.h"
#include "app/shell/SidePanel.h"
#include "config/AppConfig.h"
#include "core/catalog/StandardSetStore.h"
#include "core/catalog/UserPartStore.h"
#include "core/catalog/decodeStandardSetFileBytes.h"
#include "core/catalog/dmeshCatalog.h"
#include "core/catalog/standardSetFiles.h"
#include "core/catalog/userPartFiles.h"

namespace tevro {

namespace {

// Gives the part preview its access to the 3D view. The link holds a copy of the view source and
// asks it on each call, because there may be no view at that moment; a stored controller pointer
// could go stale.
void linkPreviewToView(const PanelSceneServices& sceneLink) {
    const scene::SceneViewSource view = sceneLink.view;
    manipulators::PreviewViewLink link;
    link.cameraTarget = [view] {
        scene::SceneController* s = scene::viewOf(view);
        // Without a view the target is the origin, as a default QVector3D is (0, 0, 0).
        return s ? s->getCameraTarget() : QVector3D();
    };
    link.meshOf = [view](const std::string& id) -> SceneObject* {
        scene::SceneController* s = scene::viewOf(view);
        return s ? s->getMesh(id) : nullptr;
    };
    link.requestRender = [view] {
        if (scene::SceneController* s = scene::viewOf(view)) {
            s->requestRender();
        }
    };
    link.ensureVisible = [view](const std::vector<render::Node*>& meshes) {
        if (scene::SceneController* s = scene::viewOf(view)) {
            s->ensurePreviewMeshesVisible(meshes);
        }
    };
    sceneLink.preview.setViewLink(std::move(link));
}

// Builds the functions that the parts list calls. They keep references to the user parts and files
// and a pointer to the preview, so these must outlive each copy of the result.
PartsListServices partsListServices(UserPartStore& userParts, const UserPartFolder& files,
                              ImportPanelStore* importPanel, const PanelSceneServices& sceneLink) {
    const scene::SceneViewSource view = sceneLink.view;
    manipulators::PreviewSpace* preview = &sceneLink.preview;
    PartsListServices hooks;
    // Built again on each call, so user parts added or deleted since the last one are taken into
    // account.
    hooks.catalog = [&userParts] { return dmeshCatalogWithUserParts(userParts); };
    hooks.setPolygon = [preview](const std::string& name) { preview->setPolygon(name); };
    hooks.clearPreview = [preview] { preview->clearStandard(); };
    // Settles where the previewed part will rest before anything moves. Nullopt means that the
    // preview has nothing to drop, and the caller gets no plan.
    hooks.prepareDrop = [preview, view]() -> std::optional<PartDropPlan> {
        const auto prepared = preview->prepareAcceptAddPolygon();
        if (!prepared) {
            return std::nullopt;
        }
        // The plan copies the mesh, its parts and the heights out of `prepared`, which ends with
        // this call, while `fall` runs later. The fall distance is the current height less the
        // resting height: from 120 to 20 it is 100.
        PartDropPlan plan;
        plan.floorY = prepared->floorY;
        // The preview falls onto its resting height, lands and shakes the view;
        // the part is added where it landed.
        plan.fall = [mesh = prepared->mesh, parts = prepared->subMeshes,
                     distance = prepared->currentY - prepared->floorY,
                     view](std::function<void()> done) {
            // The view is looked up when the fall starts, not when it was planned. If it has gone,
            // `done` is called at once without an effect, so that the step waiting for the landing
            // still runs.
            scene::SceneController* s = scene::viewOf(view);
            if (!s) {
                done();
                return;
            }
            s->playDropEffectForMesh(mesh, distance, parts, std::move(done));
        };
        return plan;
    };
    hooks.cameraTarget = [view] {
        scene::SceneController* s = scene::viewOf(view);
        // Converts the view's vector to the model's Vec3; without a view it is the origin.
        const QVector3D t = s ? s->getCameraTarget() : QVector3D();
        return Vec3{t.x(), t.y(), t.z()};
    };
    hooks.setManipulatorVisible = [view](bool visible) {
        if (scene::SceneController* s = scene::viewOf(view)) {
            s->setManipulatorVisible(visible);
        }
    };
    hooks.deleteUserPartFile = [&files](const std::string& id) { return files.deleteUserPart(id); };
    // Without an import panel `openImportPanel` stays empty, so whoever uses it must test it
    // first.
    if (importPanel) {
        hooks.openImportPanel = [importPanel] { importPanel->openPanel(); };
    }
    return hooks;
}

// The header's total lives as long as the side panel that shows it.
class SummaryHeaderHolder : public QObject {
  public:
    // The side panel is made the QObject parent and deletes this object with itself. That is why
    // the reference to `side` in the callback stays valid for as long as the header can report an
    // amount.
    SummaryHeaderHolder(CutListSummarySources sources, SidePanel& side)
        : QObject(&side),
          _header(sources, [&side](const std::optional<QString>& amount) {
              side.setGrandTotal(amount);
          }) {}

  private:
    CutListSummaryHeader _header;
};

void mountCutListSummary(SidePanel& side, const CutListSummarySources& sources) {
    QWidget* summary = side.region(SidePanelRegion::Summary);
    // The region must already have a layout, since the panel is added to it and not placed by
    // hand.
    summary->layout()->addWidget(new CutListSummaryPanel(sources, summary));
    // Not a leak: the constructor hands the holder to the side panel, so no pointer is kept here.
    new SummaryHeaderHolder(sources, side);
}

// Declared early because the standard panel borrows the SVG opener from it. The default argument
// belongs here and must not be repeated at the definition.
PropertyPanelServices propertyServices(FileDialogService& files, WidgetFactory paintView = {});

// Adapts the set folder and the file dialogs to the callbacks that the set manager and the set
// editor share. Both are captured by reference and must outlive those windows.
StandardSetFileServices standardSetFileServices(const StandardSetFolder& folder, FileDialogService& files) {
    StandardSetFileServices hooks;
    hooks.saveUserSet = [&folder](const StandardSet& set, std::function<void(const std::string&)> done) {
        // The folder also answers an optional text, which is dropped; the caller gets the error
        // text only.
        folder.saveUserSet(set, [done](std::optional<std::string>, const std::string& error) { done(error); });
    };
    hooks.deleteUserSetFile = [&folder](const std::string& id) { return folder.deleteUserSetFile(id); };
    hooks.importFile = [&files](std::function<void(std::optional<ImportedSetFile>, std::string)> done) {
        // Handed to the file service so that raw bytes become text by the rules for set files. The
        // bytes are copied into unsigned values, the form the decoder takes, and the error text is
        // set even when text is returned.
        auto decode = [](const QByteArray& bytes, std::string& error) -> std::optional<std::string> {
            const std::vector<std::uint8_t> raw(bytes.begin(), bytes.end());
            DecodedStandardSetText decoded = decodeStandardSetFileBytes(raw);
            error = decoded.error;
            return decoded.text;
        };
        files.importStandardSetFile(decode, [done](std::optional<TextFileResult> file, std::string error) {
            // Without a file the error text is passed on as it came. With a file the error is
            // replaced by an empty one, so the caller sees either a set file or an error text, not
            // both.
            if (!file) {
                return done(std::nullopt, std::move(error));
            }
            done(ImportedSetFile{std::move(file->text), std::move(file->fileName)}, {});
        });
    };
    hooks.exportFile = [&files](const std::string& text, const std::string& name,
                                std::function<void(std::optional<std::string>, std::string)> done) {
        files.exportStandardSetFile(text, name, std::move(done));
    };
    hooks.openExternal = [](const std::string& url) { return openExternal(url); };
    return hooks;
}

// Builds the functions behind the standard panel: preview, drop, replacement, the parts list and
// the set manager windows. It runs when the panel is made, and its functions then live in that
// panel.
StandardPanelServices standardPanelServices(AppStores& stores, UserPartStore& userParts,
                                      const UserPartFolder& userPartFiles, FileDialogService& files,
                                      StandardSources standards, ImportPanelStore* importPanel,
                                      const PanelSceneServices& sceneLink) {
    const scene::SceneViewSource view = sceneLink.view;
    manipulators::PreviewSpace* preview = &sceneLink.preview;
    StandardPanelServices hooks;
    hooks.setStandard = [preview](const Standard& standard, const std::string& setId) {
        preview->setStandard(standard, setId);
    };
    hooks.setReplaceMode = [preview](const std::vector<ObjectRecord>& targets) {
        preview->setReplaceMode(targets);
    };
    hooks.clearStandard = [preview] { preview->clearStandard(); };
    // Works like the drop of the parts list, but the plan carries no resting height and the effect
    // gets no sub-meshes.
    hooks.prepareDrop = [preview, view]() -> std::optional<StandardDropPlan> {
        const auto prepared = preview->prepareAcceptAdd();
        if (!prepared) {
            return std::nullopt;
        }
        StandardDropPlan plan;
        plan.fall = [mesh = prepared->mesh, distance = prepared->currentY - prepared->floorY,
                     view](std::function<void()> done) {
            scene::SceneController* s = scene::viewOf(view);
            // Without a view the landing is reported at once, so the drop still completes.
            if (!s) {
                return done();
            }
            s->playDropEffectForMesh(mesh, distance, {}, std::move(done));
        };
        return plan;
    };
    hooks.acceptReplace = [preview] {
        std::vector<StandardReplacement> out;
        // The entries are moved, not copied, into the panel's own type, and keep their order.
        for (manipulators::PreviewReplacement& r : preview->acceptReplace()) {
            out.push_back({std::move(r.id), std::move(r.standard), std::move(r.setId)});
        }
        return out;
    };
    hooks.floorOffset = [](const Standard& standard) { return manipulators::standardFloorOffset(standard); };
    // Made once and used twice: the standard panel takes over two of its view functions, and the
    // parts list built below gets a copy of the whole set.
    const PartsListServices parts =
        partsListServices(userParts, userPartFiles, importPanel, sceneLink);
    hooks.cameraTarget = parts.cameraTarget;
    hooks.setManipulatorVisible = parts.setManipulatorVisible;
    hooks.partsList = [&stores, &userParts, parts](QWidget* parent) -> QWidget* {
        return new PartsListView(stores.design.objects, stores.design.editor, stores.leftPanel,
                                 userParts, parts, parent);
    };
    // Adds up the entries of the categories on each call, so 12, 30 and 8 entries give 50. Nothing
    // is cached, so the number follows the catalog in use.
    hooks.partsCount = [] {
        int count = 0;
        for (const DmeshCatalogCategory& category : dmeshCatalogForLanguage().categories) {
            count += static_cast<int>(category.entries.size());
        }
        return count;
    };
    // Only the SVG opener is taken from a full set of property services, so both panels open such
    // files in the same way. No paint view is needed for that.
    hooks.openSvg = propertyServices(files).openSvgFile;
    // Each opening makes a new manager with the window as its parent. The callbacks are set before
    // it is shown, so that closing it at any time finds them in place.
    hooks.openSetManager = [&files, standards](QWidget* window, std::function<void()> closed) {
        auto* manager = new StandardSetManagerModal(window, standards.sets,
                                                    standardSetFileServices(standards.files, files));
        // This runs as a callback of the manager itself. A direct delete would destroy the manager
        // and this function while both are in use, so deletion waits for the event loop. `closed`
        // is called last, once the manager is hidden.
        manager->onClose = [manager, closed] {
            manager->setOpen(false);
            manager->deleteLater();
            closed();
        };
        // The editor gets the window as its parent, not the manager, so it is not deleted along
        // with the manager. A new one is made for each set that is opened.
        manager->openEditor = [window, &files, standards](const std::string& setId) {
            auto* editor = new StandardEditorModal(window, standards.sets,
                                                   standardSetFileServices(standards.files, files),
                                                   priceSearchHosts());
            // Going away writes a pending edit at once.
            editor->onClose = [editor] {
                editor->close();
                editor->deleteLater();
            };
            // Comes after `onClose` has been set, so that an editor closed straight away is also
            // deleted.
            editor->open(setId);
        };
        manager->setOpen(true);
    };
    return hooks;
}

// The paint view is moved in and may be empty, as it is when only the file openers are wanted.
PropertyPanelServices propertyServices(FileDialogService& files, WidgetFactory paintView) {
    PropertyPanelServices hooks;
    hooks.paintView = std::move(paintView);
    hooks.openExternal = [](const std::string& url) { return openExternal(url); };
    hooks.openImageFile = [&files](PictureFileAnswer done) {
        openImageFile(files, std::move(done));
    };
    hooks.openSvgFile = [&files](SvgFileAnswer done) {
        files.openSvgDialog([done](std::optional<TextFileResult> file, std::string error) {
            // A missing file passes the error text on; a read one is moved into the panel's own
            // type with an empty error.
            if (!file) {
                done(std::nullopt, std::move(error));
                return;
            }
            done(SvgFile{std::move(file->text), std::move(file->fileName)}, {});
        });
    };
    return hooks;
}

}  // namespace

// Links the preview at once but only stores factories for the two panels, which run later when the
// root asks for them. What they capture by reference (stores, user parts, files) must still exist
// then; the small bundles of sources and services are captured by value because the parameters end
// with this call.
void fillPanelSlots(AppSlots& slots, AppStores& stores, UserPartStore& userParts,
                    const UserPartFolder& userPartFiles, FileDialogService& files,
                    StandardSources standards, const PanelSceneServices& sceneLink,
                    CutListSummaryMount summary, PaintViews paint, ImportPanelStore* importPanel) {
    linkPreviewToView(sceneLink);
    const scene::SceneViewSource view = sceneLink.view;
    slots.sidePanel = [&stores, &files, summary, paintView = paint.toolView,
                       view](QWidget* parent) -> QWidget* {
        auto* side = new SidePanel(stores.sidePanelWidth, stores.design.appMode,
                                   TimerSource::system(), parent);
        // The property panel goes into a region that the side panel has already made, and becomes
        // a child of that region.
        QWidget* region = side->region(SidePanelRegion::Properties);
        region->layout()->addWidget(new PropertyPanel(stores.design, *scene::viewOf(view),
                                                      stores.leftPanel, stores.settings,
                                                      propertyServices(files, paintView), region));
        // Without a cut list the summary region stays empty and no total is reported to the
        // header.
        if (summary.cutList) {
            mountCutListSummary(*side, {*summary.cutList, stores.design.objects, stores.cutList,
                                        &stores.settings, nullptr, summary.regionChanges});
        }
        return side;
    };
    // The left panel is given factories for its contents instead of finished widgets. The captures
    // are passed down by value a second time, because these inner functions outlive the call that
    // makes them.
    slots.leftPanel = [&stores, &userParts, &userPartFiles, &files, standards, importPanel,
                       paintPanel = paint.panel, sceneLink](QWidget* stage) -> QWidget* {
        LeftPanelContents contents;
        contents.paint = paintPanel;
        const scene::SceneViewSource view = sceneLink.view;
        contents.scene = [&stores, view](QWidget* parent) -> QWidget* {
            LayerPanelServices hooks;
            hooks.selectObject = [&stores, view](const std::string& id) {
                // The selection goes through the view when there is one. Without it the editor
                // store is set directly, so a click in the layer list still selects.
                if (scene::SceneController* s = scene::viewOf(view)) {
                    s->selectObject(id);
                } else {
                    stores.design.editor.selectObject(id);
                }
            };
            return new LayerPanel(stores.design, std::move(hooks), parent);
        };
        contents.standard = [&stores, &userParts, &userPartFiles, &files, standards, importPanel,
                             sceneLink](QWidget* parent) -> QWidget* {
            // The services are built together with the panel, so a panel made again gets a fresh
            // set over the same stores and preview.
            return new StandardPanel(standards.sets, stores.design.objects, stores.design.editor,
                                     stores.leftPanel, &standards.storage,
                                     standardPanelServices(stores, userParts, userPartFiles, files, standards,
                                                        importPanel, sceneLink),
                                     parent);
        };
        return new LeftPanel(stores.leftPanel, contents, stage);
    };
}

}  // namespace tevro
