// Adding, removing, duplicating, reparenting and reordering movable groups.
#include "core/model/MovableGroupStore.h"

#include "core/model/movableGroupTree.h"

#include <gtest/gtest.h>

namespace tevro {
namespace {

// The result of findGroup is dereferenced unchecked, so the id must belong to a group in the
// store. The tests look a group up again after each change instead of keeping the reference.
const MovableGroupRecord& byId(const MovableGroupStore& store, const std::string& id) {
    return *findGroup(store.state().groups, id);
}

TEST(MovableGroupStore, AddPutsGroupsUnderTheRootInTurnAndSelectsThem) {
    MovableGroupStore store;
    store.ensureRoot();
    const auto a = store.addGroup("rotate");
    const auto b = store.addGroup("move");
    EXPECT_EQ(byId(store, a).parentGroupId, "root");
    // Order counts from 0 among the children of one parent.
    EXPECT_EQ(byId(store, a).order, 0);
    EXPECT_EQ(byId(store, b).order, 1);
    EXPECT_EQ(store.state().selectedGroupId, b);
    store.ensureRoot();
    // Root plus the two added groups: a second ensureRoot adds nothing.
    EXPECT_EQ(store.state().groups.size(), 3u);
}

TEST(MovableGroupStore, RemoveTakesTheSubtreeAndTheSelection) {
    MovableGroupStore store;
    store.ensureRoot();
    const auto top = store.addGroup("rotate");
    const auto mid = store.addGroup("rotate", "", top);
    store.addGroup("rotate", "", mid);
    const auto other = store.addGroup("move");
    store.setSelectedGroupId(mid);
    store.removeGroup(top);
    // Removing top takes mid and the group below it along, which leaves root and other. The
    // selected group was mid, inside the removed subtree, so the selection is cleared and does not
    // move elsewhere.
    EXPECT_EQ(store.state().groups.size(), 2u);
    EXPECT_TRUE(findGroup(store.state().groups, other));
    EXPECT_FALSE(store.state().selectedGroupId);
    // The root cannot be removed; the call leaves the groups as they are.
    store.removeGroup("root");
    EXPECT_EQ(store.state().groups.size(), 2u);
}

TEST(MovableGroupStore, RefusesCyclesWhenReparentingOrPlacing) {
    MovableGroupStore store;
    store.ensureRoot();
    const auto top = store.addGroup("rotate");
    const auto child = store.addGroup("rotate", "", top);
    const auto grandchild = store.addGroup("rotate", "", child);
    const auto deeper = store.addGroup("rotate", "", grandchild);
    EXPECT_FALSE(store.setGroupParent(top, grandchild));
    // Placing top before deeper would make it a sibling of deeper and so a child of grandchild,
    // its own descendant. The check must therefore look at the parent of the reference group too.
    EXPECT_FALSE(store.moveGroupRelative(top, deeper, RelativePlace::Before));
    EXPECT_FALSE(store.setGroupParent("root", top));
    EXPECT_TRUE(store.setGroupParent(grandchild, top));
    // Moving up the tree is allowed. Under top, child already has order 0, so grandchild comes
    // after it with 1.
    EXPECT_EQ(byId(store, grandchild).order, 1);
}

TEST(MovableGroupStore, DuplicatesASubtreeOntoAPage) {
    MovableGroupStore store;
    store.ensureRoot();
    const auto top = store.addGroup("rotate");
    const auto child = store.addGroup("move", "", top);
    store.addTargets(child, {"o1"});
    const auto copy = store.duplicateGroupToPage(top, 3);
    ASSERT_TRUE(copy);
    // Root, top and child plus the copies of top and child.
    ASSERT_EQ(store.state().groups.size(), 5u);
    EXPECT_EQ(byId(store, *copy).parentGroupId, "root");
    // Only the copied top gets the page; its child copy has no trigger slide of its own.
    EXPECT_EQ(byId(store, *copy).triggerSlideId, 3);
    EXPECT_EQ(byId(store, *copy).order, 1);
    // The copied child is expected last in the list, since new groups are appended.
    const auto& childCopy = store.state().groups.back();
    EXPECT_EQ(childCopy.parentGroupId, *copy);
    EXPECT_NE(childCopy.id, child);
    EXPECT_FALSE(childCopy.triggerSlideId);
    // Targets are copied by id, so the original and the copy both refer to o1.
    EXPECT_EQ(childCopy.targetObjectIds, std::vector<std::string>{"o1"});
    EXPECT_FALSE(store.duplicateGroupToPage("root", 3));
    EXPECT_FALSE(store.duplicateGroupToPage("nope", 3));
}

TEST(MovableGroupStore, MovesTargetsOnceEach) {
    MovableGroupStore store;
    const auto a = store.addGroup("rotate");
    const auto b = store.addGroup("rotate");
    store.addTargets(a, {"o1", "o2"});
    // The repeated entry for o1 must not put it into b twice. The entry for o2 names b as its
    // source, but o2 sits in a, so it stays there.
    store.moveTargets({{"o1", a}, {"o1", a}, {"o2", b}}, b);
    EXPECT_EQ(byId(store, a).targetObjectIds, std::vector<std::string>{"o2"});
    EXPECT_EQ(byId(store, b).targetObjectIds, std::vector<std::string>{"o1"});
}

TEST(MovableGroupStore, ReorderClampsAndRenumbers) {
    MovableGroupStore store;
    store.ensureRoot();
    const auto a = store.addGroup("rotate");
    const auto b = store.addGroup("rotate");
    const auto c = store.addGroup("rotate");
    // 99 is past the end and becomes the last place, 2; b and c close the gap.
    store.reorderGroup(a, 99);
    EXPECT_EQ(byId(store, b).order, 0);
    EXPECT_EQ(byId(store, c).order, 1);
    EXPECT_EQ(byId(store, a).order, 2);
    EXPECT_TRUE(store.moveGroupRelative(a, b, RelativePlace::Before));
    EXPECT_EQ(byId(store, a).order, 0);
    EXPECT_EQ(byId(store, b).order, 1);
}

}  // namespace
}  // namespace tevro
