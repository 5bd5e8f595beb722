// Print mode over the real 3D scene: the scene dressed for paper and put back,
// the design's bounds, the linked projections, the offscreen size cap, a
// slide's folders, the sheets and the export, and Escape.
#include "app/cutlist/PrintModeView.h"
#include "app/cutlist/PrintSheets.h"
#include "app/cutlist/PrintViewBox.h"
#include "app/cutlist/printRenderer.h"
#include "app/cutlist/printScene.h"

#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QProcess>
#include <QRegularExpression>
#include <QTimer>

#include <gtest/gtest.h>

#include "../project/projectTesting.h"
#include "app/render/Node.h"
#include "app/render/Scene.h"
#include "app/scene/SceneController.h"
#include "core/base/i18n/I18n.h"
#include "core/base/prefs/PrintOptionsStore.h"
#include "core/geometry/dimensionGeometry.h"
#include "core/model/AppModeStore.h"
#include "core/records/writeObjectRecord.h"
#include "support/qt/frameWaiting.h"

namespace tevro {
namespace {

using scene::SceneController;

// Drives the print view through a real scene controller and a set of design stores, then checks
// visibility flags, camera targets, drawn pixels and an exported PDF. The fixture switches the app
// mode to Print before a test starts; addBoard puts objects in, and access() hands the same scene,
// layers and objects to the boxes, sheets and scene preparation. A box renders to its own frame or
// to a high-resolution picture, a sheet arranges boxes, and the derived fixture opens the whole
// mode view over them. The offscreen renderer and its texture cap live outside the fixture, so
// teardown has to clear both.
class PrintModeTest : public ::testing::Test {
  protected:
    // The controller comes first because the stores are built from its scene, and the scene is
    // then connected back to the finished stores. English is set because toasts and captions are
    // compared as literal text.
    void SetUp() override {
        I18n::getInstance().setLanguage("en");
        controller = std::make_unique<SceneController>();
        design = std::make_unique<DesignStores>(storage, scene());
        scene().connectStores(
            {&design->objects, &design->editor, &design->layers, &design->appMode, &settings});
        design->appMode.setAppMode(AppMode::Print);
    }
    // The renderer is dropped while the controller still exists, and the cap returns to nullopt so
    // that the 512 set by one test does not shrink pictures in the next. The controller goes
    // before the stores because its scene was given pointers to them.
    void TearDown() override {
        disposeOffscreenRenderer();
        setPrintMaxTextureSize(std::nullopt);
        controller->dispose();
        controller.reset();
        design.reset();
        I18n::getInstance().setLanguage("ja");
    }
    SceneController& scene() { return *controller; }
    PrintSceneAccess access() { return {scene(), design->layers, design->objects}; }

    // Returns the id of the new object, taken from the end of the object list right after adding.
    // Position and size are written in one history step, and the mesh is rebuilt at once so the
    // node a test reads next has the new size.
    std::string addBoard(Vec3 position, Vec3 size, ObjectType type = ObjectType::Board) {
        design->objects.addObject(type);
        const std::string id = design->objects.objects().back()->id();
        design->objects.runInHistoryStep([&] {
            design->objects.updateObject(id, Json{{"position", jsonVec3(position)},
                                                  {"size", jsonVec3(size)}});
        });
        scene().rebuildMesh(id);
        return id;
    }
    // The node is dereferenced without a check, so the id must belong to an object whose mesh has
    // been built.
    bool shown(const std::string& id) { return scene().getRenderNode(id)->visible; }
    PrintSource projection(PrintProjection view) {
        PrintSource s;
        s.kind = PrintSourceKind::Projection;
        s.projection = view;
        return s;
    }

    // Members are built in this order and destroyed in reverse. The settings, file dialogs and
    // options are given storage, the dialogs also the settings, and the slides the groups, so each
    // has to stay below what it is given.
    test::TestHost host;
    LocalStorage storage;
    SettingsStore settings{storage, SettingsEnvironment{"en", "en", 1.0}};
    std::unique_ptr<SceneController> controller;
    std::unique_ptr<DesignStores> design;
    MovableGroupStore groups;
    SlideStore slides{groups, [] {}};
    FileDialogService files{storage, settings};
    PrintOptionsStore options{storage};
};

TEST_F(PrintModeTest, PreparingDressesTheSceneForPaperAndRestoreUndoesEveryChange) {
    // The board added next lands in this folder: it is hidden below as soon as the visible layers
    // are just 0.
    const int folder = design->layers.addLayer().id;
    const std::string inFolder = addBoard({0, 0.1, 0}, {0.4, 0.02, 0.4});
    render::Scene& s = scene().getScene();
    const auto background = s.background;
    ASSERT_TRUE(scene().floor().visible);
    // Cleared after the setup edits, so a dirty flag at the end could come only from preparing or
    // restoring the scene.
    design->editor.setDirty(false);
    {
        // The block is the lifetime of the restore object. No restore() is called here, so the
        // checks after the brace depend on its destructor putting the scene back.
        PrintSceneRestore restore = preparePrintScene(access(), std::vector<int>{0}, nullptr, {});
        EXPECT_EQ(s.background, QVector3D(1, 1, 1));
        EXPECT_FALSE(scene().floor().visible);
        EXPECT_FALSE(scene().floorGridNode().visible);
        EXPECT_FALSE(shown(inFolder)) << "the view's folders: only the root";
        EXPECT_EQ(design->layers.getVisibleLayerIds(), std::vector<int>{0});
    }
    EXPECT_EQ(s.background, background);
    EXPECT_TRUE(scene().floor().visible);
    EXPECT_TRUE(scene().floorGridNode().visible);
    EXPECT_TRUE(shown(inFolder));
    EXPECT_EQ(design->layers.getVisibleLayerIds(), (std::vector<int>{0, folder}));
    EXPECT_FALSE(design->editor.state().isDirty);
}

// The board's up axis is (0, 1, 0). The top view looks along that axis and sees the full face; the
// front and side views look horizontally, at right angles to it, and would see a sliver, so there
// the board is hidden.
TEST_F(PrintModeTest, FlatAnnotationSeenEdgeOnIsHiddenOnlyInThoseViews) {
    const std::string board = addBoard({0, 0.5, 0}, {0.3, 0.01, 0.2}, ObjectType::TextBoard);
    render::Node* node = scene().getRenderNode(board);
    ASSERT_NE(node, nullptr);
    // Brings the world matrix up to date before the axis is read from it; a stale one could fail
    // the precondition below for the wrong reason.
    node->updateWorldMatrix(true, false);
    ASSERT_TRUE(qFuzzyCompare(node->worldMatrix().mapVector({0, 1, 0}).normalized(),
                              QVector3D(0, 1, 0)))
        << "the text board lies flat, its up axis pointing up";
    // Taken once, before a view has hidden the board, so the cameras of all the cases are fitted
    // to the same box.
    const PrintBounds bounds = visibleObjectsBounds(access());
    const struct {
        PrintProjection view;
        bool hidden;
    } cases[] = {{PrintProjection::Top, false},
                 {PrintProjection::Front, true},
                 {PrintProjection::Side, true}};
    for (const auto& c : cases) {
        PrintViewCamera camera = buildPrintViewCamera(projection(c.view), 1.5, bounds, {});
        PrintSceneRestore restore = preparePrintScene(access(), std::nullopt, camera.camera.get(),
                                                      QSize(800, 600));
        EXPECT_EQ(shown(board), !c.hidden) << int(c.view);
        // Restored by hand so the next line can see the board back while the restore object still
        // exists. Its destructor then runs on a scene that is already restored, which must do no
        // harm.
        restore.restore();
        EXPECT_TRUE(shown(board));
    }
    // The isometric view looks down at a slant, so the up axis is not perpendicular to it and the
    // board stays shown.
    PrintSource iso;
    iso.kind = PrintSourceKind::Isometric;
    PrintViewCamera camera = buildPrintViewCamera(iso, 1.5, bounds, {});
    PrintSceneRestore restore =
        preparePrintScene(access(), std::nullopt, camera.camera.get(), QSize(800, 600));
    EXPECT_TRUE(shown(board));
}

// The test is on the cosine between the two directions, with the limit at 0.01. A view of (0,
// 0.009, -1) gives about 0.009 and counts as edge-on, while (0, 0.02, -1) gives about 0.02 and
// does not. A zero up vector has a zero product too, but no direction, so it must give false.
TEST(PrintEdgeOn, WithinOneHundredthOfPerpendicular) {
    const struct {
        QVector3D up, view;
        bool edgeOn;
    } cases[] = {{{0, 1, 0}, {0, 0, -1}, true},
                 {{0, 1, 0}, {0, -1, 0}, false},
                 {{0, 1, 0}, {0, 0.009f, -1}, true},
                 {{0, 1, 0}, {0, 0.02f, -1}, false},
                 {{0, 0, 0}, {0, 0, -1}, false}};
    for (const auto& c : cases) {
        EXPECT_EQ(isSeenEdgeOn(c.up, c.view), c.edgeOn);
    }
}

TEST_F(PrintModeTest, BoundsOfTheVisibleObjectsOrTheUnitBox) {
    // With nothing in the design there is no extent to fit a camera to, so a box from -0.5 to 0.5
    // stands in.
    const PrintBounds empty = visibleObjectsBounds(access());
    EXPECT_EQ(empty.min.x, -0.5);
    EXPECT_EQ(empty.max.y, 0.5);
    addBoard({0, 0.4, 0}, {2, 0.8, 0.4});
    const PrintBounds b = visibleObjectsBounds(access());
    // The spans are compared, not where the box lies, within 0.001 of a metre, that is 1 mm.
    EXPECT_NEAR(b.max.x - b.min.x, 2, 1e-3);
    EXPECT_NEAR(b.max.y - b.min.y, 0.8, 1e-3);
    EXPECT_NEAR(b.max.z - b.min.z, 0.4, 1e-3);
}

// The three linked views share one zoom, but their targets only along an axis they have in common:
// top and front share x, front and side share y. Copying a whole target would shift a view along
// an axis the user did not move.
TEST_F(PrintModeTest, LinkedProjectionsShareZoomAndAlignedAxes) {
    addBoard({0, 0.4, 0}, {2, 0.8, 0.4});
    options.setMode(PrintMode::Projection);
    const std::vector<PrintSource> sources = buildPrintSources(options.state(), {}, {});
    ProjectionSheet sheet(access(), sources, PaperSize::A4);
    // A4 landscape proportions: 900 * 210 / 297 is about 636.
    sheet.resize(900, 636);
    sheet.show();
    PrintViewBox* top = sheet.box("projection:top");
    PrintViewBox* front = sheet.box("projection:front");
    PrintViewBox* side = sheet.box("projection:side");
    PrintViewBox* third = sheet.box("projection:third");
    // box() gives null for a view the sheet lacks, so the test stops here before using the
    // pointers.
    ASSERT_TRUE(top && front && side && third);

    front->zoomBySteps(3);
    EXPECT_GT(front->getZoom(), 1.1);
    EXPECT_DOUBLE_EQ(top->getZoom(), front->getZoom());
    EXPECT_DOUBLE_EQ(side->getZoom(), front->getZoom());
    EXPECT_DOUBLE_EQ(third->getZoom(), 1) << "the fourth view is not linked";

    // Copies, because the pans below move the live targets and the checks need the starting
    // points.
    const QVector3D frontBefore = front->getTarget();
    const QVector3D sideBefore = side->getTarget();
    // Dragging the content 100 px to the left brings what lies to the right into the middle, so
    // the target's x grows. The front view follows in x and keeps its y; the side view has no x to
    // follow.
    top->panByPixels({-100, 0});  // the view moves sideways: world x
    EXPECT_GT(top->getTarget().x(), frontBefore.x() + 0.01f);
    EXPECT_FLOAT_EQ(front->getTarget().x(), top->getTarget().x());
    EXPECT_FLOAT_EQ(front->getTarget().y(), frontBefore.y());
    EXPECT_EQ(side->getTarget(), sideBefore) << "panning the top view sideways leaves the side view";

    front->panByPixels({0, 80});  // up and down: world y, copied to the side view
    EXPECT_FLOAT_EQ(side->getTarget().y(), front->getTarget().y());
    EXPECT_NE(side->getTarget().y(), sideBefore.y());

    sheet.resetAll();
    EXPECT_DOUBLE_EQ(top->getZoom(), 1);
    // The top view's own start was not saved; the front view's x serves, as the two begin with the
    // same x.
    EXPECT_EQ(top->getTarget().x(), frontBefore.x());
}

TEST_F(PrintModeTest, BoxesDrawOnlyWhenSomethingChanged) {
    addBoard({0, 0.4, 0}, {1, 0.8, 0.4});
    PrintViewBox box(access(), projection(PrintProjection::Front));
    box.resize(320, 200);
    box.show();
    box.drawIfDirty();
    // The count is 1 after resize, show and the first call together, so sizing and showing a box
    // cost no extra drawing. The second call must leave it at 1, and the zoom step marks the box
    // as changed and brings it to 2.
    ASSERT_EQ(box.drawCount(), 1);
    ASSERT_FALSE(box.frame().isNull());
    // The pixel near the corner lies outside the board and the middle one lies on it, so the pair
    // shows both a white background and a drawn object.
    EXPECT_EQ(box.frame().pixelColor(5, 5), QColor(Qt::white)) << "paper white, no floor";
    EXPECT_NE(box.frame().pixelColor(box.frame().width() / 2, box.frame().height() / 2),
              QColor(Qt::white));
    box.drawIfDirty();
    EXPECT_EQ(box.drawCount(), 1);
    box.zoomBySteps(1);
    box.drawIfDirty();
    EXPECT_EQ(box.drawCount(), 2);
}

TEST_F(PrintModeTest, HighResolutionPictureIsCappedToTheTextureLimitKeepingItsAspect) {
    addBoard({0, 0.4, 0}, {1, 0.8, 0.4});
    PrintViewBox box(access(), projection(PrintProjection::Front));
    box.resize(300, 150);
    box.show();
    // Set before the first picture. The request for 1200 x 600 is then scaled by 512 / 1200, which
    // gives 512 x 256; clamping the width alone would leave 512 x 600 and stretch the drawing.
    setPrintMaxTextureSize(512);
    const QImage picture = box.getHighResImage(1200, 600);
    EXPECT_EQ(picture.size(), QSize(512, 256));
    EXPECT_TRUE(hasOffscreenRenderer());
    // After this the next picture has to create the renderer anew. At 200 x 100 it is below the
    // cap, which is still set, and so keeps the size asked for.
    disposeOffscreenRenderer();
    EXPECT_FALSE(hasOffscreenRenderer());
    EXPECT_EQ(box.getHighResImage(200, 100).size(), QSize(200, 100)) << "made again when needed";
}

// Counts pixels that are not exactly white, so a softened edge pixel weighs as much as a full one.
int inkedPixels(const QImage& image) {
    int n = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            n += image.pixelColor(x, y) != QColor(Qt::white);
        }
    }
    return n;
}

TEST_F(PrintModeTest, HighResolutionPictureKeepsTheViewsZoomAndCentre) {
    addBoard({0, 0.4, 0}, {0.2, 0.2, 0.2});
    PrintViewBox box(access(), projection(PrintProjection::Front));
    box.resize(300, 200);
    box.show();
    // The picture has the box's own 300 x 200 size, so the two counts differ through the zoom
    // alone.
    const int plain = inkedPixels(box.getHighResImage(300, 200));
    box.setZoom(2);
    const int zoomed = inkedPixels(box.getHighResImage(300, 200));
    // Zoom 2 doubles the width and the height, so the cube covers about four times the pixels. The
    // margin of 0.6 leaves room for edge pixels, which do not grow with the area.
    EXPECT_NEAR(double(zoomed) / plain, 4, 0.6) << plain << " " << zoomed;
    box.setTarget(box.getTarget() + QVector3D(10, 0, 0));  // the box out of sight
    EXPECT_EQ(inkedPixels(box.getHighResImage(300, 200)), 0);
}

// The dimension's own grey (0.2) in a picture: its line, arrows and text.
int dimensionInk(const QImage& image) {
    int n = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // Grey 0.2 is 51 of 255; the limit of 110 also lets in pixels partly blended with the
            // white paper. Channels must be within 12 of each other, which keeps dark but coloured
            // pixels out: (100, 80, 60) differs by 20 and is not counted.
            n += c.red() < 110 && std::abs(c.red() - c.green()) < 12 &&
                 std::abs(c.green() - c.blue()) < 12;
        }
    }
    return n;
}

// A box drawn while the dimension's text was still being laid out kept the
// line without its value until something else changed.
TEST_F(PrintModeTest, AStandingDimensionInTheFrontViewShowsItsLineAndThenItsValue) {
    addBoard({0, 0.4, 0}, {0.6, 0.8, 0.3});
    // The line stands 0.05 to the right of the board, whose edge is at x 0.3, so its ink is seen
    // against white paper. It is 0.8 long, which prints as 800 after the symbol H set below.
    const Vec3 start{0.35, 0, 0.15}, end{0.35, 0.8, 0.15};
    DimensionOptions standing;
    // The rotation is derived from the same two points that are passed on, so it must be worked
    // out again if they change.
    standing.quaternion = quaternionForDimension(start, end);
    const std::string dimension = design->objects.addDimensionByPoints(start, end, standing);
    design->objects.runInHistoryStep(
        [&] { design->objects.updateObject(dimension, Json{{"symbol", "H"}}); });
    scene().rebuildMesh(dimension);
    PrintViewBox box(access(), projection(PrintProjection::Front));
    box.resize(600, 400);
    box.show();
    box.drawIfDirty();
    ASSERT_EQ(box.drawCount(), 1);
    // Taken from the first drawing, before the text is laid out, as the base that the later counts
    // have to exceed.
    const int lineOnly = dimensionInk(box.frame());
    EXPECT_GT(lineOnly, 300) << "the line and its arrows, about 390 px tall";
    ASSERT_TRUE(test::waitTextsLaidOut(scene()));
    // drawIfDirty is not called here: the box itself must notice the finished text and draw again
    // while the wait lets events run.
    EXPECT_TRUE(test::waitUntil([&] { return box.drawCount() >= 2; })) << "drawn again";
    EXPECT_GT(dimensionInk(box.frame()), lineOnly + 50) << "with \"H800\" beside the line";
    EXPECT_GT(dimensionInk(box.getHighResImage(900, 600)), lineOnly) << "the picture for the PDF";
}

TEST_F(PrintModeTest, RenderingASlidesViewLeavesTheFolderVisibilityAsItWas) {
    const int folder = design->layers.addLayer().id;
    const std::string inFolder = addBoard({0, 0.1, 0}, {0.4, 0.02, 0.4});
    SlideRecord slide;
    slide.id = 1;
    slide.name = "Without the folder";
    slide.camera.position = {1, 1, 2};
    slide.camera.target = {0, 0, 0};
    // The slide shows the root alone, so drawing it has to hide the added folder for a moment and
    // then show it again.
    slide.visibleLayerIds = std::vector<int>{0};
    PrintSource source;
    source.kind = PrintSourceKind::Slide;
    source.slide = slide;
    PrintViewBox box(access(), source);
    box.resize(200, 150);
    box.show();
    design->editor.setDirty(false);
    // Both ways of rendering are run, the large picture and the box's own frame, as each has to
    // put the folders back.
    EXPECT_FALSE(box.getHighResImage(200, 150).isNull());
    box.drawIfDirty();
    EXPECT_EQ(design->layers.getVisibleLayerIds(), (std::vector<int>{0, folder}));
    EXPECT_TRUE(shown(inFolder));
    EXPECT_FALSE(design->editor.state().isDirty);
}

TEST(PrintMissingViews, ViewsWithoutAPictureAreNamed) {
    std::vector<PrintSource> sources(3);
    sources[0].viewKey = "current";
    sources[0].caption = "Current view";
    sources[1].viewKey = "slide:1";
    sources[1].caption = "Desk";
    sources[2].viewKey = "slide:2";
    sources[2].caption = "Shelf";
    // The pixels stay unset because the check asks just whether an image is null.
    QImage drawn(4, 4, QImage::Format_RGB32);
    // Two ways of having no picture: slide 1 has an entry with a null image, slide 2 has no entry.
    // Both captions are returned, in the order of the sources.
    const PrintPictures pictures = {{"current", drawn}, {"slide:1", QImage()}};
    EXPECT_EQ(missingViewCaptions(sources, pictures), (std::vector<std::string>{"Desk", "Shelf"}));
}

// Options and paper size set before open() are what the view starts with; a change made while it
// is open needs a round of events before the sheet shows it.
class PrintModeViewTest : public PrintModeTest {
  protected:
    // Events are processed once so that the layout is settled before a test reads sizes. The
    // caller owns the view and, holding it in a local variable, destroys it before TearDown
    // disposes the renderer and the scene.
    std::unique_ptr<PrintModeView> open() {
        auto view = std::make_unique<PrintModeView>(
            PrintModeServices{access(), options, settings, slides, design->appMode, files});
        view->resize(1400, 900);
        view->show();
        QCoreApplication::processEvents();
        return view;
    }
    // The key goes straight to the given widget, without regard to focus. Qt passes a key that the
    // widget ignores on to its parents, which is how it reaches the view; the events processed
    // afterwards let a queued mode change finish.
    static void pressEscape(QWidget* at) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QCoreApplication::sendEvent(at, &press);
        QCoreApplication::processEvents();
    }
    test::RecordedToasts toasts;
};

TEST_F(PrintModeViewTest, NoSourcesSaysSoAndDisablesTheButtons) {
    // Turns the current view off; with no slides chosen either, nothing is left to print.
    options.toggleIncludeCurrent();  // stored: the next entry reads it back
    auto view = open();
    EXPECT_TRUE(view->sources().empty());
    EXPECT_TRUE(view->findChild<QLabel*>("printNoSources")->isVisible());
    EXPECT_FALSE(view->findChild<QPushButton*>("printExportButton")->isEnabled());
    EXPECT_FALSE(view->findChild<QPushButton*>("printResetButton")->isEnabled());
    // Called directly, past the disabled button, so the method itself has to refuse when there are
    // no sources.
    view->exportPdf();
    EXPECT_FALSE(view->exporting());
}

// The pages are laid out by hand: a layout inside them once squeezed them to no height.
TEST_F(PrintModeViewTest, PagesOnScreenKeepThePapersAspect) {
    settings.setLastPaperSize(PaperSize::A4);
    for (PrintMode mode : {PrintMode::Selective, PrintMode::Projection}) {
        options.setMode(mode);
        auto view = open();
        QCoreApplication::processEvents();
        // In projection mode the sheet is itself the page; in selective mode the pages are
        // PaperFrame children of the sheet.
        QWidget* page = mode == PrintMode::Projection
                            ? static_cast<QWidget*>(view->sheet())
                            : view->sheet()->findChild<PaperFrame*>();
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(page->width(), 900);
        EXPECT_NEAR(page->height(), 900 * 210 / 297.0, 1);
        for (PrintViewBox* box : view->sheet()->boxes()) {
            EXPECT_GT(box->height(), 200);
        }
    }
}

TEST_F(PrintModeViewTest, EntryReadsTheStoredOptionsAndForgetsTheChosenSlides) {
    options.setMode(PrintMode::Projection);
    // Chosen before the view is opened, so the empty list below shows that entering print mode
    // clears it.
    options.toggleSlideSelected("3");
    auto view = open();
    EXPECT_TRUE(options.state().selectedSlideIds.empty());
    ASSERT_EQ(view->sources().size(), 4u);
    EXPECT_NE(dynamic_cast<ProjectionSheet*>(view->sheet()), nullptr);
    // Changed while the view is open. The sheet is asked for again afterwards and no pointer from
    // before is used, as the sheet may have been rebuilt.
    options.setThirdView(PrintThirdView::None);
    QCoreApplication::processEvents();
    EXPECT_EQ(view->sources().size(), 3u);
    EXPECT_EQ(view->sheet()->box("projection:third"), nullptr);
}

TEST_F(PrintModeViewTest, EscapeReturnsToDesignUnlessAMenuTookIt) {
    auto view = open();
    QMenu menu(view.get());
    menu.addAction("Something");
    // exec() blocks in its own event loop, so the Escape has to be sent by a timer from inside it;
    // without the timer the call would not return.
    QTimer::singleShot(50, &menu, [&menu] {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QCoreApplication::sendEvent(&menu, &press);
    });
    menu.exec(view->mapToGlobal(QPoint(100, 100)));
    QCoreApplication::processEvents();
    EXPECT_EQ(design->appMode.state().appMode, AppMode::Print) << "the menu's Escape closed the menu";
    // Sent to a button rather than to the view, so this also checks that Escape works when a child
    // widget receives it.
    pressEscape(view->findChild<QPushButton*>("printResetButton"));
    EXPECT_EQ(design->appMode.state().appMode, AppMode::Design);
}

TEST_F(PrintModeViewTest, ProjectionSheetExportsALandscapePdfAndToastsItsPath) {
    addBoard({0, 0.4, 0}, {1, 0.8, 0.4});
    options.setMode(PrintMode::Projection);
    settings.setLastPaperSize(PaperSize::A4);
    auto view = open();
    // Returns while the file dialog is still open, with exporting() already true. The dialog is
    // answered next, and the PDF may be read once exporting() is false again.
    view->exportPdf();
    EXPECT_TRUE(view->exporting());
    const std::string target = (host.root.path() / "Untitled-print.pdf").string();
    ASSERT_TRUE(test::answerFileDialog(target).has_value());
    ASSERT_TRUE(test::waitUntil([&] { return !view->exporting(); }));
    ASSERT_EQ(toasts.messages(), std::vector<std::string>{"PDF saved: " + target});
    QProcess info;
    // An external program that has to be installed where the tests run; it reads the page count
    // and size back from the saved file.
    info.start("pdfinfo", {QString::fromStdString(target)});
    info.waitForFinished(60000);
    const QString text = QString::fromUtf8(info.readAllStandardOutput());
    EXPECT_TRUE(text.contains(QRegularExpression("Pages:\\s+1\\n"))) << text.toStdString();
    // A4 landscape in points of 1/72 inch: 297 / 25.4 * 72 is 841.9 and 210 / 25.4 * 72 is 595.3.
    EXPECT_TRUE(text.contains("842 x 595 pts (A4)")) << text.toStdString();
}

TEST_F(PrintModeViewTest, CancelledExportWritesNothingAndShowsNothing) {
    auto view = open();
    view->exportPdf();
    ASSERT_TRUE(test::answerFileDialog(std::nullopt).has_value());
    // Cancelling has to end the export as well, or exporting() would stay true and this wait would
    // time out.
    ASSERT_TRUE(test::waitUntil([&] { return !view->exporting(); }));
    EXPECT_TRUE(toasts.shown.empty());
}

TEST_F(PrintModeViewTest, LeavingPrintModeDisposesTheSharedRenderer) {
    auto view = open();
    // One drawing makes the shared renderer exist; without it the last check would hold even if
    // closing the view disposed nothing.
    view->sheet()->boxes().front()->drawIfDirty();
    EXPECT_TRUE(hasOffscreenRenderer());
    view.reset();
    EXPECT_FALSE(hasOffscreenRenderer());
}

}  // namespace
}  // namespace tevro
