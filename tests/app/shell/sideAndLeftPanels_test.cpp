// The side panel's handle (drag clamped and stored as it goes, the hover
// delay and fade of the highlight), its regions per mode, and the left panel's
// tabs: folding, unfolding, the return from the stock tab, icons only on a
// narrow stage, what assistive tools hear, and the pointer region over the 3D view.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QElapsedTimer>
#include <QEnterEvent>
#include <QGraphicsOpacityEffect>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <functional>

#include "app/motion/SlideAlbum.h"
#include "app/motion/slideAlbumTesting.h"
#include "app/panels/TimerSource.h"
#include "app/shell/LeftPanel.h"
#include "app/shell/SidePanel.h"
#include "core/base/LocalStorage.h"
#include "core/base/prefs/SidePanelWidthStore.h"
#include "core/model/AppModeStore.h"
#include "core/model/DesignStores.h"
#include "core/model/SlideStore.h"
#include "app/panels/LayerPanel.h"
#include "app/panels/LayerTreeView.h"
#include "app/panels/uiTheme.h"
#include "core/model/layerList.h"
#include "core/records/readObjectRecord.h"
#include "support/core/interfaceLanguage.h"
#include "support/qt/PlaceholderSceneSink.h"
#include "support/qt/imageCompare.h"
#include "support/qt/themedInterface.h"

namespace tevro {
namespace {

// Puts a 320 pixel wide side panel at the right edge of a 1600 by 900 window and drives it with
// synthetic mouse events and a hand-advanced timer source, so a test of the hover delay never
// really waits. The panel is a child of the window, which deletes it.
struct SidePanelFixture : ::testing::Test {
    SidePanelFixture() {
        window.resize(1600, 900);
        panel = new SidePanel(width, design.appMode, timers, &window);
        panel->setGeometry(1280, 0, 320, 900);
        window.show();
        QApplication::processEvents();
    }
    void mouse(QWidget* to, QEvent::Type type, int globalX) {
        const QPointF global(globalX, 300);
        // The local position is worked out from the global one, so the same globalX means the same
        // place on the screen whichever widget receives the event. The height stays at 300.
        const QPointF local = to->mapFromGlobal(global);
        const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, local, global, Qt::LeftButton, held, Qt::NoModifier);
        QApplication::sendEvent(to, &event);
    }
    void drag(int dx) {
        SidePanelHandle* handle = panel->handle();
        // Read once before the press: the handle travels with the panel's edge during the drag, so
        // a later reading would shift the remaining positions.
        const int x = handle->mapToGlobal(QPoint(2, 0)).x();
        mouse(handle, QEvent::MouseButtonPress, x);
        // The moves and the release go to the window, not to the handle. The drag must go on
        // following the pointer after it has left the narrow strip that was pressed.
        mouse(&window, QEvent::MouseMove, x + dx / 2);
        // Samples the storage halfway, before the release, which is how a test can tell a width
        // saved during the drag from one saved at its end. If nothing was written, the empty text
        // fails the comparison.
        stored.push_back(storage.getItem("tevro4.sidePanelWidth").value_or(""));
        mouse(&window, QEvent::MouseMove, x + dx);
        mouse(&window, QEvent::MouseButtonRelease, x + dx);
    }

    LocalStorage storage;
    PlaceholderSceneSink scene;
    DesignStores design{storage, scene};
    SidePanelWidthStore width{storage};
    ManualTimerSource timers;
    // Declared after the stores and the timers, and so destroyed before them: the window takes the
    // panel with it while the objects the panel refers to still exist.
    QWidget window;
    SidePanel* panel = nullptr;
    std::vector<std::string> stored;
};

TEST_F(SidePanelFixture, ADragStopsAtTheLimitsAndIsStoredAsItGoes) {
    // Moving left widens the panel. Halfway it is 320 + 250 = 570, which is within the limits and
    // stored as such; the full way would be 820 and is held at 640.
    drag(-500);
    EXPECT_EQ(width.state().widthPx, 640);
    EXPECT_EQ(stored.back(), "570") << "written while dragging";
    EXPECT_EQ(storage.getItem("tevro4.sidePanelWidth"), "640");
    EXPECT_EQ(panel->width(), 640);
    EXPECT_FALSE(panel->handle()->isDragging());
    EXPECT_FALSE(panel->handle()->isHighlighted());
    width.setWidthPx(320);
    // Moving right narrows it: 320 - 500 would be negative, so the width stops at the lower limit
    // of 200.
    drag(500);
    EXPECT_EQ(width.state().widthPx, 200);
}

TEST_F(SidePanelFixture, TheHighlightWaitsFiveHundredMilliseconds) {
    SidePanelHandle* handle = panel->handle();
    const QPointF at(2, 10);
    QEnterEvent enter(at, handle->mapTo(&window, at), handle->mapToGlobal(at));
    QApplication::sendEvent(handle, &enter);
    timers.advance(400);
    EXPECT_FALSE(handle->isHighlighted());
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(handle, &leave);
    // 800 ms have now passed since the first entry, beyond the 500 ms delay. A timer that survived
    // the leave event would have lit the handle by this point.
    timers.advance(400);
    EXPECT_FALSE(handle->isHighlighted()) << "leaving cancelled the timer";
    QApplication::sendEvent(handle, &enter);
    // The delay starts afresh with the second entry, so these 600 ms have to be enough by
    // themselves.
    timers.advance(600);
    EXPECT_TRUE(handle->isHighlighted());
    QApplication::sendEvent(handle, &leave);
    EXPECT_FALSE(handle->isHighlighted());
}

TEST_F(SidePanelFixture, TheHighlightFadesInAndOutOverAHundredAndFiftyMilliseconds) {
    SidePanelHandle* handle = panel->handle();
    // The fade runs in real time, not on the manual timers, so the event loop has to be turned
    // until the value arrives. The limit of twenty fade lengths keeps a stuck fade from hanging
    // the run; the caller's own check of the opacity then fails.
    const auto msUntil = [](double wanted, const std::function<double()>& now) {
        QElapsedTimer clock;
        clock.start();
        while (now() != wanted && clock.elapsed() < SIDE_HANDLE_FADE_MS * 20) {
            QApplication::processEvents(QEventLoop::AllEvents, 5);
        }
        return clock.elapsed();
    };
    const auto opacity = [handle] { return handle->highlightOpacity(); };
    // A press lights the handle without the hover delay, as the timers are not advanced here.
    // isHighlighted() changes at once while the opacity is still near its start.
    mouse(handle, QEvent::MouseButtonPress, handle->mapToGlobal(QPoint(2, 0)).x());
    EXPECT_TRUE(handle->isHighlighted());
    EXPECT_LT(opacity(), 0.25);
    // Checks a lower bound with a quarter of the duration as tolerance, about 112 ms for a fade of
    // 150. A slow machine may take longer without failing the test.
    EXPECT_GE(msUntil(0.5, opacity), SIDE_HANDLE_FADE_MS * 3 / 4);
    EXPECT_EQ(opacity(), 0.5);
    // Ends the press far from the handle: the release reaches the window, and the highlight has to
    // go out all the same.
    mouse(&window, QEvent::MouseButtonRelease, 0);
    EXPECT_FALSE(handle->isHighlighted());
    msUntil(0.0, opacity);
    EXPECT_EQ(opacity(), 0.0);
}

TEST_F(SidePanelFixture, TheRegionsFollowTheMode) {
    EXPECT_TRUE(panel->region(SidePanelRegion::Properties)->isVisible());
    EXPECT_FALSE(panel->region(SidePanelRegion::Summary)->isVisible());
    // No events are processed between the change of mode and the checks, so the panel has to
    // switch its regions directly when the store changes.
    design.appMode.setAppMode(AppMode::CutList);
    EXPECT_TRUE(panel->region(SidePanelRegion::Summary)->isVisible());
    EXPECT_FALSE(panel->region(SidePanelRegion::Properties)->isVisible());
}

// The property panel grows as its content grows, up to half the side panel;
// it used to keep the height of its first, empty content.
TEST_F(SidePanelFixture, ThePropertyRegionFollowsItsContentUpToHalfTheHeight) {
    auto* scroll = panel->findChild<QScrollArea*>("sidePanelProperties");
    ASSERT_NE(scroll, nullptr);
    auto* content = new QWidget;
    content->setFixedHeight(40);
    // The layout gives the new widget its parent, so the region owns it from here and the test
    // never deletes it.
    panel->region(SidePanelRegion::Properties)->layout()->addWidget(content);
    // Qt posts layout requests instead of carrying them out at once. Without a turn of the event
    // loop after each change of height, the scroll area would still be measured at its old size.
    QApplication::processEvents();
    const int small = scroll->height();
    EXPECT_LT(small, 100);
    content->setFixedHeight(300);
    QApplication::processEvents();
    EXPECT_GE(scroll->height(), 300) << "a selection's sections are shown whole";
    // Leaves up to 39 pixels for margins around the 300 pixel content; more would mean that the
    // region takes space it does not need.
    EXPECT_LT(scroll->height(), 340);
    content->setFixedHeight(2000);
    QApplication::processEvents();
    EXPECT_EQ(scroll->height(), 450) << "half of 900";
    content->setFixedHeight(40);
    QApplication::processEvents();
    // Shrinking must lead back to the very first height, so the region may not hold on to the
    // largest size it has reached.
    EXPECT_EQ(scroll->height(), small);
}

// Sets a left panel on a 1200 by 800 stage, with an empty widget standing in for the layer tree.
// The interface language is fixed to English before the panel is built, because the tests compare
// tooltips and accessible names word for word. Tab clicks go through the real buttons and change
// the store, so a test can check both the store's state and what the panel shows.
struct LeftPanelFixture : ::testing::Test {
    LeftPanelFixture() : language("en") {
        stage.resize(1200, 800);
        LeftPanelContents contents;
        contents.scene = [](QWidget* parent) {
            auto* tree = new QWidget(parent);
            tree->setObjectName("tree");
            return tree;
        };
        panel = new LeftPanel(store, contents, &stage);
        stage.show();
        QApplication::processEvents();
    }
    void clickTab(LeftPanelTab tab) { panel->tab(tab)->click(); }
    // Runs the content's motion until it is open (1) or closed (0); how long it took.
    qint64 msUntilOpenness(double wanted) {
        QElapsedTimer clock;
        clock.start();
        // Gives up after twenty times the nominal duration, so a motion that never arrives ends in
        // a failed check and not in an endless loop.
        while (panel->contentOpenness() != wanted && clock.elapsed() < LEFT_PANEL_CONTENT_MS * 20) {
            QApplication::processEvents(QEventLoop::AllEvents, 5);
        }
        return clock.elapsed();
    }
    double shownOpacity() const {
        auto* fade = qobject_cast<QGraphicsOpacityEffect*>(panel->contentArea()->graphicsEffect());
        // A missing or disabled effect leaves the content fully painted, so both cases count as
        // opacity 1.
        return fade && fade->isEnabled() ? fade->opacity() : 1.0;
    }

    test::InterfaceLanguage language;
    LocalStorage storage;
    LeftPanelStore store{storage};
    // Declared after the store, so the stage and the panel it owns are destroyed while the store
    // still exists.
    QWidget stage;
    LeftPanel* panel = nullptr;
};

TEST_F(LeftPanelFixture, TabClicksFoldUnfoldAndSwitch) {
    EXPECT_TRUE(panel->isContentShown());
    EXPECT_EQ(panel->tab(LeftPanelTab::Scene)->toolTip(), "Collapse");
    EXPECT_EQ(panel->geometry(), stage.rect()) << "unfolded on the tree it covers the stage";
    // A click on the active tab folds the panel, and a second one unfolds it with the same tab.
    // The store and isContentShown() change at once, before the motion has ended.
    clickTab(LeftPanelTab::Scene);
    EXPECT_EQ(store.state().mode, LeftPanelMode::Compact);
    EXPECT_FALSE(panel->isContentShown());
    // The height is checked after the motion has ended, since the panel is still folding right
    // after the click.
    msUntilOpenness(0);
    EXPECT_LT(panel->height(), 100);
    clickTab(LeftPanelTab::Scene);
    EXPECT_EQ(store.state().mode, LeftPanelMode::Expanded);
    EXPECT_EQ(store.state().activeTab, LeftPanelTab::Scene);
    clickTab(LeftPanelTab::Scene);
    // With the panel folded, a click on another tab does two things: it unfolds the panel and
    // switches to that tab.
    clickTab(LeftPanelTab::Paint);
    EXPECT_EQ(store.state().mode, LeftPanelMode::Expanded);
    EXPECT_EQ(store.state().activeTab, LeftPanelTab::Paint);
    EXPECT_EQ(panel->width(), 380);
    // The tooltip depends on the state: it says "Collapse" while a click would fold the panel, and
    // describes the tab's purpose once another tab is active.
    EXPECT_EQ(panel->tab(LeftPanelTab::Scene)->toolTip(), "Group parts into folders to organize them");
}

// Folding, the content fades and shrinks towards the tab bar over 200 ms and
// is then gone (no pointer, nothing for assistive tools); unfolding grows it back.
TEST_F(LeftPanelFixture, TheContentFadesAndShrinksWhenFoldingAndGrowsBack) {
    QWidget* area = panel->contentArea();
    const QSize full = area->size();
    ASSERT_GT(full.width(), 300);
    // A point well inside the content, at half its height, so that it lies away from the tab bar.
    // It shows later whether the folded panel has really let go of the pointer.
    const QPoint inContent(100, full.height() / 2);
    clickTab(LeftPanelTab::Paint);  // the paint tab takes the pointer on its whole content
    ASSERT_TRUE(panel->pointerRegion().contains(inContent));
    clickTab(LeftPanelTab::Paint);
    EXPECT_TRUE(area->isVisible()) << "on its way out";
    // Stops partway through the motion, at an openness of 0.6 or a little less, to look at the
    // shrinking content before it is hidden.
    while (panel->contentOpenness() > 0.6) {
        QApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    const double half = panel->contentOpenness();
    EXPECT_GT(half, 0.0);
    EXPECT_LT(area->width(), 380);
    EXPECT_GT(area->width(), 0);
    EXPECT_LT(area->height(), full.height());
    EXPECT_GT(area->height(), 0);
    // The opacity follows the same progress as the size. The tolerance of 0.05 allows for small
    // differences between the two values.
    EXPECT_NEAR(shownOpacity(), half, 0.05);
    // From about 0.6 a good part of the way is still left, so at least a quarter of the duration
    // must pass, 50 ms of 200. The added 1 makes up for elapsed() counting whole milliseconds.
    EXPECT_GE(msUntilOpenness(0) + 1, LEFT_PANEL_CONTENT_MS / 4) << "still moving at 0.6";
    EXPECT_FALSE(area->isVisible());
    // The hidden content may keep its accessible interface, but that interface has to report
    // itself as invisible so that assistive tools pass over it.
    EXPECT_TRUE(QAccessible::queryAccessibleInterface(area)->state().invisible);
    EXPECT_FALSE(panel->pointerRegion().contains(inContent));
    EXPECT_LT(panel->height(), 100);

    clickTab(LeftPanelTab::Paint);
    EXPECT_TRUE(area->isVisible());
    // Growing back starts from the closed state: the area is visible again at once, though still
    // less than half open and less than half opaque.
    EXPECT_LT(panel->contentOpenness(), 0.5);
    EXPECT_LT(shownOpacity(), 0.5);
    EXPECT_GE(msUntilOpenness(1), LEFT_PANEL_CONTENT_MS * 3 / 4);
    EXPECT_EQ(shownOpacity(), 1.0);
    EXPECT_EQ(area->width(), 380);
    EXPECT_EQ(panel->height(), panel->parentWidget()->height());
    EXPECT_TRUE(panel->pointerRegion().contains(inContent));
}

TEST_F(LeftPanelFixture, OffScreenTheContentOpensAndClosesAtOnce) {
    // With the stage hidden there is no motion to wait for, so the openness is read straight after
    // the click, without turning the event loop.
    stage.hide();
    clickTab(LeftPanelTab::Scene);
    EXPECT_EQ(panel->contentOpenness(), 0.0);
    // isVisible() would be false for anything inside a hidden stage. isVisibleTo(panel) asks
    // whether the area would show if the panel did, which is the state the click has to change.
    EXPECT_FALSE(panel->contentArea()->isVisibleTo(panel));
    clickTab(LeftPanelTab::Scene);
    EXPECT_EQ(panel->contentOpenness(), 1.0);
    EXPECT_TRUE(panel->contentArea()->isVisibleTo(panel));
    EXPECT_EQ(panel->geometry(), stage.rect());
}

// Opening the stock tab remembers where the panel was; placing a part there
// returns it (the store's rule, driven through the tab clicks).
TEST_F(LeftPanelFixture, TheStockTabReturnsToWhereThePanelWas) {
    clickTab(LeftPanelTab::Paint);
    clickTab(LeftPanelTab::Standard);
    EXPECT_TRUE(panel->content(LeftPanelTab::Standard)->isVisible());
    store.restoreFromPreStandard();  // a part was placed
    EXPECT_EQ(store.state().activeTab, LeftPanelTab::Paint);
    EXPECT_TRUE(panel->isContentShown());

    // The panel is open on the paint tab, so the first click switches to the tree and the second
    // one folds it.
    clickTab(LeftPanelTab::Scene);
    clickTab(LeftPanelTab::Scene);  // folded on the tree
    clickTab(LeftPanelTab::Standard);
    EXPECT_TRUE(panel->isContentShown()) << "the stock tab opens unfolded";
    store.restoreFromPreStandard();
    EXPECT_EQ(store.state().activeTab, LeftPanelTab::Scene);
    // Both parts of the earlier state return, the tab and the folding: the panel goes back to the
    // tree and is folded again, although the stock tab had opened it.
    EXPECT_FALSE(panel->isContentShown());
}

TEST_F(LeftPanelFixture, AssistiveToolsHearATabListWithTheActiveTabPressed) {
    // The tab bar has no accessor of its own here, so it is reached as the parent of one of its
    // tabs.
    QAccessibleInterface* bar = QAccessible::queryAccessibleInterface(panel->tab(LeftPanelTab::Scene)->parentWidget());
    EXPECT_EQ(bar->role(), QAccessible::PageTabList);
    EXPECT_EQ(bar->text(QAccessible::Name), "Left side panel");
    QAccessibleInterface* folder = QAccessible::queryAccessibleInterface(panel->tab(LeftPanelTab::Scene));
    QAccessibleInterface* paint = QAccessible::queryAccessibleInterface(panel->tab(LeftPanelTab::Paint));
    EXPECT_EQ(folder->role(), QAccessible::PageTab);
    EXPECT_TRUE(folder->state().pressed);
    EXPECT_FALSE(paint->state().pressed);
    EXPECT_EQ(folder->text(QAccessible::Name), "Collapse");
    // Pressing through the accessible action has to do the same as a mouse click. The two
    // interfaces fetched before are then read again, so their states must be live and not a copy
    // from the time of the query.
    paint->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(store.state().activeTab, LeftPanelTab::Paint);
    EXPECT_TRUE(paint->state().pressed);
    EXPECT_FALSE(folder->state().pressed);
}

TEST_F(LeftPanelFixture, ANarrowStageShowsIconsOnlyOnTheFolderAndPaintTabs) {
    stage.resize(900, 800);
    QApplication::processEvents();
    EXPECT_FALSE(panel->showsLabel(LeftPanelTab::Scene));
    EXPECT_FALSE(panel->showsLabel(LeftPanelTab::Paint));
    EXPECT_TRUE(panel->showsLabel(LeftPanelTab::Standard));
    // Brackets the limit: at 900 pixels the folder and paint tabs lose their labels, at 920 the
    // folder's is back. The stock tab keeps its label at 900.
    stage.resize(920, 800);
    QApplication::processEvents();
    EXPECT_TRUE(panel->showsLabel(LeftPanelTab::Scene));
}

TEST_F(LeftPanelFixture, OverTheViewOnlyTheTabsAndTheTreeTakeThePointer) {
    // Though the panel's geometry covers the whole stage on the tree tab, its pointer region
    // leaves holes, and a press in one of them is meant for the 3D view.
    const QRegion region = panel->pointerRegion();
    EXPECT_TRUE(region.contains(panel->tab(LeftPanelTab::Scene)->geometry().center()));
    EXPECT_FALSE(region.contains(QPoint(1100, 700))) << "the empty stage goes to the view";
    clickTab(LeftPanelTab::Paint);
    // On the paint tab the content is 380 wide and takes the pointer over its whole area, so a
    // point low on the left now belongs to the panel.
    EXPECT_TRUE(panel->pointerRegion().contains(QPoint(200, 700)));
}

// Over the 3D view the tree's header, its root row and its rows take the
// pointer; the lists' empty rest belongs to the view.
TEST(LeftPanelOverTheView, TheTreesHeaderAndRowsTakeThePointer) {
    test::InterfaceLanguage language("en");
    LocalStorage storage;
    PlaceholderSceneSink scene;
    DesignStores design{storage, scene};
    std::vector<ObjectRecord> objects;
    for (const char* id : {"a", "b", "c"}) {
        objects.push_back(readObjectRecord(Json{{"id", id}, {"type", "board"}, {"name", id}, {"layerId", 0}})
                              .record.value());
    }
    design.objects.restoreSnapshot(objects, {});
    LeftPanelStore store(storage);
    QWidget stage;
    stage.resize(900, 700);
    // Filled in by the factory below while LeftPanel is being built. The factory captures it by
    // reference, so the pointer has to outlive that construction.
    LayerPanel* tree = nullptr;
    LeftPanelContents contents;
    contents.scene = [&](QWidget* parent) {
        tree = new LayerPanel(design, {}, parent);
        return tree;
    };
    auto* panel = new LeftPanel(store, contents, &stage);
    stage.show();
    QApplication::processEvents();
    // The pointer region is in the panel's coordinates, whereas row rectangles are in those of
    // their list's viewport, so each point is mapped before it is looked up.
    const auto at = [panel](QWidget* w, QPoint p) { return w->mapTo(panel, p); };
    // Taken after the events are processed, once the rows have their places. It is a copy, so a
    // later change of the layout would not show in it.
    const QRegion region = panel->pointerRegion();
    auto* expand = tree->findChild<QWidget*>("layerExpandAll");
    ASSERT_NE(expand, nullptr);
    EXPECT_TRUE(region.contains(at(expand, expand->rect().center())));
    EXPECT_TRUE(region.contains(at(tree->searchField(), QPoint(5, 5))));
    LayerTreeView* rootList = tree->rootView();
    const QRect rootRow = rootList->visualRect(tree->treeModel()->index(0));
    // Rows span their list; only their drawn parts count.
    EXPECT_TRUE(region.contains(at(rootList->viewport(), QPoint(30, rootRow.center().y()))));
    // Same row and same height, but far to the right of the drawn name: there the pointer belongs
    // to the view.
    EXPECT_FALSE(region.contains(at(rootList->viewport(), QPoint(600, rootRow.center().y()))));
    const int last = tree->treeModel()->rowOfObject("c");
    const QRect lastRow = tree->view()->visualRect(tree->treeModel()->index(last));
    EXPECT_TRUE(region.contains(at(tree->view()->viewport(), QPoint(60, lastRow.center().y()))));
    EXPECT_TRUE(region.contains(at(tree->view(), QPoint(2, lastRow.center().y())))) << "the gutter";
    // 60 pixels below the middle of the last row is the empty rest of the list, which the view
    // must get although the list widget reaches that far.
    EXPECT_FALSE(region.contains(at(tree->view()->viewport(), QPoint(60, lastRow.center().y() + 60))));
    EXPECT_FALSE(region.contains(QPoint(800, 300)));
}

// A stage in the view's colour with the left panel over it, showing a small tree.
QImage leftPanelPicture(Theme theme) {
    // The theme and the language are set before any widget exists and stay set until the picture
    // is taken, as both objects live to the end of the function.
    test::ThemedInterface themed(theme);
    test::InterfaceLanguage language("en");
    LocalStorage storage;
    PlaceholderSceneSink scene;
    DesignStores design{storage, scene};
    LayerRecord root = createDefaultLayer();
    root.name = "Bookshelf";
    std::vector<LayerRecord> layers{root};
    // Each entry gives id, parent and name: Shelves lies inside Frame, while Frame and Doors hang
    // from the root, 0. The picture so covers two levels of indentation.
    for (const auto& [id, parent, name] :
         std::vector<std::tuple<int, int, const char*>>{{1, 0, "Frame"}, {2, 1, "Shelves"}, {3, 0, "Doors"}}) {
        LayerRecord l;
        l.id = id;
        l.name = name;
        l.parentId = parent;
        l.color = layerPaletteColor(static_cast<std::size_t>(id));
        l.colorMode = true;
        layers.push_back(l);
    }
    // The root is entry 0 and the folders follow in the order of their ids, so index 3 is Doors,
    // which shows the locked state.
    layers[3].locked = true;
    design.layers.restoreLayers(layers);
    std::vector<ObjectRecord> objects;
    for (const auto& [id, folder, type, name] : std::vector<std::tuple<const char*, int, const char*, const char*>>{
             {"a", 1, "board", "Side panel left"}, {"b", 1, "board", "Side panel right"},
             {"c", 2, "board", "Shelf board with a long name"}, {"d", 3, "lumber", "Door frame"},
             {"e", 0, "screw", "Screw"}, {"f", 0, "tube", "Hanging rail"}}) {
        objects.push_back(readObjectRecord(Json{{"id", id}, {"type", type}, {"name", name}, {"layerId", folder}})
                              .record.value());
    }
    design.objects.restoreSnapshot(objects, {});
    // Selects the shelf board with the long name, two folders deep, so the picture holds a
    // selected row and a long label at once.
    design.editor.selectObjects({"c"});
    LeftPanelStore store(storage);
    QWidget stage;
    stage.setAutoFillBackground(true);
    QPalette palette = stage.palette();
    palette.setColor(QPalette::Window, uiColor("viewport-bg"));
    stage.setPalette(palette);
    stage.resize(520, 420);
    LeftPanelContents contents;
    LayerPanel* tree = nullptr;
    contents.scene = [&](QWidget* parent) {
        tree = new LayerPanel(design, {}, parent);
        return tree;
    };
    // The stage owns the panel, so no pointer is kept. Building it runs the scene factory, which
    // sets the tree; expandAll() on the next line depends on that.
    new LeftPanel(store, contents, &stage);
    tree->expandAll();
    stage.show();
    QApplication::processEvents();
    // grab() renders the widget into an image, and RGB32 leaves out the alpha channel, so the
    // comparison works on plain opaque colours.
    return stage.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

TEST(PanelPictures, LeftPanelOverAFolderTree) {
    EXPECT_TRUE(test::matchesGolden(leftPanelPicture(Theme::Light),
                                    "app/shell/data/leftPanelLight.png",
                                    test::WIDGET_PICTURE.withBudget(200)));
    // Both themes use EXPECT and not ASSERT, so the dark picture is still compared when the light
    // one differs.
    EXPECT_TRUE(test::matchesGolden(leftPanelPicture(Theme::Dark),
                                    "app/shell/data/leftPanelDark.png",
                                    test::WIDGET_PICTURE.withBudget(200)));
}

TEST(PanelPictures, SidePanelAt320) {
    test::ThemedInterface themed(Theme::Light);
    test::InterfaceLanguage language("en");
    LocalStorage storage;
    PlaceholderSceneSink scene;
    DesignStores design{storage, scene};
    SidePanelWidthStore width(storage);
    ManualTimerSource timers;
    SidePanel panel(width, design.appMode, timers);
    panel.resize(320, 480);
    panel.show();
    QApplication::processEvents();
    // Checked before the picture, so a panel that changes its own width is reported as a plain
    // number and not just as a differing image.
    EXPECT_EQ(panel.width(), 320);
    EXPECT_TRUE(test::matchesGolden(panel.grab().toImage().convertToFormat(QImage::Format_RGB32),
                                    "app/shell/data/sidePanel320.png",
                                    test::WIDGET_PICTURE.withBudget(200)));
}

// Three slides, the show on the second, half of its stay run on the fake clock.
TEST(PanelPictures, SidePanelWithTheSlideShowOnTheSecondSlide) {
    test::ThemedInterface themed(Theme::Light);
    test::InterfaceLanguage language("en");
    LocalStorage storage;
    PlaceholderSceneSink scene;
    DesignStores design{storage, scene};
    MovableGroupStore groups;
    SlideStore slides{groups, [] {}};
    for (const char* name : {"Front", "Open doors", "Top"}) {
        SlideRecord slide;
        slide.name = name;
        slides.addSlide(slide);
    }
    test::StillView view;
    test::ShowOnFakeClock player;
    test::StorePlayback playback{groups};
    SidePanelWidthStore width(storage);
    ManualTimerSource timers;
    SidePanel panel(width, design.appMode, timers);
    QWidget* region = panel.region(SidePanelRegion::SlideAlbum);
    // The region becomes the album's parent and so owns it. The view is handed over through a
    // function that returns a pointer to the local object, which has to stay alive as long as the
    // album may ask for it.
    auto* album = new SlideAlbum({slides, groups, design.layers, design.editor, design.objects,
                                  player, playback, [&view]() -> SlideView* { return &view; }, {}},
                                 region);
    region->layout()->addWidget(album);
    album->select(2);
    album->startOrStopShow();
    // The order matters: the scene lands on the slide first, then 800 ms pass on the fake clock,
    // and the album reads the progress last. The strip has to show exactly 0.4 afterwards, however
    // long the test really takes.
    player.scene.land();
    player.clock.advance(800);
    album->readProgress();
    panel.resize(320, 480);
    panel.show();
    QApplication::processEvents();
    EXPECT_EQ(album->progressStrip()->height(), SLIDE_PROGRESS_PX);
    EXPECT_DOUBLE_EQ(album->progressStrip()->progress(), 0.4);
    EXPECT_TRUE(test::matchesGolden(panel.grab().toImage().convertToFormat(QImage::Format_RGB32),
                                    "app/shell/data/sidePanelSlideShow.png",
                                    test::WIDGET_PICTURE.withBudget(200)));
    // Ends the show while the album, the playback and the stores all still exist. On return the
    // panel is destroyed first, being declared last.
    player.stop();
}

}  // namespace
}  // namespace tevro
