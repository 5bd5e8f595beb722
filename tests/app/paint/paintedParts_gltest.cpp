// Parts in the real 3D view show the paints the shelf and the project's
// snapshot resolve, face by face; undo puts the unpainted look back; a
// pick loads a paint without copying it; and a picture of the shelf beside
// a painted board.
#include "app/scene/gizmoViewFixture.h"

#include <QPainter>

#include "app/paint/PaintPanel.h"
#include "app/paint/PaintEditorDialog.h"
#include "app/scene/ViewPainter.h"
#include "core/paint/PaintModeStore.h"
#include "core/project/FileSystem.h"
#include "core/paint/shelfPartPaints.h"
#include "support/core/testPaths.h"
#include "support/qt/imageCompare.h"
#include "support/qt/themedInterface.h"

namespace tevro::scene {
namespace {

// Paints a board in the 3D view and checks what the window then shows, by single pixels or by a
// whole picture. The fixture puts one paint on the shelf and another in the snapshot, and installs
// that shelf as the global paint source and part lookup for the length of a test. A change to the
// board's record needs a mesh rebuild and a settle() before the window is grabbed, which
// paintFaces() does in that order.
Paint paint(const std::string& id, const std::string& name, ColorRgb color) {
    Paint p;
    p.id = id;
    p.name = name;
    p.color = color;
    p.finish = "flat";
    return p;
}

class PaintedPartsTest : public GizmoViewTest {
  protected:
    void SetUp() override {
        GizmoViewTest::SetUp();
        paintTool = std::make_unique<PaintToolStore>(storage);
        SceneStores connected = scene().stores();
        // The scene gets a raw pointer, so the tool must outlive the scene's use of it; TearDown()
        // therefore releases it last.
        connected.paintTool = paintTool.get();
        connected.commands = &stores->commands;
        scene().connectStores(connected);
        // Both setters return what was installed before, which TearDown() puts back so that later
        // tests don't look up paints in a destroyed shelf.
        previousSource = setPaintSource(&shelf);
        previousLookup = setPartPaintLookup(shelfPartPaints(shelf));
        shelf.addPaintToShelf(paint("red", "Red", {0.9, 0.1, 0.1}));
        PaintShelf snapshot;
        snapshot.paints = {paint("blue", "Blue", {0.1, 0.2, 0.9})};
        // "blue" goes into the snapshot alone and "red" was added to the shelf, so the two ids
        // exercise both places a paint can be resolved from.
        shelf.restoreSnapshot(snapshot);
        // Centred at y 0.3 and 0.3 high, the board has its top at 0.3 + 0.15 = 0.45; 0.5 deep, its
        // front lies at z 0.25. top() and front() sample the middle of those two faces, so a
        // change here must be made there too.
        board = add(ObjectType::Board, {0, 0.3, 0}, {0.5, 0.3, 0.5});
        settle();
    }
    void TearDown() override {
        setPartPaintLookup(std::move(previousLookup));
        setPaintSource(previousSource);
        GizmoViewTest::TearDown();
        paintTool.reset();
    }
    void paintFaces(const Json& faces) {
        stores->objects.runInHistoryStep(
            [&] { stores->objects.updateObject(board, Json{{"faceOverrides", faces}}); });
        // As the paint commands do: the record changes, then its mesh is rebuilt.
        scene().rebuildMesh(board);
        settle();
    }
    QColor pixelAt(QVector3D world) {
        const QImage image = window->grab().toImage();
        return image.pixelColor(screenOf(world).toPoint());
    }
    QColor top() { return pixelAt({0, 0.45f, 0}); }
    QColor front() { return pixelAt({0, 0.3f, 0.25f}); }
    // Compares channels with a margin instead of an exact colour, since lighting changes the
    // brightness. Unlit red is about (230, 26, 26), and at half brightness (115, 13, 13) still
    // passes.
    static bool reddish(const QColor& c) { return c.red() > c.green() + 60 && c.red() > c.blue() + 60; }
    static bool bluish(const QColor& c) { return c.blue() > c.red() + 60 && c.blue() > c.green() + 30; }

    PaintShelfStore shelf{[] {}};
    std::unique_ptr<PaintToolStore> paintTool;
    const PaintSource* previousSource = nullptr;
    PartPaintLookup previousLookup;
    std::string board;
};

TEST_F(PaintedPartsTest, ABoardShowsEachFaceInItsPaintAndUndoRestoresIt) {
    const QColor unpaintedTop = top();
    ASSERT_FALSE(reddish(unpaintedTop));
    paintFaces(Json{{"+Y", "red"}, {"+Z", "blue"}});
    EXPECT_TRUE(reddish(top())) << top().name().toStdString();
    EXPECT_TRUE(bluish(front())) << front().name().toStdString();
    // No rebuild is asked for here, unlike in paintFaces(): the undo alone has to bring the mesh
    // back to its unpainted look.
    stores->objects.undo();
    settle();
    EXPECT_FALSE(reddish(top()));
    EXPECT_FALSE(bluish(front()));
}

TEST_F(PaintedPartsTest, AnUnresolvableIdDrawsUnpaintedAndAShelfEditShowsAfterTheRebuild) {
    const QColor unpainted = top();
    paintFaces(Json{{"+Y", "gone"}});
    // Exact equality is possible because the same pixel is drawn with the same light both times.
    EXPECT_EQ(top(), unpainted);
    paintFaces(Json{{"+Y", "red"}});
    // Keeps the id "red", so the board's record stays as it is and only the rebuild can bring in
    // the new colour.
    Paint green = paint("red", "Red", {0.1, 0.8, 0.1});
    shelf.updatePaintInShelf(green);
    scene().rebuildAllMeshes();
    settle();
    EXPECT_GT(top().green(), top().red() + 60);
}

TEST_F(PaintedPartsTest, APickLoadsThePaintWithoutCopyingItIntoTheSnapshot) {
    paintFaces(Json{{"+Y", "blue"}});
    leftPanel->activateTab(LeftPanelTab::Paint);
    leftPanel->setMode(LeftPanelMode::Expanded);
    // The Paint tab, the expanded panel and the Pick scope are all set before the click, so that
    // it is taken as a pick.
    paintTool->setPaintScope(PaintScope::Pick);
    settle();
    click(screenOf({0, 0.45f, 0}));
    EXPECT_EQ(paintTool->state().activeTool.paintId, "blue");
    EXPECT_EQ(shelf.state().snapshot.paints.size(), 1u);
}

TEST_F(PaintedPartsTest, PictureOfTheShelfBesideAPaintedBoard) {
    test::ThemedInterface theme(Theme::Light);
    Paint red = paint("red", "Red", {0.9, 0.1, 0.1});
    red.maker = "Acme";
    red.specs = {{200, 1, 1000}, {450, 2.2, 0}};
    shelf.updatePaintInShelf(red);
    shelf.addPaintToShelf(paint("oak", "Oak oil", {0.7, 0.5, 0.3}));
    stores->objects.runInHistoryStep([&] {
        // The override wins on the top face and the default covers the rest, so the picture shows
        // a red top on an oak board.
        stores->objects.updateObject(board, Json{{"defaultPaintId", "oak"}, {"faceOverrides", {{"+Y", "red"}}}});
    });
    scene().rebuildMesh(board);
    settle();
    const QImage view = window->grab().toImage().convertToFormat(QImage::Format_RGB32);

    test::TempDir dir;
    DiskFileSystem disk;
    // The queue's lambda holds a reference to disk, and the folder, actions and panel build on the
    // queue in turn; this declaration order makes them go away in reverse.
    SaveQueue queue([&disk](const std::string& p, const std::string& t, SaveQueue::Done done) {
        done(disk.writeText(p, t));
    });
    PaintShelfFolder folder(&disk, dir.path(), queue);
    PaintShelfActions actions(shelf, *paintTool, folder, std::nullopt, [] {});
    PaintModeStore mode(storage);
    mode.setMode(PaintMode::Shelf);
    PaintPanel panel({shelf, *paintTool, mode, *leftPanel, stores->editor, actions}, {});
    panel.resize(280, VIEW_H);
    panel.show();
    settle();
    const QImage side = panel.grab().toImage().convertToFormat(QImage::Format_RGB32);

    QImage both(side.width() + view.width(), VIEW_H, QImage::Format_RGB32);
    both.fill(Qt::white);
    QPainter p(&both);
    p.drawImage(0, 0, side);
    p.drawImage(side.width(), 0, view);
    // Painting has to end before the image is read for the comparison.
    p.end();
    EXPECT_TRUE(test::matchesGolden(both, "app/paint/data/shelfAndPaintedBoard.png",
                                    test::VIEW_PICTURE.withBudget(600)));
}

}  // namespace
}  // namespace tevro::scene
