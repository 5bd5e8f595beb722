// Walking through a design in the mounted view, frame by frame on a hand-run
// clock: the entry pose, the walk keys, stepping onto parts, the drag look and
// the view given back at the end.
#include <gtest/gtest.h>

#include <functional>

#include "core/model/AppModeStore.h"
#include "core/model/LayerStore.h"
#include "core/model/WalkthroughStore.h"
#include "core/records/recordFactories.h"
#include "app/scene/qtValues.h"
#include "app/shell/WalkthroughOverlay.h"
#include "support/qt/imageCompare.h"
#include "gizmoViewFixture.h"

namespace tevro::scene {
namespace {

// Drives a WalkthroughStore against a mounted scene and reads the outcome from the scene's camera,
// its yaw and pitch, and its ground queries. A walking test places the camera, enters through the
// store, sets held keys or a drag on the scene, then steps frames with updateWalkthrough. Time is
// the shared timeMs, which moves when a test adds to it, so a distance can be checked as speed
// times seconds. startAt has to come before walkFor, since the first frame of a walk moves
// nothing. Several ground tests enter no walk and ask for heights at chosen points directly.
class WalkthroughTest : public GizmoViewTest {
  protected:
    void SetUp() override {
        GizmoViewTest::SetUp();
        // Starts from a copy of the connected stores and adds the walk, so the base fixture's
        // other stores stay connected.
        SceneStores withWalk = scene().stores();
        withWalk.walkthrough = &walk;
        scene().connectStores(withWalk);
        // The subscriptions come with the listeners of a mount.
        QWidget* container = scene().container();
        scene().unmount();
        scene().mount(container);
    }
    void TearDown() override {
        // Some tests, such as the stall and the drag, end in mid-walk, so the walk is ended here
        // before the base fixture takes down its part.
        walk.exit();
        GizmoViewTest::TearDown();
    }
    // Frames of 100 ms for `seconds`.
    void walkFor(double seconds) {
        // One second is ten frames. Rounding keeps a product just under a whole number from losing
        // a frame, and 100 ms is the longest frame that counts in full, so longer steps would walk
        // less than the seconds asked for.
        for (int i = 0; i < int(std::lround(seconds * 10)); ++i) {
            timeMs += 100;
            scene().updateWalkthrough(timeMs);
        }
    }
    // The camera is placed before entering because the walk takes its starting pose from it.
    // Setting the clock back to 1000 lets a test start several walks, as each one's first frame
    // takes the time afresh.
    void startAt(Vec3 eye, Vec3 target) {
        scene().restoreCamera(eye, target);
        walk.enter();
        timeMs = 1000;
        scene().updateWalkthrough(timeMs);  // the first frame only notes the time
    }
    // Returns a copy, so a position kept in a test stays put while the camera walks on.
    QVector3D eye() { return scene().camera().position; }

    WalkthroughStore walk;
    double timeMs = 1000;
};

TEST_F(WalkthroughTest, EnteringFromHomeStandsAtEyeHeightLookingTheSameWay) {
    startAt(toVec3(CAMERA_HOME_POSITION), Vec3{0, 0, 0});
    ASSERT_TRUE(scene().isWalkthroughActive());
    EXPECT_NEAR(eye().x(), 3, 1e-5);
    EXPECT_NEAR(eye().y(), 1.65, 1e-5);
    EXPECT_NEAR(eye().z(), 3, 1e-5);
    // A look toward -x and -z in equal parts is a yaw of -45 degrees. The pitch is kept from the
    // home view and not aimed anew: from 1.65 m up and 4.24 m away, the origin would lie about 21
    // degrees down, not 30.51.
    EXPECT_NEAR(scene().walkthroughYaw() * 180 / M_PI, -45, 1e-4);
    EXPECT_NEAR(scene().walkthroughPitch() * 180 / M_PI, -30.51, 0.01);
    EXPECT_FLOAT_EQ(scene().camera().fov, 65);
    EXPECT_FALSE(scene().controls()->enabled);

    walk.exit();
    EXPECT_FALSE(scene().isWalkthroughActive());
    EXPECT_NEAR((eye() - CAMERA_HOME_POSITION).length(), 0, 1e-5);
    EXPECT_FLOAT_EQ(scene().camera().fov, 20);
    EXPECT_TRUE(scene().controls()->enabled);
}

TEST_F(WalkthroughTest, DiagonalsAreNoFasterAndOppositeKeysCancel) {
    struct Case {
        const char* name;
        SceneController::WalkKeys keys;
        double metres;
    };
    // The flags are positional: W, S, A, D. Walking covers 1.25 m in a second, and W with D must
    // give the same 1.25; adding both directions without scaling would give about 1.77.
    const Case cases[] = {
        {"W", {true, false, false, false}, 1.25},
        {"W and D", {true, false, false, true}, 1.25},
        {"W and S", {true, true, false, false}, 0},
        {"A alone", {false, false, true, false}, 1.25},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        startAt(Vec3{0, 1.65, 3}, Vec3{0, 1.65, 0});
        const QVector3D before = eye();
        // Set after startAt, whose frame moves nothing, so keys left from the previous case cannot
        // add to the distance.
        scene().walkthroughKeys() = c.keys;
        walkFor(1);
        const QVector3D moved = eye() - before;
        EXPECT_NEAR(std::hypot(moved.x(), moved.z()), c.metres, 1e-4);
        walk.exit();
    }
}

TEST_F(WalkthroughTest, ABoardIsClimbedOnlyWithGroundDetection) {
    const std::string board = add(ObjectType::Board, {0, 0.35, 0}, {1, 0.7, 1});
    settle();
    const double top = scene().detectWalkthroughGroundHeight(0, 0);
    // Guards the comparison below: with a top of 0 both passes would expect the same eye height
    // and prove nothing. The board is centred at 0.35 and 0.7 high, so its top is near 0.7.
    ASSERT_GT(top, 0.5);
    for (const bool detect : {true, false}) {
        SCOPED_TRACE(detect ? "stepping on surfaces" : "on the floor");
        walk.setGroundDetection(detect);
        startAt(Vec3{0, 1.65, 2.5}, Vec3{0, 1.65, 0});
        scene().walkthroughKeys().forward = true;
        walkFor(2);  // to z = 0
        scene().walkthroughKeys().forward = false;
        walkFor(2);  // the eased ground settles
        EXPECT_NEAR(eye().z(), 0, 0.15);
        // With detection the eye ends near 0.7 + 1.65 = 2.35, without it at 1.65, although both
        // walks end over the board.
        EXPECT_NEAR(eye().y(), (detect ? top : 0) + 1.65, 1e-3);
        walk.exit();
    }
    (void)board;
}

TEST_F(WalkthroughTest, ShelvesAboveTheHeadHiddenPartsAndScrewsAreNoGround) {
    // The three parts stand 2 m apart and the boards are 1 m wide, so each query below meets one
    // part. The shelf's top is at 2.21, over the eye at 1.65.
    const std::string shelf = add(ObjectType::Board, {0, 2.2, 0}, {1, 0.02, 1});
    const std::string hidden = add(ObjectType::Board, {2, 0.3, 0}, {1, 0.6, 1});
    stores->objects.updateObject(hidden, Json{{"visible", false}});
    const std::string screw = add(ObjectType::Screw, {-2, 0.05, 0});
    settle();
    scene().restoreCamera(Vec3{0, 1.65, 0}, Vec3{0, 1.65, -1});
    EXPECT_EQ(scene().detectWalkthroughGroundHeight(0, 0), 0) << "above the eye";
    EXPECT_EQ(scene().detectWalkthroughGroundHeight(2, 0), 0) << "hidden";
    EXPECT_EQ(scene().detectWalkthroughGroundHeight(-2, 0), 0) << "a screw";
    (void)shelf;
    (void)screw;
}

TEST_F(WalkthroughTest, AnnotationsTextBoardsAndPartsInHiddenFoldersAreNoGround) {
    const int hiddenFolder = stores->layers.addLayer("Hidden").id;
    stores->layers.toggleLayerVisible(hiddenFolder);
    // The block's top is at 0.3 + 0.3 = 0.6, and the dimension and the comment below also lie at
    // 0.6. A kind wrongly taken as ground would therefore show as a height other than 0; the plain
    // board is the control.
    const Json block{{"position", jsonVec3({0, 0.3, 0})}, {"size", jsonVec3({1, 0.6, 1})}};
    ObjectRecord inHiddenFolder = createBoardRecord(block);
    inHiddenFolder.layerId = hiddenFolder;
    struct Case {
        const char* name;
        ObjectRecord record;
        bool ground;
    };
    const Case cases[] = {
        {"a board", createBoardRecord(block), true},
        {"a board in a hidden folder", inHiddenFolder, false},
        {"a text board", createTextBoardRecord("Shelf", block), false},
        {"a dimension", createDimensionRecord({-0.5, 0.6, 0}, {0.5, 0.6, 0}), false},
        {"a comment", createCommentRecord("Note", {0, 0.6, 0}), false},
    };
    scene().restoreCamera(Vec3{0, 1.65, 2}, Vec3{0, 1.65, 0});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each snapshot holds a single record, so the board of an earlier case cannot supply the
        // ground for a later one.
        stores->objects.restoreSnapshot({c.record}, {});
        settle();
        const double ground = scene().detectWalkthroughGroundHeight(0, 0);
        if (c.ground) {
            EXPECT_NEAR(ground, 0.6, 1e-4);
        } else {
            EXPECT_EQ(ground, 0);
        }
    }
}

// Regression: the parts' spheres are kept between frames, and a part that
// moved in place (its mesh neither added nor replaced) kept its old ground.
TEST_F(WalkthroughTest, TheGroundFollowsPartsThatMoveComeAndGo) {
    const std::string board = add(ObjectType::Board, {0, 0.3, 0}, {1, 0.6, 1});
    settle();
    scene().restoreCamera(Vec3{0, 1.65, 3}, Vec3{0, 1.65, 0});
    const auto groundAt = [&](double x) { return scene().detectWalkthroughGroundHeight(x, 0); };
    ASSERT_NEAR(groundAt(0), 0.6, 1e-4);
    // As a drag or a drop effect moves it: the mesh in place, then a frame asked for.
    const auto moveBoard = [&](Vec3 to) {
        // Moves the mesh and leaves the record as it was, so the ground has to be found from the
        // mesh's present position, not from a store change.
        scene().getMesh(board)->position = to;
        scene().requestRender();
    };
    // Outlives the steps because one of them writes the id and the next one removes the part by
    // it.
    std::string lower;
    struct Step {
        const char* name;
        std::function<void()> change;
        double atOrigin, atTwo;
    };
    // The steps build on each other, so their order matters. Heights are centre plus half the
    // size: 0.3 + 0.3 = 0.6, raised 0.45 + 0.3 = 0.75, and the lower board 0.2 + 0.2 = 0.4.
    const Step steps[] = {
        {"moved to x = 2", [&] { moveBoard({2, 0.3, 0}); }, 0, 0.6},
        {"raised there", [&] { moveBoard({2, 0.45, 0}); }, 0, 0.75},
        {"a lower board added at the origin",
         [&] { lower = add(ObjectType::Board, {0, 0.2, 0}, {1, 0.4, 1}); }, 0.4, 0.75},
        {"the lower board removed", [&] { stores->objects.removeObject(lower); }, 0, 0.75},
        {"moved back", [&] { moveBoard({0, 0.3, 0}); }, 0.6, 0},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        step.change();
        // Asked at once, as a walking step may be, and again after the view drew.
        for (const char* when : {"before a frame", "after a frame"}) {
            SCOPED_TRACE(when);
            EXPECT_NEAR(groundAt(0), step.atOrigin, 1e-4);
            EXPECT_NEAR(groundAt(2), step.atTwo, 1e-4);
            settle();
        }
    }
}

TEST_F(WalkthroughTest, AFrameLongerThanATenthOfASecondWalksNoFarther) {
    startAt(Vec3{0, 1.65, 3}, Vec3{0, 1.65, 0});
    scene().walkthroughKeys().forward = true;
    timeMs += 2000;  // a stall of two seconds
    scene().updateWalkthrough(timeMs);
    // The stall counts as 0.1 s, which gives 0.125 m; the full two seconds would have carried the
    // walker 2.5 m.
    EXPECT_NEAR(3 - eye().z(), 1.25 * 0.1, 1e-5);
}

TEST_F(WalkthroughTest, TheDragTurnsBeyondItsDeadZoneByDistance) {
    startAt(Vec3{0, 1.65, 3}, Vec3{0, 1.65, 0});
    const double yaw = scene().walkthroughYaw();
    scene().setWalkthroughDrag(QPointF(100, 100), QPointF(103, 100));
    walkFor(1);
    EXPECT_DOUBLE_EQ(scene().walkthroughYaw(), yaw) << "3 px";
    // The distance from the press point sets a turning speed, so the view goes on turning while
    // the pointer rests: 100 px gives 0.35 radians in a second.
    scene().setWalkthroughDrag(QPointF(100, 100), QPointF(200, 100));
    walkFor(1);
    EXPECT_NEAR(scene().walkthroughYaw() - yaw, 0.35, 1e-6) << "100 px for 1 s";
    // An empty start point ends the drag, even though the pointer is still 100 px from where it
    // was pressed.
    scene().setWalkthroughDrag(std::nullopt, QPointF(200, 100));
    const double held = scene().walkthroughYaw();
    walkFor(1);
    EXPECT_DOUBLE_EQ(scene().walkthroughYaw(), held);
}

TEST_F(WalkthroughTest, LeavingGivesBackAnOrthographicViewWithoutItsLock) {
    scene().restoreCamera(Vec3{0, 1, 4}, Vec3{0, 1, 0});
    scene().enterOrthographic("front");
    // No frame is run here: entering and leaving the walk switch the cameras by themselves. The
    // checks compare addresses, so they tell which camera is in use, not whether two look alike.
    walk.enter();
    EXPECT_EQ(&scene().getActiveCamera(), &scene().camera());
    EXPECT_TRUE(stores->editor.state().isOrthographic) << "the store keeps it";
    walk.exit();
    EXPECT_EQ(&scene().getActiveCamera(), &scene().orthoCamera());
    EXPECT_FALSE(scene().isOrthoLocked());
    EXPECT_NEAR((scene().orthoCamera().position - QVector3D(0, 1, 4)).length(), 0, 1e-5);
}

TEST_F(WalkthroughTest, EscapeAndLeavingTheDesignModeEndIt) {
    startAt(toVec3(CAMERA_HOME_POSITION), Vec3{0, 0, 0});
    ViewKey ctrlZ;
    ctrlZ.key = "z";
    ctrlZ.code = "KeyZ";
    ctrlZ.ctrl = true;
    EXPECT_EQ(scene().onKeyDownBeforeLookup(ctrlZ), KeyOutcome::Taken) << "no shortcut";
    ViewKey escape;
    escape.key = "escape";
    scene().onKeyDownBeforeLookup(escape);
    EXPECT_FALSE(walk.state().active);
    EXPECT_FALSE(scene().isWalkthroughActive());

    walk.enter();
    stores->appMode.setAppMode(AppMode::CutList);
    EXPECT_FALSE(walk.state().active);
    EXPECT_FALSE(scene().isWalkthroughActive());
    stores->appMode.setAppMode(AppMode::Design);
}

TEST_F(WalkthroughTest, ASlideTransitionLeavesTheCameraWhereTheWalkerStood) {
    startAt(Vec3{0, 1.65, 3}, Vec3{0, 1.65, 0});
    scene().walkthroughKeys().forward = true;
    walkFor(1);
    const QVector3D stood = eye();
    // Unlike walk.exit(), which puts back the pose from before the walk, this keeps the walker's
    // position, while the field of view still returns to 20.
    scene().exitWalkthroughForSlidePlayback();
    EXPECT_FALSE(walk.state().active);
    EXPECT_EQ(eye(), stood);
    EXPECT_FLOAT_EQ(scene().camera().fov, 20);
}

TEST_F(WalkthroughTest, PictureOfTheWalkWithItsPanel) {
    add(ObjectType::Board, {0, 0.35, 0}, {1.2, 0.7, 0.6});
    add(ObjectType::Board, {0.8, 1.0, -0.8}, {0.6, 0.02, 0.4});
    settle();
    // Wide enough for the whole panel.
    window->resize(960, 540);
    window->findChild<Viewport*>()->setGeometry(0, 0, 960, 540);
    (new WalkthroughOverlay(walk, window.get()))->show();  // the shell shows it while walking
    startAt(Vec3{0.3, 1.65, 2.4}, Vec3{0, 0.9, 0});
    const QImage picture = [&] {
        // EXPECT and not ASSERT, because a failing ASSERT returns without a value and this lambda
        // has to return an image.
        EXPECT_TRUE(test::waitFrames(scene(), 3));
        return window->grab().toImage().convertToFormat(QImage::Format_RGB32);
    }();
    EXPECT_TRUE(test::matchesGolden(picture, "app/scene/data/walkthroughWithPanel.png",
                                    test::VIEW_PICTURE.withBudget(600)));
}

}  // namespace
}  // namespace tevro::scene
