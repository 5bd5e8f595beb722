// The shelf and snapshot actions, their identity rules, and the lookup order.
#include <gtest/gtest.h>

#include "core/paint/PaintShelfStore.h"
#include "core/paint/paintCatalogs.h"

namespace tevro {
namespace {

Paint shelfPaint(const std::string& id, const std::string& name, ColorRgb color = {0.5, 0.5, 0.5}) {
    Paint p;
    p.id = id;
    p.name = name;
    p.color = color;
    return p;
}

struct StoreFixture : ::testing::Test {
    int dirtyMarks = 0;
    PaintShelfStore store{[this] { ++dirtyMarks; }, [] { return std::string("2026-06-01T00:00:00.000Z"); }};
};

TEST_F(StoreFixture, StartsEmptyWithTheirIdentities) {
    EXPECT_EQ(store.state().shelf.id, "user.shelf");
    EXPECT_EQ(store.state().shelf.name, "塗料棚");
    EXPECT_EQ(store.state().snapshot.id, "snapshot");
    EXPECT_EQ(store.state().snapshot.name, "snapshot");
    EXPECT_EQ(store.state().shelf.createdAt, "2026-06-01T00:00:00.000Z");
    EXPECT_EQ(store.state().presetDiy.paints.size(), 71u);
    EXPECT_FALSE(store.resolvePaint(std::nullopt));
}

TEST_F(StoreFixture, ResolvesFromTheShelfThenFromTheSnapshotAfterADelete) {
    store.addPaintToShelf(shelfPaint("oak", "Oak on shelf"));
    store.recordPaintUsage("oak", shelfPaint("oak", "ignored: the shelf's copy is taken"));
    store.updatePaintInShelf(shelfPaint("oak", "Oak edited"));
    EXPECT_EQ(store.resolvePaint("oak")->name, "Oak edited");
    store.deletePaintFromShelf("oak");
    EXPECT_EQ(store.resolvePaint("oak")->name, "Oak on shelf");
    EXPECT_FALSE(store.resolvePaint("elm"));
}

TEST_F(StoreFixture, ChoosingOnePaintTwiceCopiesItOnceAndMarksDirtyOnce) {
    store.recordPaintUsage("p", shelfPaint("p", "Pine"));
    store.recordPaintUsage("p", shelfPaint("p", "Pine"));
    EXPECT_EQ(store.state().snapshot.paints.size(), 1u);
    EXPECT_EQ(dirtyMarks, 1);
}

TEST_F(StoreFixture, APaletteSwatchEntersTheSnapshotUnderItsStandardId) {
    const Paint slate = standardPalettePaints()[2];
    store.recordPaintUsage(slate.id, slate);
    ASSERT_EQ(store.state().snapshot.paints.size(), 1u);
    const Paint& copy = store.state().snapshot.paints[0];
    EXPECT_EQ(copy.id, "standard-slate-200");
    EXPECT_EQ(copy.finish, "wood");
    EXPECT_EQ(copy.specs, std::vector<PaintSpec>{PaintSpec{}});
}

TEST_F(StoreFixture, ShelfActionsKeepIdsUniqueAndIgnoreUnknownIds) {
    store.addPaintToShelf(shelfPaint("a", "A"));
    store.addPaintToShelf(shelfPaint("a", "A again"));
    store.updatePaintInShelf(shelfPaint("b", "B"));
    store.deletePaintFromShelf("b");
    ASSERT_EQ(store.state().shelf.paints.size(), 1u);
    EXPECT_EQ(store.state().shelf.paints[0].name, "A");
    EXPECT_EQ(dirtyMarks, 0);  // the shelf is the user's, not the document's
}

TEST_F(StoreFixture, RestoresForceTheIdentities) {
    PaintShelf incoming;
    incoming.id = "abc";
    incoming.name = "x";
    incoming.isPreset = true;
    incoming.createdAt = "2020-01-01T00:00:00Z";
    incoming.paints = {shelfPaint("a", "A")};
    store.restoreShelf(incoming);
    EXPECT_EQ(store.state().shelf.id, "user.shelf");
    EXPECT_EQ(store.state().shelf.name, "塗料棚");
    EXPECT_FALSE(store.state().shelf.isPreset);
    EXPECT_EQ(store.state().shelf.createdAt, "2020-01-01T00:00:00Z");
    store.restoreSnapshot(incoming);
    EXPECT_EQ(store.state().snapshot.id, "snapshot");
    EXPECT_EQ(store.state().snapshot.name, "snapshot");
    EXPECT_EQ(store.state().snapshot.paints.size(), 1u);
    store.clearSnapshot();
    EXPECT_TRUE(store.state().snapshot.paints.empty());
}

TEST_F(StoreFixture, AppendSkipsIdsOnTheShelfARepeatInsideTheFileIncluded) {
    store.addPaintToShelf(shelfPaint("a", "A"));
    const ImportAppendCounts counts =
        store.appendImportedPaints({shelfPaint("a", "A2"), shelfPaint("b", "B"), shelfPaint("b", "B2")});
    EXPECT_EQ(counts.added, 1);
    EXPECT_EQ(counts.skipped, 2);
    ASSERT_EQ(store.state().shelf.paints.size(), 2u);
    EXPECT_EQ(store.state().shelf.paints[1].name, "B");
}

}  // namespace
}  // namespace tevro
