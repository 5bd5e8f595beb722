// The cut-list view's hand edits driven by scripted pointer events: picking,
// selection both ways, drags and drops, the click threshold, the wheel; and the
// manager's saved state across documents and the view's mount and unmount.
#include "app/cutlist/CutListView.h"
#include "app/cutlist/CutListViewManager.h"
#include "app/render/GlView.h"
#include "app/shell/ProjectFlowsBridge.h"

#include <QApplication>
#include <QMouseEvent>

#include <gtest/gtest.h>

#include "core/base/prefs/LengthPresetStore.h"
#include "core/cutlist/CutListSettingsStore.h"
#include "core/cutlist/cutListLayoutRecords.h"
#include "core/cutlist/cutListStandardKey.h"
#include "host/bridgeTesting.h"
#include "support/qt/designScene.h"
#include "../../core/cutlist/cutListFixtures.h"

namespace tevro {
namespace {

using namespace cutlistTest;
using Ids = std::vector<std::string>;

// Hand edits on the real stores. A test adds records, mounts a view, sends events to its canvas
// and then reads the manager's diagram and the editor's state. The stores and the manager belong
// to the fixture, while the view is local to a test, so it can be closed and mounted again over
// the same manager.
class CutListHandEditing : public ::testing::Test {
  protected:
    void SetUp() override { design.stores->appMode.setAppMode(AppMode::CutList); }

    // Bypasses the history and leaves the document unchanged, so a later isDirty comes from the
    // edit under test.
    void add(const std::vector<ObjectRecord>& records) {
        design.stores->objects.appendRecordsNoHistory(records);
    }

    // Shows the view and waits up to ten seconds for its list to be built. Until then there are no
    // pieces, so base() and pixelOf() belong after this call. The caller must keep the returned
    // view, because letting it go closes it.
    std::unique_ptr<CutListView> mount() {
        auto view = std::make_unique<CutListView>(manager, design.stores->objects, presets,
                                                  design.stores->appMode);
        view->resize(900, 600);
        view->show();
        EXPECT_TRUE(test::waitUntil([&view] { return !view->building(); }, 10000));
        return view;
    }

    // The canvas pixel of a layout point (x down the page, z to the left).
    QPointF pixelAt(double layoutX, double layoutZ) const {
        // Applies the camera as the canvas does. With the camera at 0, a zoom of 1000 and an area
        // of 900 by 600, the layout point x 0.1, z -0.2 lands at pixel (0.2 * 1000 + 450, 0.1 *
        // 1000 + 300) = (650, 400).
        const CutListView2DCamera& c = manager.Camera();
        return {(-layoutZ - c.x) * c.zoom + manager.AreaWidth() / 2,
                (layoutX - c.z) * c.zoom + manager.AreaHeight() / 2};
    }
    // Holds for the current layout and camera, so it has to be asked again once the part has
    // moved.
    QPointF pixelOf(const CutListParts& part) const {
        return pixelAt(part.GroupPosition().x, part.GroupPosition().z);
    }

    // The last argument is the set of buttons still held after the event: left for a press or a
    // move, none for a release. sendEvent returns after delivery, so a test can check the result
    // at once.
    void send(QWidget* canvas, QEvent::Type type, QPointF at, Qt::MouseButtons buttons) {
        QMouseEvent e(type, at, canvas->mapToGlobal(at), Qt::LeftButton, buttons, Qt::NoModifier);
        QApplication::sendEvent(canvas, &e);
    }
    // Reports the pointer half way as well as at the target, so the drag has begun before it gets
    // there.
    void drag(QWidget* canvas, QPointF from, QPointF to) {
        send(canvas, QEvent::MouseButtonPress, from, Qt::LeftButton);
        send(canvas, QEvent::MouseMove, (from + to) / 2, Qt::LeftButton);
        send(canvas, QEvent::MouseMove, to, Qt::LeftButton);
        send(canvas, QEvent::MouseButtonRelease, to, Qt::NoButton);
    }

    const CutListBase& base(std::size_t i) const { return *manager.Diagram().Bases()[i]; }
    // Keeps the order along the piece, which is what a drag changes.
    Ids idsOn(const CutListBase& b) const {
        Ids out;
        for (const auto& p : b.PartsList()) {
            out.push_back(p->ID());
        }
        return out;
    }
    // Sorted, so that tests compare which parts are selected and not the order of picking.
    Ids selectedInList() const {
        Ids out;
        for (const auto& part : manager.GetSelectedParts()) {
            out.push_back(part.objectId);
        }
        std::sort(out.begin(), out.end());
        return out;
    }
    const EditorState& editor() const { return design.stores->editor.state(); }

    test::DesignScene design;
    // Stands before the settings and the presets, which are built on it; the manager comes last
    // because it needs the design's stores and the settings.
    LocalStorage storage;
    CutListSettingsStore settings{storage};
    LengthPresetStore presets{storage};
    CutListViewManager manager{*design.stores, settings};
};

TEST_F(CutListHandEditing, AClickOnALumberPartSelectsItAndItsObjectAndMovesNothing) {
    add({lumber("a", 0.5), lumber("b", 0.4)});
    auto view = mount();
    const Layout before = layoutOf(manager.Diagram());
    // The longer part comes first on the piece, so index 1 is "b".
    const QPointF at = pixelOf(*base(0).PartsList()[1]);
    send(view->canvas(), QEvent::MouseButtonPress, at, Qt::LeftButton);
    send(view->canvas(), QEvent::MouseButtonRelease, at, Qt::NoButton);
    EXPECT_EQ(selectedInList(), Ids{"b"});
    EXPECT_EQ(editor().selectedObjectIds, Ids{"b"});
    EXPECT_EQ(layoutOf(manager.Diagram()), before);
    EXPECT_FALSE(editor().isDirty);
}

TEST_F(CutListHandEditing, TheFourthDraggedOntoTheSecondMarksTheDocumentChanged) {
    add({lumber("1", 0.4), lumber("2", 0.39), lumber("3", 0.38), lumber("4", 0.37)});
    auto view = mount();
    // The starting point the drop relies on: all four parts on one piece, longest first.
    ASSERT_EQ(idsOn(base(0)), (Ids{"1", "2", "3", "4"}));
    // Dropped on index 1, the fourth takes that place and pushes 2 and 3 one further along.
    drag(view->canvas(), pixelOf(*base(0).PartsList()[3]), pixelOf(*base(0).PartsList()[1]));
    EXPECT_EQ(idsOn(base(0)), (Ids{"1", "4", "2", "3"}));
    EXPECT_TRUE(editor().isDirty) << "a hand edit is the user's work";
    EXPECT_FALSE(manager.IsDragging());
    EXPECT_FALSE(manager.Ghost().Model());
}

TEST_F(CutListHandEditing, OffEveryPieceAPartOfAPairGetsItsOwnPiece) {
    add({lumber("a", 0.5), lumber("b", 0.5)});
    auto view = mount();
    // The parts are equally long and share one piece, so taking the second away leaves a and needs
    // a new piece for b.
    const QPointF from = pixelOf(*base(0).PartsList()[1]);
    drag(view->canvas(), from, from + QPointF(0, 200));  // below every piece
    ASSERT_EQ(manager.Diagram().Bases().size(), 2u);
    EXPECT_EQ(idsOn(base(1)), Ids{"b"});
}

TEST_F(CutListHandEditing, TheGhostFollowsThePointerAndEscapeTakesTheDragBack) {
    add({lumber("a", 0.5), lumber("b", 0.4)});
    auto view = mount();
    const Layout before = layoutOf(manager.Diagram());
    const QPointF from = pixelOf(*base(0).PartsList()[1]);
    send(view->canvas(), QEvent::MouseButtonPress, from, Qt::LeftButton);
    // Thirty pixels is well past the travel still counted as a click, so the drag begins.
    send(view->canvas(), QEvent::MouseMove, from + QPointF(-30, 0), Qt::LeftButton);
    EXPECT_TRUE(manager.IsDragging());
    EXPECT_TRUE(manager.Ghost().Objects().visible);
    // The one extra drawing is the ghost.
    EXPECT_EQ(manager.Drawings().size(), manager.Diagram().ItemDrawings().size() + 1);
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(view->canvas(), &press);
    EXPECT_FALSE(manager.IsDragging());
    EXPECT_EQ(design.stores->appMode.state().appMode, AppMode::CutList) << "the mode stays";
    // The button is still down after Escape; letting it go must not drop the part after all.
    send(view->canvas(), QEvent::MouseButtonRelease, from, Qt::NoButton);
    EXPECT_EQ(layoutOf(manager.Diagram()), before);
}

TEST_F(CutListHandEditing, AReleaseWithinFourPixelsClearsTheSelectionAtFiveKeepsIt) {
    add({lumber("a", 0.5)});
    auto view = mount();
    // The two sides of the limit: four pixels of travel still count as a click on empty ground,
    // five as a drag.
    for (const auto& [travel, cleared] : {std::pair{4.0, true}, std::pair{5.0, false}}) {
        // Selected anew in each round, since the first round clears it.
        design.stores->editor.selectObjects({"a"});
        ASSERT_EQ(selectedInList(), Ids{"a"});
        // Twenty pixels in from the lower left corner, where no part lies.
        const QPointF empty(20, manager.AreaHeight() - 20);
        send(view->canvas(), QEvent::MouseButtonPress, empty, Qt::LeftButton);
        send(view->canvas(), QEvent::MouseMove, empty + QPointF(travel, 0), Qt::LeftButton);
        send(view->canvas(), QEvent::MouseButtonRelease, empty + QPointF(travel, 0), Qt::NoButton);
        EXPECT_EQ(selectedInList().empty(), cleared) << travel;
        EXPECT_EQ(editor().selectedObjectIds.empty(), cleared) << travel;
    }
}

TEST_F(CutListHandEditing, TwoObjectsPickedInTheDesignSelectBothParts) {
    add({lumber("a", 0.5), lumber("b", 0.4), lumber("c", 0.3)});
    auto view = mount();
    design.stores->editor.selectObjects({"a", "c"});
    EXPECT_EQ(selectedInList(), (Ids{"a", "c"}));
    // Clearing the selection in the design has to reach the list as well.
    design.stores->editor.selectObjects({});
    EXPECT_TRUE(selectedInList().empty());
}

TEST_F(CutListHandEditing, TouchDragsWithOneFingerAndASecondFingerTakesTheDragBack) {
    add({lumber("1", 0.4), lumber("2", 0.39), lumber("3", 0.38), lumber("4", 0.37)});
    auto view = mount();
    const QPointF fourth = pixelOf(*base(0).PartsList()[3]);
    const QPointF second = pixelOf(*base(0).PartsList()[1]);

    // The first argument is the number of fingers on the canvas. The start answers true when it
    // takes hold of a part, and false for the tap on empty ground further down.
    ASSERT_TRUE(manager.TouchStartHandler(1, fourth.x(), fourth.y()));
    manager.TouchMoveHandler(1, second.x(), second.y());
    manager.TouchMoveHandler(2, second.x(), second.y());
    EXPECT_FALSE(manager.IsDragging()) << "a second finger";
    // The drag was already taken back, so lifting the fingers drops nothing.
    manager.TouchEndHandler(0);
    EXPECT_EQ(idsOn(base(0)), (Ids{"1", "2", "3", "4"}));

    // The pixels from the start can be used again because the cancelled drag left the layout as it
    // was.
    ASSERT_TRUE(manager.TouchStartHandler(1, fourth.x(), fourth.y()));
    manager.TouchMoveHandler(1, second.x(), second.y());
    manager.TouchEndHandler(0);
    EXPECT_EQ(idsOn(base(0)), (Ids{"1", "4", "2", "3"}));
    EXPECT_EQ(editor().selectedObjectIds, Ids{"4"});

    // A tap off the parts keeps the selection.
    EXPECT_FALSE(manager.TouchStartHandler(1, 20, manager.AreaHeight() - 20));
    manager.TouchEndHandler(0);
    EXPECT_EQ(selectedInList(), Ids{"4"});
}

TEST_F(CutListHandEditing, AClickOnASheetPartDropsItInPlaceOrOntoACornerWithinNineMillimetres) {
    add({board("q", 0.2, 0.2)});
    auto view = mount();
    struct Case {
        double x, z;          // where the part lies before the click
        double wantX, wantZ;  // and after
    };
    // The first part lies 6 and 4 mm off the corner, about 7.2 mm in a straight line, and is
    // pulled to 0, 0. The second is far from any corner and stays where it was.
    for (const Case c : {Case{0.006, 0.004, 0, 0}, Case{0.3, 0.5, 0.3, 0.5}}) {
        // Puts the part at the given spot on piece 0 without a drag, so its pixel has to be worked
        // out afresh below.
        manager.RestoreItemList(design.stores->objects.objects(), {{0, "q", c.x, c.z}});
        const QPointF at = pixelOf(*base(0).PartsList()[0]);
        send(view->canvas(), QEvent::MouseButtonPress, at, Qt::LeftButton);
        send(view->canvas(), QEvent::MouseButtonRelease, at, Qt::NoButton);
        const Vec3 now = base(0).PartsList()[0]->RelativeLocation();
        EXPECT_NEAR(now.x, c.wantX, 1e-9) << c.x;
        EXPECT_NEAR(now.z, c.wantZ, 1e-9) << c.z;
    }
}

TEST_F(CutListHandEditing, ThePreviewTurnsGreenAtTwoPointNineCentimetresFromACorner) {
    add({board("q", 0.2, 0.2)});
    auto view = mount();
    // The part must start in the corner, so that the distance dragged is also its distance from
    // the corner.
    ASSERT_NEAR(base(0).PartsList()[0]->RelativeLocation().z, 0, 1e-12);
    for (const auto& [gap, snaps] : {std::pair{0.029, true}, std::pair{0.031, false}}) {
        const QPointF at = pixelOf(*base(0).PartsList()[0]);
        send(view->canvas(), QEvent::MouseButtonPress, at, Qt::LeftButton);
        // Zoom is pixels per metre, so gap * zoom is the travel on the canvas: at a zoom of 1000,
        // 0.029 m would be 29 pixels.
        send(view->canvas(), QEvent::MouseMove, at + QPointF(gap * manager.Camera().zoom, 0),
             Qt::LeftButton);
        EXPECT_EQ(manager.Ghost().IsSnaped(), snaps) << gap;
        // Cancelled ahead of the release, or the drop could move the part and spoil the next
        // round's starting point.
        manager.CancelDrag();
        send(view->canvas(), QEvent::MouseButtonRelease, at, Qt::NoButton);
    }
}

TEST_F(CutListHandEditing, WheelTable) {
    using A = CutListViewManager::WheelAction;
    struct Case {
        double dx, dy;
        bool pixel, ctrl;
        std::optional<ViewNavStyle> style;
        A action;
    };
    // Device style, kind of step and size decide together. In trackpad style a pixel step of 12
    // pans but one of 50 zooms, as a notch does; with Ctrl even 12 zooms. In mouse style a mainly
    // vertical step zooms and a mainly horizontal one pans. Without a style, 12 pans.
    for (const Case& c : {
             Case{0, 12, true, false, ViewNavStyle::Trackpad, A::Pan},  // two-finger scroll
             Case{0, 12, true, false, std::nullopt, A::Pan},
             Case{0, 12, true, false, ViewNavStyle::Mouse, A::Zoom},  // vertical zooms
             Case{20, 5, true, false, ViewNavStyle::Mouse, A::Pan},   // mainly horizontal
             Case{0, 100, false, false, ViewNavStyle::Trackpad, A::Zoom},  // a notch
             Case{0, 50, true, false, ViewNavStyle::Trackpad, A::Zoom},
             Case{0, 12, true, true, ViewNavStyle::Trackpad, A::Zoom},  // a pinch
         }) {
        // Read again for each row, because the camera keeps what the rows before did to it.
        const CutListView2DCamera before = manager.Camera();
        EXPECT_EQ(manager.WheelHandler(c.dx, c.dy, c.pixel, c.ctrl, c.style), c.action)
            << c.dx << " " << c.dy;
        if (c.action == A::Pan) {
            // Pixels become layout length through the zoom before the step: 12 pixels at a zoom of
            // 1000 move z by 0.012.
            EXPECT_NEAR(manager.Camera().z - before.z, c.dy / before.zoom, 1e-9);
        }
    }
}

TEST_F(CutListHandEditing, ZoomByStaysWithinItsLimits) {
    // A hundred steps multiply the zoom by about 80 million, enough to reach the upper limit from
    // anywhere in the range. Coming back from 20000 to 10 takes 42 steps, and the rest must hold
    // the limit exactly.
    for (int i = 0; i < 100; ++i) {
        manager.ZoomBy(1.2);
    }
    EXPECT_EQ(manager.Camera().zoom, 20000);
    for (int i = 0; i < 100; ++i) {
        manager.ZoomBy(1 / 1.2);
    }
    EXPECT_EQ(manager.Camera().zoom, 10);
}

TEST_F(CutListHandEditing, TheTypedCutCount) {
    struct Case {
        std::optional<double> typed;
        std::optional<int> stored;
        bool dirty;
    };
    // The order of the rows matters: 2.4 is stored as 2, so typing 2 next changes nothing and
    // leaves the document clean. A negative count is stored as 0, and an empty field takes the
    // override away.
    for (const Case& c : {Case{2.4, 2, true}, Case{2, 2, false}, Case{-3, 0, true},
                          Case{std::nullopt, std::nullopt, true}}) {
        design.stores->editor.setDirty(false);
        manager.SetCutCountOverride(c.typed);
        EXPECT_EQ(manager.CutCountOverride(), c.stored);
        EXPECT_EQ(editor().isDirty, c.dirty) << (c.typed ? *c.typed : -1);
    }
    design.stores->editor.setDirty(false);
    // The way a loaded document sets the count: stored like a typed one, but not the user's edit,
    // so the document stays clean.
    manager.RestoreCutCountOverride(7);
    EXPECT_EQ(manager.CutCountOverride(), 7);
    EXPECT_FALSE(editor().isDirty);
    EXPECT_EQ(manager.Summarize().totalCutCount, 7);
    EXPECT_TRUE(manager.Summarize().cutCountOverridden);
}

// A document's pending state stays its own until its list is built.
TEST_F(CutListHandEditing, OpeningBWhileAsListIsBuiltSavesBsLayout) {
    add({lumber("a", 0.5), lumber("b", 0.4)});
    SceneProjectHooks hooks;
    // The manager is a member of the fixture, so the shared pointer gets a deleter that does
    // nothing.
    auto shared = std::shared_ptr<CutListViewManager>(&manager, [](auto*) {});
    hooks.attachCutList(shared);
    auto view = mount();  // A's list
    // Read while A's list exists, because B's length override is filed under this standard.
    const std::string key = base(0).GetBaseStandardID();
    // The two parts in swapped order and on separate pieces, so this layout cannot be mistaken for
    // A's, which has both on one piece.
    const std::vector<CutListLayoutEntry> bLayout{{0, "b", 0, 0, true, false},
                                                  {1, "a", 0, 0, false, false}};
    const std::vector<CutListBaseOverride> bLengths{{key, 1, 2400}};
    hooks.setPendingLayouts(bLayout);
    hooks.setPendingBaseOverrides(bLengths);
    hooks.restoreCutCountOverride(5);
    hooks.setPendingLegacyBaseOverrides(std::nullopt);
    // The diagram still holds A's list, so these checks show that saving takes the pending data
    // first.
    EXPECT_EQ(hooks.serializeLayouts(), bLayout);
    EXPECT_EQ(hooks.serializeBaseOverrides(), bLengths);
    EXPECT_EQ(hooks.cutCountOverride(), 5);
    view.reset();  // the view showing A closes: B's pending data stays
    EXPECT_EQ(hooks.serializeLayouts(), bLayout);

    // B shown, a hand edit, closed; then C opened: C's own.
    view = mount();
    EXPECT_EQ(SerializeLayouts(manager.Diagram()), bLayout);
    EXPECT_EQ(base(1).CustomBaseLengthMm(), 2400);
    view.reset();
    // Nothing is pending any more; the layout saved now comes from the list that was built.
    EXPECT_EQ(hooks.serializeLayouts(), bLayout);
    // An empty list and no value at all both have to replace what B left behind.
    hooks.setPendingLayouts(std::vector<CutListLayoutEntry>{});
    hooks.setPendingBaseOverrides(std::nullopt);
    EXPECT_TRUE(hooks.serializeLayouts().empty());
    EXPECT_TRUE(hooks.serializeBaseOverrides().empty());
}

TEST_F(CutListHandEditing, ALegacyLengthIsSavedWithoutTheViewEverBuilt) {
    add({lumber("a", 0.5)});
    SceneProjectHooks hooks;
    auto shared = std::shared_ptr<CutListViewManager>(&manager, [](auto*) {});
    hooks.attachCutList(shared);
    // A separate diagram supplies the names, the size and the standard's id, so the manager's own
    // list stays unbuilt.
    CutListDiagram probe;
    probe.CreateItemList(design.stores->objects.objects(), PackingMode::Adjacent, 3);
    const CutListBase& piece = *probe.Bases()[0];
    hooks.setPendingLayouts(std::nullopt);
    hooks.setPendingBaseOverrides(std::nullopt);
    // The old form names a piece by display name, size and kind, and both newer sources are empty.
    // Saving has to find the matching standard and write its id with the same index 0 and length
    // 2000.
    hooks.setPendingLegacyBaseOverrides(std::vector<LegacyBaseOverride>{
        {cutListDisplayName(piece.BaseObject().record()), piece.StandardSize(), "lumber", 0,
         2000}});
    const std::vector<CutListBaseOverride> expected{{piece.GetBaseStandardID(), 0, 2000}};
    EXPECT_EQ(hooks.serializeBaseOverrides(), expected);
    EXPECT_TRUE(hooks.pendingLegacyBaseOverrides().empty()) << "written once, as the list's own";
}

}  // namespace
}  // namespace tevro
