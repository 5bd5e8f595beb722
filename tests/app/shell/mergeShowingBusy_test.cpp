// Merging solids runs on the interface thread for as long as the booleans
// take; the busy cursor must be up while it runs and gone after.
#include <gtest/gtest.h>

#include <QGuiApplication>

#include "app/shell/mergeShowingBusy.h"
#include "core/records/writeObjectRecord.h"
#include "shellTesting.h"

namespace tevro {
namespace {

ObjectRecord lumberFrom(double minX) {
    return createLumberRecord(Json{{"position", jsonVec3({minX + 0.5, 0.05, 0})},
                                   {"size", jsonVec3({1, 0.1, 0.1})}});
}

Qt::CursorShape cursorNow() {
    const QCursor* cursor = QGuiApplication::overrideCursor();
    return cursor ? cursor->shape() : Qt::ArrowCursor;
}

TEST(MergeShowingBusy, TheBusyCursorShowsWhileTheSolidsMerge) {
    StoreFixture f;
    const auto ids = f.add({lumberFrom(0), lumberFrom(1)});
    f.stores.editor.selectObjects(ids);
    std::vector<Qt::CursorShape> seen;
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

}  // namespace
}  // namespace tevro
