// The folder tree as the user drives it: clicks on the parts of a row, the
// search field's keys, rename, the delete question, and drops carrying the
// tree's payload, each with what it does to the stores and the undo history.
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEnterEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QMouseEvent>
#include <QScrollBar>
#include <QWheelEvent>

#include "app/panels/FadingScrollBar.h"
#include "app/panels/LayerPanel.h"
#include "app/panels/LayerTreeView.h"
#include "app/panels/confirmDialog.h"
#include "recordedQuestions.h"
#include "core/base/LocalStorage.h"
#include "core/model/DesignStores.h"
#include "core/records/readObjectRecord.h"
#include "core/records/recordFactories.h"
#include "support/core/interfaceLanguage.h"
#include "support/qt/PlaceholderSceneSink.h"
#include "support/qt/widgetEvents.h"

namespace tevro {
namespace {

// Drives the folder tree with synthetic mouse, key, wheel and drag events and checks the stores,
// the undo history and the look of the rows afterwards. The fixtures load folders and objects,
// clear the history and then show the panel, so undo counts start at zero. Helpers find a row by
// id in the tree model, compute the zones of that row and send events to the list that shows it.
// Edits that finish on queued calls need settle() before the result is read.
LayerRecord panelFolder(int id, std::optional<int> parent, std::string name) {
    LayerRecord l;
    l.id = id;
    l.name = std::move(name);
    l.parentId = parent;
    return l;
}

// Goes through the JSON reader instead of filling a record by hand, so the fields not given here
// get whatever the reader supplies.
ObjectRecord panelObject(const std::string& id, int folder, const std::string& name,
                         const char* type = "board") {
    return readObjectRecord(Json{{"id", id}, {"type", type}, {"name", name}, {"layerId", folder}})
        .record.value();
}

struct FolderTree : ::testing::Test {
    FolderTree() : language("en") {}

    void load(std::vector<LayerRecord> layers, std::vector<ObjectRecord> objects) {
        // Folders come before the objects that refer to them by layerId, and the history is
        // cleared last so that loading leaves no step in undoSteps().
        stores.layers.restoreLayers(std::move(layers));
        stores.objects.restoreSnapshot(objects, {});
        stores.history.clearHistory();
    }
    void show() {
        panel = std::make_unique<LayerPanel>(stores);
        panel->resize(400, 600);
        panel->show();
        // Lets the first layout happen; the row rectangles that zones() and dropOn() use depend on
        // it.
        QApplication::processEvents();
    }
    // The list of the root's contents; the root's row stands in a list of its own.
    LayerTreeView* view() const { return panel->view(); }
    LayerTreeView* view(int row) const { return panel->viewShowing(row); }
    int folderRow(int id) const { return panel->treeModel()->rowOfFolder(id); }
    int objectRow(const std::string& id) const { return panel->treeModel()->rowOfObject(id); }
    // Calculates the rectangles from the row's current place, its display text and its type label.
    // They are out of date once rows are added, removed or scrolled, so click() asks for them
    // anew. The last argument is false for the normal mode; the movable mode has other zones and
    // can't use this helper.
    TreeRowZones zones(int row) const {
        const QModelIndex index = panel->treeModel()->index(row);
        return treeRowZones(view(row)->visualRect(index), panel->treeModel()->row(row),
                            index.data().toString(),
                            index.data(LayerTreeModel::TypeLabelRole).toString(), false);
    }
    // The zone is a pointer to a member of TreeRowZones, so one helper serves the chevron, name,
    // lock and the other parts. Press and release both go to the centre of the zone, because some
    // actions happen on the press and others wait for the release.
    void click(int row, QRect TreeRowZones::*zone, Qt::KeyboardModifiers modifiers = {}) {
        const QPoint at = (zones(row).*zone).center();
        QWidget* viewport = view(row)->viewport();
        QMouseEvent press(QEvent::MouseButtonPress, at, viewport->mapToGlobal(at),
                          Qt::LeftButton, Qt::LeftButton, modifiers);
        QApplication::sendEvent(viewport, &press);
        // The held buttons are empty here: Qt gives the state after the event, when the left
        // button is already up.
        QMouseEvent release(QEvent::MouseButtonRelease, at, viewport->mapToGlobal(at),
                            Qt::LeftButton, Qt::NoButton, modifiers);
        QApplication::sendEvent(viewport, &release);
    }
    // A drop at `fraction` of the row's height carrying `data` under the tree's type.
    void dropOn(int row, double fraction, const QByteArray& data) {
        const QRect rect = view(row)->visualRect(panel->treeModel()->index(row));
        const QPoint at(rect.left() + 30, rect.top() + static_cast<int>(rect.height() * fraction));
        QMimeData mime;
        mime.setData("application/x-tevro4-tree", data);
        QWidget* viewport = view(row)->viewport();
        QDragEnterEvent enter(at, Qt::MoveAction, &mime, Qt::LeftButton, {});
        QApplication::sendEvent(viewport, &enter);
        QDragMoveEvent move(at, Qt::MoveAction, &mime, Qt::LeftButton, {});
        QApplication::sendEvent(viewport, &move);
        QDropEvent drop(at, Qt::MoveAction, &mime, Qt::LeftButton, {});
        QApplication::sendEvent(viewport, &drop);
    }
    void dropPayload(int row, double fraction, const TreeDragPayload& payload) {
        dropOn(row, fraction, QByteArray::fromStdString(treeDragPayloadText(payload)));
    }
    // Sets the whole text in one change, so the search runs for the full query and not letter by
    // letter.
    void type(const QString& text) {
        panel->searchField()->setText(text);
        QApplication::processEvents();
    }
    // The editor commits on a queued call, the rename after it.
    static void settle() {
        for (int i = 0; i < 3; ++i) {
            QApplication::processEvents();
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    int undoSteps() const { return static_cast<int>(stores.history.state().undoStack.size()); }
    int layerOf(const std::string& id) {
        return stores.objects.findModel(id)->record().layerId;
    }
    // Null when the folder doesn't exist, which the delete tests rely on. The pointer leads into
    // the store's list, so it is fetched again after a change instead of being kept.
    const LayerRecord* folder(int id) const { return findLayer(stores.layers.state().layers, id); }
    std::vector<int> topFolders() const {
        std::vector<int> out;
        for (const LayerRecord& l : stores.layers.state().layers) {
            // The root has no parent at all, so it doesn't match and the result holds its direct
            // subfolders in store order.
            if (l.parentId == 0) {
                out.push_back(l.id);
            }
        }
        return out;
    }

    test::InterfaceLanguage language;
    LocalStorage storage;
    PlaceholderSceneSink scene;
    DesignStores stores{storage, scene};
    // Declared after the stores so that the panel is destroyed before them.
    std::unique_ptr<LayerPanel> panel;
};

// Nothing is loaded, so the tree consists of the root that the stores start with. Clicking its
// three buttons must leave one row, the root visible and the root still in the expanded set.
TEST_F(FolderTree, AnEmptyRootHasADisabledChevronAndAShowAllBoxThatChangesNothing) {
    show();
    const TreeRowLook look = panel->treeModel()->look(0);
    EXPECT_TRUE(look.emptyFolder);
    EXPECT_FALSE(look.shownBox);
    EXPECT_EQ(view(0)->tooltipAt(zones(0).visibility.center()), "Show all");
    EXPECT_EQ(view(0)->tooltipAt(zones(0).chevron.center()), "");
    EXPECT_EQ(view(0)->tooltipAt(zones(0).remove.center()), "The root folder cannot be deleted");
    click(0, &TreeRowZones::chevron);
    click(0, &TreeRowZones::visibility);
    click(0, &TreeRowZones::remove);
    EXPECT_EQ(panel->treeModel()->rowCount(), 1);
    EXPECT_TRUE(folder(0)->visible);
    EXPECT_TRUE(panel->expanded().contains(0));
}

TEST_F(FolderTree, CollapseAllLeavesTheRootOpen) {
    load({panelFolder(0, std::nullopt, "Root"), panelFolder(1, 0, "A"), panelFolder(2, 1, "Sub")},
         {panelObject("a", 0, "top"), panelObject("s", 2, "leg")});
    show();
    panel->expandAll();
    // Root, A, Sub, "leg" and "top" make five rows. Collapsing leaves Root, A and "top"; opening A
    // again adds Sub, which is still closed, for four.
    EXPECT_EQ(panel->treeModel()->rowCount(), 5);
    panel->collapseAll();
    EXPECT_EQ(panel->treeModel()->rowCount(), 3) << "the root's direct contents stay";
    click(folderRow(1), &TreeRowZones::chevron);
    EXPECT_EQ(panel->treeModel()->rowCount(), 4);
    // A click on the chevron also makes the folder active.
    EXPECT_EQ(stores.layers.state().activeLayerId, 1);
}

// Two folder names and one object name contain "shelf", and the object lies in a folder that
// starts closed, so a search has three matches of both kinds and the last one must be revealed.
struct ShelfTree : FolderTree {
    ShelfTree() {
        load({panelFolder(0, std::nullopt, "Root"), panelFolder(1, 0, "Shelf"),
              panelFolder(2, 0, "Shelf parts")},
             {panelObject("b", 2, "shelf board")});
        show();
    }
};

TEST_F(ShelfTree, SearchCountsMatchesAndRevealsTheCurrentOne) {
    type("SHELF");
    EXPECT_EQ(panel->matches().size(), 3u);
    EXPECT_EQ(panel->searchCounterText(), "1 / 3");
    // The first match is made current by typing alone, before Enter is pressed.
    EXPECT_EQ(stores.layers.state().activeLayerId, 1);
    // Two presses go from match 1 over "Shelf parts" to match 3, the object, which moves the
    // selection from folders to objects.
    test::sendKey(panel->searchField(), Qt::Key_Return);
    test::sendKey(panel->searchField(), Qt::Key_Return);
    EXPECT_EQ(panel->searchCounterText(), "3 / 3");
    EXPECT_EQ(stores.editor.state().selectedObjectIds, std::vector<std::string>{"b"});
    EXPECT_GE(objectRow("b"), 0) << "revealing opened its folder";
    test::sendKey(panel->searchField(), Qt::Key_Return);
    EXPECT_EQ(panel->searchCounterText(), "1 / 3") << "Enter on the last wraps to the first";
    test::sendKey(panel->searchField(), Qt::Key_Return, Qt::ShiftModifier);
    EXPECT_EQ(panel->searchCounterText(), "3 / 3") << "Shift+Enter on the first wraps to the last";
    test::sendKey(panel->searchField(), Qt::Key_Escape);
    EXPECT_EQ(panel->searchField()->text(), "");
    EXPECT_EQ(panel->matchIndex(), 0);
}

TEST_F(ShelfTree, AQueryOfSpacesHasNoMatchesAndAQueryWithoutOneSaysSo) {
    // Spaces count as a query that finds nothing, so the counter says so; it stays blank for an
    // empty field.
    type("   ");
    EXPECT_TRUE(panel->matches().empty());
    EXPECT_EQ(panel->searchCounterText(), "No match");
    type("");
    EXPECT_EQ(panel->searchCounterText(), "");
    type("xyz");
    EXPECT_EQ(panel->searchCounterText(), "No match");
}

TEST_F(ShelfTree, RenameTrimsTheNameAndRefusesABlankOne) {
    panel->startRename(1);
    // The field is a child of the list that shows the row, and it exists as soon as startRename()
    // returns.
    auto* field = view()->findChild<QLineEdit*>();
    ASSERT_NE(field, nullptr);
    field->setText("  Top shelf  ");
    test::sendKey(field, Qt::Key_Return);
    settle();
    EXPECT_EQ(folder(1)->name, "Top shelf");
    EXPECT_EQ(undoSteps(), 1);

    panel->startRename(1);
    // Looked up again because settle() ran the deferred deletes, so the earlier pointer may no
    // longer be used.
    field = view()->findChild<QLineEdit*>();
    ASSERT_NE(field, nullptr);
    field->setText("   ");
    test::sendKey(field, Qt::Key_Return);
    settle();
    EXPECT_EQ(folder(1)->name, "Top shelf");
    // Still the one step from the first rename: a refused name must not add an empty undo step.
    EXPECT_EQ(undoSteps(), 1);
}

TEST_F(ShelfTree, AddingAFolderStartsRenamingItUnderTheActiveFolder) {
    // The click makes "Shelf parts" the active folder, which becomes the parent of the new one.
    click(folderRow(2), &TreeRowZones::name);
    panel->addFolder();
    const LayerRecord& added = stores.layers.state().layers.back();
    EXPECT_EQ(added.parentId, 2);
    EXPECT_EQ(added.name, "Folder 3");
    // A row exists, so the parent was opened; a rename field could not be shown in a closed
    // folder.
    EXPECT_GE(folderRow(added.id), 0);
    auto* field = view()->findChild<QLineEdit*>();
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->text(), "Folder 3");
}

struct DeleteTree : FolderTree {
    DeleteTree() {
        load({panelFolder(0, std::nullopt, "Root"), panelFolder(1, 0, "A"), panelFolder(2, 1, "Sub")},
             {panelObject("p", 2, "leg"), panelObject("q", 2, "leg")});
        show();
    }
    // Records the questions instead of showing them, and answerPendingQuestion() then plays the
    // user. As a member it is in place before the constructor body loads the tree, and it goes
    // away before the panel in the base class.
    test::RecordedQuestionHost host;
};

// A holds Sub directly and no objects of its own, so the 2 objects in the message are those inside
// Sub: the count covers the whole subtree. Deleting the folder alone lifts Sub from parent 1 to
// parent 0 and leaves "p" in Sub, in one undo step.
TEST_F(DeleteTree, AFolderWithContentsNamesThemAndDeleteFolderOnlyKeepsTheSubFolder) {
    panel->requestDeleteFolder(1);
    ASSERT_EQ(host.shown.size(), 1u);
    EXPECT_TRUE(host.shown[0].message.starts_with(
        "Folder \"A\" contains 1 folder, 2 objects.\nChoose how to delete it."))
        << host.shown[0].message;
    answerPendingQuestion(std::string("extra"));  // "Delete folder only"
    EXPECT_EQ(folder(1), nullptr);
    EXPECT_EQ(folder(2)->parentId, 0);
    EXPECT_EQ(layerOf("p"), 2);
    EXPECT_EQ(undoSteps(), 1);
}

TEST_F(DeleteTree, TheCountInJapanese) {
    // Switched after the panel was built, so the question must take its language at the moment it
    // is asked.
    test::InterfaceLanguage ja("ja");
    panel->requestDeleteFolder(1);
    ASSERT_EQ(host.shown.size(), 1u);
    EXPECT_NE(host.shown[0].message.find("フォルダ 1 個、部材 2 個"), std::string::npos);
    answerPendingQuestion(std::string("cancel"));
    EXPECT_NE(folder(1), nullptr);
}

TEST_F(DeleteTree, DeleteWithContentsRemovesEverythingBelowInOneStep) {
    click(folderRow(1), &TreeRowZones::remove);
    answerPendingQuestion(true);  // "Delete with contents"
    // The root remains, as the one folder that can't be deleted.
    EXPECT_EQ(stores.layers.state().layers.size(), 1u);
    EXPECT_TRUE(stores.objects.objects().empty());
    EXPECT_EQ(undoSteps(), 1);
}

TEST_F(DeleteTree, AnEmptyFolderIsAskedAboutPlainly) {
    panel->expandAll();
    // Removes Sub together with both objects, so that the tree holds no leftovers when the empty
    // folder is added. The history is cleared after each preparation.
    stores.layers.removeLayerWithDescendants(2);
    stores.history.clearHistory();
    // A copy, since its id is still needed after the folder has been removed from the store.
    const LayerRecord empty = stores.layers.addLayer();
    stores.history.clearHistory();
    panel->requestDeleteFolder(empty.id);
    ASSERT_EQ(host.shown.size(), 1u);
    EXPECT_EQ(host.shown[0].message, "Delete folder \"" + empty.name + "\"?");
    answerPendingQuestion(true);
    EXPECT_EQ(folder(empty.id), nullptr);
}

TEST_F(DeleteTree, DropsOntoItselfOrItsSubFolderChangeNothing) {
    panel->expandAll();
    TreeDragPayload a;
    a.folderId = 1;
    dropPayload(folderRow(1), 0.5, a);
    dropPayload(folderRow(2), 0.5, a);
    // The upper part of Sub's row is tried as well as its middle, since a place beside Sub is
    // still inside A.
    dropPayload(folderRow(2), 0.1, a);
    EXPECT_EQ(folder(1)->parentId, 0);
    EXPECT_EQ(undoSteps(), 0);
}

TEST_F(DeleteTree, MalformedDropDataChangesNothing) {
    panel->expandAll();
    // Broken JSON, a well-formed payload with an unknown object id, no data, and JSON that is an
    // array instead of an object.
    for (const char* data : {"{not json", R"({"type":"object","id":"nobody"})", "", "[]"}) {
        dropOn(folderRow(1), 0.5, data);
    }
    EXPECT_EQ(undoSteps(), 0);
    EXPECT_FALSE(view()->dragOver()) << "the indicator is cleared";
}

TEST_F(FolderTree, AFolderDroppedInTheUpperQuarterOfTheRootBecomesTheFirstFolder) {
    load({panelFolder(0, std::nullopt, "Root"), panelFolder(1, 0, "A"), panelFolder(2, 0, "B")}, {});
    show();
    TreeDragPayload b;
    b.folderId = 2;
    dropPayload(folderRow(0), 0.1, b);
    // B was loaded behind A, so the order goes from 1, 2 to 2, 1 while both keep the root as
    // parent; a change of order alone still makes one undo step.
    EXPECT_EQ(topFolders(), (std::vector<int>{2, 1}));
    EXPECT_EQ(undoSteps(), 1);
}

TEST_F(FolderTree, NamesOfSixteenCodePointsShowWholeAndLongerOnesAreCut) {
    ObjectRecord blank = panelObject("c", 0, "Chair leg");
    // A part name of spaces counts as missing, so the row falls back to the name "Chair leg".
    blank.partName = "  ";
    // "a" has exactly 16 letters and stays whole; "b" has 17, so its first 16 are kept and a
    // single ellipsis character follows, which makes the cut text 17 long again.
    load({panelFolder(0, std::nullopt, "Root")},
         {panelObject("a", 0, "abcdefghijklmnop"), panelObject("b", 0, "abcdefghijklmnopq"), blank,
          panelObject("t", 0, "pipe", "tube")});
    show();
    const auto name = [&](const char* id) {
        return panel->treeModel()->index(objectRow(id)).data().toString();
    };
    EXPECT_EQ(name("a"), "abcdefghijklmnop");
    EXPECT_EQ(name("b"), QString::fromUtf8("abcdefghijklmnop…"));
    EXPECT_EQ(name("c"), "Chair leg");
    EXPECT_EQ(panel->treeModel()->index(objectRow("t")).data(LayerTreeModel::TypeLabelRole),
              "[tube]");
    EXPECT_EQ(panel->treeModel()->index(objectRow("a")).data(LayerTreeModel::TypeLabelRole),
              "[Board]");
}

// Three objects in A and one in B allow ranges within a folder and across two. The tree is fully
// expanded because objectRow() has a usable row just for objects whose folders are open.
struct TwoFolders : FolderTree {
    TwoFolders() {
        load({panelFolder(0, std::nullopt, "Root"), panelFolder(1, 0, "A"), panelFolder(2, 0, "B")},
             {panelObject("a1", 1, "a one"), panelObject("a2", 1, "a two"),
              panelObject("a3", 1, "a three"), panelObject("b1", 2, "b one")});
        show();
        panel->expandAll();
    }
    const std::vector<std::string>& selected() const {
        return stores.editor.state().selectedObjectIds;
    }
};

TEST_F(TwoFolders, ClicksSelectCtrlTogglesAndShiftTakesARangeInOneFolder) {
    click(objectRow("a1"), &TreeRowZones::name);
    // The range runs in row order from the last clicked row to this one and so takes in "a2",
    // which was never clicked.
    click(objectRow("a3"), &TreeRowZones::name, Qt::ShiftModifier);
    EXPECT_EQ(selected(), (std::vector<std::string>{"a1", "a2", "a3"}));
    click(objectRow("a2"), &TreeRowZones::name, Qt::ControlModifier);
    EXPECT_EQ(selected(), (std::vector<std::string>{"a1", "a3"}));
    // The anchor (a2) lies in another folder than b1: as a plain click.
    click(objectRow("b1"), &TreeRowZones::name, Qt::ShiftModifier);
    EXPECT_EQ(selected(), (std::vector<std::string>{"b1"}));
    EXPECT_EQ(stores.layers.state().activeLayerId, 2);
}

TEST_F(TwoFolders, AFolderClickSelectsItAndMarksFoldersOfSelectedObjectsActive) {
    click(objectRow("b1"), &TreeRowZones::name);
    // Clicking an object marks the row of its folder active; clicking a folder afterwards empties
    // the object selection and selects the folder itself.
    EXPECT_TRUE(panel->treeModel()->look(folderRow(2)).active);
    EXPECT_TRUE(panel->treeModel()->look(objectRow("b1")).selected);
    click(folderRow(1), &TreeRowZones::name);
    EXPECT_EQ(stores.editor.state().selectedFolderId, 1);
    EXPECT_TRUE(selected().empty());
    EXPECT_TRUE(panel->treeModel()->look(folderRow(1)).selected);
}

TEST_F(TwoFolders, DraggingOneOfASelectionMovesAllOfThemOneUndoStepEach) {
    stores.editor.selectObjects({"a1", "a2", "a3"});
    // Asked for the row of "a2", yet the payload carries the whole selection, because that row is
    // part of it.
    const TreeDragPayload payload = view()->payloadFor(objectRow("a2"));
    EXPECT_EQ(payload.movedObjects(), (std::vector<std::string>{"a1", "a2", "a3"}));
    dropPayload(folderRow(2), 0.5, payload);
    for (const char* id : {"a1", "a2", "a3"}) {
        EXPECT_EQ(layerOf(id), 2) << id;
    }
    // Each object's move is a step of its own, so taking back this one drag needs three undos.
    EXPECT_EQ(undoSteps(), 3);
    for (int i = 0; i < 3; ++i) {
        stores.objects.undo();
    }
    EXPECT_EQ(layerOf("a1"), 1);

    stores.editor.selectObjects({"a1", "a2"});
    EXPECT_EQ(view()->payloadFor(objectRow("b1")).movedObjects(), std::vector<std::string>{"b1"})
        << "an unselected object moves alone";
}

// The press on a selected row selected it alone before the drag could start,
// so that the drag carried that one object only.
TEST_F(TwoFolders, APressOnOneOfASelectionKeepsItForTheDragAndAPlainClickSelectsThatOne) {
    stores.editor.selectObjects({"a1", "a2", "a3"});
    // Press and release are sent separately, not with click(), so that the selection and the
    // payload can be checked while the button is down. Reducing the selection to one row has to
    // wait for the release, as a drag may still follow the press.
    const QPoint at = zones(objectRow("a2")).name.center();
    QWidget* viewport = view(objectRow("a2"))->viewport();
    QMouseEvent press(QEvent::MouseButtonPress, at, viewport->mapToGlobal(at), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &press);
    EXPECT_EQ(selected(), (std::vector<std::string>{"a1", "a2", "a3"})) << "pressed";
    EXPECT_EQ(view()->payloadFor(objectRow("a2")).movedObjects(),
              (std::vector<std::string>{"a1", "a2", "a3"}));
    QMouseEvent release(QEvent::MouseButtonRelease, at, viewport->mapToGlobal(at),
                        Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &release);
    EXPECT_EQ(selected(), std::vector<std::string>{"a2"}) << "released without a drag";

    stores.editor.selectObjects({"a1", "a2"});
    click(objectRow("a1"), &TreeRowZones::name, Qt::ControlModifier);
    EXPECT_EQ(selected(), std::vector<std::string>{"a2"}) << "Ctrl still toggles";
}

TEST_F(TwoFolders, LockAndVisibilityButtonsGoThroughTheStore) {
    click(folderRow(1), &TreeRowZones::lock);
    EXPECT_TRUE(folder(1)->locked);
    // The object was not locked itself; its row shows the lock of the folder it lies in.
    EXPECT_TRUE(panel->treeModel()->look(objectRow("a1")).locked);
    click(folderRow(2), &TreeRowZones::visibility);
    EXPECT_FALSE(folder(2)->visible);
    EXPECT_TRUE(panel->treeModel()->look(0).shownBox) << "A is still visible";
    // With A still visible, the root's button hides: A becomes invisible and B stays so, but the
    // root's own flag remains true.
    click(0, &TreeRowZones::visibility);
    EXPECT_FALSE(folder(1)->visible);
    EXPECT_TRUE(folder(0)->visible);
}

TEST_F(TwoFolders, MovableModeDropsTheLockAndDeleteButtonsAndFolderClicksOnlyActivate) {
    stores.appMode.setAppMode(AppMode::Movable);
    EXPECT_TRUE(view()->isMovable());
    EXPECT_TRUE(view(0)->isMovable());
    const QModelIndex index = panel->treeModel()->index(folderRow(1));
    // Calculated here with true as the last argument, since zones() assumes the normal mode and
    // would return lock and delete rectangles that this mode lacks.
    const TreeRowZones z = treeRowZones(view()->visualRect(index), panel->treeModel()->row(folderRow(1)),
                                        index.data().toString(), {}, true);
    EXPECT_TRUE(z.lock.isNull());
    EXPECT_TRUE(z.remove.isNull());
    const QPoint at = z.name.center();
    QMouseEvent press(QEvent::MouseButtonPress, at, view()->viewport()->mapToGlobal(at),
                      Qt::LeftButton, Qt::LeftButton, {});
    // The press alone activates the folder, and no folder becomes selected, unlike a folder click
    // in the normal mode.
    QApplication::sendEvent(view()->viewport(), &press);
    EXPECT_EQ(stores.layers.state().activeLayerId, 1);
    EXPECT_EQ(stores.editor.state().selectedFolderId, std::nullopt);
}

// More rows than the lists hold: the root's contents scroll, the root's row does not.
struct LongTree : FolderTree {
    // Sixty rows in a panel 600 high can't fit, so the contents list has a scroll range, which the
    // tests below need.
    LongTree() {
        std::vector<ObjectRecord> objects;
        for (int i = 0; i < 60; ++i) {
            objects.push_back(panelObject("o" + std::to_string(i), 0, "part " + std::to_string(i)));
        }
        load({panelFolder(0, std::nullopt, "Root")}, objects);
        show();
    }
    QRect rowRect(LayerTreeView* list, int row) const {
        return list->visualRect(panel->treeModel()->index(row));
    }
};

TEST_F(LongTree, TheRootRowStandsInAListOfItsOwnThatDoesNotScroll) {
    // Both lists show the same model, where the root is row 0. The contents list hides that row,
    // so the first row at its top edge is row 1.
    EXPECT_TRUE(view()->isRowHidden(0, {})) << "the contents list leaves the root out";
    EXPECT_EQ(view()->indexAt(QPoint(0, 2)).row(), 1) << "it starts with the root's first content";
    const QRect root = rowRect(view(0), 0);
    EXPECT_EQ(root.top(), 0);
    EXPECT_LE(view(0)->height(), root.height()) << "one row high";
    FadingScrollBar* bar = view()->scrollBar();
    ASSERT_GT(bar->maximum(), 0);
    // The gutter's bar and the list's own scroll bar must follow each other in both directions:
    // first the gutter's bar is moved and the list read, then the reverse.
    bar->setValue(bar->maximum());
    EXPECT_EQ(view()->verticalScrollBar()->value(), bar->maximum()) << "the gutter's bar scrolls";
    EXPECT_LT(rowRect(view(), objectRow("o0")).bottom(), 0) << "the first part scrolled away";
    EXPECT_EQ(rowRect(view(0), 0), root);
    view()->verticalScrollBar()->setValue(3);
    EXPECT_EQ(bar->value(), 3) << "and follows the list";

    const QPoint at = root.center();
    // -480 is four notches of 120 downwards, enough to move a list that can scroll; the root's
    // list has a maximum of 0 and must stay where it is.
    QWheelEvent wheel(at, view(0)->viewport()->mapToGlobal(at), {}, QPoint(0, -480), Qt::NoButton,
                      {}, Qt::NoScrollPhase, false);
    QApplication::sendEvent(view(0)->viewport(), &wheel);
    EXPECT_EQ(view(0)->verticalScrollBar()->maximum(), 0);
    EXPECT_EQ(rowRect(view(0), 0), root);

    panel->startRename(0);
    EXPECT_NE(view(0)->findChild<QLineEdit*>(), nullptr) << "the root is renamed in its own list";
    settle();
    // Closing the root removes its contents from the model, so nothing is found near the top of
    // the contents list, while the root's row keeps its place.
    click(0, &TreeRowZones::chevron);
    EXPECT_FALSE(view()->indexAt(QPoint(20, 5)).isValid()) << "a closed root leaves the contents empty";
    EXPECT_EQ(rowRect(view(0), 0), root);
}

TEST_F(LongTree, TheScrollBarStandsAtTheLeftAndFadesInWhileThePointerIsOverTheList) {
    FadingScrollBar* bar = view()->scrollBar();
    EXPECT_EQ(bar->geometry().left(), 0);
    EXPECT_GT(bar->width(), 0);
    EXPECT_GE(view()->viewport()->geometry().left(), bar->geometry().right() + 1)
        << "the rows start after the gutter";
    EXPECT_EQ(view(0)->viewport()->geometry().left(), view()->viewport()->geometry().left())
        << "the root's row lines up with its contents";
    // The gutter as drawn, with the list behind it.
    const auto gutter = [this, bar] { return view()->grab(bar->geometry()).toImage(); };
    // Taken before the pointer enters, as the reference for both later comparisons: the gutter
    // must differ from it once faded in and equal it again once faded out.
    const QImage empty = gutter();
    // Runs the event loop in slices of at most 5 ms, because the fade advances through events. It
    // gives up after twenty fade times, so a fade that never ends fails a check instead of hanging
    // the test.
    const auto msUntil = [bar](double wanted) {
        QElapsedTimer clock;
        clock.start();
        while (bar->shownMix() != wanted && clock.elapsed() < SCROLL_BAR_FADE_MS * 20) {
            QApplication::processEvents(QEventLoop::AllEvents, 5);
        }
        return clock.elapsed();
    };
    EXPECT_EQ(bar->shownMix(), 0.0);
    QEnterEvent enter(QPointF(40, 40), QPointF(40, 40), view()->mapToGlobal(QPointF(40, 40)));
    QApplication::sendEvent(view(), &enter);
    // Directly after the pointer enters, the bar must not have jumped to its full strength.
    EXPECT_LT(bar->shownMix(), 0.5);
    // A lower bound with a quarter of the fade time as slack, because the fade started shortly
    // before this clock did. A slow machine takes longer and still passes.
    EXPECT_GE(msUntil(1.0), SCROLL_BAR_FADE_MS * 3 / 4);
    EXPECT_NE(gutter(), empty) << "drawn once the pointer is over the list";
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(view(), &leave);
    msUntil(0.0);
    // Checked separately because the wait above also returns when its time runs out.
    EXPECT_EQ(bar->shownMix(), 0.0);
    EXPECT_EQ(gutter(), empty) << "transparent again";
}

// The gutter's bar used to keep its own first range, showing a thumb over a
// tree that fits in its list.
TEST_F(FolderTree, ATreeThatFitsItsListShowsNoScrollBar) {
    std::vector<ObjectRecord> objects;
    // Twelve parts and folder A make thirteen rows under the root, few enough for the panel's
    // height, so both lists must have a range of 0.
    for (int i = 0; i < 12; ++i) {
        objects.push_back(panelObject("o" + std::to_string(i), 0, "part"));
    }
    load({panelFolder(0, std::nullopt, "Root"), panelFolder(1, 0, "A")}, objects);
    show();
    EXPECT_EQ(view()->scrollBar()->maximum(), 0);
    EXPECT_EQ(view(0)->scrollBar()->maximum(), 0);
    const QRect gutter = view()->scrollBar()->geometry();
    const QImage before = view()->grab(gutter).toImage();
    QEnterEvent enter(QPointF(40, 40), QPointF(40, 40), view()->mapToGlobal(QPointF(40, 40)));
    QApplication::sendEvent(view(), &enter);
    QElapsedTimer clock;
    clock.start();
    // Waits for the bar to be fully faded in, so that an unchanged gutter means there was no thumb
    // to draw and not that the fade had yet to begin.
    while (view()->scrollBar()->shownMix() < 1 && clock.elapsed() < SCROLL_BAR_FADE_MS * 20) {
        QApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    EXPECT_EQ(view()->grab(gutter).toImage(), before) << "nothing to scroll, nothing drawn";
}

TEST_F(FolderTree, TheOpenRequestOpensTheFolderThatReceivedAnObject) {
    load({panelFolder(0, std::nullopt, "Root"), panelFolder(1, 0, "A"), panelFolder(2, 1, "Sub")}, {});
    show();
    // The new object goes into the active folder, Sub, which lies inside the closed folder A. Both
    // have to open for its row to show: Root, A, Sub and the board make four rows.
    stores.layers.setActiveLayer(2);
    stores.objects.addObject(ObjectType::Board);
    EXPECT_TRUE(panel->expanded().contains(1));
    EXPECT_TRUE(panel->expanded().contains(2));
    // The panel clears the request once it has acted on it, so the same folder isn't opened again
    // after the user closes it.
    EXPECT_EQ(stores.layers.state().requestExpandLayerId, std::nullopt);
    EXPECT_EQ(panel->treeModel()->rowCount(), 4);
}

}  // namespace
}  // namespace tevro
