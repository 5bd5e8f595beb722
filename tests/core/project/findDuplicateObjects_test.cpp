// The overlap check: which duplicates are flagged, what is ungrouped and
// selected, and what the user is told.
#include "core/project/findDuplicateObjects.h"
#include "core/records/recordFactories.h"

#include <gtest/gtest.h>

namespace tevro {
namespace {

// Boards from this helper differ only in id, group and x unless a test changes more, so two with
// the same x overlap exactly. Group 0 means ungrouped.
ObjectRecord board(const std::string& id, int groupId = 0, double x = 0) {
    ObjectRecord r = newObjectRecord(ObjectType::Board);
    r.id = id;
    r.groupId = groupId;
    r.position = {x, 0.1, 0};
    r.size = {0.3, 0.018, 0.9};
    return r;
}

// The last member is the parent folder, so folder 3 is visible itself but sits inside hidden
// folder 1. The two flags after the name are visible and locked.
std::vector<LayerRecord> folders() {
    LayerRecord root;
    LayerRecord hidden{1, "hidden", false, false, {}, false, 0};
    LayerRecord locked{2, "locked", true, true, {}, false, 0};
    LayerRecord underHidden{3, "under hidden", true, false, {}, false, 1};
    return {root, hidden, locked, underHidden};
}

// The check returns positions in the object list; turning them into ids lets the expectations name
// the boards.
std::vector<std::string> idsOf(const std::vector<ObjectRecord>& objects,
                               const std::vector<std::size_t>& found) {
    std::vector<std::string> ids;
    for (std::size_t k : found) {
        ids.push_back(objects[k].id);
    }
    return ids;
}

using Ids = std::vector<std::string>;

TEST(OverlapCheck, FlagsTheLaterOfEachPairAndTheUngroupedOneOfAMixedPair) {
    struct Case {
        const char* what;
        std::vector<ObjectRecord> objects;
        Ids flagged;
    };
    // In a pair where just one board is grouped, the ungrouped one is flagged whatever the order;
    // otherwise it is the later one. With three equal boards, b and c are flagged and a stays. The
    // last two rows bracket the position tolerance: 0.00009 still overlaps, 0.00011 does not.
    const Case cases[] = {
        {"two ungrouped", {board("a"), board("b")}, {"b"}},
        {"three", {board("a"), board("b"), board("c")}, {"b", "c"}},
        {"ungrouped before grouped", {board("a"), board("b", 4)}, {"a"}},
        {"grouped before ungrouped", {board("a", 4), board("b")}, {"b"}},
        {"apart", {board("a"), board("b", 0, 0.5)}, {}},
        {"0.09 mm apart", {board("a"), board("b", 0, 0.00009)}, {"b"}},
        {"0.11 mm apart", {board("a"), board("b", 0, 0.00011)}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(idsOf(c.objects, findDuplicateObjects(c.objects, folders())), c.flagged);
    }
}

TEST(OverlapCheck, ComparesSizeAndRotationWithinTolerances) {
    ObjectRecord wider = board("b");
    // A size difference of 0.0002 is beyond the tolerance, while the 0.000009 change in w below is
    // within it, so of the three candidates only c matches a.
    wider.size.x += 0.0002;
    ObjectRecord slightlyTurned = board("c");
    slightlyTurned.quaternion.w = 1 - 0.000009;
    ObjectRecord negated = board("d");
    negated.quaternion = {0, 0, 0, -1};  // the same rotation, but counted as different
    const std::vector<ObjectRecord> objects{board("a"), wider, slightlyTurned, negated};
    EXPECT_EQ(idsOf(objects, findDuplicateObjects(objects, folders())), Ids{"c"});
}

TEST(OverlapCheck, OnlyWhatTheUserCanSeeAndEditTakesPart) {
    std::vector<ObjectRecord> objects{board("a"),        board("hidden"),   board("locked"),
                                      board("inHidden"), board("inLocked"), board("underHidden")};
    objects[1].visible = false;
    objects[2].locked = true;
    objects[3].layerId = 1;
    objects[4].layerId = 2;
    objects[5].layerId = 3;
    // Five boards share the place of a, but each is left out by its own flag or by its folder, so
    // a has no partner.
    EXPECT_TRUE(findDuplicateObjects(objects, folders()).empty());
    // A folder that does not exist counts as visible and unlocked.
    objects[5].layerId = 42;
    EXPECT_EQ(idsOf(objects, findDuplicateObjects(objects, folders())), Ids{"underHidden"});
}

TEST(OverlapCheck, UngroupsDuplicatesAndGroupsLeftWithOneMember) {
    const std::vector<ObjectRecord> pair{board("a", 3), board("b", 3)};
    const OverlapOutcome outcome = checkOverlap(pair, folders(), true);
    EXPECT_EQ(outcome.count, 1u);
    // Ungrouping b would leave a alone in group 3, so a is released as well. The flagged board
    // comes first, and only that one is selected.
    EXPECT_EQ(outcome.ungroupIds, (Ids{"b", "a"}));
    EXPECT_EQ(outcome.selectIds, Ids{"b"});
    EXPECT_TRUE(outcome.showDetectedMessage);
    EXPECT_FALSE(outcome.showNoneToast);

    // Board a is flagged because it is the ungrouped one of the pair a and b. It has no group to
    // leave, and c stands apart at x = 1 but still counts as a member of group 5.
    const std::vector<ObjectRecord> mixed{board("a"), board("b", 5), board("c", 5, 1)};
    const OverlapOutcome kept = checkOverlap(mixed, folders(), false);
    EXPECT_EQ(kept.selectIds, Ids{"a"});
    EXPECT_TRUE(kept.ungroupIds.empty());  // the grouped copy keeps its group of two
}

TEST(OverlapCheck, NothingFoundIsSaidOnlyWhenNotSilent) {
    // The silent flag holds back only the "none found" toast; the pair test above passes true and
    // still gets the detected message.
    const std::vector<ObjectRecord> apart{board("a"), board("b", 0, 1)};
    const OverlapOutcome loud = checkOverlap(apart, folders(), false);
    EXPECT_EQ(loud.count, 0u);
    EXPECT_TRUE(loud.showNoneToast);
    EXPECT_FALSE(loud.showDetectedMessage);
    const OverlapOutcome silent = checkOverlap(apart, folders(), true);
    EXPECT_FALSE(silent.showNoneToast || silent.showDetectedMessage);
    EXPECT_TRUE(silent.ungroupIds.empty() && silent.selectIds.empty());
}

}  // namespace
}  // namespace tevro
