// Folders: ids, colours, nesting rules, flags passed down to objects, and the
// repair of a list read from a project.
#include "RecordingScene.h"

#include "core/base/Subscription.h"
#include "core/base/i18n/I18n.h"

#include <gtest/gtest.h>

namespace tevro {
namespace {

// Folders are added, moved, hidden and deleted through the layer store, and the results are read
// from its flat list, where each folder names its parent by id. The root has id 0 and stays in the
// list. Several tests also watch the undo stack and the dirty flag, which the layer store changes
// through its sibling stores. The last tests need no stores: they call the list functions on
// hand-made lists. The language is set to English for each fixture test because new folders take
// their names from it, and is set to Japanese afterwards.
struct Folders : ::testing::Test {
    void SetUp() override { I18n::getInstance().setLanguage("en"); }
    void TearDown() override { I18n::getInstance().setLanguage("ja"); }

    std::vector<int> ids() const {
        std::vector<int> out;
        for (const auto& l : stores.layers.state().layers) {
            out.push_back(l.id);
        }
        return out;
    }
    // The result is dereferenced unchecked, so the id must be in the list.
    const LayerRecord& layer(int id) const { return *findLayer(stores.layers.state().layers, id); }

    LocalStorage storage;
    RecordingScene scene;
    DesignStores stores{storage, scene};
};

// Colour entry 0 is the default, so a test names a colour only where the repair should replace it.
LayerRecord folder(int id, std::optional<int> parent, ColorRgb color = layerPaletteColor(0)) {
    LayerRecord l;
    l.id = id;
    l.name = "F" + std::to_string(id);
    l.parentId = parent;
    l.color = color;
    return l;
}

TEST_F(Folders, FirstFolderGetsIdOneNameColourAndBecomesActive) {
    const LayerRecord added = stores.layers.addLayer();
    EXPECT_EQ(added.id, 1);
    EXPECT_EQ(added.name, "Folder 1");
    EXPECT_EQ(added.color, (ColorRgb{1.0, 79 / 255.0, 79 / 255.0}));
    EXPECT_EQ(added.parentId, 0);
    EXPECT_EQ(stores.layers.state().activeLayerId, 1);
    EXPECT_TRUE(stores.editor.state().isDirty);
    EXPECT_EQ(createDefaultLayer().name, "Untitled");
}

TEST_F(Folders, NextIdAfterADeletionIsTheLargestPlusOne) {
    stores.layers.addLayer();
    // The parent is given as the root because a folder added without one goes under the active
    // folder, which is folder 1 by now and is deleted next.
    stores.layers.addLayer(std::nullopt, std::optional<int>(0));
    stores.layers.removeLayer(1);
    // Folder 2 is the largest left, so the new id is 3; the freed id 1 is not used again.
    const LayerRecord added = stores.layers.addLayer();
    EXPECT_EQ(added.id, 3);
    EXPECT_EQ(added.color, layerPaletteColor(2));
}

TEST_F(Folders, DeletingKeepsContentsInTheParentAndUndoesInOneStep) {
    const int a = stores.layers.addLayer().id;
    stores.objects.addLumber();
    const int b = stores.layers.addLayer().id;  // under a, which is active
    // The whole document is kept as text, so the comparison after the undo covers the part's
    // folder and the parent of b as well as the deleted folder.
    const std::string before = documentText(stores);
    stores.layers.removeLayer(a);
    EXPECT_EQ(stores.objects.objects()[0]->record().layerId, 0);
    EXPECT_EQ(layer(b).parentId, 0);
    // b was active before the deletion and stays so; only its parent changed.
    EXPECT_EQ(stores.layers.state().activeLayerId, b);
    stores.objects.undo();
    EXPECT_EQ(documentText(stores), before);
}

TEST_F(Folders, FlagsPassDownToEveryDepth) {
    const int a = stores.layers.addLayer().id;
    const int b = stores.layers.addLayer().id;
    const int c = stores.layers.addLayer().id;
    // The chain is a > b > c, as each new folder goes under the active one. So c is hidden from
    // two levels up and locked from one, while a is not locked by the folder below it.
    stores.layers.toggleLayerVisible(a);
    stores.layers.toggleLayerLocked(b);
    const auto& list = stores.layers.state().layers;
    EXPECT_FALSE(isObjectEffectivelyVisible(list, c, true));
    EXPECT_TRUE(isObjectEffectivelyLocked(list, c, false));
    EXPECT_FALSE(isObjectEffectivelyLocked(list, a, false));
    EXPECT_TRUE(isObjectEffectivelyVisible(list, 42, true)) << "a missing folder hides nothing";
    // A visible root does not override the object's own hidden flag.
    EXPECT_FALSE(isObjectEffectivelyVisible(list, 0, false));
}

TEST_F(Folders, CyclesAndRootMovesAreRefusedButStillMarkDirty) {
    const int a = stores.layers.addLayer().id;
    const int b = stores.layers.addLayer().id;  // child of a
    const std::size_t depth = stores.history.state().undoStack.size();
    // The flag is cleared after the folders are made, so the dirty state checked at the end comes
    // from the refused calls alone.
    stores.editor.setDirty(false);
    // Four refusals follow: a under its own child, the same by reordering, moving the root, and
    // deleting the root. None may add an undo step.
    stores.layers.setLayerParent(a, b);
    stores.layers.reorderLayer(a, b, std::nullopt);
    stores.layers.reorderLayer(0, a, std::nullopt);
    stores.layers.removeLayer(0);
    EXPECT_EQ(layer(a).parentId, 0);
    EXPECT_EQ(stores.history.state().undoStack.size(), depth);
    EXPECT_TRUE(stores.editor.state().isDirty);
}

TEST_F(Folders, ReorderAndSwapSiblings) {
    stores.layers.addLayer(std::nullopt, std::optional<int>(0));  // 1
    stores.layers.addLayer(std::nullopt, std::optional<int>(0));  // 2
    stores.layers.addLayer(std::nullopt, std::optional<int>(1));  // 3 under 1
    stores.layers.reorderLayer(2, 1, std::nullopt);               // after 3, the last child of 1
    EXPECT_EQ(ids(), (std::vector<int>{0, 1, 3, 2}));
    // Folder 2 goes before folder 1 under the root. Folder 3 stays behind its parent 1, which
    // gives 0, 2, 1, 3.
    stores.layers.reorderLayer(2, 0, std::optional<int>(1));
    EXPECT_EQ(ids(), (std::vector<int>{0, 2, 1, 3}));
    // No parent means the root, and a sibling that is not there, 77, means the end. The order
    // stays the same; only the parent of 3 changes.
    stores.layers.reorderLayer(3, std::nullopt, std::optional<int>(77));
    EXPECT_EQ(ids(), (std::vector<int>{0, 2, 1, 3}));
    EXPECT_EQ(layer(3).parentId, 0);
    // The siblings under the root are now 2, 1, 3, so moving 3 up swaps it with 1.
    stores.layers.moveLayerWithinSiblings(3, SiblingDirection::Up);
    EXPECT_EQ(ids(), (std::vector<int>{0, 2, 3, 1}));
    // Folder 2 is already the first sibling, so the move does nothing.
    stores.layers.moveLayerWithinSiblings(2, SiblingDirection::Up);
    EXPECT_EQ(ids(), (std::vector<int>{0, 2, 3, 1}));
}

TEST_F(Folders, SetAllVisibleTouchesOnlyTopLevelFolders) {
    const int a = stores.layers.addLayer().id;
    const int b = stores.layers.addLayer().id;
    stores.layers.toggleLayerVisible(b);
    stores.layers.setAllLayersVisible(false);
    EXPECT_TRUE(layer(0).visible);
    // a lies under the root and takes the new flag. b was already hidden by its own toggle, so
    // only showing all again reveals that the call never reached it.
    EXPECT_FALSE(layer(a).visible);
    EXPECT_FALSE(layer(b).visible);
    stores.layers.setAllLayersVisible(true);
    EXPECT_TRUE(layer(a).visible);
    EXPECT_FALSE(layer(b).visible) << "a sub-folder keeps its own flag";
}

TEST_F(Folders, VisibleIdsApplyWithoutAStepOrTheDirtyFlag) {
    const int a = stores.layers.addLayer().id;
    const int b = stores.layers.addLayer().id;
    stores.layers.toggleLayerVisible(b);
    EXPECT_EQ(stores.layers.getVisibleLayerIds(), (std::vector<int>{0, a}));
    stores.editor.setDirty(false);
    const std::size_t depth = stores.history.state().undoStack.size();
    int heard = 0;
    Subscription s = stores.layers.subscribe([&](const LayerState&) { ++heard; });

    // b is listed as visible although its parent a is now hidden: these ids follow each folder's
    // own flag, not the flags passed down.
    stores.layers.applyVisibleLayerIds({0, b});
    EXPECT_EQ(stores.layers.getVisibleLayerIds(), (std::vector<int>{0, b}));
    stores.layers.applyVisibleLayerIds({0, b});
    // Two calls have been made by now, and only the first changed a flag.
    EXPECT_EQ(heard, 1) << "applying the same ids again tells nobody";
    stores.layers.applyVisibleLayerIds({0, a});
    EXPECT_EQ(stores.layers.getVisibleLayerIds(), (std::vector<int>{0, a}));
    EXPECT_EQ(stores.history.state().undoStack.size(), depth);
    EXPECT_FALSE(stores.editor.state().isDirty);
}

TEST_F(Folders, UpdateNeverChangesIdOrParent) {
    const int a = stores.layers.addLayer().id;
    LayerPatch patch;
    patch.name = "Legs";
    patch.colorMode = true;
    stores.layers.updateLayer(a, patch);
    EXPECT_EQ(layer(a).name, "Legs");
    EXPECT_TRUE(layer(a).colorMode);
    EXPECT_EQ(layer(a).parentId, 0);
    EXPECT_TRUE(stores.layers.addLayer().colorMode) << "new folders follow the colour mode";
}

TEST(LayerList, RestoringRepairsRootParentsCyclesAndGrey) {
    std::vector<LayerRecord> list{folder(3, 9), folder(4, 5), folder(5, 4), folder(6, 6),
                                  folder(7, 3, LEGACY_LAYER_GREY)};
    const std::vector<LayerRecord> repaired = repairLayerList(list);
    // Five folders go in and six come out: the missing root is added in front, so folder 3 is at
    // index 1.
    ASSERT_EQ(repaired.size(), 6u);
    EXPECT_EQ(repaired[0].id, 0);
    EXPECT_EQ(repaired[0].parentId, std::nullopt);
    EXPECT_EQ(repaired[1].parentId, 0);  // parent 9 is missing
    EXPECT_EQ(repaired[2].parentId, 0);  // 4 <-> 5 cycle broken at the first
    EXPECT_EQ(repaired[3].parentId, 4);
    EXPECT_EQ(repaired[4].parentId, 0);  // its own parent
    // The grey folder takes the colour of its place in the repaired list, 5, not of its id, 7.
    EXPECT_EQ(repaired[5].color, layerPaletteColor(5));
    // An empty list still gets a root.
    EXPECT_EQ(repairLayerList({}).size(), 1u);
}

TEST(LayerList, DescendantsBreadthFirst) {
    const std::vector<LayerRecord> list{folder(0, std::nullopt), folder(1, 0), folder(2, 1),
                                        folder(3, 1), folder(4, 2)};
    // Both children of 1 come before the grandchild 4; a depth-first walk would give 2, 4, 3.
    EXPECT_EQ(collectDescendantLayerIds(list, 1), (std::vector<int>{2, 3, 4}));
    EXPECT_TRUE(isLayerSelfOrAncestor(list, 1, 4));
    // The chain up from 4 is 2, 1, 0, so folder 3 is not on it.
    EXPECT_FALSE(isLayerSelfOrAncestor(list, 3, 4));
    EXPECT_EQ(LAYER_PALETTE.size(), 27u);
    // Palette indexes wrap: 27 is one past the last entry and gives entry 0 again.
    EXPECT_EQ(layerPaletteColor(27), layerPaletteColor(0));
}

}  // namespace
}  // namespace tevro
