// The folder tree's view of the stores: rows of open folders, the search walk,
// shift ranges, drop places, the drag payload, name shortening and the drops
// applied through the stores.
#include "RecordingScene.h"

#include "core/base/i18n/I18n.h"
#include "core/model/layerTree.h"
#include "core/model/treeDrop.h"
#include "core/records/recordFactories.h"
#include "support/core/interfaceLanguage.h"

#include <gtest/gtest.h>

namespace tevro {
namespace {

// Folders and objects are put into an index, and the questions the tree asks are answered from it:
// which rows show, what a search finds, what a shift click covers and what comes next. Drags are
// tested as text written and read back, and as pointer positions turned into drop places. The last
// tests join these: a payload and a target are applied to real stores, and the folder order, the
// parents and the undo history are checked. The index is a snapshot, so the drop tests build a new
// one for each drop.
LayerRecord treeFolder(int id, std::optional<int> parent, std::string name) {
    LayerRecord l;
    l.id = id;
    l.name = std::move(name);
    l.parentId = parent;
    return l;
}

// The part is a board unless a test says otherwise, as most questions here depend only on its
// folder and name.
TreeObject treeObject(std::string id, int folder, std::string name = "part",
                      ObjectType type = ObjectType::Board) {
    return {std::move(id), type, std::move(name), folder, false};
}

// Folder rows become names and object rows become ids with one dash per level, so "--b" is an
// object at depth 2. The depth of folder rows is not shown in the result.
std::vector<std::string> rowNames(const LayerTreeIndex& index, const std::vector<TreeRow>& rows) {
    std::vector<std::string> out;
    for (const TreeRow& r : rows) {
        out.push_back(r.kind == TreeRowKind::Folder ? index.folder(r.folderId)->name
                                                    : std::string(r.depth, '-') + r.objectId);
    }
    return out;
}

// Root > Shelf, Shelf parts (> shelf board), with a board in the root.
LayerTreeIndex shelfIndex() {
    return LayerTreeIndex(
        {treeFolder(0, std::nullopt, "Root"), treeFolder(1, 0, "Shelf"),
         treeFolder(2, 0, "Shelf parts")},
        {treeObject("a", 0, "top"), treeObject("b", 2, "shelf board")});
}

TEST(LayerTree, OpenFoldersShowChildFoldersFirstThenObjects) {
    const LayerTreeIndex index = shelfIndex();
    EXPECT_EQ(rowNames(index, visibleTreeRows(index, {0})),
              (std::vector<std::string>{"Root", "Shelf", "Shelf parts", "-a"}));
    // With folder 2 open, its object b follows it directly and comes before a, the root's own
    // object, because child folders go first.
    EXPECT_EQ(rowNames(index, visibleTreeRows(index, {0, 2})),
              (std::vector<std::string>{"Root", "Shelf", "Shelf parts", "--b", "-a"}));
    // The root's row shows even when no folder is open.
    EXPECT_EQ(rowNames(index, visibleTreeRows(index, {})), (std::vector<std::string>{"Root"}));
}

TEST(LayerTree, AParentCycleInTheListIsWalkedOnce) {
    const LayerTreeIndex index({treeFolder(0, std::nullopt, "Root"), treeFolder(1, 2, "A"),
                                treeFolder(2, 1, "B")},
                               {});
    // Folders 1 and 2 are each other's parent, so neither hangs under the root and only the root's
    // row is left.
    EXPECT_EQ(visibleTreeRows(index, {0, 1, 2}).size(), 1u);
    // The chain goes from 1 to 2 and stops where it would meet 1 again; without that stop the walk
    // would not end.
    EXPECT_EQ(folderChain(index, 1), (std::vector<int>{1, 2}));
}

struct SearchCase {
    const char* query;
    std::vector<std::string> matches;  // folder names or object ids
};

TEST(LayerTree, SearchWalksDepthFirstCaseInsensitively) {
    const LayerTreeIndex index = shelfIndex();
    // Spaces around the query are dropped, and a blank query finds nothing instead of everything.
    // Object b is found by its name, "shelf board", and listed by its id.
    const SearchCase cases[] = {
        {"SHELF", {"Shelf", "Shelf parts", "b"}},
        {"  shelf  ", {"Shelf", "Shelf parts", "b"}},
        {"   ", {}},
        {"", {}},
        {"top", {"a"}},
        {"root", {"Root"}},
        {"nothing", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.query);
        std::vector<std::string> found;
        // The search takes no set of open folders, so it also finds parts inside closed ones.
        for (const TreeMatch& m : searchLayerTree(index, c.query)) {
            found.push_back(m.kind == TreeRowKind::Folder ? index.folder(m.folderId)->name
                                                          : m.objectId);
        }
        EXPECT_EQ(found, c.matches);
    }
}

TEST(LayerTree, ShiftRangeStaysInsideOneFolder) {
    // x stands between a and b in the list but in another folder, so a range across it must leave
    // it out.
    const LayerTreeIndex index({treeFolder(0, std::nullopt, "Root"), treeFolder(1, 0, "F")},
                               {treeObject("a", 0), treeObject("x", 1), treeObject("b", 0),
                                treeObject("c", 0)});
    using Range = std::optional<std::vector<std::string>>;
    // The anchor c lies below the clicked a, yet the range comes back in list order, not in click
    // order.
    EXPECT_EQ(shiftRangeInFolder(index, "c", "a"), (Range{{"a", "b", "c"}}));
    EXPECT_EQ(shiftRangeInFolder(index, "a", "b"), (Range{{"a", "b"}}));
    EXPECT_EQ(shiftRangeInFolder(index, "x", "b"), std::nullopt) << "anchor in another folder";
    // No range is given when the anchor is the clicked object itself, when there is no anchor, or
    // when the anchor no longer exists.
    EXPECT_EQ(shiftRangeInFolder(index, "a", "a"), std::nullopt);
    EXPECT_EQ(shiftRangeInFolder(index, std::nullopt, "a"), std::nullopt);
    EXPECT_EQ(shiftRangeInFolder(index, "gone", "a"), std::nullopt);
}

TEST(LayerTree, NeighboursAndContentCounts) {
    const LayerTreeIndex index(
        {treeFolder(0, std::nullopt, "Root"), treeFolder(1, 0, "A"), treeFolder(2, 1, "Sub"),
         treeFolder(3, 0, "B")},
        {treeObject("p", 2), treeObject("q", 2), treeObject("r", 0)});
    // Folder 2 comes next in the list but is a child of 1, so the next sibling is 3.
    EXPECT_EQ(nextSiblingFolderId(index, 1), 3);
    EXPECT_EQ(nextSiblingFolderId(index, 3), std::nullopt);
    EXPECT_EQ(nextSiblingFolderId(index, 0), std::nullopt);
    EXPECT_EQ(nextObjectInFolder(index, "p"), "q");
    EXPECT_EQ(nextObjectInFolder(index, "q"), std::nullopt);
    // The count goes to every depth: p and q lie in Sub, not directly in A, and are still counted.
    // A itself is not.
    const FolderContentCount count = countFolderContents(index, 1);
    EXPECT_EQ(count.folders, 1);
    EXPECT_EQ(count.objects, 2);
    {
        // The block ends the English object's life before the Japanese one is made.
        test::InterfaceLanguage en("en");
        EXPECT_EQ(folderContentsText(count), "1 folder, 2 objects");
        // A part of the count that is zero is left out of the text, and one is written in the
        // singular.
        EXPECT_EQ(folderContentsText({0, 1}), "1 object");
        EXPECT_EQ(folderContentsText({3, 0}), "3 folders");
    }
    test::InterfaceLanguage ja("ja");
    EXPECT_EQ(folderContentsText(count), "フォルダ 1 個、部材 2 個");
}

TEST(LayerTree, SelectedObjectsMarkEveryFolderAboveThemButTheRoot) {
    const LayerTreeIndex index(
        {treeFolder(0, std::nullopt, "Root"), treeFolder(1, 0, "A"), treeFolder(2, 1, "Sub")},
        {treeObject("p", 2), treeObject("r", 0)});
    const std::vector<std::string> selected{"p", "r", "gone"};
    // p lies in Sub and marks both 2 and its parent 1. r lies in the root, which is left out, and
    // the unknown id is skipped.
    EXPECT_EQ(selectedAncestorFolders(index, selected), (std::unordered_set<int>{1, 2}));
}

// Names are cut by code points: a character outside the basic plane is never
// split, as a cut after 16 UTF-16 units would split it.
TEST(LayerTree, ShortenTreeNameCountsCodePoints) {
    const std::string sixteen = "abcdefghijklmnop";
    EXPECT_EQ(shortenTreeName(sixteen), sixteen);
    // Sixteen characters fit. The seventeenth is replaced by the ellipsis, which is not counted in
    // the sixteen.
    EXPECT_EQ(shortenTreeName(sixteen + "q"), sixteen + "…");
    const std::string emoji = "\U0001FA91";  // four bytes, two UTF-16 units
    std::string chairs;
    for (int i = 0; i < 16; ++i) {
        chairs += emoji;
    }
    // Sixteen chairs take 64 bytes and 32 UTF-16 units but are 16 code points, so nothing is cut.
    EXPECT_EQ(shortenTreeName(chairs), chairs);
    // Fifteen letters and two chairs make 17 code points, so the first chair is kept whole and the
    // second gives way to the ellipsis.
    EXPECT_EQ(shortenTreeName("abcdefghijklmno" + emoji + emoji), "abcdefghijklmno" + emoji + "…");
    EXPECT_EQ(shortenTreeName("棚板棚板棚板棚板棚板棚板棚板棚板棚"), "棚板棚板棚板棚板棚板棚板棚板棚板…");
    EXPECT_EQ(shortenTreeName(""), "");
}

TEST(LayerTree, DisplayNameAndTypeLabel) {
    test::InterfaceLanguage en("en");
    ObjectRecord r;
    r.name = "Board 1";
    // A part name of spaces only counts as empty, so the object's name is shown.
    r.partName = "   ";
    EXPECT_EQ(treeDisplayName(r), "Board 1");
    r.partName = "Shelf";
    EXPECT_EQ(treeDisplayName(r), "Shelf");
    EXPECT_EQ(treeTypeLabel(ObjectType::Tube), "tube");
    // The label is a text of the chosen language and need not match the type's name in the code.
    EXPECT_EQ(treeTypeLabel(ObjectType::RoundBoard), "Round bar");
    EXPECT_EQ(treeTypeLabel(ObjectType::Merged), "merged");
}

struct PayloadCase {
    const char* text;
    bool reads;
};

TEST(LayerTree, DragPayloadReadsOnlyWhatThisTreeWrites) {
    TreeDragPayload objects;
    objects.kind = TreeRowKind::Object;
    objects.objectId = "a";
    // The dragged object a is not first here, which shows that the order of the ids is kept as
    // given.
    objects.ids = {"b", "a"};
    const auto back = parseTreeDragPayload(treeDragPayloadText(objects));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->movedObjects(), (std::vector<std::string>{"b", "a"}));
    TreeDragPayload folder;
    folder.folderId = 4;
    // The kind was not set, so a new payload stands for a folder, written as "layer". The test
    // fixes the exact text, order of keys included.
    EXPECT_EQ(treeDragPayloadText(folder), R"({"id":4,"type":"layer"})");

    // An object needs a string id and a folder a whole number. The list of ids may be missing, but
    // if it is there it must hold strings. Text that is no JSON object is refused without an
    // exception.
    const PayloadCase cases[] = {
        {R"({"type":"object","id":"a"})", true},
        {R"({"type":"layer","id":2})", true},
        {"{not json", false},
        {"", false},
        {"[1]", false},
        {R"({"type":"layer","id":"2"})", false},
        {R"({"type":"object","id":3})", false},
        {R"({"type":"object","id":"a","ids":[1]})", false},
        {R"({"type":"slide","id":1})", false},
        // Past int's range: narrowed, 4294967298 named folder 2.
        {R"({"type":"layer","id":4294967298})", false},
        {R"({"type":"layer","id":-2147483649})", false},
        {R"({"type":"layer","id":2147483647})", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(parseTreeDragPayload(c.text).has_value(), c.reads);
    }
}

TEST(LayerTree, DropPositionFromThePointer) {
    // A folder row has three zones, because things can also be dropped into it. An object row has
    // two, so 0.4 and 0.6 already fall on different sides.
    EXPECT_EQ(dropPositionFromPointer(0.2, TreeRowKind::Folder), DropPosition::Before);
    EXPECT_EQ(dropPositionFromPointer(0.5, TreeRowKind::Folder), DropPosition::Into);
    EXPECT_EQ(dropPositionFromPointer(0.8, TreeRowKind::Folder), DropPosition::After);
    EXPECT_EQ(dropPositionFromPointer(0.4, TreeRowKind::Object), DropPosition::Before);
    EXPECT_EQ(dropPositionFromPointer(0.6, TreeRowKind::Object), DropPosition::After);
}

// Drops through the real stores: what moves where, and how many undo steps.
struct TreeDrops : ::testing::Test {
    TreeDrops() {
        // The tree is Root > A > Sub, with B beside A; the list order is 0, 1, 2, 3.
        stores.layers.restoreLayers({treeFolder(0, std::nullopt, "Root"), treeFolder(1, 0, "A"),
                                     treeFolder(2, 1, "Sub"), treeFolder(3, 0, "B")});
        std::vector<ObjectRecord> records;
        for (const char* id : {"p", "q", "r"}) {
            records.push_back(createBoardRecord(Json{{"id", id}}));
        }
        stores.objects.restoreSnapshot(records, {});
        // Must come last: the tests count undo steps from here, so none may be left from the
        // setup.
        stores.history.clearHistory();
    }
    // Built from the stores at each call, so a second drop in the same test sees the result of the
    // first.
    LayerTreeIndex index() const {
        std::vector<TreeObject> objects;
        for (const auto& m : stores.objects.objects()) {
            objects.push_back({m->record().id, m->type(), m->record().name, m->record().layerId, false});
        }
        return LayerTreeIndex(stores.layers.state().layers, objects);
    }
    std::vector<int> folderOrder() const {
        std::vector<int> out;
        for (const auto& l : stores.layers.state().layers) {
            out.push_back(l.id);
        }
        return out;
    }
    void drop(const TreeDragPayload& payload, TreeDropTarget target) {
        applyTreeDrop(stores.layers, stores.objects, index(), payload, target);
    }
    // The model must exist; the pointer is not checked.
    int layerOf(const std::string& id) {
        return stores.objects.findModel(id)->record().layerId;
    }

    LocalStorage storage;
    RecordingScene scene;
    DesignStores stores{storage, scene};
};

TreeDragPayload folderPayload(int id) {
    TreeDragPayload p;
    // The kind is left at its default, which is a folder.
    p.folderId = id;
    return p;
}

// With no ids given, only the object itself is moved.
TreeDragPayload objectPayload(std::string id, std::vector<std::string> ids = {}) {
    TreeDragPayload p;
    p.kind = TreeRowKind::Object;
    p.objectId = std::move(id);
    p.ids = std::move(ids);
    return p;
}

TEST_F(TreeDrops, AFolderOntoItselfOrItsSubFolderChangesNothing) {
    // A copy of the list, so the comparison below covers order, parents and flags together.
    const auto before = stores.layers.state().layers;
    for (auto position : {DropPosition::Before, DropPosition::Into, DropPosition::After}) {
        drop(folderPayload(1), {TreeDropPlace::FolderRow, 1, {}, position});
        // Before and After count as well as Into: folder 2 lies inside 1, so a place beside it
        // would also put 1 inside itself.
        drop(folderPayload(1), {TreeDropPlace::FolderRow, 2, {}, position});
    }
    EXPECT_EQ(stores.layers.state().layers, before);
    EXPECT_FALSE(stores.history.canUndo()) << "no empty undo steps";
}

TEST_F(TreeDrops, FolderDropsOnTheRootRowAndOnSiblings) {
    // Nothing can stand beside the root, so Before its row means its first child and After, below,
    // its last.
    drop(folderPayload(3), {TreeDropPlace::FolderRow, 0, {}, DropPosition::Before});
    EXPECT_EQ(folderOrder(), (std::vector<int>{0, 3, 1, 2}));
    drop(folderPayload(3), {TreeDropPlace::FolderRow, 0, {}, DropPosition::After});
    // The children of the root are compared instead of the full list, so the place of the nested
    // folder 2 does not matter.
    EXPECT_EQ(index().childFolders(0), (std::vector<int>{1, 3}));
    drop(folderPayload(3), {TreeDropPlace::FolderRow, 1, {}, DropPosition::Into});
    EXPECT_EQ(findLayer(stores.layers.state().layers, 3)->parentId, 1);
    // After the row of 1 means beside it, so folder 3 leaves 1 and goes back under the root.
    drop(folderPayload(3), {TreeDropPlace::FolderRow, 1, {}, DropPosition::After});
    EXPECT_EQ(findLayer(stores.layers.state().layers, 3)->parentId, 0);
    // The empty area stands for the end of the root: Sub leaves A and becomes the last child
    // there.
    drop(folderPayload(2), {TreeDropPlace::EmptyArea, 0, {}, DropPosition::Into});
    EXPECT_EQ(findLayer(stores.layers.state().layers, 2)->parentId, 0);
    EXPECT_EQ(index().childFolders(0).back(), 2);
}

TEST_F(TreeDrops, ThreeObjectsDroppedTakeThreeUndos) {
    // Objects dropped on a folder row go into that folder even when the position says Before.
    drop(objectPayload("p", {"p", "q", "r"}), {TreeDropPlace::FolderRow, 3, {}, DropPosition::Before});
    for (const char* id : {"p", "q", "r"}) {
        EXPECT_EQ(layerOf(id), 3) << id;
    }
    // Each moved object is a step of its own. After three undos the history is empty and p is back
    // in the root.
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(stores.history.canUndo());
        stores.objects.undo();
    }
    EXPECT_FALSE(stores.history.canUndo());
    EXPECT_EQ(layerOf("p"), 0);
}

TEST_F(TreeDrops, ObjectsDroppedOnAnObjectRowGoBeforeOrAfterIt) {
    // All three parts are in the root, so only the list order changes: p, q, r becomes r, p, q.
    drop(objectPayload("r"), {TreeDropPlace::ObjectRow, 0, "p", DropPosition::Before});
    std::vector<std::string> order;
    for (const auto& m : stores.objects.objects()) {
        order.push_back(m->record().id);
    }
    EXPECT_EQ(order, (std::vector<std::string>{"r", "p", "q"}));
    // Onto itself only: nothing moves, no step.
    stores.history.clearHistory();
    drop(objectPayload("q"), {TreeDropPlace::ObjectRow, 0, "q", DropPosition::After});
    EXPECT_FALSE(stores.history.canUndo());
}

TEST_F(TreeDrops, PayloadsNamingWhatNoLongerExistsAreIgnored) {
    // First the dragged objects are unknown, then the dragged folder, then the target folder. None
    // of the three may move anything or leave an undo step.
    drop(objectPayload("gone", {"gone", "also gone"}), {TreeDropPlace::FolderRow, 1, {}, DropPosition::Into});
    drop(folderPayload(42), {TreeDropPlace::FolderRow, 1, {}, DropPosition::Into});
    drop(objectPayload("p"), {TreeDropPlace::FolderRow, 42, {}, DropPosition::Into});
    EXPECT_FALSE(stores.history.canUndo());
    EXPECT_EQ(layerOf("p"), 0);
}

}  // namespace
}  // namespace tevro
