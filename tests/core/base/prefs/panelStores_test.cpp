/*
 * The tests cover three small stores for panel layout: open flags, a side panel width, and the
 * left panel's tab and mode. Each reads its own keys when constructed and writes them as the user
 * changes the layout. The left panel also remembers its earlier tab and mode while the Standard
 * tab is open, so that it can go back to them.
 */
#include <gtest/gtest.h>

#include "core/base/prefs/LeftPanelStore.h"
#include "core/base/prefs/PanelOpenStore.h"
#include "core/base/prefs/SidePanelWidthStore.h"

namespace tevro {
namespace {

TEST(PanelOpenStore, FlagsReadExactlyAndWriteOnEveryToggle) {
    LocalStorage storage;
    storage.setItem("tevro4.viewToolbar.alignOpen", "true");
    storage.setItem("tevro4.viewToolbar.open", "no");
    storage.setItem("tevro4.rightPanel.open", "false");
    PanelOpenStore store(storage);
    EXPECT_TRUE(store.state().alignOpen);
    // "no" is neither "true" nor "false", so the toolbar flag falls back to its default, open.
    EXPECT_TRUE(store.state().viewToolbarOpen);
    EXPECT_FALSE(store.state().rightPanelOpen);
    store.toggleRightPanelOpen();
    store.toggleViewToolbarOpen();
    EXPECT_EQ(storage.getItem("tevro4.rightPanel.open"), "true");
    EXPECT_EQ(storage.getItem("tevro4.viewToolbar.open"), "false");
    EXPECT_EQ(PanelOpenStore(storage).state().viewToolbarOpen, false);
}

// A stored width outside 200 to 640 is rejected and gives the default 320, not the nearest limit.
// Reading stops at the first character that is not a digit, so "300px" gives 300 and "200.9" gives
// 200.
TEST(SidePanelWidthStore, StoredWidthIsReadAsALeadingIntegerInRange) {
    const struct {
        const char* text;
        int expected;
    } cases[] = {{"150", 320},   {"700", 320}, {"wide", 320},
                 {"300px", 300}, {"640", 640}, {"200.9", 200}};
    for (const auto& c : cases) {
        LocalStorage storage;
        storage.setItem("tevro4.sidePanelWidth", c.text);
        EXPECT_EQ(SidePanelWidthStore(storage).state().widthPx, c.expected) << c.text;
    }
}

// Unlike a stored width, a dragged one is moved to the nearest limit: 320 + 500 = 820 becomes 640,
// and -100 becomes 200.
TEST(SidePanelWidthStore, DraggingIsClampedAndStored) {
    LocalStorage storage;
    SidePanelWidthStore store(storage);
    store.setWidthPx(320 + 500);
    EXPECT_EQ(store.state().widthPx, 640);
    EXPECT_EQ(storage.getItem("tevro4.sidePanelWidth"), "640");
    store.setWidthPx(-100);
    EXPECT_EQ(storage.getItem("tevro4.sidePanelWidth"), "200");
}

TEST(LeftPanelStore, StoredValuesOutsideTheirListGiveTheDefaults) {
    LocalStorage storage;
    storage.setItem("tevro4.leftPanel.activeTab", "catalog");
    storage.setItem("tevro4.leftPanel.mode", "compact");
    LeftPanelStore store(storage);
    EXPECT_EQ(store.state().activeTab, LeftPanelTab::Scene);
    // Tab and mode are checked separately, so the unknown tab does not discard the valid mode.
    EXPECT_EQ(store.state().mode, LeftPanelMode::Compact);
}

TEST(LeftPanelStore, ClickingTheActiveTabFoldsAndUnfolds) {
    LocalStorage storage;
    LeftPanelStore store(storage);
    // A click on the active tab of an unfolded panel folds it ...
    store.setMode(LeftPanelMode::Compact);
    EXPECT_EQ(storage.getItem("tevro4.leftPanel.mode"), "compact");
    // ... a click on it again unfolds it on the same tab.
    store.activateTab(LeftPanelTab::Scene);
    EXPECT_EQ(store.state().mode, LeftPanelMode::Expanded);
    EXPECT_EQ(store.state().activeTab, LeftPanelTab::Scene);
    store.setMode(LeftPanelMode::Compact);
    // Choosing a different tab also unfolds a compact panel, and both the tab and the mode are
    // stored.
    store.activateTab(LeftPanelTab::Paint);
    EXPECT_EQ(store.state().activeTab, LeftPanelTab::Paint);
    EXPECT_EQ(store.state().mode, LeftPanelMode::Expanded);
    EXPECT_TRUE(store.state().paintToolsActive());
    EXPECT_EQ(storage.getItem("tevro4.leftPanel.activeTab"), "paint");
    EXPECT_EQ(storage.getItem("tevro4.leftPanel.mode"), "expanded");
}

TEST(LeftPanelStore, PlacingFromTheStockTabReturnsWhereThePanelWas) {
    LocalStorage storage;
    LeftPanelStore store(storage);
    store.activateTab(LeftPanelTab::Paint);
    // Opening Standard records the current tab and mode, here Paint and Expanded; restoring uses
    // that snapshot up and clears it.
    store.activateTab(LeftPanelTab::Standard);
    store.restoreFromPreStandard();
    EXPECT_EQ(store.state().activeTab, LeftPanelTab::Paint);
    EXPECT_EQ(store.state().mode, LeftPanelMode::Expanded);
    EXPECT_EQ(store.state().preStandardSnapshot, std::nullopt);

    store.activateTab(LeftPanelTab::Scene);
    store.setMode(LeftPanelMode::Compact);
    store.activateTab(LeftPanelTab::Standard);
    // Opening it again while it is open keeps the earlier snapshot.
    store.activateTab(LeftPanelTab::Standard);
    // Had the second activation replaced the snapshot, this would return to Standard and not to
    // Scene in compact mode.
    store.restoreFromPreStandard();
    EXPECT_EQ(store.state().activeTab, LeftPanelTab::Scene);
    EXPECT_EQ(store.state().mode, LeftPanelMode::Compact);
    EXPECT_EQ(storage.getItem("tevro4.leftPanel.mode"), "compact");

    store.restoreFromPreStandard();  // nothing remembered: nothing happens
    EXPECT_EQ(store.state().activeTab, LeftPanelTab::Scene);
}

}  // namespace
}  // namespace tevro
