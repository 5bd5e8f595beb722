// The scene controller without a view: the scene it builds, the mesh registry
// as the stores drive it, visibility through folders, folder tints, draw modes,
// grid and background, and the part-name labels.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "app/panels/confirmDialog.h"
#include "app/render/Material.h"
#include "app/render/primitives.h"
#include "app/scene/SceneController.h"
#include "app/scene/drawModes.h"
#include "core/base/LocalStorage.h"
#include "core/base/prefs/AnnotationTextSizeStore.h"
#include "core/base/prefs/SettingsStore.h"
#include "core/model/DesignStores.h"
#include "support/qt/designScene.h"
#include "host/bridgeTesting.h"
#include "sceneProjectFlows.h"

namespace tevro::scene {
namespace {

// Drives the scene controller through the document stores and checks what follows in its meshes,
// render nodes, labels and cameras. The fixture's design joins stores and controller, so a change
// in a store reaches the mesh registry by itself; some tests then call the controller directly to
// rebuild a mesh or apply visibility. Core meshes are the source, and the render nodes are a copy
// brought up to date when asked for. Later tests add the project flows, whose hooks save and
// restore the camera. No view is mounted, so the checks read state and not pixels.
class SceneControllerTest : public ::testing::Test {
  protected:
    SceneController& scene() { return design.scene(); }

    // Takes the id from the back of the list, so it relies on the store appending new objects.
    std::string add(ObjectType type) {
        stores->objects.addObject(type);
        return stores->objects.objects().back()->id();
    }
    void patch(const std::string& id, const Json& p) { stores->objects.updateObject(id, p); }
    // The id must exist, as the result is dereferenced unchecked. Ask again after a patch instead
    // of keeping the reference, since an update can replace the model.
    const BaseModel& model(const std::string& id) { return *stores->objects.findObject(id); }
    int addFolder(const std::string& name, std::optional<int> parent) {
        // The outer optional is always filled, so a parent of nullopt is passed on as a given
        // value and not as a missing argument.
        return stores->layers.addLayer(name, std::optional<std::optional<int>>(parent)).id;
    }

    // Declared first because the references below bind to its members, and members are initialised
    // in the order of declaration. `stores` refers to the owning pointer itself, so it follows if
    // that pointer is ever given another set of stores.
    test::DesignScene design;
    LocalStorage& storage = design.storage;
    AnnotationTextSizeStore& textSize = design.textSize;
    std::unique_ptr<DesignStores>& stores = design.stores;
};

// Looks at direct children only and passes over the edges of the bounding box; null when there is
// no other edge line. The result points into the mesh's own children, so fetch it again after a
// rebuild.
SceneObject* firstEdgeLine(SceneObject& mesh) {
    for (SceneObject& child : mesh.children) {
        if (child.tags.isEdgeLine && !child.tags.isAabbEdge) {
            return &child;
        }
    }
    return nullptr;
}

TEST_F(SceneControllerTest, OneInstanceBuildsTheSceneButNoRendererBeforeMounting) {
    EXPECT_EQ(scene().getRenderer(), nullptr);
    EXPECT_EQ(scene().controls(), nullptr);
    EXPECT_FALSE(scene().isMounted());
    EXPECT_FLOAT_EQ(scene().camera().fov, 20);
    EXPECT_EQ(scene().camera().position, CAMERA_HOME_POSITION);
    EXPECT_FLOAT_EQ(scene().floor().position.y(), FLOOR_Y_M);
    EXPECT_FLOAT_EQ(scene().floorShadow().position.y(), FLOOR_SHADOW_Y_M);
    // Shadows fall on a separate node and not on the floor itself, so exactly one of the two may
    // receive them.
    EXPECT_TRUE(scene().floorShadow().receiveShadow);
    EXPECT_FALSE(scene().floor().receiveShadow);
    EXPECT_EQ(scene().keyLight().shadow.mapSize, 2048);
    // Renders and captures need a view; without one they do nothing.
    scene().renderOnce();
    EXPECT_TRUE(scene().captureFrame().isNull());
    EXPECT_EQ(scene().getCurrentPixelRatio(), std::nullopt);
    EXPECT_EQ(scene().getCurrentFps(), std::nullopt);
}

TEST_F(SceneControllerTest, TheThemeCanSetColoursBeforeAnyView) {
    // Dark background: the floor comes out a little lighter in every channel.
    scene().setBackgroundColor(render::colorFromHex(0x2D2D30));
    ASSERT_TRUE(scene().getScene().background.has_value());
    const QVector3D bg = *scene().getScene().background;
    const QVector3D floor = scene().floor().materials.front()->color;
    // Both bounds are strict: a floor in the background's own colour fails, and so does one that
    // is lighter by 0.15 or more in a single channel.
    for (int i = 0; i < 3; ++i) {
        EXPECT_GT(floor[i], bg[i]);
        EXPECT_LT(floor[i], bg[i] + 0.15f);
    }
    scene().setGridPitchAndDivisions(0.25, 5);
    EXPECT_DOUBLE_EQ(scene().floorGrid().state().pitchM, 0.25);
    EXPECT_EQ(scene().floorGrid().state().subDiv, 5);
}

TEST_F(SceneControllerTest, StoreActionsRegisterReplaceAndDropMeshes) {
    const std::string a = add(ObjectType::Board);
    const std::string b = add(ObjectType::Lumber);
    // The registry lists ids in the order in which the meshes were registered, here the order of
    // adding.
    EXPECT_EQ(scene().registeredIds(), (std::vector<std::string>{a, b}));
    SceneObject* before = scene().getMesh(a);
    ASSERT_NE(before, nullptr);
    // Model and registry must hold the same mesh; the rebuild below checks this link again for the
    // new one.
    EXPECT_EQ(model(a).getMesh(), before);
    render::Node* node = scene().getRenderNode(a);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->parent(), &scene().getScene());
    EXPECT_EQ(node->tags.objectId, a);

    // A pose change keeps the mesh; a rebuild replaces it and moves it to the end.
    patch(a, Json{{"name", "renamed"}});
    EXPECT_EQ(scene().getMesh(a), before);
    // `before` is not used after this, because the rebuild puts another mesh in its place.
    scene().rebuildMesh(a);
    EXPECT_EQ(scene().registeredIds(), (std::vector<std::string>{b, a}));
    EXPECT_EQ(model(a).getMesh(), scene().getMesh(a));
    // An unknown id is ignored: nothing is registered for it and the two known meshes stay.
    scene().rebuildMesh("no-such-id");
    EXPECT_EQ(scene().registeredIds().size(), 2u);

    stores->objects.removeObject(b);
    EXPECT_EQ(scene().getMesh(b), nullptr);
    EXPECT_EQ(scene().getRenderNode(b), nullptr);
    EXPECT_EQ(scene().registeredIds(), (std::vector<std::string>{a}));
    scene().removeMesh("no-such-id");
}

TEST_F(SceneControllerTest, VisibilityFollowsTheObjectAndEveryFolderAboveIt) {
    const int hidden = addFolder("hidden parent", std::nullopt);
    const int sub = addFolder("visible sub-folder", hidden);
    const int shown = addFolder("shown", std::nullopt);
    // Folders start out visible, so one toggle hides this one. Its sub-folder keeps its own flag
    // on, which leaves the parent as the sole reason for hiding what is inside.
    stores->layers.toggleLayerVisible(hidden);

    struct Case {
        const char* what;
        int layerId;
        bool visible;
        bool expected;
    };
    // An object shows when its own flag and those of the folders above it are on. A folder id that
    // is not found hides nothing, so with 999 the object's own flag alone decides.
    const Case cases[] = {
        {"in the root folder", 0, true, true},
        {"own flag off", 0, false, false},
        {"in a hidden folder", hidden, true, false},
        {"in a visible sub-folder of a hidden folder", sub, true, false},
        {"in a visible folder", shown, true, true},
        {"in a folder that no longer exists", 999, true, true},
        {"in a missing folder with its flag off", 999, false, false},
    };
    for (const Case& c : cases) {
        const std::string id = add(ObjectType::Board);
        patch(id, Json{{"layerId", c.layerId}, {"visible", c.visible}});
        scene().applyObjectVisibility(id);
        EXPECT_EQ(scene().getMesh(id)->visible, c.expected) << c.what;
        // The first check reads the core mesh's flag, this one the render node's visibility with
        // its ancestors counted in; asking for the node also syncs it.
        EXPECT_EQ(scene().getRenderNode(id)->isVisibleInWorld(), c.expected) << c.what;
    }
}

// Unlike hiding, a tint is not inherited: the board in the plain child gets none although the
// parent folder is blue.
TEST_F(SceneControllerTest, OnlyTheObjectsOwnFolderTintsIt) {
    const int parent = addFolder("tinted parent", std::nullopt);
    const int child = addFolder("plain child", parent);
    stores->layers.updateLayer(
        parent, LayerPatch{std::nullopt, std::nullopt, std::nullopt, ColorRgb{0, 0, 1}, true});
    const std::string inChild = add(ObjectType::Board);
    const std::string inParent = add(ObjectType::Board);
    patch(inChild, Json{{"layerId", child}});
    patch(inParent, Json{{"layerId", parent}});
    // Moving a board between folders is done by the patches; this pass then works out the tint for
    // both boards, so it has to come after them.
    scene().applyAllObjectVisibilities();
    EXPECT_FALSE(model(inChild).folderTint().has_value());
    ASSERT_TRUE(model(inParent).folderTint().has_value());
    EXPECT_EQ(*model(inParent).folderTint(), (ColorRgb{0, 0, 1}));
}

TEST_F(SceneControllerTest, DrawModesActOnFacesAndEdgeLinesOfBodies) {
    const std::string board = add(ObjectType::Board);
    const std::string dummy = add(ObjectType::Lumber);
    patch(dummy, Json{{"dummy", true}});
    // The patch sets the flag and the rebuild makes the mesh anew from it. The mesh references are
    // taken after this point, since a rebuild would leave an earlier one pointing at the old mesh.
    scene().rebuildMesh(dummy);
    SceneObject& b = *scene().getMesh(board);
    SceneObject* edges = firstEdgeLine(b);
    ASSERT_NE(edges, nullptr);

    // Modes change the existing meshes in place, so `b` and `edges` stay usable through the whole
    // sequence.
    scene().setDrawMode(DrawMode::EdgeOnly);
    EXPECT_FALSE(b.materials.front().visible);
    EXPECT_TRUE(edges->visible);
    EXPECT_TRUE(b.visible) << "faces are hidden through materials, not the node";

    scene().setDrawMode(DrawMode::FaceOnly);
    EXPECT_TRUE(b.materials.front().visible);
    EXPECT_FALSE(edges->visible);

    scene().setDrawMode(DrawMode::FaceAndEdgeAll);
    EXPECT_TRUE(edges->visible);
    // With the depth test off and a late render order, edges behind faces are drawn as well.
    EXPECT_EQ(edges->renderOrder, ON_TOP_RENDER_ORDER);
    EXPECT_FALSE(edges->materials.front().depthTest);

    scene().setDrawMode(DrawMode::FaceAndEdge);
    // Going back must undo both settings, or edges would go on showing through faces after the
    // mode has changed.
    EXPECT_EQ(edges->renderOrder, 0);
    EXPECT_TRUE(edges->materials.front().depthTest);

    // The renderer's copy follows the core objects on the next sync.
    render::Node* node = scene().getRenderNode(board);
    auto* drawable = dynamic_cast<render::Drawable*>(node);
    ASSERT_NE(drawable, nullptr);
    scene().setDrawMode(DrawMode::EdgeOnly);
    // The result is dropped: the call is made for the sync it runs, which updates the node already
    // held in `drawable`.
    scene().getRenderNode(board);
    EXPECT_FALSE(drawable->materials.front()->visible);

    // A dummy body shows only its edges whatever the mode.
    SceneObject& d = *scene().getMesh(dummy);
    // EdgeOnly is left out because it hides the faces of ordinary bodies too and would prove
    // nothing about the dummy.
    for (DrawMode mode : {DrawMode::FaceAndEdge, DrawMode::FaceOnly, DrawMode::FaceAndEdgeAll}) {
        stores->editor.setDrawMode(mode);
        // The mode is set in the editor store and then applied to this one mesh. model() returns a
        // const reference while the call takes a mutable one, hence the cast.
        scene().syncDrawModeForMesh(dummy, const_cast<BaseModel&>(model(dummy)));
        EXPECT_FALSE(d.materials.front().visible);
        EXPECT_TRUE(firstEdgeLine(d)->visible);
    }
}

TEST_F(SceneControllerTest, PartNameLabelTextTable) {
    struct Row {
        const char* name;
        std::optional<int> number;
        PartsLabelDisplayMode mode;
        std::optional<std::string> expected;
    };
    using M = PartsLabelDisplayMode;
    // Names are trimmed before they are judged, so a lone space counts as no name. The brackets
    // appear only when name and number are both there: an empty name with 7 gives "7". When
    // nothing is left the result is nullopt and not an empty string.
    const Row rows[] = {
        {"  Shelf  ", 7, M::NameAndId, "Shelf (7)"},
        {"  Shelf  ", 7, M::Name, "Shelf"},
        {"  Shelf  ", 7, M::Id, "7"},
        {"  Shelf  ", 7, M::None, std::nullopt},
        {"", 7, M::Name, std::nullopt},
        {"", 7, M::NameAndId, "7"},
        {"Shelf", std::nullopt, M::NameAndId, "Shelf"},
        {"Shelf", std::nullopt, M::Id, std::nullopt},
        {" ", std::nullopt, M::NameAndId, std::nullopt},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(partsLabelText(r.name, r.number, r.mode), r.expected)
            << '"' << r.name << "\" mode " << int(r.mode);
    }
}

TEST_F(SceneControllerTest, LabelsFollowTheModeTheModelAndTheTextSize) {
    const std::string board = add(ObjectType::Board);
    patch(board, Json{{"partName", "  Shelf  "}, {"displayId", 7}});
    const std::string dimension =
        stores->objects.addDimensionByPoints(Vec3{0, 0, 0}, Vec3{1, 0, 0});
    // A screw is labelled like a body, while the dimension made just above is not.
    const std::string screw =
        stores->objects.addScrewAt(Vec3{}, Quat{}, Vec3{0.004, 0.004, 0.03}, 0.03);

    PartsLabelManager& labels = scene().partsLabels();
    ASSERT_NE(labels.label(board), nullptr);
    EXPECT_EQ(labels.label(dimension), nullptr) << "annotations get no label";
    EXPECT_NE(labels.label(screw), nullptr);
    EXPECT_FALSE(labels.label(board)->shown) << "mode none at start";

    stores->editor.setPartsLabelDisplayMode(PartsLabelDisplayMode::NameAndId);
    EXPECT_TRUE(labels.label(board)->shown);
    EXPECT_EQ(labels.label(board)->text, "Shelf (7)");
    stores->editor.setPartsLabelDisplayMode(PartsLabelDisplayMode::Name);
    EXPECT_EQ(labels.label(board)->text, "Shelf");

    // Renaming replaces the model; the label takes the new one.
    patch(board, Json{{"partName", ""}});
    // An empty name in Name mode leaves no text, so the label is hidden but still exists;
    // NameAndId then falls back to the number alone and can reuse it.
    EXPECT_FALSE(labels.label(board)->shown);
    stores->editor.setPartsLabelDisplayMode(PartsLabelDisplayMode::NameAndId);
    EXPECT_EQ(labels.label(board)->text, "7");

    // A rebuilt mesh gets a label with the same text.
    scene().rebuildMesh(board);
    ASSERT_NE(labels.label(board), nullptr);
    EXPECT_EQ(labels.label(board)->text, "7");

    textSize.setTextSize(AnnotationTextSize::Large);
    // The halo is no fixed share of the font size: 24 / 3 is 8, while 13 / 1.5 is about 8.7. Both
    // values are therefore checked for each size.
    EXPECT_DOUBLE_EQ(labels.fontPx(), 24);
    EXPECT_DOUBLE_EQ(labels.haloPx(), 3);
    textSize.setTextSize(AnnotationTextSize::Small);
    EXPECT_DOUBLE_EQ(labels.fontPx(), 13);
    EXPECT_DOUBLE_EQ(labels.haloPx(), 1.5);

    stores->objects.removeObject(board);
    EXPECT_EQ(labels.label(board), nullptr);
}

TEST_F(SceneControllerTest, UndoAndProjectLoadsKeepTheRegistryInStepWithTheDocument) {
    const std::string a = add(ObjectType::Board);
    const std::string b = add(ObjectType::Board);
    stores->objects.removeObject(a);
    stores->objects.undo();
    EXPECT_NE(scene().getMesh(a), nullptr);
    // It is not enough that a mesh is registered again; the model brought back by the undo must
    // point at that very mesh.
    EXPECT_EQ(model(a).getMesh(), scene().getMesh(a));

    // The snapshot holds just b, so restoring it must also drop the mesh of a, which the undo had
    // brought back.
    stores->objects.restoreSnapshot({model(b).toPlain()}, {});
    EXPECT_EQ(scene().registeredIds(), (std::vector<std::string>{b}));
    EXPECT_EQ(model(b).getMesh(), scene().getMesh(b));
}

TEST_F(SceneControllerTest, TheImportPreviewRestsOnTheTargetAndSpinsByElapsedTime) {
    // The test's own clock makes the spin exact, with no real waiting; it is moved on by hand
    // below.
    double clock = 1000;
    scene().setClock([&] { return clock; });
    auto geometry = std::make_shared<render::Geometry>(render::boxMeshData(0.2f, 0.4f, 0.2f));
    auto preview = render::makeMesh(geometry, std::make_shared<render::Material>());
    scene().setImportPreviewMesh(preview);
    EXPECT_TRUE(preview->tags.isImportPreviewMesh);
    EXPECT_EQ(preview->parent(), &scene().getScene());
    // The box is 0.4 high and centred on its origin, so its centre has to sit at 0.2 for the
    // bottom to lie at 0.
    EXPECT_NEAR(preview->position.y(), 0.2f, 1e-6f) << "its bottom rests at the target's height";

    scene().spinImportPreview();  // the first step turns by nothing
    // The first call has no earlier time to measure from and only notes the clock. A quaternion
    // scalar of 1 means no rotation.
    EXPECT_NEAR(preview->quaternion.scalar(), 1, 1e-6f);
    clock += 1000;
    scene().spinImportPreview();
    float angle = 0;
    QVector3D axis;
    preview->quaternion.getAxisAndAngle(&axis, &angle);
    // 1000 on the clock turns the preview by 0.6 radians, about 34.4 degrees; Qt returns the angle
    // in degrees, hence the conversion.
    EXPECT_NEAR(angle, 0.6f * 180 / 3.14159265f, 1e-3f);

    scene().clearImportPreview();
    EXPECT_EQ(scene().importPreviewMesh(), nullptr);
    // The test's own shared pointer keeps the node alive, so its detachment can still be checked
    // after the controller let go of it.
    EXPECT_EQ(preview->parent(), nullptr);
    // Clearing again with no preview left must do nothing.
    scene().clearImportPreview();
}

// Records each question and never answers it, so the test decides when and how through
// answerPendingQuestion. As clear() leaves the list alone, its size counts the questions asked so
// far.
class FakeConfirmHost : public ConfirmHost {
  public:
    void present(const ConfirmOptions& options) override { asked.push_back(options.message); }
    void clear() override {}
    std::vector<std::string> asked;
};

TEST_F(SceneControllerTest, ANewDesignStartsFromTheHomeView) {
    const SettingsStore settings(storage, SettingsEnvironment{});
    test::SceneProjectFlows project(storage, *stores, textSize, settings, scene());
    ProjectCamera saved;
    saved.position = {4, 1, -2};
    saved.target = {0.5, 0, 0.5};
    project.hooks.restoreCamera(saved);
    // Makes sure the camera really left its home; otherwise the checks after newProject would pass
    // even if it moved nothing.
    EXPECT_NE(scene().camera().position, CAMERA_HOME_POSITION);
    project.flows.newProject();
    EXPECT_EQ(scene().camera().position, CAMERA_HOME_POSITION);
    EXPECT_EQ(scene().getCameraTarget(), CAMERA_HOME_TARGET);
}

TEST_F(SceneControllerTest, ADesignSavedInALockedFaceViewReopensInItAndSavesTheSame) {
    const SettingsStore settings(storage, SettingsEnvironment{});
    test::SceneProjectFlows project(storage, *stores, textSize, settings, scene());
    ProjectCamera saved;
    saved.position = {0, 0.4, 3.1};
    saved.target = {0, 0.4, 0.1};
    saved.isOrthographic = true;
    saved.orthoFace = "front";
    saved.zoom = 2.3;
    // The extents go left, right, top, bottom, as the checks on `right` and `bottom` below show.
    saved.orthoFrustum = OrthoFrustum{-0.7, 0.7, 0.45, -0.45};
    project.hooks.restoreCamera(saved);
    // Compares addresses: the active camera must be the orthographic one itself, not an equal
    // copy.
    EXPECT_EQ(&scene().getActiveCamera(), &scene().orthoCamera());
    EXPECT_TRUE(stores->editor.state().isOrthographic);
    EXPECT_TRUE(scene().isOrthoLocked());
    EXPECT_EQ(scene().orthoLockedFace(), "front");
    EXPECT_FLOAT_EQ(scene().orthoCamera().zoom, 2.3f);
    EXPECT_FLOAT_EQ(scene().orthoCamera().right, 0.7f);
    EXPECT_FLOAT_EQ(scene().orthoCamera().bottom, -0.45f);
    // Compares the whole record, so saving straight after opening changes nothing in the stored
    // view.
    EXPECT_EQ(project.hooks.captureCamera(), saved);

    // A perspective design opened next leaves the orthographic view.
    ProjectCamera perspective;
    perspective.position = {2, 2, 2};
    // Only the position was set; the remaining fields keep their defaults and have to come back
    // unchanged too.
    project.hooks.restoreCamera(perspective);
    EXPECT_EQ(&scene().getActiveCamera(), &scene().camera());
    EXPECT_FALSE(stores->editor.state().isOrthographic);
    EXPECT_EQ(project.hooks.captureCamera(), perspective);
}

TEST_F(SceneControllerTest, SavedExtentsThatCannotBeUsedAreFittedAfresh) {
    const SettingsStore settings(storage, SettingsEnvironment{});
    test::SceneProjectFlows project(storage, *stores, textSize, settings, scene());
    const double nan = std::nan("");
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        const char* name;
        std::optional<OrthoFrustum> frustum;
        std::optional<double> zoom;
    };
    // In the order left, right, top, bottom, the NaN is the right side and "upside down" has its
    // left at 1, beyond its right at -1. The last row has usable extents and fails on its zoom
    // alone.
    const Case cases[] = {
        {"zero extents", OrthoFrustum{0, 0, 0, 0}, 2.0},
        {"not finite", OrthoFrustum{-1, nan, 1, -1}, 2.0},
        {"infinite", OrthoFrustum{-inf, 1, 1, -1}, 2.0},
        {"upside down", OrthoFrustum{1, -1, 1, -1}, 2.0},
        {"missing", std::nullopt, std::nullopt},
        {"zero zoom", OrthoFrustum{-1, 1, 1, -1}, 0.0},
    };
    // The cases run on one controller, so each restore also has to replace what the case before it
    // left in the camera.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ProjectCamera saved;
        saved.position = {0, 0, 4};
        saved.isOrthographic = true;
        saved.orthoFace = "front";
        saved.orthoFrustum = c.frustum;
        saved.zoom = c.zoom;
        project.hooks.restoreCamera(saved);
        const render::OrthographicCamera& ortho = scene().orthoCamera();
        ASSERT_EQ(&scene().getActiveCamera(), &ortho);
        EXPECT_TRUE(std::isfinite(ortho.left) && std::isfinite(ortho.top));
        EXPECT_LT(ortho.left, ortho.right);
        EXPECT_GT(ortho.zoom, 0);
        // Zero zoom is excluded because its extents are valid, so its top need not be the fitted
        // one. For the others the perspective camera's 20 degree field gives 4 * tan(10 degrees),
        // about 0.705, above the centre.
        if (c.name != std::string("zero zoom")) {
            // What the perspective camera shows at 4 m.
            EXPECT_NEAR(ortho.top, 4 * std::tan(10 * M_PI / 180), 1e-5);
        }
        const ProjectCamera again = project.hooks.captureCamera();
        EXPECT_TRUE(again.isOrthographic);
        EXPECT_EQ(again.orthoFace, "front");
    }
}

TEST_F(SceneControllerTest, DroppingAProjectOnUnsavedChangesAsksFirst) {
    const std::string fixture = std::string(TEVRO_TEST_DIR) + "/data/shelf.tevro4";
    FakeConfirmHost host;
    registerConfirmHost(&host);
    const SettingsStore settings(storage, SettingsEnvironment{});
    test::SceneProjectFlows project(storage, *stores, textSize, settings, scene());
    std::vector<OpenResult> results;
    // The file is read on a worker: a drop ends when its answer is in.
    const auto drop = [&](const std::string& path) {
        // Answers are appended as they arrive; waiting for one drop before starting the next keeps
        // them in the order of the drops.
        project.flows.openDroppedPath(path, [&](OpenResult r) { results.push_back(r); });
    };
    // `answers` is the total since the start of the test, not the number expected from the latest
    // drop.
    const auto dropped = [&](std::size_t answers) {
        return test::waitUntil([&] { return results.size() == answers; });
    };

    add(ObjectType::Board);
    stores->editor.setDirty(true);
    drop(fixture);
    // The question comes up during the drop itself, before any waiting, so it can be checked and
    // answered at once.
    ASSERT_EQ(host.asked.size(), 1u);
    answerPendingQuestion(std::string("cancel"));
    EXPECT_EQ(stores->objects.objects().size(), 1u) << "cancel keeps the design";
    EXPECT_TRUE(stores->editor.state().isDirty);

    drop(fixture);
    answerPendingQuestion(std::string("discard"));
    // Two answers by now: the cancelled drop and this one.
    ASSERT_TRUE(dropped(2));
    EXPECT_EQ(stores->objects.objects().size(), 6u);
    EXPECT_FALSE(stores->editor.state().isDirty);
    EXPECT_EQ(scene().registeredIds().size(), 6u);

    // A clean design is replaced without a question; a file that is no project
    // leaves the design as it was.
    drop(fixture);
    ASSERT_TRUE(dropped(3));
    // Still the two questions from before, so the drop on the clean design asked none.
    EXPECT_EQ(host.asked.size(), 2u);
    const std::string broken = std::string(TEVRO_TEST_DIR) + "/data/shelfFixture.png";
    drop(broken);
    ASSERT_TRUE(dropped(4));
    EXPECT_EQ(stores->objects.objects().size(), 6u);
    // A file that cannot be read at all says so too, and changes nothing.
    drop(std::string(TEVRO_TEST_DIR) + "/data/no-such-file.tevro4");
    ASSERT_TRUE(dropped(5));
    EXPECT_EQ(stores->objects.objects().size(), 6u);
    // One result per drop, in order: cancelled, opened after discarding, opened without a
    // question, then the two files that could not be opened.
    EXPECT_EQ(results, (std::vector<OpenResult>{OpenResult::Cancelled, OpenResult::Opened,
                                                OpenResult::Opened, OpenResult::Failed,
                                                OpenResult::Failed}));
    // The host is a local registered by its address, so it has to be taken out before it goes out
    // of scope.
    unregisterConfirmHost(&host);
}

}  // namespace
}  // namespace tevro::scene
