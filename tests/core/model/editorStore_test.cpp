// Selection rules, tools, kept view options and the application mode.
#include "RecordingScene.h"

#include <gtest/gtest.h>

namespace tevro {
namespace {

// The editor store is driven through a full set of design stores, and its state is read back after
// each call. Selection, tool, active folder and application mode affect one another, so the tests
// change one and check the others. The fixture gives each test fresh storage and a fresh scene.
// The view options test builds its own stores instead, because the storage must be filled before
// the stores read it.
struct Editor : ::testing::Test {
    LocalStorage storage;
    RecordingScene scene;
    // Declared after the storage and the scene because members are built in this order and the
    // stores take both; the reference below needs the stores in turn.
    DesignStores stores{storage, scene};
    EditorStore& editor = stores.editor;
    const EditorState& state() const { return stores.editor.state(); }
};

using Ids = std::vector<std::string>;

TEST_F(Editor, ToggleAndPrimaryRules) {
    editor.selectObject("A");
    editor.toggleSelectObject("B");
    EXPECT_EQ(state().primarySelectionId, "A");
    // Removing the primary object hands the role to what is still selected, here B.
    editor.toggleSelectObject("A");
    EXPECT_EQ(state().selectedObjectIds, Ids{"B"});
    EXPECT_EQ(state().primarySelectionId, "B");

    editor.selectObject("A");
    // The primary A is not in the new list, so the first id, B, takes over. In {C, A} further down
    // A is present and keeps the role although it comes second.
    editor.selectObjects({"B", "C"});
    EXPECT_EQ(state().primarySelectionId, "B");
    editor.selectObject("A");
    editor.selectObjects({"C", "A"});
    EXPECT_EQ(state().primarySelectionId, "A");
    // An id that is not selected cannot become primary; the call changes nothing.
    editor.setPrimarySelection("Z");
    EXPECT_EQ(state().primarySelectionId, "A");
    editor.setPrimarySelection(std::nullopt);
    EXPECT_EQ(primaryOrLastSelectedId(state()), "A");
    // After {C, A} the last id is also the old primary, so that check alone could not tell the two
    // apart. With {A, B} cleared of its primary, only the fallback to the last id gives B.
    editor.selectObjects({"A", "B"});
    editor.setPrimarySelection(std::nullopt);
    EXPECT_EQ(primaryOrLastSelectedId(state()), "B");

    // A folder and objects are never selected together here: choosing either one clears the other.
    editor.selectFolder(3);
    EXPECT_TRUE(state().selectedObjectIds.empty());
    editor.selectObject("A");
    EXPECT_EQ(state().selectedFolderId, std::nullopt);
}

TEST_F(Editor, PlacementToolsClearTheSelection) {
    editor.selectObjects({"A", "B", "C"});
    editor.setToolMode(ToolMode::Rotate);
    EXPECT_EQ(state().selectedObjectIds.size(), 3u);
    editor.setToolMode(ToolMode::AddDimension);
    EXPECT_TRUE(state().selectedObjectIds.empty());
    EXPECT_EQ(state().primarySelectionId, std::nullopt);
    EXPECT_EQ(state().statusMessage, toolGuideText(ToolMode::AddDimension));

    editor.beginPicturePlacement({"eJw=", "image/png", 2, "a.png"});
    editor.cyclePicturePlacementRotation();
    EXPECT_EQ(state().toolMode, ToolMode::AddPicture);
    // Choosing the picture tool again keeps the waiting picture. Another tool drops it and sets
    // the rotation step back to 0.
    editor.setToolMode(ToolMode::AddPicture);
    EXPECT_TRUE(state().pendingPictureData.has_value());
    editor.setToolMode(ToolMode::Move);
    EXPECT_FALSE(state().pendingPictureData.has_value());
    EXPECT_EQ(state().picturePlacementRotationStep, 0);
}

TEST_F(Editor, ManiLocateTakesOnlyTheEnds) {
    // Only 0 and 2 are kept and the rest becomes 1. The value is not clamped, or 5 would give 2.
    for (const auto& [given, kept] : {std::pair{0.0, 0}, {2.0, 2}, {5.0, 1}, {0.5, 1}}) {
        editor.setManiLocate(given);
        EXPECT_EQ(state().maniLocate, kept) << given;
    }
}

TEST_F(Editor, ActiveFolderFollowsASelectionInOneFolder) {
    const int three = stores.layers.addLayer().id;
    stores.objects.addLumber();
    // New parts go into the active folder, and adding a folder makes it active. So the first part
    // lands in the new folder, and this switch puts the second in the root.
    stores.layers.setActiveLayer(0);
    stores.objects.addLumber();
    const std::string inFolder = stores.objects.objects()[0]->id();
    const std::string inRoot = stores.objects.objects()[1]->id();
    editor.selectObjects({inFolder, inRoot});
    EXPECT_EQ(stores.layers.state().activeLayerId, 0);
    editor.selectObject(inFolder);
    EXPECT_EQ(stores.layers.state().activeLayerId, three);
    // A selection over two folders, or of an id no object has, leaves the active folder as it was.
    editor.selectObjects({"unknown"});
    EXPECT_EQ(stores.layers.state().activeLayerId, three);
}

TEST(EditorOptions, KeptValuesAreReadDefensivelyAndWrittenAtOnce) {
    LocalStorage storage;
    // An unknown word falls back to the default: "wireframe" gives faces with edges and "yes"
    // leaves the shadow on. Case counts too, so "LOCAL" is read as world.
    storage.setItem(DRAW_MODE_KEY, "wireframe");
    storage.setItem(SHOW_SHADOW_KEY, "yes");
    storage.setItem(SHOW_FLOOR_KEY, "false");
    storage.setItem(PERSPECTIVE_STRENGTH_KEY, "strong");
    storage.setItem(COORD_SPACE_KEY, "LOCAL");
    RecordingScene scene;
    {
        DesignStores stores(storage, scene);
        const EditorState& s = stores.editor.state();
        EXPECT_EQ(s.drawMode, DrawMode::FaceAndEdge);
        EXPECT_TRUE(s.showShadow);
        EXPECT_FALSE(s.showFloor);
        EXPECT_EQ(s.perspectiveStrength, PerspectiveStrength::Strong);
        EXPECT_EQ(perspectiveFov(s.perspectiveStrength), 65);
        EXPECT_EQ(s.coordSpace, CoordSpace::World);
        stores.editor.setDrawMode(DrawMode::EdgeOnly);
        stores.editor.toggleShadow();
        stores.editor.toggleCoordSpace();
        stores.editor.setPartsLabelDisplayMode(PartsLabelDisplayMode::NameAndId);
    }
    EXPECT_EQ(storage.getItem(DRAW_MODE_KEY), "edgeOnly");
    EXPECT_EQ(storage.getItem(SHOW_SHADOW_KEY), "false");
    EXPECT_EQ(storage.getItem(COORD_SPACE_KEY), "local");
    // A second set of stores on the same storage shows that the label mode is read back and not
    // just written.
    DesignStores again(storage, scene);
    EXPECT_EQ(again.editor.state().partsLabelDisplayMode, PartsLabelDisplayMode::NameAndId);
    EXPECT_FALSE(again.editor.state().isDirty) << "view options never mark the document";
}

TEST_F(Editor, ChangingTheModeEndsToolAndSelection) {
    editor.selectObjects({"A"});
    editor.setToolMode(ToolMode::Scale);
    // Setting the design mode leaves the selection alone; the cut list clears it and puts the tool
    // back to Move.
    stores.appMode.setAppMode(AppMode::Design);
    EXPECT_EQ(state().selectedObjectIds, Ids{"A"});
    stores.appMode.setAppMode(AppMode::CutList);
    EXPECT_TRUE(state().selectedObjectIds.empty());
    EXPECT_EQ(state().toolMode, ToolMode::Move);
    EXPECT_TRUE(stores.appMode.isCutListOrPrintMode());
    EXPECT_FALSE(stores.appMode.isMovableMode());
}

}  // namespace
}  // namespace tevro
