// The model export over the scene controller's registry: which objects are
// collected, the selection tint kept out of the file and put back, and the
// export dialog driven through its controls with a fake save dialog.
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>

#include <memory>
#include <thread>

#include "app/motion/StlExportDialog.h"
#include "app/scene/SceneController.h"
#include "core/base/LocalStorage.h"
#include "core/base/i18n/I18n.h"
#include "core/base/prefs/AnnotationTextSizeStore.h"
#include "core/geometry/boxGeometry.h"
#include "core/geometry/meshFactory.h"
#include "core/model/BaseModel.h"
#include "core/model/DesignStores.h"
#include "core/project/AppDialogStore.h"
#include "support/qt/imageCompare.h"
#include "support/qt/pictureRecord.h"
#include "support/qt/themedInterface.h"

namespace tevro {
namespace {

using scene::SceneController;

// Exercises the model export at two levels: the collecting and writing functions called directly,
// and the export dialog operated through its methods. ModelExportTest joins a scene controller to
// real design stores, and its tests place boxes of known size so that counts, bounds and file
// sizes can be worked out by hand. StlExportDialogTest builds on it with a save callback that
// records each payload and answers with a preset path. Previews and saves finish through the event
// loop, so its tests have to pump events before they look at results.
SceneObject box(const Vec3& size, const Vec3& position, const std::string& id) {
    SceneObject object;
    object.geometry = boxGeometry(size);
    object.geometry.edit().groups.clear();
    object.materials = {SceneMaterial{}};
    object.position = position;
    object.tags.objectId = id;
    return object;
}

// The colour of the first part the view draws (a board's root is its invisible box).
std::optional<ColorRgb> shownColour(const SceneObject& object) {
    // Searches depth first, the object itself before its children, and stops at the first mesh
    // that is neither hidden nor empty. The result is empty if the whole tree has none. A mesh
    // that passes must have at least one material, since front() is read unchecked.
    if (object.kind == SceneObjectKind::Mesh && !isHiddenExportMesh(object) &&
        !object.geometry->positions.empty()) {
        return object.materials.front().color;
    }
    for (const SceneObject& child : object.children) {
        if (auto colour = shownColour(child)) {
            return colour;
        }
    }
    return std::nullopt;
}

class ModelExportTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The dialog tests compare English texts such as "Output scale: ×1000", so the language is
        // fixed before anything is built.
        I18n::getInstance().setLanguage("en");
        controller = std::make_unique<SceneController>();
        stores = std::make_unique<DesignStores>(storage, scene());
        // The scene receives pointers to the stores, so those must outlive its use of them. That
        // decides the order in TearDown.
        scene().connectStores({&stores->objects, &stores->editor, &stores->layers,
                               &stores->appMode, nullptr, &textSize});
    }
    void TearDown() override {
        // The controller is disposed and destroyed while the stores it points to still exist.
        // Resetting the stores first would leave it with dangling pointers.
        controller->dispose();
        controller.reset();
        stores.reset();
    }
    SceneController& scene() { return *controller; }
    ExportSources sources() {
        return {stores->objects, stores->editor, stores->layers, scene()};
    }
    std::string add() {
        stores->objects.addObject(ObjectType::Board);
        // Relies on addObject appending, so that the new object is the last in the list.
        return stores->objects.objects().back()->id();
    }
    // An object shown by a plain box of exactly this size.
    std::string addBox(const Vec3& size, const Vec3& position) {
        const std::string id = add();
        // Puts the given box under the object's id in the scene, so that bounds follow from its
        // size alone and each object counts 12 triangles.
        scene().addMeshWithoutModel(id, box(size, position, id));
        return id;
    }
    void hide(const std::string& id) { stores->objects.updateObject(id, Json{{"visible", false}}); }

    LocalStorage storage;
    AnnotationTextSizeStore textSize;
    std::unique_ptr<SceneController> controller;
    std::unique_ptr<DesignStores> stores;
};

// Two of three equal boxes are hidden, one by its own flag and the other through its folder, so a
// count of 1 shows that both ways are respected.
TEST_F(ModelExportTest, HiddenObjectsAndObjectsInHiddenFoldersAreLeftOutOfFileAndCounts) {
    const std::string shown = addBox({1, 1, 1}, {});
    const std::string hidden = addBox({1, 1, 1}, {2, 0, 0});
    const std::string inFolder = addBox({1, 1, 1}, {4, 0, 0});
    hide(hidden);
    const int folder = stores->layers.addLayer("folder", std::optional<std::optional<int>>(std::nullopt)).id;
    stores->objects.updateObject(inFolder, Json{{"layerId", folder}});
    stores->layers.toggleLayerVisible(folder);

    ModelExportOptions options;
    const ModelExportResult all = exportStl(options, sources());
    EXPECT_EQ(all.meshCount, 1);
    EXPECT_EQ(all.triangleCount, 12);
    // A binary STL has an 80-byte header, a 4-byte count and 50 bytes per triangle, so 12
    // triangles make 684 bytes.
    EXPECT_EQ(all.data.size(), 84u + 50 * 12);

    // The hidden objects are selected on purpose: being selected must not bring them back into the
    // export, in any of the five formats below.
    stores->editor.selectObjects({hidden, inFolder, shown});
    options.scope = ExportScope::Selected;
    for (const ModelExportResult& result :
         {exportStl(options, sources()), exportGltf(options, sources()), exportPly(options, sources()),
          exportObj(options, sources()), exportUsdz(options, sources())}) {
        EXPECT_EQ(result.meshCount, 1);
        EXPECT_EQ(result.triangleCount, 12);
    }
}

// The container box spans -1 to 1 in x and its child 0.75 to 1.25. Had the invisible box been
// collected, the minimum would be -1; had the line segments counted, it would be 0.
TEST_F(ModelExportTest, AnInvisibleBoundingBoxContainerExportsItsRealMeshNotTheBox) {
    const std::string id = add();
    SceneObject container = box({2, 2, 2}, {}, id);
    container.tags.isAabbContainer = true;
    container.materials.front().visible = false;
    container.children.push_back(box({0.5, 0.5, 0.5}, {1, 0, 0}, id));
    SceneObject edges;
    edges.kind = SceneObjectKind::LineSegments;
    edges.geometry.edit().positions = {0, 0, 0, 1, 1, 1};
    container.children.push_back(edges);
    scene().addMeshWithoutModel(id, container);

    ModelExportOptions options;
    options.upAxis = ExportUpAxis::Y;
    const CollectedExport collected = collectExportGroup(options, false, sources());
    EXPECT_EQ(collected.meshCount, 1);
    EXPECT_EQ(collected.triangleCount, 12);
    Vec3 min, max;
    ASSERT_TRUE(exportSceneBounds(collected.scene, min, max));
    EXPECT_NEAR(min.x, 0.75, 1e-6);
    EXPECT_NEAR(max.x, 1.25, 1e-6);
}

// The export read a picture only from a data URL or an embedded path; a
// picture's texture now carries the file's own bytes.
TEST_F(ModelExportTest, APicturesTextureReachesTheFileFromItsStoredBytes) {
    const std::string id = add();
    SceneObject mesh = createPictureMesh(test::filledPictureRecord(6, 4, Qt::red));
    mesh.tags.objectId = id;
    scene().addMeshWithoutModel(id, mesh);

    const CollectedExport collected = collectExportGroup(ModelExportOptions{}, true, sources());
    ASSERT_FALSE(collected.scene.nodes.empty());
    const ExportMaterial& material = collected.scene.nodes.front().meshes.front().materials.front();
    // The texture and its image are asserted one after the other because each is dereferenced by
    // the next check.
    ASSERT_TRUE(material.map);
    ASSERT_TRUE(material.map->image);
    EXPECT_EQ(material.map->image->width, 6);
    EXPECT_EQ(material.map->image->height, 4);
}

TEST_F(ModelExportTest, ExportedColoursCarryNoSelectionTintWhichComesBackAfterwardsEvenOnThrow) {
    const std::string id = add();
    const SceneObject* live = scene().getMesh(id);
    ASSERT_NE(live, nullptr);
    // Taken before the selection, as the reference for the untinted colour. The later checks fetch
    // the mesh by id again instead of reusing live.
    const auto plain = shownColour(*live);
    stores->editor.selectObject(id);
    stores->objects.objects().back()->setSelected(true);  // what the view's selection does
    // Without a visible tint the comparisons below would pass even if nothing were suppressed, so
    // this must hold first.
    ASSERT_NE(shownColour(*scene().getMesh(id)), plain) << "the selection tints the part";
    const auto tinted = shownColour(*scene().getMesh(id));

    ModelExportOptions options;
    options.scope = ExportScope::Selected;
    const CollectedExport collected = collectForKind(ModelExportKind::Glb, options, sources());
    ASSERT_FALSE(collected.scene.nodes.empty());
    EXPECT_EQ(collected.scene.nodes.front().meshes.front().materials.front().color, plain);
    EXPECT_EQ(shownColour(*scene().getMesh(id)), tinted);
    EXPECT_FALSE(isEdgeToolActive());

    // Inside the callback the part has to show its plain colour. The exception then has to reach
    // the caller unchanged, with the tint restored on the way out.
    EXPECT_THROW(withSelectionHighlightSuppressed(sources(), [&] {
                     EXPECT_EQ(shownColour(*scene().getMesh(id)), plain);
                     throw std::runtime_error("writer failed");
                 }),
                 std::runtime_error);
    EXPECT_EQ(shownColour(*scene().getMesh(id)), tinted);
    EXPECT_FALSE(isEdgeToolActive());
}

class StlExportDialogTest : public ModelExportTest {
  protected:
    void SetUp() override {
        ModelExportTest::SetUp();
        window.resize(1200, 900);
        window.show();
    }
    void TearDown() override {
        // The dialog works on the scene and stores of the base fixture, so it goes before they are
        // torn down. It is also a child of window, which would otherwise delete it a second time.
        dialog.reset();
        ModelExportTest::TearDown();
    }
    // Shows a new dialog and waits for its first preview. The title and the answer path are read
    // when the dialog calls back, so a test may change them after opening; writer is handed over
    // here and has to be set before.
    StlExportDialog& open(QWidget* parent = nullptr) {
        StlExportServices services{sources(), dialogs, [this] { return title; },
                                   [this](const ModelExportPayload& payload, FileAnswer<std::string> done) {
                                       // The payload is recorded before the answer is given, so a
                                       // cancelled save also counts as one entry in saved.
                                       saved.push_back(payload);
                                       done(answerPath, {});
                                   },
                                   writer};
        dialog = std::make_unique<StlExportDialog>(std::move(services), parent ? parent : &window);
        dialog->setVisible(true);
        waitForPreview();
        return *dialog;
    }
    // Gives up silently after 5 s, so a preview that never comes shows up in the caller's own
    // checks and not as a hang.
    void waitForPreview() {
        QElapsedTimer timer;
        timer.start();
        while (!dialog->hasPreview() && timer.elapsed() < 5000) {
            QApplication::processEvents(QEventLoop::AllEvents, 20);
        }
    }
    // Saving goes on after save() returns, so results may only be read once the dialog is no
    // longer busy. The wait ends after 10 s at the latest.
    void waitIdle() {
        QElapsedTimer timer;
        timer.start();
        while (dialog->busy() && timer.elapsed() < 10000) {
            QApplication::processEvents(QEventLoop::AllEvents, 20);
        }
    }

    QWidget window;
    AppDialogStore dialogs{storage};
    // The outer blanks and the two characters unsuited to file names give the name cleaning
    // something to do.
    std::string title = "  a/b:c  ";
    // An empty value stands for a cancelled save dialog.
    std::optional<std::string> answerPath = std::string("/tmp/out.stl");
    ModelExportWriter writer;
    std::vector<ModelExportPayload> saved;
    std::unique_ptr<StlExportDialog> dialog;
};

// Lengths are in metres. At 1:1 in millimetres the factor is 1000, in centimetres at 1:25 it is
// 100 / 25 = 4, and in inches at 1:100 it is 39.37 / 100 = 0.3937.
TEST_F(StlExportDialogTest, TheShownScaleFollowsUnitAndRatio) {
    addBox({1, 1, 1}, {});
    StlExportDialog& d = open();
    EXPECT_EQ(d.scaleText(), "Output scale: ×1000");
    d.chooseUnit("cm");
    d.chooseCustomRatio(25);
    EXPECT_EQ(d.scaleText(), "Output scale: ×4");
    d.chooseUnit("inch");
    d.choosePresetRatio(100);
    EXPECT_EQ(d.scaleText(), "Output scale: ×0.3937");
}

// At 1:10 the 1.2 m width becomes 0.12 m, which is 4.72 inches. The order of the three sizes stays
// the same for either up axis.
TEST_F(StlExportDialogTest, BoundsInInchAtATenthWhateverTheAxisAndUsdzInMetres) {
    addBox({1.2, 0.8, 0.4}, {0, 0.4, 0});
    StlExportDialog& d = open();
    EXPECT_EQ(d.meshCountText(), "1\u00a0");
    EXPECT_EQ(d.triangleCountText(), "12\u00a0");
    d.chooseUnit("inch");
    d.choosePresetRatio(10);
    for (const char* axis : {"z", "y"}) {
        d.chooseUpAxis(axis);
        EXPECT_EQ(d.boundsText(), "Bounds: 4.72 × 3.15 × 1.57 inch") << axis;
    }
    d.chooseUpAxis("z");
    d.chooseKind(ModelExportKind::Usdz);
    EXPECT_FALSE(d.unitRowShown());
    EXPECT_FALSE(d.upAxisRowShown());
    EXPECT_EQ(d.scaleText(), "Output scale: ×0.1000");
    EXPECT_EQ(d.boundsText(), "Bounds: 0.120 × 0.080 × 0.040 m");
    d.chooseKind(ModelExportKind::Stl);
    // USDZ hides the unit and axis rows and shows metres, but the earlier choices are kept and
    // return with the next format that uses them.
    EXPECT_EQ(d.unit(), "inch");
    EXPECT_EQ(d.upAxis(), "z");
    EXPECT_TRUE(d.unitRowShown());
}

TEST_F(StlExportDialogTest, OnGlbWithItsPreviewItMatchesItsPicture) {
    const test::ThemedInterface themed(Theme::Light);
    QWidget frame;
    frame.setProperty("tevroRole", "root");
    frame.setAttribute(Qt::WA_StyledBackground);
    frame.resize(960, 1040);
    frame.show();
    addBox({1.2, 0.8, 0.4}, {0, 0.4, 0});
    StlExportDialog& d = open(&frame);
    d.chooseKind(ModelExportKind::Glb);
    // Choosing another kind can start a new preview, so the picture is taken only after that has
    // arrived and pending paint events have been handled.
    waitForPreview();
    QApplication::processEvents();
    EXPECT_TRUE(test::matchesGolden(frame.grab().toImage(), "app/motion/data/exportDialogGlb.png",
                                    test::WIDGET_PICTURE));
    dialog.reset();  // before the frame that holds it
}

TEST_F(StlExportDialogTest, BoundsOfTheSelectionWhenOnlyItIsExported) {
    const std::string small = addBox({0.1, 0.2, 0.3}, {});
    addBox({2, 2, 2}, {3, 0, 0});
    stores->editor.selectObject(small);
    StlExportDialog& d = open();
    EXPECT_EQ(d.scope(), ExportScope::Selected);
    EXPECT_EQ(d.boundsText(), "Bounds: 100.0 × 200.0 × 300.0 mm");
    d.chooseScope(ExportScope::All);
    waitForPreview();
    EXPECT_EQ(d.meshCountText(), "2\u00a0");
    // The small box reaches from -0.05 to 0.05 in x and the large one from 2 to 4, so together
    // they span 4.05 m, or 4050 mm. In y and z the large box alone decides.
    EXPECT_EQ(d.boundsText(), "Bounds: 4050.0 × 2000.0 × 2000.0 mm");
}

TEST_F(StlExportDialogTest, NothingSelectedOpensOnAllAndRefusesSelected) {
    addBox({1, 1, 1}, {});
    StlExportDialog& d = open();
    EXPECT_EQ(d.scope(), ExportScope::All);
    // With an empty selection the request is ignored and the scope stays on All, so saving remains
    // possible.
    d.chooseScope(ExportScope::Selected);
    EXPECT_EQ(d.scope(), ExportScope::All);
    EXPECT_TRUE(d.saveEnabled());
}

TEST_F(StlExportDialogTest, AllHiddenShowsNoTargetsAndASaveFindingNothingWritesNothing) {
    hide(addBox({1, 1, 1}, {}));
    StlExportDialog& d = open();
    EXPECT_EQ(d.previewStateText(), "No target objects");
    EXPECT_FALSE(d.saveEnabled());
    // Calls save() directly although saving is disabled, to check that the method itself also
    // copes with an empty export.
    d.save();
    waitIdle();
    EXPECT_TRUE(saved.empty());
    EXPECT_FALSE(d.busy());
}

TEST_F(StlExportDialogTest, SaveSuggestsTheCleanedTitleAndClosesOnSuccess) {
    addBox({1, 1, 1}, {});
    // Marks the dialog as open in the store, because the store's flag is how the test sees that a
    // successful save closes it.
    dialogs.openStlExport();
    StlExportDialog& d = open();
    d.save();
    waitIdle();
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_EQ(saved[0].baseName, "a_b_c");
    EXPECT_EQ(saved[0].extension, "stl");
    EXPECT_EQ(saved[0].filterName, "STL file");
    EXPECT_EQ(saved[0].bytes.size(), 84 + 50 * 12);
    EXPECT_FALSE(dialogs.state().stlExportOpen);

    // The closing above only changed the store, and the dialog object still exists, so it can save
    // again. A title of nothing but blanks falls back to "untitled".
    title = "   ";
    d.chooseKind(ModelExportKind::Obj);
    d.save();
    waitIdle();
    ASSERT_EQ(saved.size(), 2u);
    EXPECT_EQ(saved[1].baseName, "untitled");
    EXPECT_TRUE(saved[1].isText);
    EXPECT_EQ(saved[1].extension, "obj");
}

TEST_F(StlExportDialogTest, CancellingTheSaveDialogLeavesTheDialogOpenAndIdle) {
    addBox({1, 1, 1}, {});
    dialogs.openStlExport();
    // Set before the save, so the callback answers with no path. The payload was still produced,
    // which is why saved holds one entry although nothing is closed.
    answerPath.reset();
    StlExportDialog& d = open();
    d.chooseUnit("cm");
    d.save();
    waitIdle();
    EXPECT_EQ(saved.size(), 1u);
    EXPECT_TRUE(dialogs.state().stlExportOpen);
    EXPECT_FALSE(d.busy());
    EXPECT_EQ(d.unit(), "cm");
    EXPECT_TRUE(d.saveEnabled());
}

TEST_F(StlExportDialogTest, ASlowWriterShowsARisingShareWhileTheWindowPaints) {
    for (int i = 0; i < 4; ++i) {
        addBox({0.1, 0.1, 0.1}, {double(i), 0, 0});
    }
    writer = [](ModelExportKind kind, bool binary, const CollectedExport& collected,
                const ExportProgress& progress) {
        for (std::size_t i = 1; i <= 4; ++i) {
            // The pauses total 600 ms and would freeze the interface if the writer ran on its
            // thread. The labels collected below can only change if events are handled meanwhile.
            std::this_thread::sleep_for(std::chrono::milliseconds(150));
            progress(i, 4);
        }
        return writeCollectedExport(kind, binary, collected);
    };
    StlExportDialog& d = open();
    d.save();
    std::vector<QString> labels;
    QElapsedTimer timer;
    timer.start();
    while (d.busy() && timer.elapsed() < 5000) {
        QApplication::processEvents(QEventLoop::AllEvents, 20);
        // Keeps a label only when it differs from the last one, so the list is the sequence of
        // shown texts. The first is read before the writer's first 150 ms pause ends and so has to
        // be 0%; the second report, 2 of 4, gives 50%.
        if (labels.empty() || labels.back() != d.saveLabel()) {
            labels.push_back(d.saveLabel());
        }
    }
    ASSERT_GE(labels.size(), 3u);
    EXPECT_EQ(labels.front(), "Saving... 0%");
    EXPECT_TRUE(std::any_of(labels.begin(), labels.end(),
                            [](const QString& l) { return l == "Saving... 50%"; }));
    EXPECT_EQ(saved.size(), 1u);
}

TEST_F(StlExportDialogTest, AFailedWriteShowsTheErrorAndStaysOpen) {
    addBox({1, 1, 1}, {});
    dialogs.openStlExport();
    // The return type is written out because a body that only throws would be deduced as void and
    // not fit the writer's signature.
    writer = [](ModelExportKind, bool, const CollectedExport&, const ExportProgress&) -> ModelExportResult {
        throw std::runtime_error("disk full");
    };
    StlExportDialog& d = open();
    d.save();
    waitIdle();
    // The exception must end before the save callback is reached, leaving no payload, while the
    // dialog becomes idle again and stays open.
    EXPECT_TRUE(saved.empty());
    EXPECT_TRUE(dialogs.state().stlExportOpen);
    EXPECT_FALSE(d.busy());
}

}  // namespace
}  // namespace tevro
