// Deleting a slide as one undo step with the real stores: undo puts back the
// slide and its groups exactly, and never rolls back later edits of other
// slides or groups; redo takes them away again; the objects' steps around it
// replay as before.
#include "RecordingScene.h"

#include "core/model/movableGroupTree.h"
#include "core/model/slideDeletion.h"
#include "core/records/MovableGroupRecord.h"
#include "core/records/SlideRecord.h"

#include <gtest/gtest.h>

namespace tevro {
namespace {

// Sets up slides, their movable groups and the object stores side by side, and deletes slides
// through the undo history that the objects use. The constructor links the slide store to that
// history, which has to happen before a deletion if undo is to bring the slide back. The tests add
// slides and groups through the helpers, delete one, edit around it, and then compare ids and
// whole states after undo and redo. Edits to slides and groups alone add no undo step.
struct SlideHistory : ::testing::Test {
    LocalStorage storage;
    RecordingScene scene;
    DesignStores stores{storage, scene};
    MovableGroupStore groups;
    // Takes groups and reaches stores from its callback, so it must stay declared after both. The
    // callback marks the document dirty.
    SlideStore slides{groups, [this] { stores.editor.setDirty(true); }};

    SlideHistory() {
        connectSlideRemovalHistory(stores.objects, slides);
        // The root is itself a record in the group list, so it is part of the sizes the tests
        // count.
        groups.ensureRoot();
    }

    int addSlide(const std::string& name) {
        SlideRecord slide;
        slide.name = name;
        // Settings that a restored slide could lose, so comparing whole states checks more than
        // the name and id.
        slide.camera.position = {1, 2, 3};
        slide.staySec = 4;
        return slides.addSlide(slide).id;
    }
    // A top-level group on the slide's page, with settings and a target.
    std::string addGroupOn(int slideId, const std::string& name,
                           const std::optional<std::string>& parent = std::nullopt) {
        const std::string id = groups.addGroup("move", name, parent);
        groups.updateGroup(id, [&](MovableGroupRecord& g) {
            // Only a group without a parent names the slide; a child belongs to the page through
            // its parent.
            if (!parent) {
                g.triggerSlideId = slideId;
            }
            g.moveMax = 0.25;
            g.playRepeat = 3;
            g.targetObjectIds = {"object-" + name};
        });
        return id;
    }
    std::vector<int> slideIds() const {
        std::vector<int> ids;
        for (const auto& s : slides.state().slides) {
            ids.push_back(s.id);
        }
        return ids;
    }
    // Gives null for an unknown id. The pointer leads into the store's own list, so look it up
    // again after each change.
    const SlideRecord* slide(int id) const {
        for (const auto& s : slides.state().slides) {
            if (s.id == id) {
                return &s;
            }
        }
        return nullptr;
    }
};

TEST_F(SlideHistory, UndoPutsBackTheSlideAtItsPlaceWithItsGroupsAndRedoRemovesThemAgain) {
    addSlide("A");
    const int b = addSlide("B");
    addSlide("C");
    const std::string door = addGroupOn(b, "door");
    addGroupOn(b, "hinge", door);
    addGroupOn(b, "drawer");
    addGroupOn(1, "other");
    const SlideState slidesBefore = slides.state();
    const std::vector<MovableGroupRecord> groupsBefore = groups.state().groups;
    // Adding the slides has already set the flag; clearing it here makes the later check speak for
    // the deletion alone.
    stores.editor.setDirty(false);

    ASSERT_TRUE(deleteSlide(slides, stores.objects, b));
    EXPECT_EQ(slideIds(), (std::vector<int>{1, 3}));
    // Five groups before, less door, its child hinge, and drawer.
    EXPECT_EQ(groups.state().groups.size(), 2u);  // the root and "other"
    EXPECT_TRUE(stores.editor.state().isDirty);
    EXPECT_EQ(stores.history.state().undoStack.size(), 1u);

    stores.objects.undo();
    EXPECT_EQ(slides.state(), slidesBefore);
    EXPECT_EQ(groups.state().groups, groupsBefore);

    stores.objects.redo();
    EXPECT_EQ(slideIds(), (std::vector<int>{1, 3}));
    EXPECT_EQ(groups.state().groups.size(), 2u);
    // A second round, since redo removes the slide afresh and has to leave enough behind for
    // another undo.
    stores.objects.undo();
    EXPECT_EQ(slides.state(), slidesBefore);
    EXPECT_EQ(groups.state().groups, groupsBefore);
}

TEST_F(SlideHistory, UndoKeepsARenameOfAnotherSlideAndAnEditOfAnotherGroupMadeAfterTheDeletion) {
    const int a = addSlide("A");
    const int b = addSlide("B");
    addGroupOn(b, "door");
    const std::string other = addGroupOn(a, "other");
    deleteSlide(slides, stores.objects, b);
    slides.updateSlide(a, [](SlideRecord& s) { s.name = "Renamed"; });
    groups.updateGroup(other, [](MovableGroupRecord& g) { g.playDurationSec = 7; });

    // The rename and the new duration are not in the history, so undo reverses the deletion alone
    // and must add to the present state, not put an old copy of it back.
    stores.objects.undo();
    EXPECT_EQ(slideIds(), (std::vector<int>{a, b}));
    EXPECT_EQ(slide(a)->name, "Renamed");
    EXPECT_EQ(findGroup(groups.state().groups, other)->playDurationSec, 7);
    EXPECT_EQ(groupsOfSlide(groups.state().groups, b).size(), 1u);
}

// The slide that took the deleted one's id stays; the restored slide and its
// groups move to the next free id, and redo removes those, not the newcomer.
TEST_F(SlideHistory, UndoAfterANewSlideTookTheIdGivesTheRestoredSlideANewIdItsGroupsFollowing) {
    addSlide("A");
    const int b = addSlide("B");
    const std::string door = addGroupOn(b, "door");
    const std::string hinge = addGroupOn(b, "hinge", door);
    deleteSlide(slides, stores.objects, b);
    const int newcomer = addSlide("New");
    ASSERT_EQ(newcomer, b);
    const std::string theirs = addGroupOn(newcomer, "theirs");

    stores.objects.undo();
    // With b as 2 the list reads 1, 3, 2: the restored slide returns to its old place in the
    // order, ahead of the newcomer, although its id is higher.
    ASSERT_EQ(slideIds(), (std::vector<int>{1, b + 1, newcomer}));
    EXPECT_EQ(slide(b + 1)->name, "B");
    EXPECT_EQ(slide(newcomer)->name, "New");
    // The door now names the new id, and the hinge follows through its parent.
    EXPECT_EQ(groupsOfSlide(groups.state().groups, b + 1), (std::set<std::string>{door, hinge}));
    EXPECT_EQ(groupsOfSlide(groups.state().groups, newcomer), (std::set<std::string>{theirs}));

    stores.objects.redo();
    EXPECT_EQ(slideIds(), (std::vector<int>{1, newcomer}));
    EXPECT_EQ(slide(newcomer)->name, "New");
    EXPECT_EQ(groupsOfSlide(groups.state().groups, newcomer), (std::set<std::string>{theirs}));
    EXPECT_EQ(findGroup(groups.state().groups, door), nullptr);
}

// A group added to the restored page before redo goes with the slide, and
// the next undo brings it back too: no motion is lost without a way back.
TEST_F(SlideHistory, RedoTakesWhatThePageHoldsNowAndTheNextUndoPutsAllOfItBack) {
    const int a = addSlide("A");
    addGroupOn(a, "door");
    deleteSlide(slides, stores.objects, a);
    stores.objects.undo();
    // Added while the slide is back, so the first deletion never saw this group.
    const std::string later = addGroupOn(a, "later");
    const std::vector<MovableGroupRecord> groupsBefore = groups.state().groups;

    stores.objects.redo();
    EXPECT_EQ(findGroup(groups.state().groups, later), nullptr);
    stores.objects.undo();
    EXPECT_EQ(groups.state().groups, groupsBefore);
}

TEST_F(SlideHistory, ObjectStepsAroundTheDeletionReplayUnchanged) {
    const int a = addSlide("A");
    addGroupOn(a, "door");
    stores.objects.addLumber();
    const std::string lumber = stores.objects.objects().front()->id();
    const std::string afterAdd = documentText(stores);
    deleteSlide(slides, stores.objects, a);
    stores.objects.saveSnapshot();
    stores.objects.updateObject(lumber, Json{{"position", {{"x", 2}, {"y", 0}, {"z", 0}}}});
    stores.objects.commitPendingSnapshot();
    const std::string afterMove = documentText(stores);

    stores.objects.undo();  // the move
    // The text covers the objects but not the slides: it equals afterAdd both here, with the slide
    // gone, and after the next undo, with the slide back. That is why the slide ids are checked
    // separately.
    EXPECT_EQ(documentText(stores), afterAdd);
    EXPECT_TRUE(slides.state().slides.empty());
    stores.objects.undo();  // the deletion
    EXPECT_EQ(documentText(stores), afterAdd);
    EXPECT_EQ(slideIds(), (std::vector<int>{a}));
    stores.objects.undo();  // the lumber
    EXPECT_TRUE(stores.objects.objects().empty());
    EXPECT_EQ(slideIds(), (std::vector<int>{a}));

    // Two redos bring back the lumber and then the deletion; the third replays the move.
    stores.objects.redo();
    stores.objects.redo();
    EXPECT_TRUE(slides.state().slides.empty());
    stores.objects.redo();
    EXPECT_EQ(documentText(stores), afterMove);
    EXPECT_EQ(scene.mismatchWith(stores.objects), "");
}

TEST_F(SlideHistory, AnUnknownSlideIsNoStep) {
    addSlide("A");
    // No slide has id 9, so the call reports false and leaves nothing to undo.
    EXPECT_FALSE(deleteSlide(slides, stores.objects, 9));
    EXPECT_FALSE(stores.history.canUndo());
    EXPECT_EQ(slideIds(), (std::vector<int>{1}));
}

TEST_F(SlideHistory, MotionCountIsTheTopLevelGroupsWithAllTheirDescendants) {
    const int a = addSlide("A");
    const int b = addSlide("B");
    const std::string door = addGroupOn(a, "door");
    const std::string hinge = addGroupOn(a, "hinge", door);
    addGroupOn(a, "latch", hinge);
    addGroupOn(a, "drawer");
    // Door, hinge and latch are nested three deep and drawer stands alone, so the count is 3 + 1 =
    // 4.
    EXPECT_EQ(slideMotionCount(groups, a), 4);
    EXPECT_EQ(slideMotionCount(groups, b), 0);
}

}  // namespace
}  // namespace tevro
