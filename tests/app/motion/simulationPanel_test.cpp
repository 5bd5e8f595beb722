// The simulation panel over the real stores: pages made for groups without
// one, adding motions, drops of groups, targets and objects, continuation
// slides and their poses, and removals that ask and can be undone.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QContextMenuEvent>
#include <QFrame>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QToolTip>

#include <cmath>

#include "app/motion/GroupDragChip.h"
#include "app/motion/SimulationTreeView.h"
#include "app/motion/simulationOperations.h"
#include "app/panels/DropdownMenu.h"
#include "app/shell/ContextMenuBlocker.h"
#include "core/model/movableGroupTree.h"
#include "core/model/slideDeletion.h"
#include "simulationTesting.h"
#include "support/qt/widgetEvents.h"

namespace tevro {
namespace {

using test::groupDrag;
using test::LanguageScope;
using test::objectDrag;
using test::simDrag;

// A page continuing the slide before it, holding the group "Door" with one
// target, mounted open: every kind of painted row button shows.
struct RowButtonsScene {
    int page;
    std::string door;
    std::string part;
};

// Joins the test framework's base with SimulationFixture, which can also be created on its own
// when a test needs a fresh one in a loop.
struct SimulationPanelTest : ::testing::Test, test::SimulationFixture {
    RowButtonsScene rowButtonsScene() {
        const int page = addSlide("A");
        // Having base poses is what makes a page count as a continuation; an empty set is enough
        // for its badge to show.
        slides.updateSlide(page, [](SlideRecord& s) { s.baseObjectPoses.emplace(); });
        const std::string door = addGroup("rotate", page, "Door");
        const std::string part = addObject();
        groups.addTargets(door, {part});
        // Set before mounting, because only the open page shows its groups.
        groups.setOpenPageKey(page);
        mount();
        return {page, door, part};
    }
};

std::vector<std::string> slideNames(const SlideStore& slides) {
    std::vector<std::string> names;
    for (const SlideRecord& s : slides.state().slides) {
        names.push_back(s.name);
    }
    return names;
}

// Returns a copy, which stays valid when the store changes later. The group has to exist, as the
// pointer found is used without a check.
std::vector<std::string> targetsOf(const MovableGroupStore& groups, const std::string& id) {
    return findGroup(groups.state().groups, id)->targetObjectIds;
}

// --- pages for groups without one ------------------------------------------------

TEST_F(SimulationPanelTest, GroupsWithoutSlidesGainTheFirstSlideNamedInTheLanguage) {
    const std::vector<std::pair<std::string, std::string>> cases{{"en", "Slide 1"},
                                                                 {"ja", "スライド1"}};
    for (const auto& [language, name] : cases) {
        // Each language needs a fixture of its own, since mounting gives the groups their slide
        // and leaves nothing to adopt for a second round.
        test::SimulationFixture f;
        // The language has to be in force before mount(), which is when the slide gets its name.
        LanguageScope scope(language);
        f.groups.ensureRoot();
        const std::string door = f.groups.addGroup("rotate", "Door");
        const std::string drawer = f.groups.addGroup("move", "Drawer");
        // The knob hangs under the door and not under the root, so it follows its parent and must
        // not get a slide itself.
        const std::string knob = f.groups.addGroup("rotate", "Knob", door);
        f.mount();
        ASSERT_EQ(f.slides.state().slides.size(), 1u) << language;
        const SlideRecord& slide = f.slides.state().slides[0];
        EXPECT_EQ(slide.name, name);
        EXPECT_EQ(slide.camera.position, (Vec3{2, 1.5, 2})) << "taken from the view";
        EXPECT_EQ(f.groups.state().openPageKey, slide.id);
        EXPECT_EQ(f.group(door).triggerSlideId, slide.id);
        EXPECT_EQ(f.group(drawer).triggerSlideId, slide.id);
        EXPECT_EQ(f.group(knob).parentGroupId, door) << "children stay where they are";
        EXPECT_FALSE(f.group(knob).triggerSlideId.has_value());
        EXPECT_TRUE(f.toasts.messages.empty());
        EXPECT_TRUE(f.scene.calls.empty()) << "no sound";
    }
}

TEST_F(SimulationPanelTest, ATopLevelGroupNamingNoSlideIsAdoptedAtTheNextMount) {
    const int first = addSlide("Open");
    const std::string kept = addGroup("rotate", first);
    // No slide has the id 99, so this group belongs to no page although its trigger is set.
    const std::string lost = addGroup("move", 99);
    mount();
    ASSERT_EQ(slides.state().slides.size(), 2u);
    // The new slide is added after the existing one, and the panel opens it so that the adopted
    // group is in sight.
    const int adopted = slides.state().slides[1].id;
    EXPECT_EQ(group(lost).triggerSlideId, adopted);
    EXPECT_EQ(group(kept).triggerSlideId, first);
    EXPECT_EQ(groups.state().openPageKey, adopted);
    mount();
    EXPECT_EQ(slides.state().slides.size(), 2u) << "nothing left to adopt";
}

// --- adding motions ------------------------------------------------------------------

TEST_F(SimulationPanelTest, AddingWithNoOpenPageTakesASlideWithSoundAndToast) {
    LanguageScope scope("en");
    // With no groups to adopt, mounting creates no slide, so the one found below comes from
    // addMotion().
    mount();
    panel->addMotion("rotate");
    ASSERT_EQ(slideNames(slides), (std::vector<std::string>{"Rotate motion"}));
    // The id is copied, so it remains usable when the store's slides change.
    const int page = slides.state().slides[0].id;
    EXPECT_EQ(scene.calls, (std::vector<std::string>{"sfx camera"}));
    EXPECT_EQ(toasts.messages, (std::vector<std::string>{"success:Captured slide \"Rotate motion\""}));
    EXPECT_EQ(groups.state().openPageKey, page);
    ASSERT_TRUE(groups.state().selectedGroupId);
    const MovableGroupRecord& added = group(*groups.state().selectedGroupId);
    EXPECT_EQ(added.triggerSlideId, page);
    EXPECT_EQ(added.parentGroupId, std::string(ROOT_GROUP_ID));
    EXPECT_EQ(added.axisPosition, (Vec3{0.3, 0, -0.2})) << "on the floor under the target";
    EXPECT_TRUE(panel->expandedGroups().contains(added.id));

    // Cleared so that the checks after the second motion see just what that motion caused.
    scene.calls.clear();
    toasts.messages.clear();
    panel->addMotion("move");
    EXPECT_EQ(slides.state().slides.size(), 1u) << "the open page takes it";
    EXPECT_TRUE(scene.calls.empty());
    EXPECT_TRUE(toasts.messages.empty());
    EXPECT_EQ(pageGroups(groups.state().groups, page).size(), 2u);
}

// --- drops ------------------------------------------------------------------------------

TEST_F(SimulationPanelTest, AGroupDroppedOnAPageHeaderMovesOrWithShiftCopiesItsSubtree) {
    const int a = addSlide("A");
    const int b = addSlide("B");
    const std::string door = addGroup("rotate", a, "Door");
    const std::string knob = groups.addGroup("rotate", "Knob", door);
    const std::string part = addObject();
    groups.addTargets(knob, {part});
    groups.setOpenPageKey(a);
    mount();

    // Shift copies the door with the knob below it. The copied groups get new ids, while the
    // copied knob refers to the same part as the original.
    panel->dropOnRow(panel->rowOfPage(b), *groupDrag(door), Qt::ShiftModifier);
    EXPECT_EQ(groups.state().openPageKey, b) << "a copy opens its page";
    EXPECT_EQ(group(door).triggerSlideId, a) << "the original stays";
    const auto copies = pageGroups(groups.state().groups, b);
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_NE(copies[0]->id, door);
    const auto copiedChildren = childGroupsOf(groups.state().groups, copies[0]->id);
    ASSERT_EQ(copiedChildren.size(), 1u);
    EXPECT_NE(copiedChildren[0]->id, knob);
    EXPECT_EQ(copiedChildren[0]->targetObjectIds, (std::vector<std::string>{part}));

    // The copy has opened page B. Going back to A makes the next check able to tell whether a move
    // opens the target page.
    groups.setOpenPageKey(a);
    // The knob is a child of the door. Dropped on a page header it leaves its parent, joins the
    // root and takes over that page's slide as its trigger.
    panel->dropOnRow(panel->rowOfPage(b), *groupDrag(knob), Qt::NoModifier);
    EXPECT_EQ(groups.state().openPageKey, a) << "a move does not open the page";
    EXPECT_EQ(group(knob).triggerSlideId, b);
    EXPECT_EQ(group(knob).parentGroupId, std::string(ROOT_GROUP_ID));
}

TEST_F(SimulationPanelTest, DraggedTargetsMoveAsTheSelectionOrAlone) {
    const int a = addSlide("A");
    const std::string from = addGroup("rotate", a, "From");
    const std::string to = addGroup("rotate", a, "To");
    std::vector<std::string> parts;
    for (int i = 0; i < 4; ++i) {
        parts.push_back(addObject());
    }
    groups.addTargets(from, parts);
    // The selection's order, 3, 0, 2, differs from the group's order on purpose, so the result
    // shows which of the two decides.
    design.editor.selectObjects({parts[3], parts[0], parts[2]});
    groups.setOpenPageKey(a);
    mount();

    struct Case {
        std::string dragged;
        std::vector<std::string> movedInOrder;
    };
    // The selected target takes the other selected targets of its group, in
    // the group's order; the unselected one goes alone.
    const std::vector<Case> cases{{parts[2], {parts[0], parts[2], parts[3]}}, {parts[1], {parts[1]}}};
    for (const Case& c : cases) {
        // Puts all four parts back into the first group and empties the second, because the case
        // before has moved some. The list replaces the whole store, so the root has to be in it
        // too.
        groups.setGroups({*findGroup(groups.state().groups, std::string(ROOT_GROUP_ID)),
                          [&] {
                              MovableGroupRecord g = group(from);
                              g.targetObjectIds = parts;
                              return g;
                          }(),
                          [&] {
                              MovableGroupRecord g = group(to);
                              g.targetObjectIds.clear();
                              return g;
                          }()});
        SimTreeDragPayload payload;
        // The payload is built as the start of a drag would build it, from the current selection,
        // the part under the pointer and the group it came from.
        payload.items = buildTargetDragItems(groups.state().groups,
                                             design.editor.state().selectedObjectIds, c.dragged, from);
        panel->dropOnRow(panel->rowOfGroup(to), *simDrag(simTreeDragText(payload)), Qt::NoModifier,
                         static_cast<int>(GroupDropZone::Into));
        EXPECT_EQ(targetsOf(groups, to), c.movedInOrder) << c.dragged;
        // Moved parts leave their old group: of four, the selected three leave one behind, and the
        // single one leaves three.
        EXPECT_EQ(targetsOf(groups, from).size(), parts.size() - c.movedInOrder.size());
    }
}

TEST_F(SimulationPanelTest, ObjectsFromTheFolderTreeBecomeTargetsAndOpenTheGroup) {
    const int a = addSlide("A");
    const std::string door = addGroup("rotate", a, "Door");
    const std::string first = addObject();
    const std::string second = addObject();
    groups.setOpenPageKey(a);
    mount();
    // The payload names one dragged part and the two that go with it; both become targets, in the
    // payload's order.
    panel->dropOnRow(panel->rowOfGroup(door), *objectDrag(first, {first, second}), Qt::NoModifier);
    EXPECT_EQ(targetsOf(groups, door), (std::vector<std::string>{first, second}));
    EXPECT_TRUE(panel->expandedGroups().contains(door));
    // A row lookup gives -1 when the row is not shown, so this also proves that the group was
    // expanded.
    ASSERT_GE(panel->rowOfTarget(door, second), 0) << "the target rows show";
}

TEST_F(SimulationPanelTest, ImpossibleOrStaleDropsChangeNothing) {
    const int a = addSlide("A");
    const std::string door = addGroup("rotate", a, "Door");
    const std::string knob = groups.addGroup("rotate", "Knob", door);
    const std::string gone = addGroup("move", a, "Gone");
    groups.setOpenPageKey(a);
    mount();
    panel->expandAll();
    // The row is taken while the panel is complete, so the removal below affects the dragged data
    // and not the place of the drop.
    const int knobRow = panel->rowOfGroup(knob);
    groups.removeGroup(gone);
    // A copy of the list, compared in full after every case, so even a changed order or a single
    // changed field would fail.
    const auto before = groups.state().groups;

    struct Case {
        const char* what;
        std::unique_ptr<QMimeData> data;
        int row;
    };
    // The cases are pushed one at a time because they own their data through unique_ptr, and an
    // initializer list would have to copy them.
    std::vector<Case> cases;
    cases.push_back({"a group into its own descendant", groupDrag(door), knobRow});
    cases.push_back({"malformed JSON", simDrag("{\"kind\": \"group\", \"groupId\""), knobRow});
    cases.push_back({"another kind", simDrag(R"({"kind":"folder","groupId":"x"})"), knobRow});
    cases.push_back({"a group deleted meanwhile", groupDrag(gone), knobRow});
    cases.push_back({"a group deleted meanwhile, on the free area", groupDrag(gone), -1});
    cases.push_back({"objects that no longer exist", objectDrag("no-such-part"), knobRow});
    cases.push_back({"a folder of the folder tree", [] {
                         auto mime = std::make_unique<QMimeData>();
                         mime->setData(QString::fromUtf8(TREE_DRAG_MIME.data()),
                                       QByteArray(R"({"type":"layer","id":3})"));
                         return mime;
                     }(), knobRow});
    for (Case& c : cases) {
        // Every case aims at the middle zone, so the refusal comes from the data or the target and
        // not from the zone.
        panel->dropOnRow(c.row, *c.data, Qt::NoModifier, static_cast<int>(GroupDropZone::Into));
        EXPECT_EQ(groups.state().groups, before) << c.what;
    }
}

TEST_F(SimulationPanelTest, AGroupDroppedOnTheFreeAreaJoinsTheOpenPageAtTheTop) {
    const int a = addSlide("A");
    const int b = addSlide("B");
    const std::string door = addGroup("rotate", a, "Door");
    const std::string knob = groups.addGroup("rotate", "Knob", door);
    groups.setOpenPageKey(b);
    mount();
    // Row -1 stands for the free area below the rows.
    panel->dropOnRow(-1, *groupDrag(knob), Qt::NoModifier);
    EXPECT_EQ(group(knob).parentGroupId, std::string(ROOT_GROUP_ID));
    // The knob lay under a door on page A. Dropped here it takes the open page's slide as its
    // trigger, whatever page it came from.
    EXPECT_EQ(group(knob).triggerSlideId, b);
    EXPECT_GE(panel->rowOfGroup(knob), 0);
}

TEST(SimulationDragData, ReadersTakeOnlyWhatTheyKnow) {
    // A list of ids wins over the single id and keeps its own order; an empty list falls back to
    // the single id. Other types and text that is not JSON give an empty result instead of an
    // error.
    const std::vector<std::pair<std::string, std::vector<std::string>>> tree{
        {R"({"type":"object","id":"a"})", {"a"}},
        {R"({"type":"object","id":"a","ids":["b","a"]})", {"b", "a"}},
        {R"({"type":"object","id":"a","ids":[]})", {"a"}},
        {R"({"type":"layer","id":2})", {}},
        {"not json", {}},
        {"", {}},
    };
    for (const auto& [text, ids] : tree) {
        EXPECT_EQ(readTreeDragObjectIds(text), ids) << text;
    }
    // A group needs its groupId, and a target item needs both the object and the group it came
    // from. Without that group a drop could not tell where to remove the target.
    const std::vector<std::pair<std::string, bool>> sim{
        {R"({"kind":"group","groupId":"g"})", true},
        {R"({"kind":"target","items":[{"objectId":"o","fromGroupId":"g"}]})", true},
        {R"({"kind":"target","items":[{"objectId":"o"}]})", false},
        {R"({"kind":"group"})", false},
        {R"({"kind":"layer","id":1})", false},
        {"[1,2]", false},
        {"{", false},
    };
    for (const auto& [text, ok] : sim) {
        EXPECT_EQ(parseSimTreeDrag(text).has_value(), ok) << text;
    }
    // The fraction is the pointer's height within the row. The middle zone includes both its
    // bounds, 0.25 and 0.75.
    const std::vector<std::pair<double, GroupDropZone>> zones{
        {0, GroupDropZone::Before},  {0.24, GroupDropZone::Before}, {0.25, GroupDropZone::Into},
        {0.75, GroupDropZone::Into}, {0.76, GroupDropZone::After},  {1, GroupDropZone::After}};
    for (const auto& [fraction, zone] : zones) {
        EXPECT_EQ(groupDropZone(fraction), zone) << fraction;
    }
}

TEST(GroupDragChip, FollowsThePointerAndTurnsToCopyWithShift) {
    GroupDragChip chip;
    chip.show("Door", "↻", "Move", "Copy");
    ASSERT_TRUE(chip.isShown());
    // The chip raises this application-wide property while it is shown, so hide() has to lower it
    // again, as the end of the test checks.
    EXPECT_TRUE(qApp->property("resizingSidePanel").toBool());
    // The badge is the last label among the chip's children, so this lookup depends on the order
    // in which the chip creates them.
    const auto badge = [&] { return chip.widget()->findChildren<QLabel*>().back()->text(); };
    EXPECT_EQ(badge(), "Move");
    chip.follow({100, 200}, true);
    EXPECT_TRUE(chip.copying());
    EXPECT_EQ(badge(), "Copy");
    const QPoint pill = chip.widget()->findChild<QFrame*>("groupDragChip")->mapToGlobal(QPoint(0, 0));
    EXPECT_EQ(pill, QPoint(112, 208)) << "12 px right of and 8 px below the pointer";
    // The chip was in copy mode from the call above, so showing it for another group has to reset
    // that state and not just the texts.
    chip.show("Drawer", "↔", "Move", "Copy");
    EXPECT_FALSE(chip.copying()) << "a new chip replaces the old one";
    chip.hide();
    EXPECT_FALSE(chip.isShown());
    EXPECT_FALSE(qApp->property("resizingSidePanel").toBool());
}

// --- continuation slides -------------------------------------------------------------------

TEST_F(SimulationPanelTest, AContinuationOfAContinuationStartsFromTheFirstOnesEnd) {
    const int a = addSlide("Open");
    const std::string part = addObject();
    const std::string other = addObject();
    const std::string slider = addGroup("move", a, "Drawer");
    groups.updateGroup(slider, [&](MovableGroupRecord& g) {
        g.targetObjectIds = {part};
        // The drawer's end pose differs from its resting pose by this travel, which is what the
        // continuation has to take over.
        g.moveMax = 0.4;
        g.playMode = "once";
    });
    SimulationServices c = context();
    addContinuationSlide(c, a);
    ASSERT_EQ(slides.state().slides.size(), 2u);
    // A copy, not a reference, because the store's list grows when the third slide is added.
    const SlideRecord second = slides.state().slides[1];
    EXPECT_EQ(second.name, t("panel.simulation.continuationSlideName", {{"base", "Open"}}));
    EXPECT_EQ(groups.state().openPageKey, second.id);
    // The end poses are worked out here with the same function on the same groups, so the test
    // checks what the slide stored and not the pose arithmetic.
    const ObjectPoses firstEnd = slideEndPoses(a, groups.state().groups, design.objects.plainRecords());
    ASSERT_TRUE(second.baseObjectPoses);
    // The stored poses are rebuilt as ObjectPoses so that both sides of the comparison have the
    // same type.
    EXPECT_EQ(ObjectPoses(second.baseObjectPoses->begin(), second.baseObjectPoses->end()), firstEnd);

    // The second slide moves the drawer's neighbour; its continuation carries
    // both the first slide's end and the neighbour's.
    const std::string lift = addGroup("move", second.id, "Lift");
    groups.updateGroup(lift, [&](MovableGroupRecord& g) {
        g.targetObjectIds = {other};
        g.axisQuaternion = {-std::sqrt(0.5), 0, 0, std::sqrt(0.5)};
        g.playMode = "once";
    });
    addContinuationSlide(c, second.id);
    const SlideRecord third = slides.state().slides[2];
    // Starts with the first slide's end and lays the second's result over it. A part moved only by
    // the first slide keeps its pose, and one moved by the second takes the newer.
    ObjectPoses expected = firstEnd;
    for (const auto& [id, pose] :
         slideEndPoses(second.id, groups.state().groups, design.objects.plainRecords(), firstEnd)) {
        expected[id] = pose;
    }
    ASSERT_TRUE(third.baseObjectPoses);
    const ObjectPoses got(third.baseObjectPoses->begin(), third.baseObjectPoses->end());
    EXPECT_EQ(got, expected);
    EXPECT_EQ(got.at(part), firstEnd.at(part)) << "the first one's pose is kept";
    // A continuation carries over poses; its list of motions starts empty.
    EXPECT_EQ(pageGroups(groups.state().groups, third.id).size(), 0u) << "no motions copied";
}

TEST_F(SimulationPanelTest, ReimportTakesTheSlideNowBeforeIt) {
    LanguageScope scope("en");
    const int a = addSlide("A");
    const int b = addSlide("B");
    const std::string part = addObject();
    // Both slides move the same part, by 0.1 and by 0.3, so its pose tells which slide it was
    // taken from.
    for (const auto& [slide, max] : {std::pair{a, 0.1}, std::pair{b, 0.3}}) {
        const std::string g = addGroup("move", slide);
        groups.updateGroup(g, [&, max = max](MovableGroupRecord& r) {
            r.targetObjectIds = {part};
            r.moveMax = max;
            r.playMode = "once";
        });
    }
    SimulationServices c = context();
    addContinuationSlide(c, a);  // after A: A, A (cont.), B
    const int cont = slides.state().slides[1].id;
    // Without a slide to stand before, the continuation goes to the end. That leaves its stored
    // poses at A's end until it is baked again.
    slides.reorderSlide(cont, std::nullopt);  // A, B, A (cont.)
    rebakeContinuation(c, cont);
    const SlideRecord& moved = slides.state().slides[2];
    const ObjectPoses fromB = slideEndPoses(b, groups.state().groups, design.objects.plainRecords());
    // B is no continuation itself, so its end is worked out without base poses and A's 0.1 plays
    // no part in it.
    EXPECT_EQ(ObjectPoses(moved.baseObjectPoses->begin(), moved.baseObjectPoses->end()), fromB);
    EXPECT_EQ(toasts.messages.back(), "success:Re-imported the pose from the previous slide");

    toasts.messages.clear();
    // The call returns without doing anything here, so not even the success message appears.
    rebakeContinuation(c, a);
    EXPECT_TRUE(toasts.messages.empty()) << "the first slide has nothing before it";
}

TEST_F(SimulationPanelTest, DeletingTheOpenPageOpensThePageBeforeOrTheNewFirst) {
    const int a = addSlide("A");
    const int b = addSlide("B");
    const int c3 = addSlide("C");
    SimulationServices c = context();
    // Each deletion below removes the page that is open at the time. First there is a page before
    // it, then it is the first of two, and at last nothing is left. The slides hold no motions, so
    // no question interrupts.
    groups.setOpenPageKey(b);
    removeSlidePage(c, b);
    EXPECT_EQ(groups.state().openPageKey, a);
    removeSlidePage(c, a);
    EXPECT_EQ(groups.state().openPageKey, c3);
    removeSlidePage(c, c3);
    EXPECT_FALSE(groups.state().openPageKey.has_value());
}

// --- removals that ask and can be undone -------------------------------------------------------

TEST_F(SimulationPanelTest, DeletingASlideWithMotionsAsksAndCancelKeepsEverything) {
    const int a = addSlide("Doors");
    addGroup("rotate", a);
    addGroup("rotate", a);
    SimulationServices c = context();
    removeSlidePage(c, a);
    // The slide must still be there at this point: removeSlidePage() asks and returns, and the
    // deletion waits for the answer.
    ASSERT_EQ(questions.shown.size(), 1u);
    EXPECT_EQ(questions.shown[0].message,
              t("dialog.slideDeleteConfirmTpl", {{"name", "Doors"}, {"count", 2}}));
    // After a refusal the slide and both its motions remain, and a second request asks again.
    answerPendingQuestion(false);
    EXPECT_EQ(slides.state().slides.size(), 1u);
    EXPECT_EQ(pageGroups(groups.state().groups, a).size(), 2u);
    removeSlidePage(c, a);
    answerPendingQuestion(true);
    EXPECT_TRUE(slides.state().slides.empty());
    // The motions triggered by the slide go with it, so none is left pointing at a slide that no
    // longer exists.
    EXPECT_TRUE(pageGroups(groups.state().groups, a).empty());
}

// Regression: without a deletion handed in, the panel removed the slide with no
// undo step, and its motions were gone for good.
TEST_F(SimulationPanelTest, ASlideDeletedFromThePanelComesBackWithItsMotionsOnUndo) {
    // Has to be connected before the deletion, as this is what ties the removal of slides to the
    // undo history of the objects.
    connectSlideRemovalHistory(design.objects, slides);
    const int a = addSlide("Doors");
    addGroup("rotate", a);
    addGroup("move", a);
    // A copy taken before the deletion. Comparing it after the undo covers ids, order and
    // settings, and not just the number of motions.
    const auto before = groups.state().groups;
    SimulationServices c = context();
    removeSlidePage(c, a);
    answerPendingQuestion(true);
    ASSERT_TRUE(slides.state().slides.empty());
    // The slide and its two motions return together with this single step.
    design.objects.undo();
    ASSERT_EQ(slides.state().slides.size(), 1u);
    EXPECT_EQ(slides.state().slides[0].name, "Doors");
    EXPECT_EQ(groups.state().groups, before);
}

TEST_F(SimulationPanelTest, SlideDeletionGoesThroughTheProgramsDeletionWhenGiven) {
    const int a = addSlide("A");
    const int b = addSlide("B");
    std::vector<int> asked;
    std::function<void(bool)> finish;
    SimulationServices c = context();
    // Stands in for a deletion that answers later: it notes the request and keeps the callback,
    // but removes nothing.
    c.deleteSlide = [&](int id, std::function<void(bool)> done) {
        asked.push_back(id);
        finish = std::move(done);
    };
    groups.setOpenPageKey(b);
    removeSlidePage(c, b);
    EXPECT_EQ(asked, (std::vector<int>{b}));
    EXPECT_EQ(slides.state().slides.size(), 2u) << "the deletion removes, not the panel";
    // The test plays the program's part: it removes the slide first and then reports success. The
    // panel picks the next page on that report, here the page before the deleted one.
    slides.removeSlide(b);
    finish(true);
    EXPECT_EQ(groups.state().openPageKey, a);
}

TEST_F(SimulationPanelTest, RemovingAGroupAsksAboutItsSubtreeAndUndoesInOneStep) {
    LanguageScope scope("en");
    const int a = addSlide("A");
    const std::string door = addGroup("rotate", a, "Door");
    const std::string hinge = groups.addGroup("rotate", "Hinge", door);
    groups.addGroup("move", "Latch", door);
    const std::string lone = addGroup("move", a, "Lone");
    // The target sits in a child group, so the undo also has to restore what the descendants held.
    groups.addTargets(hinge, {addObject()});
    const auto before = groups.state().groups;
    SimulationServices c = context();

    removeGroupAsking(c, door);
    ASSERT_EQ(questions.shown.size(), 1u);
    // The count covers the door itself with the hinge and the latch below it: 1 + 2 = 3.
    EXPECT_NE(questions.shown[0].message.find("3 motions"), std::string::npos)
        << questions.shown[0].message;
    answerPendingQuestion(false);
    EXPECT_EQ(groups.state().groups, before);
    removeGroupAsking(c, door);
    answerPendingQuestion(true);
    EXPECT_EQ(groups.state().groups.size(), before.size() - 3);
    design.objects.undo();
    EXPECT_EQ(groups.state().groups.size(), before.size());
    // The groups are compared by id, so this loop does not depend on the order in which the undo
    // puts them back.
    for (const MovableGroupRecord& g : before) {
        EXPECT_EQ(group(g.id), g);
    }

    removeGroupAsking(c, lone);
    // The two questions are the refused and the confirmed one for the door; the lone group adds
    // none.
    EXPECT_EQ(questions.shown.size(), 2u) << "a lone group goes without a question";
    EXPECT_EQ(findGroup(groups.state().groups, lone), nullptr);
    design.objects.undo();
    EXPECT_EQ(group(lone), *findGroup(before, lone));
    // Redo has to remove the group again without asking.
    design.objects.redo();
    EXPECT_EQ(findGroup(groups.state().groups, lone), nullptr);
}

// Regression: the program blocks every platform context menu unless a widget
// on the way up says it owns one, and the rows' menus never opened.
TEST_F(SimulationPanelTest, RowMenusOpenPastTheProgramsContextMenuBlocker) {
    // Works for as long as this object lives, so the menus below are requested under the same
    // conditions as in the program.
    ContextMenuBlocker blocker;
    const int a = addSlide("A");
    const std::string door = addGroup("rotate", a, "Door");
    groups.setOpenPageKey(a);
    mount();
    SimulationTreeView* tree = panel->tree();
    // A group row and a page row have separate menus, so both are tried.
    for (const int row : {panel->rowOfGroup(door), panel->rowOfPage(a)}) {
        const QPoint at = tree->visualRect(tree->simModel()->index(row)).center();
        // Sent to the viewport, where Qt delivers a mouse's context menu request for an item view,
        // with the position in the viewport and on the screen.
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, tree->viewport()->mapToGlobal(at));
        QApplication::sendEvent(tree->viewport(), &event);
        EXPECT_NE(panel->contextMenu(), nullptr) << row;
    }
}

// Clicks by the part of the row they hit: a page header opens its page and
// clears the group selection, the chevron opens a group, a target selects its
// part through the view (with Ctrl it toggles it), its cross removes it.
TEST_F(SimulationPanelTest, ClicksActOnThePartOfTheRowTheyHit) {
    const int a = addSlide("A");
    const int b = addSlide("B");
    const std::string door = addGroup("rotate", a, "Door");
    const std::string part = addObject();
    const std::string other = addObject();
    groups.addTargets(door, {part, other});
    groups.setOpenPageKey(a);
    mount();
    SimulationTreeView* tree = panel->tree();
    // Clicks at x pixels from the row's left edge, or from its right edge when x is negative: -14
    // is 14 pixels in from the right, where the remove cross sits.
    const auto click = [&](int row, int x, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        const QRect rect = tree->visualRect(tree->simModel()->index(row));
        const QPointF at(x < 0 ? rect.right() + x : rect.left() + x, rect.center().y());
        for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            // On the release the left button is no longer among the buttons held, as Qt reports it
            // for a real click.
            QMouseEvent event(type, at, tree->viewport()->mapToGlobal(at), Qt::LeftButton,
                              type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, mods);
            QApplication::sendEvent(tree->viewport(), &event);
        }
    };
    click(panel->rowOfGroup(door), 14);  // the chevron at depth 0
    EXPECT_TRUE(panel->expandedGroups().contains(door));
    ASSERT_GE(panel->rowOfTarget(door, other), 0);

    // 80 pixels from the left falls on the name, clear of the chevron and the cross.
    click(panel->rowOfTarget(door, part), 80);
    EXPECT_EQ(scene.calls.back(), "select " + part);
    // The test sets the selection itself, so the click with Ctrl has exactly one selected part to
    // add to.
    design.editor.selectObject(part);
    click(panel->rowOfTarget(door, other), 80, Qt::ControlModifier);
    EXPECT_EQ(design.editor.state().selectedObjectIds, (std::vector<std::string>{part, other}));
    // The cross takes the part out of the group's targets; the object itself is not what it
    // removes.
    click(panel->rowOfTarget(door, other), -14);
    EXPECT_EQ(targetsOf(groups, door), (std::vector<std::string>{part}));

    click(panel->rowOfGroup(door), 80);
    EXPECT_EQ(groups.state().selectedGroupId, door);
    click(panel->rowOfPage(b), 80);
    EXPECT_EQ(groups.state().openPageKey, b);
    // The door was selected by the click before, so this shows that opening a page clears the
    // selection.
    EXPECT_FALSE(groups.state().selectedGroupId.has_value());
    EXPECT_EQ(panel->rowOfGroup(door), -1) << "only the open page shows its groups";
}

// The rows' painted buttons carried neither tooltips nor names: the chevron,
// both remove crosses and the continuation badge now say what they do.
TEST_F(SimulationPanelTest, TheRowButtonsCarryTheirTooltipsAndNames) {
    LanguageScope scope("en");
    const auto [a, door, part] = rowButtonsScene();
    SimulationTreeView* tree = panel->tree();
    // Takes x like the row clicks do: from the left edge, or from the right edge when negative.
    const auto pointIn = [&](int row, int x) {
        const QRect rect = tree->visualRect(tree->simModel()->index(row));
        return QPoint(x < 0 ? rect.right() + x : rect.left() + x, rect.center().y());
    };
    // A place without a button gives an empty text, which is what the case on the group's name
    // expects.
    const auto tipAt = [&](int row, int x) {
        return tree->buttonTipAt(pointIn(row, x)).value_or(QString());
    };
    const auto names = [&](int row) {
        return tree->simModel()->index(row).data(Qt::AccessibleDescriptionRole).toString();
    };
    struct Case {
        const char* what;
        // A function and not a number, so the row is looked up at the moment it is checked.
        std::function<int()> row;
        int x;  // from the left, or from the right when negative
        QString tip;
    };
    const std::vector<Case> cases = {
        {"the chevron of a closed group", [&] { return panel->rowOfGroup(door); }, 14, "Expand"},
        {"the group's cross", [&] { return panel->rowOfGroup(door); }, -14, "Remove"},
        {"the group's name", [&] { return panel->rowOfGroup(door); }, 80, ""},
        {"the continuation badge", [&] { return panel->rowOfPage(a); }, 37, "Continues from the previous slide's pose"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(tipAt(c.row(), c.x), c.tip) << c.what;
    }
    // The view shows the tip when the pointer rests on the button.
    const QPoint chevron = pointIn(panel->rowOfGroup(door), 14);
    // This is the event Qt sends when the pointer rests, so the check covers the way from the
    // event to the visible tip and not just the lookup.
    QHelpEvent rest(QEvent::ToolTip, chevron, tree->viewport()->mapToGlobal(chevron));
    QApplication::sendEvent(tree->viewport(), &rest);
    EXPECT_TRUE(QToolTip::isVisible());
    EXPECT_EQ(QToolTip::text(), "Expand");
    // The tooltip belongs to the whole application and would otherwise still be showing in later
    // checks.
    QToolTip::hideText();
    // The row's description lists its buttons from left to right, separated by commas.
    EXPECT_EQ(names(panel->rowOfGroup(door)), "Expand, Remove");
    EXPECT_EQ(names(panel->rowOfPage(a)), "Continues from the previous slide's pose");

    panel->expandAll();
    // The chevron's text follows the state of the group, so the same place now offers the opposite
    // action.
    EXPECT_EQ(tipAt(panel->rowOfGroup(door), 14), "Collapse");
    EXPECT_EQ(tipAt(panel->rowOfTarget(door, part), -14), "Remove from targets");
    EXPECT_EQ(names(panel->rowOfGroup(door)), "Collapse, Remove");
    EXPECT_EQ(names(panel->rowOfTarget(door, part)), "Remove from targets");
}

// The painted buttons were names in the row's description only: a screen
// reader now finds each as an object of its own, in the row it belongs to,
// where the pointer finds it, and can press it.
TEST_F(SimulationPanelTest, TheRowButtonsAreAccessibleObjectsThatPress) {
    LanguageScope scope("en");
    const auto [a, door, part] = rowButtonsScene();
    SimulationTreeView* tree = panel->tree();
    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(tree);
    ASSERT_TRUE(list);
    // The list's direct children are the rows; the buttons are found one level further down.
    EXPECT_EQ(list->childCount(), tree->simModel()->rowCount());
    struct Button {
        QAccessible::Role role;
        QString name;
        std::optional<SimRowPart> part;  // what the pointer finds at its centre
    };
    // Collects a row's buttons and checks the tree on the way: parent and child have to name each
    // other, and the centre of a button has to hit the row it belongs to.
    const auto buttonsOf = [&](int row) {
        std::vector<Button> out;
        QAccessibleInterface* item = list->child(row);
        EXPECT_EQ(item->role(), QAccessible::TreeItem);
        EXPECT_EQ(list->indexOfChild(item), row);
        for (int i = 0; i < item->childCount(); ++i) {
            QAccessibleInterface* button = item->child(i);
            EXPECT_EQ(button->parent(), item);
            EXPECT_EQ(item->indexOfChild(button), i);
            // Accessible rectangles are in screen coordinates, while hit() expects a point in the
            // viewport.
            const auto at = tree->hit(tree->viewport()->mapFromGlobal(button->rect().center()));
            EXPECT_TRUE(at && at->first == row);
            out.push_back({button->role(), button->text(QAccessible::Name),
                           at && at->second != SimRowPart::Row ? std::optional(at->second)
                                                               : std::nullopt});
        }
        return out;
    };
    // Compares the length first, as the loop reads both lists at the same index.
    const auto same = [](const std::vector<Button>& got, const std::vector<Button>& want) {
        if (got.size() != want.size()) {
            return false;
        }
        for (std::size_t i = 0; i < got.size(); ++i) {
            if (got[i].role != want[i].role || got[i].name != want[i].name ||
                got[i].part != want[i].part) {
                return false;
            }
        }
        return true;
    };
    const int doorRow = panel->rowOfGroup(door);
    EXPECT_EQ(list->child(doorRow)->text(QAccessible::Name), "Door");
    // The collapsed state is reported by the row itself, apart from the name of its chevron.
    EXPECT_TRUE(list->child(doorRow)->state().collapsed);
    EXPECT_TRUE(same(buttonsOf(doorRow), {{QAccessible::Button, "Expand", SimRowPart::Chevron},
                                          {QAccessible::Button, "Remove", SimRowPart::Remove}}));
    // The badge says something and does nothing.
    const std::vector<Button> page = buttonsOf(panel->rowOfPage(a));
    ASSERT_EQ(page.size(), 1u);
    EXPECT_EQ(page[0].role, QAccessible::StaticText);
    EXPECT_EQ(page[0].name, "Continues from the previous slide's pose");
    // Two forms are accepted for something that cannot be pressed: no action interface at all, or
    // one that offers no actions.
    EXPECT_TRUE(list->child(panel->rowOfPage(a))->child(0)->actionInterface() == nullptr ||
                list->child(panel->rowOfPage(a))->child(0)->actionInterface()->actionNames().isEmpty());

    // Pressing the chevron opens the group as a click does; its name follows.
    QAccessibleActionInterface* expand = list->child(doorRow)->child(0)->actionInterface();
    ASSERT_TRUE(expand);
    expand->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_TRUE(panel->expandedGroups().contains(door));
    // The row is looked up and the name read anew, because opening the group changes both the rows
    // and the chevron's text.
    EXPECT_EQ(list->child(panel->rowOfGroup(door))->child(0)->text(QAccessible::Name), "Collapse");
    const int targetRow = panel->rowOfTarget(door, part);
    ASSERT_GE(targetRow, 0);
    EXPECT_TRUE(same(buttonsOf(targetRow),
                     {{QAccessible::Button, "Remove from targets", SimRowPart::Remove}}));
    list->child(targetRow)->child(0)->actionInterface()->doAction(
        QAccessibleActionInterface::pressAction());
    // The door had this one part as its target, so pressing the cross leaves the list empty.
    EXPECT_TRUE(targetsOf(groups, door).empty());
}

// --- rows and renaming ----------------------------------------------------------------------------

TEST_F(SimulationPanelTest, RowsShowOnlyTheOpenPageWithDefaultLabelsAndCounts) {
    LanguageScope scope("en");
    const int a = addSlide("A");
    const int b = addSlide("B");
    const std::string door = addGroup("rotate", a);
    // No object has this id. The row stays and shows the first 8 of its 16 characters in place of
    // a name.
    const std::string gone = "0123456789abcdef";
    groups.addTargets(door, {addObject(), gone});
    addGroup("move", b);
    groups.setOpenPageKey(a);
    mount();
    panel->expandAll();
    const SimulationTreeModel& model = *panel->tree()->simModel();
    std::vector<std::pair<SimRow::Kind, QString>> shown;
    for (const SimViewRow& r : model.rows()) {
        shown.push_back({r.row.kind, r.name});
    }
    // Five rows: page A, its group, the group's two targets, and page B, whose group stays hidden
    // because the page is closed.
    ASSERT_EQ(shown.size(), 5u);
    EXPECT_EQ(shown[0].second, "A");
    EXPECT_EQ(shown[1].second, "Rotate") << "the default label; the name stays empty";
    // The missing part counts as a target as well.
    EXPECT_EQ(model.row(1).row.count, 2);
    EXPECT_EQ(shown[3].second, "01234567") << "a missing part by its id";
    EXPECT_EQ(shown[4].first, SimRow::Kind::Page);
    // A closed page still shows the number of its motions.
    EXPECT_EQ(model.row(4).row.count, 1);
    EXPECT_TRUE(group(door).name.empty());
}

TEST_F(SimulationPanelTest, RenamingFollowsEnterAndEscapeRules) {
    const int a = addSlide("Alpha");
    const std::string door = addGroup("rotate", a, "Door");
    groups.setOpenPageKey(a);
    mount();
    struct Case {
        bool slide;
        QString typed;
        int key;
        std::string groupName;
        std::string slideName;
    };
    // The cases build on each other, as the names stay from one to the next. Return stores the
    // text without its outer spaces, and Escape keeps the old name. A blank text clears a group's
    // name, which may be empty, but leaves a slide's name as it was.
    const std::vector<Case> cases{
        {false, "  Lid  ", Qt::Key_Return, "Lid", "Alpha"},
        {false, "Ignored", Qt::Key_Escape, "Lid", "Alpha"},
        {false, "   ", Qt::Key_Return, "", "Alpha"},
        {true, " Beta ", Qt::Key_Return, "", "Beta"},
        {true, "   ", Qt::Key_Return, "", "Beta"},
        {true, "Gamma", Qt::Key_Escape, "", "Beta"},
    };
    for (const Case& c : cases) {
        if (c.slide) {
            panel->startRenameSlide(a);
        } else {
            panel->startRenameGroup(door);
        }
        // Fetched again for each case, because the field belongs to one renaming, which the key
        // below ends.
        QLineEdit* field = panel->tree()->renameField();
        ASSERT_NE(field, nullptr);
        field->setText(c.typed);
        test::sendKey(field, c.key);
        EXPECT_EQ(group(door).name, c.groupName) << c.typed.toStdString();
        EXPECT_EQ(slides.state().slides[0].name, c.slideName) << c.typed.toStdString();
        EXPECT_FALSE(panel->tree()->isRenaming());
    }
}

}  // namespace
}  // namespace tevro
