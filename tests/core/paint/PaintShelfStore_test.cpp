// The shelf and snapshot actions, their identity rules, and the lookup order.
#include <gtest/gtest.h>

#include "core/paint/PaintShelfStore.h"
#include "core/paint/paintCatalogs.h"
#include "core/paint/paintJson.h"
#include "support/core/testPaths.h"

#include <filesystem>

namespace tevro {
namespace {

// Fills only the fields the tests compare or look up; the rest keep the defaults of Paint.
Paint shelfPaint(const std::string& id, const std::string& name, ColorRgb color = {0.5, 0.5, 0.5}) {
    Paint p;
    p.id = id;
    p.name = name;
    p.color = color;
    return p;
}

// GoogleTest builds a new fixture for each test, so the store and the count start fresh every
// time.
struct StoreFixture : ::testing::Test {
    int dirtyMarks = 0;
    // The first callback counts the marks that the document has changed. The second is a fixed
    // clock, which makes createdAt predictable.
    PaintShelfStore store{[this] { ++dirtyMarks; }, [] { return std::string("2026-06-01T00:00:00.000Z"); }};
};

TEST_F(StoreFixture, StartsEmptyWithTheirIdentities) {
    EXPECT_EQ(store.state().shelf.id, "user.shelf");
    EXPECT_EQ(store.state().shelf.name, "塗料棚");
    EXPECT_EQ(store.state().snapshot.id, "snapshot");
    EXPECT_EQ(store.state().snapshot.name, "snapshot");
    EXPECT_EQ(store.state().shelf.createdAt, "2026-06-01T00:00:00.000Z");
    EXPECT_EQ(store.state().presetDiy.paints.size(), 71u);
    // An unset id resolves to no paint, rather than to a default one.
    EXPECT_FALSE(store.resolvePaint(std::nullopt));
}

TEST_F(StoreFixture, ResolvesFromTheShelfThenFromTheSnapshotAfterADelete) {
    store.addPaintToShelf(shelfPaint("oak", "Oak on shelf"));
    store.recordPaintUsage("oak", shelfPaint("oak", "ignored: the shelf's copy is taken"));
    // The edit reaches the shelf only. The snapshot keeps the copy taken when the paint was used,
    // which is why the old name returns once the shelf entry is gone.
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
    // The second call finds the id already in the snapshot, changes nothing and so must not mark
    // the document dirty again.
    EXPECT_EQ(dirtyMarks, 1);
}

TEST_F(StoreFixture, APaletteSwatchEntersTheSnapshotUnderItsStandardId) {
    // The expected id below depends on this position in the palette, so reordering the palette
    // breaks the test.
    const Paint slate = standardPalettePaints()[2];
    store.recordPaintUsage(slate.id, slate);
    ASSERT_EQ(store.state().snapshot.paints.size(), 1u);
    const Paint& copy = store.state().snapshot.paints[0];
    EXPECT_EQ(copy.id, "standard-slate-200");
    EXPECT_EQ(copy.finish, "wood");
    // The copy carries exactly one spec, with default values, not an empty list.
    EXPECT_EQ(copy.specs, std::vector<PaintSpec>{PaintSpec{}});
}

TEST_F(StoreFixture, ShelfActionsKeepIdsUniqueAndIgnoreUnknownIds) {
    store.addPaintToShelf(shelfPaint("a", "A"));
    store.addPaintToShelf(shelfPaint("a", "A again"));
    store.updatePaintInShelf(shelfPaint("b", "B"));
    store.deletePaintFromShelf("b");
    ASSERT_EQ(store.state().shelf.paints.size(), 1u);
    // On a repeated id the paint already there wins; the later one is dropped, not merged or used
    // as a replacement.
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
    // Id, name and the preset flag are overridden, while the creation time and the paints come
    // from the incoming shelf.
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
    // One skip is "a", already on the shelf. The other is the second "b", which meets the first
    // "b" added moments earlier in the same call, so the known ids must grow as paints are
    // accepted.
    EXPECT_EQ(counts.skipped, 2);
    ASSERT_EQ(store.state().shelf.paints.size(), 2u);
    EXPECT_EQ(store.state().shelf.paints[1].name, "B");
}

// An import added one paint at a time: each looked up along the whole shelf
// twice and each its own update, every listener told 4,000 times. The fixture
// is a shelf file of 4,000 paints "p0" ... "p3999".
TEST_F(StoreFixture, AnImportOfThousandsIsOneUpdateInFileOrder) {
    const PaintShelfFileReading reading = readPaintShelfFileText(
        test::readFile(std::filesystem::path(TEVRO_TEST_DIR) / "data" / "paint-shelf-4000-paints.json"));
    ASSERT_EQ(reading.problem, PaintShelfFileReading::Problem::None);
    const PaintShelf incoming = paintShelfFromJson(reading.shelf, {});
    ASSERT_EQ(incoming.paints.size(), 4000u);
    // Placed before the subscription, so this addition is not counted as an update, and its id
    // will collide with one paint of the file.
    store.addPaintToShelf(shelfPaint("p7", "Mine"));

    int updates = 0;
    const Subscription listening = store.subscribe([&](const PaintShelfState&) { ++updates; });
    const ImportAppendCounts counts = store.appendImportedPaints(incoming.paints);
    // Listeners hear once for the whole batch, and subscribing does not itself call them, or the
    // count would be 2.
    EXPECT_EQ(updates, 1);
    EXPECT_EQ(counts.added, 3999);
    EXPECT_EQ(counts.skipped, 1);
    const std::vector<Paint>& paints = store.state().shelf.paints;
    // The 3999 added paints join the one already there. This must hold before the fixed indexes
    // below are read.
    ASSERT_EQ(paints.size(), 4000u);
    EXPECT_EQ(paints[0].name, "Mine") << "the shelf's own paint stays";
    EXPECT_EQ(paints[1].id, "p0");
    // The shelf's own paint shifts p0 to p6 up by one place. Skipping p7 takes that shift back, so
    // from p8 on the index equals the number in the id.
    EXPECT_EQ(paints[7].id, "p6");
    EXPECT_EQ(paints[8].id, "p8") << "p7 was skipped";
    EXPECT_EQ(paints.back().id, "p3999");

    // Every id is on the shelf by now, so the second import adds none and listeners stay silent.
    EXPECT_EQ(store.appendImportedPaints(incoming.paints).added, 0);
    EXPECT_EQ(updates, 1) << "an import that adds nothing changes nothing";
}

}  // namespace
}  // namespace tevro
