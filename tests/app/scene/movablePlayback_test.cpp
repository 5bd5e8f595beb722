// Movable group playback in the view on a hand-driven clock: the schedule's
// values, pause and resume, holds per slide, panel playback, the recording
// calls of the video export, and posing that never writes the records.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "app/motion/SlidePlayer.h"
#include "app/panels/Button.h"
#include "app/scene/MovableGroupView.h"
#include "app/scene/SceneController.h"
#include "app/shell/MovableBottomBar.h"
#include "core/base/LocalStorage.h"
#include "core/model/AppModeStore.h"
#include "core/model/DesignStores.h"
#include "core/model/MovableGroupStore.h"
#include "core/model/SlideStore.h"
#include "core/records/writeObjectRecord.h"

namespace tevro::scene {
namespace {

constexpr double INF = std::numeric_limits<double>::infinity();

// The members are declared in the order they depend on each other: the slide store is built on the
// group store, so it comes after it and is destroyed before it.
class MovablePlaybackTest : public ::testing::Test {
  protected:
    // The controller comes first because the design stores are built on the scene it provides.
    // Time is read from the clock member through the callback, so it moves just when a case
    // assigns it.
    void SetUp() override {
        controller = std::make_unique<SceneController>();
        stores = std::make_unique<DesignStores>(storage, scene());
        slides = std::make_unique<SlideStore>(groups, [] {});
        SceneStores s{&stores->objects, &stores->editor, &stores->layers, &stores->appMode};
        s.movableGroups = &groups;
        s.slides = slides.get();
        scene().connectStores(s);
        scene().setClock([this] { return clock; });
        groups.ensureRoot();
        stores->appMode.setAppMode(AppMode::Movable);
    }
    // The controller was given pointers into the stores, so it is disposed and dropped while they
    // still stand.
    void TearDown() override {
        controller->dispose();
        controller.reset();
        stores.reset();
    }
    SceneController& scene() { return *controller; }
    MovablePlayer& player() { return scene().movable().player(); }

    // Takes the id from the back of the object list right after the add, so nothing else may be
    // added in between. The position is then written to the record itself, which makes it the pose
    // a part returns to when nothing drives it.
    std::string addBoard(Vec3 position) {
        stores->objects.addObject(ObjectType::Board);
        const std::string id = stores->objects.objects().back()->id();
        stores->objects.runInHistoryStep([&] {
            stores->objects.updateObject(id, Json{{"position", jsonVec3(position)}});
        });
        return id;
    }
    // A hinge about +y through the origin (the axis is the group's local +z).
    std::string addHinge(const std::vector<std::string>& targets,
                         const std::function<void(MovableGroupRecord&)>& more = {}) {
        // The defaults of a new rotate group are what the cases' numbers rest on: 90 degrees out
        // in 1200 ms, a rest of 450 ms, and the same again on the way back.
        const std::string id = groups.addGroup("rotate", "Door");
        groups.updateGroup(id, [&](MovableGroupRecord& g) {
            // Turning by -90 degrees about +x takes the local +z to +y.
            g.axisQuaternion = axisAngle({1, 0, 0}, -std::numbers::pi / 2);
            g.targetObjectIds = targets;
            // Runs last, so a case can replace anything set above, the axis included.
            if (more) {
                more(g);
            }
        });
        return id;
    }
    int addSlide() { return slides->addSlide({}).id; }
    // One frame at `ms` on the clock.
    void frameAt(double ms) {
        // The clock is set before the transforms are applied, because the player works out its
        // values from the time it reads in that call.
        clock = ms;
        player().applyMovableTransforms();
    }
    double valueOf(const std::string& groupId) {
        const auto& values = player().playValues();
        if (!values || !values->contains(groupId)) {
            // NaN fails every comparison the cases make, so a group without a play value can't
            // pass for one that stands at 0.
            return std::nan("");
        }
        return values->at(groupId);
    }
    const SceneObject& mesh(const std::string& id) { return *scene().getMesh(id); }
    // The stored record, to be held against mesh(): playback may move the mesh, while the record
    // has to keep its place.
    const ObjectRecord& record(const std::string& id) {
        return stores->objects.findObject(id)->record();
    }

    double clock = 0;
    LocalStorage storage;
    std::unique_ptr<SceneController> controller;
    std::unique_ptr<DesignStores> stores;
    MovableGroupStore groups;
    std::unique_ptr<SlideStore> slides;
};

// The tolerance holds for each axis by itself, not for the distance between the points.
void expectNear(const Vec3& a, const Vec3& b, double eps = 1e-6) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

TEST_F(MovablePlaybackTest, RoundTripOfOnePointTwoSecondsRunsThreePointThreeSeconds) {
    const std::string door = addBoard({1, 0, 0});
    const std::string hinge = addHinge({door});
    // 1200 ms out, 450 ms rest, 1200 ms back and 450 ms rest make 3300 ms.
    EXPECT_DOUBLE_EQ(scheduleEndMs(groups.state().groups, buildPlaySchedule(groups.state().groups)),
                     3300);
    player().startMovablePlay(groups.state().groups);
    EXPECT_TRUE(groups.state().isPlaying);
    struct Case {
        double ms;
        double degrees;
    };
    // 1649 is the last millisecond of the open rest and 1650 + 600 is half way back. The return
    // ends at 2850, so 2900 and 3299 both lie in the closing rest.
    for (const Case c :
         {Case{600, 45}, {1200, 90}, {1649, 90}, {1650 + 600, 45}, {2900, 0}, {3299, 0}}) {
        frameAt(c.ms);
        EXPECT_NEAR(valueOf(hinge), c.degrees, 1e-9) << c.ms;
    }
    // The clock goes back here from 3299. Values follow from the time since the start and aren't
    // added up frame by frame, so the door is open again.
    frameAt(1200);
    // Turned 90 degrees about +y: (1, 0, 0) goes to (0, 0, -1); the record stays.
    frameAt(1400);
    expectNear(mesh(door).position, {0, 0, -1});
    expectNear(record(door).position, {1, 0, 0});
    // The frame that reaches the end stops the play; the frame after it is the one checked for the
    // door being back at its record.
    frameAt(3300);
    EXPECT_FALSE(player().isMovablePlaying());
    EXPECT_FALSE(groups.state().isPlaying);
    frameAt(3400);
    expectNear(mesh(door).position, {1, 0, 0});
}

TEST_F(MovablePlaybackTest, WithPreviousStartsWithItsDelayAndAfterPreviousAfterTheLaterEnd) {
    const std::string a = addHinge({addBoard({1, 0, 0})});
    // This one starts 500 ms after the first and so ends at 3800, later than the first, which ends
    // at 3300.
    const std::string b = addHinge({addBoard({2, 0, 0})}, [](MovableGroupRecord& g) {
        g.playTrigger = "withPrevious";
        g.playDelaySec = 0.5;
    });
    const std::string c = addHinge({addBoard({3, 0, 0})});
    player().startMovablePlay(groups.state().groups);
    frameAt(400);
    EXPECT_GT(valueOf(a), 0);
    // A group still waiting for its delay already has a value, exactly 0.
    EXPECT_EQ(valueOf(b), 0);
    frameAt(600);
    EXPECT_GT(valueOf(b), 0);
    // The third group waits for the later of the two ends, so one millisecond before 3800 it
    // hasn't moved.
    frameAt(3799);
    EXPECT_EQ(valueOf(c), 0);
    frameAt(3800 + 600);
    EXPECT_NEAR(valueOf(c), 45, 1e-9);
}

TEST_F(MovablePlaybackTest, PausingTenSecondsResumesExactlyWherePaused) {
    const std::string hinge = addHinge({addBoard({1, 0, 0})});
    player().startMovablePlay(groups.state().groups);
    frameAt(600);
    player().pauseMovablePlay();
    EXPECT_TRUE(groups.state().isPaused);
    EXPECT_TRUE(player().isMovablePlayPaused());
    // Ten seconds pass on the clock while paused, about three times the whole schedule, and the
    // value stays that of 600 ms.
    frameAt(10600);
    EXPECT_NEAR(valueOf(hinge), 45, 1e-9);
    player().resumeMovablePlay();
    EXPECT_FALSE(groups.state().isPaused);
    // A frame at the very time of the resume must not jump: the paused time is left out of the
    // elapsed time.
    frameAt(10600);
    EXPECT_NEAR(valueOf(hinge), 45, 1e-9);
    // 11200 less the 10000 ms of the pause is 1200 ms of play, the end of the way out.
    frameAt(11200);
    EXPECT_NEAR(valueOf(hinge), 90, 1e-9);
}

TEST_F(MovablePlaybackTest, EndlessGroupMakesTheSlideEndlessAndTheStayEndFreezesItAsTheHold) {
    const int slide = addSlide();
    const std::string door = addBoard({1, 0, 0});
    addHinge({door}, [&](MovableGroupRecord& g) {
        // A repeat count of 0 means without end, which is why the slide's duration is infinite.
        g.playRepeat = 0;
        g.triggerSlideId = slide;
    });
    EXPECT_EQ(player().getMovablePlayDurationForSlide(slide), INF);
    player().startMovablePlayBySlide(slide);
    EXPECT_EQ(groups.state().playingSlideId, slide);
    frameAt(60000);  // 18 cycles of 3.3 s, then half way out
    // Stopping this way keeps the poses of the moment as the slide's hold instead of letting the
    // parts go back to their records.
    player().stopMovablePlayCarryingHold();
    EXPECT_FALSE(player().isMovablePlaying());
    const auto hold = player().getMovablePlayHoldSnapshot();
    ASSERT_TRUE(hold);
    ASSERT_EQ(hold->entries.size(), 1u);
    EXPECT_EQ(hold->entries[0].first, slide);
    // At 45 degrees about +y, (1, 0, 0) goes to (cos 45, 0, -sin 45), and both are the root of one
    // half.
    const double half = std::sqrt(0.5);
    expectNear(hold->entries[0].second.at(door).position, {half, 0, -half});
    // A play still running would be 700 ms into its 22nd cycle here, past half way, so an
    // unchanged pose shows that it is frozen.
    frameAt(70000);
    expectNear(mesh(door).position, {half, 0, -half});
}

TEST_F(MovablePlaybackTest, SlideOnceMotionKeepsItsPartsOpenAndPlayingAgainStartsClosed) {
    const int slide = addSlide();
    const std::string door = addBoard({1, 0, 0});
    addHinge({door}, [&](MovableGroupRecord& g) {
        // Played once, the group goes out and rests, 1200 + 450 = 1650 ms, and never comes back.
        g.playMode = "once";
        g.triggerSlideId = slide;
    });
    EXPECT_DOUBLE_EQ(player().getMovablePlayDurationForSlide(slide), 1650);
    player().startMovablePlayBySlide(slide);
    // A frame at exactly the slide's length ends the play, and the open pose stays behind as the
    // hold.
    frameAt(1650);
    EXPECT_FALSE(player().isMovablePlaying());
    frameAt(2000);
    expectNear(mesh(door).position, {0, 0, -1});
    expectNear(record(door).position, {1, 0, 0});

    clock = 5000;
    // The hold of the earlier run is cleared before the new start, so the first frame, at 0 ms of
    // play, shows the door closed.
    player().clearMovablePlayHoldForSlide(slide);
    player().startMovablePlayBySlide(slide);
    frameAt(5000);
    expectNear(mesh(door).position, {1, 0, 0});
}

TEST_F(MovablePlaybackTest, PanelPlaybackLeavesNoHold) {
    const int slide = addSlide();
    const std::string door = addBoard({1, 0, 0});
    addHinge({door}, [&](MovableGroupRecord& g) {
        g.playMode = "once";
        g.triggerSlideId = slide;
    });
    // Started from the panel, the group plays although it belongs to a slide, but no slide is
    // playing, so there is none to keep a hold for.
    player().startMovablePlay(groups.state().groups);
    EXPECT_EQ(groups.state().playingSlideId, std::nullopt);
    frameAt(1000);
    frameAt(1650);
    EXPECT_FALSE(player().getMovablePlayHoldSnapshot());
    frameAt(1700);
    expectNear(mesh(door).position, {1, 0, 0});
}

TEST_F(MovablePlaybackTest, AnyEditOfAPartOrGroupDropsAllHolds) {
    // Both passes run in one fixture: the clock runs on from pass to pass, and frames are
    // therefore given relative to it.
    for (const bool editGroup : {false, true}) {
        SCOPED_TRACE(editGroup ? "group edit" : "part edit");
        const int slide = addSlide();
        const std::string door = addBoard({1, 0, 0});
        const std::string other = addBoard({5, 0, 0});
        const std::string hinge = addHinge({door}, [&](MovableGroupRecord& g) {
            g.playMode = "once";
            g.triggerSlideId = slide;
        });
        player().startMovablePlayBySlide(slide);
        // 2000 ms is past the 1650 ms of the motion, so the play has ended and left its hold.
        frameAt(clock + 2000);
        ASSERT_TRUE(player().getMovablePlayHoldSnapshot());
        if (editGroup) {
            groups.updateGroup(hinge, [](MovableGroupRecord& g) { g.name = "Renamed"; });
        } else {
            stores->objects.runInHistoryStep([&] {
                // The edited board is one that no group moves: even an unrelated change drops the
                // holds.
                stores->objects.updateObject(other, Json{{"position", jsonVec3({6, 0, 0})}});
            });
        }
        frameAt(clock + 16);
        EXPECT_FALSE(player().getMovablePlayHoldSnapshot());
        expectNear(mesh(door).position, {1, 0, 0});
        // The active slide and the group are cleared away so that the next pass starts with its
        // own group alone.
        player().clearActivePlaybackSlide();
        groups.removeGroup(hinge);
    }
}

TEST_F(MovablePlaybackTest, RecordingPosesFrameIAtItsTimeAndNeverSetsPlaying) {
    const int slide = addSlide();
    const int empty = addSlide();
    const std::string door = addBoard({1, 0, 0});
    const std::string hinge = addHinge({door}, [&](MovableGroupRecord& g) {
        g.playMode = "once";
        g.triggerSlideId = slide;
    });
    // A slide with no motion gives length 0 and begins nothing.
    EXPECT_EQ(player().beginMovablePlayForRecording(empty), 0);
    EXPECT_FALSE(player().isMovablePlaying());

    const double length = player().beginMovablePlayForRecording(slide);
    EXPECT_DOUBLE_EQ(length, 1650);
    EXPECT_FALSE(groups.state().isPlaying);
    const int fps = 30;
    clock = 123456;  // the clock plays no part
    // Frames 0, 9 and 18 at 30 per second stand for 0, 300 and 600 ms.
    for (int i = 0; i <= 18; i += 9) {
        player().setMovablePlayOverridesAtForRecording(i * 1000.0 / fps);
        EXPECT_NEAR(valueOf(hinge), groupValueAt(groups.state().groups.back(), i * 1000.0 / fps),
                    1e-9);
        EXPECT_FALSE(groups.state().isPlaying);
    }
    // The view's own frames neither advance nor stop the recording.
    frameAt(999999);
    EXPECT_TRUE(player().isMovablePlaying());
    // Still the value of frame 18: 600 of 1200 ms is half way, where the easing gives 0.5 and the
    // angle is 45 degrees.
    EXPECT_NEAR(valueOf(hinge), 90 * smoothstep(0.5), 1e-9);
    // The last pose is set at the full length, so the recording ends with the door fully open and
    // that becomes the hold. No view frame runs before the mesh is checked.
    player().setMovablePlayOverridesAtForRecording(length);
    player().endMovablePlayForRecording();
    EXPECT_FALSE(player().isMovablePlaying());
    expectNear(mesh(door).position, {0, 0, -1});
    ASSERT_TRUE(player().getMovablePlayHoldSnapshot());
}

TEST_F(MovablePlaybackTest, PartNoLongerDrivenReturnsToItsRecordInTheNextFrame) {
    const std::string door = addBoard({1, 0, 0});
    // Nothing plays in this case: the door is posed from the group's own current angle, with the
    // group selected and the slide marked as edited by hand.
    const std::string hinge = addHinge({door}, [](MovableGroupRecord& g) { g.rotateCurrent = 90; });
    groups.setSelectedGroupId(hinge);
    player().markMovableSlideManualEdit();
    frameAt(0);
    expectNear(mesh(door).position, {0, 0, -1});
    groups.removeTarget(hinge, door);
    frameAt(16);
    expectNear(mesh(door).position, {1, 0, 0});
    // The part must also leave the list of moved parts, not just stand in the right place.
    EXPECT_TRUE(player().transformedIds().empty());
}

TEST_F(MovablePlaybackTest, GroupWithMissingTargetsOrABrokenAxisPlaysHarmlessly) {
    const std::string door = addBoard({1, 0, 0});
    addHinge({"gone"});
    const std::string broken = addHinge({door}, [](MovableGroupRecord& g) {
        g.axisQuaternion = {0, 0, 0, 0};
        g.kind = "move";
    });
    player().startMovablePlay(groups.state().groups);
    // The group whose target is missing still takes its 3300 ms in the schedule, so the second
    // starts after it and is fully out 1200 ms later.
    frameAt(3300 + 1200);
    // A quaternion without length counts as unturned: the slide runs along +z.
    EXPECT_NEAR(valueOf(broken), 0.5, 1e-9);
    expectNear(mesh(door).position, {1, 0, 0.5});
}

TEST_F(MovablePlaybackTest, HeldCommentShowsAtItsHeldPlaceWithItsLeaderTipAtTheArrowPoint) {
    const int slide = addSlide();
    // The comment stands at (1, 0.5, 0) and its arrow points at (1, 0, 0); the hinge turns the
    // first and leaves the second where it is.
    stores->objects.addComment("Hinge", {{1, 0.5, 0}, {1, 0, 0}, IDENTITY_QUATERNION});
    const std::string note = stores->objects.objects().back()->id();
    addHinge({note}, [&](MovableGroupRecord& g) {
        g.playMode = "once";
        g.triggerSlideId = slide;
    });
    player().startMovablePlayBySlide(slide);
    clock = 1650;
    // The view's whole frame is run instead of the player's step alone, since the leader line is
    // checked as well. This first frame ends the play, and the one at 2000 shows the hold.
    scene().movable().frame(scene().camera(), 480);
    ASSERT_TRUE(player().getMovablePlayHoldSnapshot());
    clock = 2000;
    scene().movable().frame(scene().camera(), 480);
    expectNear(mesh(note).position, {0, 0.5, -1});
    ASSERT_TRUE(player().commentPoints().contains(note));
    expectNear(player().commentPoints().at(note).arrowPoint, {1, 0, 0});
    const SceneObject* leader = nullptr;
    for (const SceneObject& overlay : mesh(note).overlayChildren) {
        if (overlay.tags.hasRole("commentLeader")) {
            leader = &overlay;
        }
    }
    ASSERT_NE(leader, nullptr);
    const std::vector<float>& p = leader->geometry->positions;
    // Two points of three floats: the line starts at the comment's held place and ends at the
    // arrow point, both in scene coordinates although the line is a child of the comment.
    ASSERT_EQ(p.size(), 6u);
    expectNear({p[0], p[1], p[2]}, {0, 0.5, -1}, 1e-6);
    expectNear({p[3], p[4], p[5]}, {1, 0, 0}, 1e-6);
}

TEST_F(MovablePlaybackTest, MovableBarPlayAndStopDriveTheSchedule) {
    const std::string door = addBoard({1, 0, 0});
    const std::string hinge = addHinge({door});
    IdleSlidePlayer slidePlayer;
    MovableBottomBar bar({groups, *slides, stores->editor, stores->objects, scene(), slidePlayer,
                          [](MenuAction) {}});
    // The play button starts when idle and stops when running, and the pause button likewise
    // pauses and resumes, so the order of the clicks below matters.
    bar.playButton()->click();
    EXPECT_TRUE(groups.state().isPlaying);
    frameAt(600);
    EXPECT_NEAR(valueOf(hinge), 45, 1e-9);
    bar.pauseButton()->click();
    EXPECT_TRUE(groups.state().isPaused);
    frameAt(5000);
    EXPECT_NEAR(valueOf(hinge), 45, 1e-9);
    bar.pauseButton()->click();
    EXPECT_FALSE(groups.state().isPaused);
    bar.playButton()->click();
    EXPECT_FALSE(groups.state().isPlaying);
    EXPECT_FALSE(player().isMovablePlaying());
    frameAt(5016);
    expectNear(mesh(door).position, {1, 0, 0});
}

TEST_F(MovablePlaybackTest, SlideMotionStartsFromTheSlidesBasePoses) {
    const std::string door = addBoard({1, 0, 0});
    SlideRecord withBase;
    // The slide's base pose puts the door at x = 2 while its record stays at x = 1. Turned by 90
    // degrees from the base it reaches (0, 0, -2); from the record it would be (0, 0, -1).
    withBase.baseObjectPoses = {{{door, ObjectPose{{2, 0, 0}, IDENTITY_QUATERNION}}}};
    const int slide = slides->addSlide(withBase).id;
    addHinge({door}, [&](MovableGroupRecord& g) {
        g.playMode = "once";
        g.triggerSlideId = slide;
    });
    player().startMovablePlayBySlide(slide);
    frameAt(0);
    expectNear(mesh(door).position, {2, 0, 0});
    frameAt(1200);
    expectNear(mesh(door).position, {0, 0, -2});
    expectNear(record(door).position, {1, 0, 0});
}

// The video export's contract: the holds saved first, each slide after the
// first started from its base poses, the end poses carried to the next slide,
// and the view as before once the export ends.
TEST_F(MovablePlaybackTest, VideoExportSequenceLeavesTheViewAsItWas) {
    const int first = addSlide();
    const int second = addSlide();
    const std::string door = addBoard({1, 0, 0});
    addHinge({door}, [&](MovableGroupRecord& g) {
        g.playMode = "once";
        g.triggerSlideId = first;
    });
    // The open page is what the active slide is set back to after the export.
    groups.setOpenPageKey(first);
    player().startMovablePlayBySlide(first);
    frameAt(2000);
    const auto saved = player().getMovablePlayHoldSnapshot();
    ASSERT_TRUE(saved);

    for (const int slide : {first, second}) {
        if (slide != first) {
            player().clearMovablePlayHoldForSlide(slide);
        }
        const double length = player().beginMovablePlayForRecording(slide);
        // For the first slide this poses frames 0 to 49, the last at about 1633 ms, within the
        // open rest. The second has no motion and a length of 0, so no frame is posed.
        for (int frame = 0; frame * 1000.0 / 30 < length; ++frame) {
            player().setMovablePlayOverridesAtForRecording(frame * 1000.0 / 30);
        }
        player().endMovablePlayForRecording();
    }
    EXPECT_FALSE(groups.state().isPlaying);
    // Ending once more when no recording runs must change nothing.
    player().endMovablePlayForRecording();
    // The saved holds go back after the recording has ended, since ending it leaves holds of its
    // own.
    player().restoreMovablePlayHoldSnapshot(saved);
    player().restoreActivePlaybackSlideToOpenPage();
    EXPECT_EQ(player().activePlaybackSlideId(), first);
    EXPECT_TRUE(player().activeSlideIsManualEdit());
    frameAt(3000);
    expectNear(mesh(door).position, {0, 0, -1});
    ASSERT_TRUE(player().getMovablePlayHoldSnapshot());
    // Compared after a frame has run, so the restored holds must also survive the view's next
    // frame.
    EXPECT_EQ(player().getMovablePlayHoldSnapshot()->entries, saved->entries);
}

}  // namespace
}  // namespace tevro::scene
