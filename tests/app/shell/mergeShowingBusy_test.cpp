// Merging solids runs on the interface thread for as long as the booleans
// take; the busy cursor must be up while it runs and gone after.
#include <gtest/gtest.h>

#include <QGuiApplication>

#include "app/shell/mergeShowingBusy.h"
#include "core/records/writeObjectRecord.h"
#include "shellTesting.h"

namespace tevro {
namespace {

// Selects touching parts, merges them with mergeSelectedShowingBusy and checks the result, the
// undo history and the cursor. The call blocks, so the cursor cannot be looked at from outside
// while it runs; instead a subscription to the object store records the cursor whenever the merge
// changes the store. The merge works on the editor's selection, so the parts have to be added and
// selected first. Parts are placed by their centre: lumberFrom(0) and lumberFrom(1) span x from 0
// to 1 and from 1 to 2, sharing a face.
ObjectRecord lumberFrom(double minX) {
    return createLumberRecord(Json{{"position", jsonVec3({minX + 0.5, 0.05, 0})},
                                   {"size", jsonVec3({1, 0.1, 0.1})}});
}

ObjectRecord partAt(const Vec3& centre, const Vec3& size) {
    return createLumberRecord(Json{{"position", jsonVec3(centre)}, {"size", jsonVec3(size)}});
}

// Two sides and eighteen shelves butted against them, face to face.
std::vector<ObjectRecord> shelfUnit() {
    // The sides' inner faces lie at x = 0.591 - 0.009 = 0.582 on either hand, which is half the
    // shelves' 1.164, so they touch without overlapping.
    std::vector<ObjectRecord> parts{partAt({-0.591, 0.9, 0}, {0.018, 1.8, 0.3}),
                                    partAt({0.591, 0.9, 0}, {0.018, 1.8, 0.3})};
    for (int i = 0; i < 18; ++i) {
        parts.push_back(partAt({0, 0.009 + 0.1 * i, 0}, {1.164, 0.018, 0.3}));
    }
    return parts;
}

Qt::CursorShape cursorNow() {
    // Qt returns null when no override cursor is set; the arrow stands for that case.
    const QCursor* cursor = QGuiApplication::overrideCursor();
    return cursor ? cursor->shape() : Qt::ArrowCursor;
}

TEST(MergeShowingBusy, TheBusyCursorShowsWhileTheSolidsMerge) {
    StoreFixture f;
    const auto ids = f.add({lumberFrom(0), lumberFrom(1)});
    f.stores.editor.selectObjects(ids);
    std::vector<Qt::CursorShape> seen;
    // Subscribed after the parts were added, so `seen` holds only changes made from here on.
    const Subscription watch =
        f.stores.objects.subscribe([&](const ObjectStoreState&) { seen.push_back(cursorNow()); });

    mergeSelectedShowingBusy(f.stores.commands, "union");
    ASSERT_EQ(f.plain().size(), 1u);
    EXPECT_EQ(f.plain()[0].type(), ObjectType::Merged);
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.front(), Qt::WaitCursor);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);

    // An unknown operation does nothing, and leaves no cursor behind.
    mergeSelectedShowingBusy(f.stores.commands, "xor");
    EXPECT_EQ(f.plain().size(), 1u);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST(MergeShowingBusy, AShelfUnitOfTwentyPartsMergesInOneUndoStep) {
    StoreFixture f;
    const auto ids = f.add(shelfUnit());
    f.stores.editor.selectObjects(ids);
    // Taken as a baseline, so steps left by the setup do not matter.
    const std::size_t stepsBefore = f.stores.history.state().undoStack.size();
    std::vector<Qt::CursorShape> seen;
    const Subscription watch =
        f.stores.objects.subscribe([&](const ObjectStoreState&) { seen.push_back(cursorNow()); });

    mergeSelectedShowingBusy(f.stores.commands, "union");
    ASSERT_EQ(f.plain().size(), 1u);
    const ObjectRecord merged = f.plain()[0];
    EXPECT_EQ(merged.type(), ObjectType::Merged);
    EXPECT_EQ(merged.as<MergedRecord>().originalModels.size(), 20u);
    // The outer faces lie at 0.591 + 0.009 = 0.6 on each side, which makes 1.2.
    EXPECT_NEAR(merged.size.x, 1.2, 1e-6);
    EXPECT_NEAR(merged.size.y, 1.8, 1e-6);
    EXPECT_EQ(f.stores.history.state().undoStack.size(), stepsBefore + 1);
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.front(), Qt::WaitCursor);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);

    f.stores.objects.undo();
    EXPECT_EQ(f.plain().size(), 20u);
}

}  // namespace
}  // namespace tevro
