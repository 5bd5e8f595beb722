// The movable mode in a real view: axis markers by mode and page, their size on
// screen, the click that a part in front takes, the axis capture, the gizmo on
// a group's axis as one undo step, the movable bar's playback and a picture of
// a cabinet with its door and drawer posed mid-motion.
#include <QImage>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "app/manipulators/ValueBalloon.h"
#include "app/panels/TimerSource.h"
#include "app/scene/RadialMenuControl.h"
#include "app/manipulators/pickOrdering.h"
#include "app/scene/MovableGroupView.h"
#include "app/scene/qtValues.h"
#include "core/geometry/meshFactory.h"
#include "core/model/AppModeStore.h"
#include "core/model/MovableGroupStore.h"
#include "core/model/SlideStore.h"
#include "gizmoViewFixture.h"
#include "support/qt/imageCompare.h"

namespace tevro::scene {
namespace {

// Drives the scene with store changes and synthetic input, then reads the outcome back from the
// stores, the marker and part nodes, the undo count and captured frames. The fixture owns a group
// store and a slide store and connects them to the view beside the inherited stores. A test
// changes a group or clicks, calls settle() so that the view catches up, and then asserts. Group
// edits share the undo history of the objects, which gives a group back through the hook installed
// in SetUp. A second fixture adds hand-driven timers, so that a long press needs no real waiting.
class MovableViewTest : public GizmoViewTest {
  protected:
    // The view gets pointers to this fixture's own two stores on top of what the base fixture
    // connects, so a test that writes to groups or slides writes to the state the view reads.
    SceneStores connectedStores() override {
        SceneStores s = GizmoViewTest::connectedStores();
        s.movableGroups = &groups;
        s.slides = &slides;
        return s;
    }
    // The root group is made before the base set-up runs, so the store already holds its root when
    // the view is built around it.
    void SetUp() override {
        groups.ensureRoot();
        GizmoViewTest::SetUp();
        // Undo and redo come back into the group store here: the history hands over a whole
        // record, and it replaces the stored group of the same id, current values and axis
        // included. The inner lambda holds g by reference, which is valid only while this call
        // runs.
        stores->objects.onRestoreGroup = [this](const MovableGroupRecord& g) {
            groups.updateGroup(g.id, [&g](MovableGroupRecord& r) { r = g; });
        };
        // Clears whatever the set-up marked, so that a dirty document later in a test comes from
        // that test's own action.
        stores->editor.setDirty(false);
    }
    MovableGroupView& movable() { return scene().movable(); }
    // Adds a group without a parent, using the kind as its name too, and leaves no group selected.
    // That matters because a selected group is drawn at its stored pose and takes the gizmo.
    // Further fields are set through updateGroup after the deselection, the same way a later edit
    // would reach the view.
    std::string addGroup(const std::string& kind, Vec3 at,
                         const std::function<void(MovableGroupRecord&)>& more = {}) {
        const std::string id = groups.addGroup(kind, kind, std::nullopt, at);
        groups.setSelectedGroupId(std::nullopt);
        if (more) {
            groups.updateGroup(id, more);
        }
        return id;
    }
    void enterMovableMode() {
        stores->appMode.setAppMode(AppMode::Movable);
        settle();
    }
    // The id must exist, since the result of findGroup is dereferenced unchecked. The reference
    // points into the store's state, so a test that compares before and after copies the value
    // first, as the undo tests do with axisQuaternion.
    const MovableGroupRecord& group(const std::string& id) {
        return *findGroup(groups.state().groups, id);
    }

    // Must stay above slides, whose initializer takes this store; members are built in the order
    // of their declaration.
    MovableGroupStore groups;
    SlideStore slides{groups, [] {}};
};

TEST_F(MovableViewTest, MarkersShowInMovableModeOnlyAndOnlyForTheOpenPage) {
    const std::string a = addGroup("rotate", {0, 0.3, 0});
    const std::string b = addGroup("move", {0.3, 0.3, 0});
    settle();
    EXPECT_TRUE(movable().markerGroupIds().empty());
    enterMovableMode();
    // Without slides every group but the root.
    std::vector<std::string> both{a, b};
    // Whole vectors are compared and markerGroupIds() is expected in ascending order, while a and
    // b stand in the order they were added.
    std::sort(both.begin(), both.end());
    EXPECT_EQ(movable().markerGroupIds(), both);
    ASSERT_NE(movable().markerNode(a), nullptr);
    // A parent shows that the marker hangs in the scene graph and was not merely built.
    EXPECT_NE(movable().markerNode(a)->parent(), nullptr);

    stores->appMode.setAppMode(AppMode::Design);
    settle();
    EXPECT_TRUE(movable().markerGroupIds().empty());

    const int first = slides.addSlide({}).id;
    const int second = slides.addSlide({}).id;
    // Each group is tied to a slide of its own. With the second page open, the marker of b must
    // show and that of a must not, although both groups are still in the store.
    groups.updateGroup(a, [&](MovableGroupRecord& g) { g.triggerSlideId = first; });
    groups.updateGroup(b, [&](MovableGroupRecord& g) { g.triggerSlideId = second; });
    groups.setOpenPageKey(second);
    enterMovableMode();
    EXPECT_EQ(movable().markerGroupIds(), std::vector<std::string>{b});
}

TEST_F(MovableViewTest, MarkerRebuildsOnlyForAnotherKindOrSweep) {
    const std::string a = addGroup("rotate", {0, 0.3, 0});
    enterMovableMode();
    const render::Node* first = movable().markerNode(a);
    // Held, so that a new marker cannot take the old one's address.
    std::shared_ptr<render::Node> kept;
    // The search covers the scene's direct children, which is where markers hang. If a marker were
    // nested deeper, kept would stay empty and the assertion below would end the test.
    for (const auto& child : scene().getScene().children()) {
        if (child.get() == first) {
            kept = child;
        }
    }
    ASSERT_TRUE(kept);
    // Moving the axis must reuse the node and shift its mesh from x = 0 to 0.1, whereas the new
    // sweep limit further down changes the marker's shape and so needs a new node.
    groups.updateGroup(a, [](MovableGroupRecord& g) { g.axisPosition = {0.1, 0.3, 0}; });
    settle();
    EXPECT_EQ(movable().markerNode(a), first);
    EXPECT_NEAR(movable().markerMesh(a)->position.x, 0.1, 1e-9);
    groups.updateGroup(a, [](MovableGroupRecord& g) { g.rotateMax = 45; });
    settle();
    EXPECT_NE(movable().markerNode(a), first);
}

TEST_F(MovableViewTest, MarkerIsSeventyPixelsAtOneAndFiveMetres) {
    // Both test points lie on one ray from this eye, so it has to be where the fixture's camera
    // stands; otherwise the distances of 1 and 5 would not be distances from the camera.
    const QVector3D eye(0.6f, 1.6f, 3.2f);
    const QVector3D toward = (QVector3D(0, 0.3f, 0) - eye).normalized();
    for (const float distance : {1.0f, 5.0f}) {
        SCOPED_TRACE(distance);
        const QVector3D at = eye + toward * distance;
        const std::string id = addGroup("move", toVec3(at));
        enterMovableMode();
        const SceneObject& marker = *movable().markerMesh(id);
        render::Camera& camera = scene().getActiveCamera();
        camera.updateWorldMatrix();
        // The first column of the camera's world matrix is its right-hand direction. A length laid
        // along it runs parallel to the picture plane, so it is not foreshortened and its
        // projection can be compared with 70 pixels directly.
        const QVector3D right = camera.worldMatrix().column(0).toVector3D().normalized();
        // The marker's length in the world is its base size times its scale. Both points share a
        // ray, so the one at 5 m has five times the depth and needs five times the scale to cover
        // the same 70 pixels.
        const float length = float(MOVABLE_MARKER_SIZE * marker.scale.x);
        const QPointF a = screenOf(at);
        const QPointF b = screenOf(at + right * length);
        EXPECT_NEAR(std::hypot(b.x() - a.x(), b.y() - a.y()), 70, 1.0);
        // The next round adds its own marker on the same line of sight, so this one has to go
        // first.
        groups.removeGroup(id);
    }
}

TEST_F(MovableViewTest, MarkerBehindAPartIsNotPickedButAFreeOneIs) {
    const std::string box = add(ObjectType::Board, {0, 0.3, 0}, {0.3, 0.3, 0.3});
    // Behind the board on the line of sight through its centre.
    const QVector3D eye(0.6f, 1.6f, 3.2f);
    // The marker goes 0.3 m past the board's centre. The board is a cube with 0.3 m sides whose
    // corners lie about 0.26 m from the centre, so the marker is outside it and fully behind it
    // for the camera.
    const QVector3D behind =
        QVector3D(0, 0.3f, 0) + (QVector3D(0, 0.3f, 0) - eye).normalized() * 0.3f;
    const std::string hidden = addGroup("rotate", toVec3(behind));
    const std::string free = addGroup("rotate", {0.8, 0.3, 0});
    enterMovableMode();
    click(screenOf(QVector3D(0, 0.3f, 0)));
    settle();
    // The board in front takes the click, so the hidden marker's group stays unselected and the
    // part is selected instead.
    EXPECT_EQ(groups.state().selectedGroupId, std::nullopt);
    EXPECT_EQ(stores->editor.state().selectedObjectIds, std::vector<std::string>{box});

    click(screenOf(QVector3D(0.8f, 0.3f, 0)));
    settle();
    EXPECT_EQ(groups.state().selectedGroupId, free);
    // The two kinds of selection exclude each other: picking a group empties the part selection,
    // and the last click of this test checks the opposite direction.
    EXPECT_TRUE(stores->editor.state().selectedObjectIds.empty());
    EXPECT_EQ(movable().selectedMarker(), free);
    (void)hidden;

    // A part taking the selection takes it from the group.
    click(screenOf(QVector3D(0, 0.3f, 0.15f)));
    settle();
    EXPECT_EQ(groups.state().selectedGroupId, std::nullopt);
    EXPECT_EQ(stores->editor.state().selectedObjectIds, std::vector<std::string>{box});
}

TEST_F(MovableViewTest, ChildMarkerRidesOnItsParentUnlessItIsTheSelectedOne) {
    const std::string parent = addGroup("move", {0, 0.3, 0}, [](MovableGroupRecord& g) {
        g.moveCurrent = 0.2;  // along +z
    });
    // Calls the store directly because the helper above cannot give a parent. The store's addGroup
    // may leave the new group selected, hence the reset that follows.
    const std::string child = groups.addGroup("rotate", "Knob", parent, Vec3{0.1, 0.3, 0});
    groups.setSelectedGroupId(std::nullopt);
    enterMovableMode();
    // The stored axis (0.1, 0.3, 0) is carried along by the parent's 0.2 in z. Once the child is
    // selected, its marker stands at the stored axis again, without the parent's motion.
    expectNear(movable().markerMesh(child)->position, {0.1, 0.3, 0.2});
    groups.setSelectedGroupId(child);
    settle();
    expectNear(movable().markerMesh(child)->position, {0.1, 0.3, 0});
}

TEST_F(MovableViewTest, AxisCaptureTakesAPartsPoseAndADimensionChangesNothing) {
    const std::string part = add(ObjectType::Board, {0.2, 0.4, -0.1});
    const std::string dimension = stores->objects.addDimensionByPoints({0, 0, 0}, {0.5, 0, 0});
    const std::string id = addGroup("rotate", {0, 0, 0});
    enterMovableMode();
    // Builds a pick result by hand with nothing but the object's render node in it, so the capture
    // is tested without depending on what a ray through the view would hit.
    const auto candidateOn = [&](const std::string& objectId) {
        manipulators::PickCandidate c;
        c.container = scene().getRenderNode(objectId);
        return std::vector<manipulators::PickCandidate>{c};
    };
    stores->editor.setDirty(false);
    groups.setAxisCaptureGroupId(id);
    // A dimension has no pose to offer, yet the click still counts as handled and ends the
    // capture. The axis stays where it was and the document stays unmarked.
    EXPECT_TRUE(movable().tryHandleMovableAxisCapture(candidateOn(dimension)));
    EXPECT_EQ(groups.state().axisCaptureGroupId, std::nullopt);
    expectNear(group(id).axisPosition, {0, 0, 0});
    EXPECT_FALSE(stores->editor.state().isDirty);

    groups.setAxisCaptureGroupId(id);
    // Read after the capture is armed, so that the one step counted below belongs to the click
    // alone.
    const std::size_t before = steps();
    EXPECT_TRUE(movable().tryHandleMovableAxisCapture(candidateOn(part)));
    expectNear(group(id).axisPosition, {0.2, 0.4, -0.1});
    EXPECT_EQ(steps(), before + 1);
    EXPECT_TRUE(stores->editor.state().isDirty);
    // Without a capture waiting the click goes on.
    EXPECT_FALSE(movable().tryHandleMovableAxisCapture(candidateOn(part)));
}

TEST_F(MovableViewTest, TurningAnAxisThirtyDegreesIsOneUndoStepThatMarksTheDocumentDirty) {
    const std::string id = addGroup("rotate", {0, 0.3, 0});
    enterMovableMode();
    stores->editor.setToolMode(ToolMode::Rotate);
    click(screenOf(QVector3D(0, 0.3f, 0)));
    settle();
    ASSERT_EQ(groups.state().selectedGroupId, id);
    // The drag below needs a rotation ring on screen, which takes both the rotate tool and the
    // selected group.
    ASSERT_TRUE(gizmo().rotationGizmo().group->visible);
    const Quat start = group(id).axisQuaternion;
    const std::size_t before = steps();

    const QPointF ring = ringHandle(1);
    press(ring);
    // The turn is reported by calling the gizmo's callback directly, so the press must really have
    // opened a drag; the release then closes it and records the step.
    ASSERT_TRUE(scene().isGizmoDragging());
    // The gizmo reports the turn it measured; the view does the rest.
    gizmo().onAxisRotation('y', 30);
    release(ring);
    settle();
    // The balloon is still there after the release and shows the angle that was reported.
    ASSERT_NE(scene().balloon(), nullptr);
    EXPECT_TRUE(scene().balloon()->valueLabel()->text().contains("30"));
    const Quat turned = group(id).axisQuaternion;
    // Thirty degrees is pi / 6. The turn is measured between the two stored rotations, so it does
    // not depend on how the axis was oriented at the start.
    EXPECT_NEAR(turnBetween(start, turned), std::numbers::pi / 6, 1e-9);
    EXPECT_EQ(steps(), before + 1);
    EXPECT_TRUE(stores->editor.state().isDirty);

    // A second drag starts from the stored rotation.
    press(ringHandle(1));
    gizmo().onAxisRotation('y', 30);
    release(ringHandle(1));
    settle();
    // Two turns of 30 degrees add up to pi / 3. Had the second drag started from the rotation
    // before the first one, the result would still be pi / 6.
    EXPECT_NEAR(turnBetween(start, group(id).axisQuaternion), std::numbers::pi / 3, 1e-9);
    EXPECT_EQ(steps(), before + 2);

    // The two undos go back through 30 degrees to the start, and the redo returns to 30, so each
    // drag is a step of its own.
    scene().performUndo();
    EXPECT_NEAR(turnBetween(turned, group(id).axisQuaternion), 0, 1e-9);
    scene().performUndo();
    EXPECT_NEAR(turnBetween(start, group(id).axisQuaternion), 0, 1e-9);
    scene().performRedo();
    EXPECT_NEAR(turnBetween(turned, group(id).axisQuaternion), 0, 1e-9);
}

TEST_F(MovableViewTest, CubeClickOnAGroupIsOneStep) {
    const std::string id = addGroup("rotate", {0, 0.3, 0});
    enterMovableMode();
    stores->editor.setToolMode(ToolMode::Rotate);
    groups.setSelectedGroupId(id);
    settle();
    const Quat start = group(id).axisQuaternion;
    const std::size_t before = steps();
    // The cube's point is read in world space for the click, so the matrices are brought up to
    // date first.
    scene().getScene().updateWorldMatrix(false, true);
    click(screenOf(gizmo().rotationGizmo().cubeWorldPoint(1)));
    // The turn is animated. The rotation and the step count are read after the animation ends,
    // when the quarter turn is complete and must have left one step, however many frames it took.
    ASSERT_TRUE(test::waitUntil([&] { return !gizmo().isRotationAnimating(); }));
    settle();
    EXPECT_NEAR(turnBetween(start, group(id).axisQuaternion), std::numbers::pi / 2, 1e-9);
    EXPECT_EQ(steps(), before + 1);
    EXPECT_TRUE(stores->editor.state().isDirty);
    scene().performUndo();
    EXPECT_NEAR(turnBetween(start, group(id).axisQuaternion), 0, 1e-9);
}

TEST_F(MovableViewTest, DrivenPartMovesWithItsGroupWhileItsRecordStays) {
    const std::string door = add(ObjectType::Board, {0.3, 0.3, 0});
    const std::string id = addGroup("move", {0, 0.3, 0}, [&](MovableGroupRecord& g) {
        g.targetObjectIds = {door};
        g.moveCurrent = 0.2;
    });
    enterMovableMode();
    groups.setSelectedGroupId(id);  // edited by hand: the group stands at its current value
    settle();
    expectNear(mesh(door).position, {0.3, 0.3, 0.2});
    // The motion moves the mesh alone. If it wrote to the record as well, the part would not
    // return to z = 0 when it is taken out of the group below.
    expectNear(record(door).position, {0.3, 0.3, 0});
    groups.removeTarget(id, door);
    settle();
    expectNear(mesh(door).position, {0.3, 0.3, 0});
}

// A cabinet with a hinged door and a drawer, posed 0.6 s into their motions.
TEST_F(MovableViewTest, GoldenCabinetWithDoorAndDrawerMidMotion) {
    const std::string left = add(ObjectType::Board, {-0.3, 0.4, 0}, {0.02, 0.8, 0.4});
    const std::string right = add(ObjectType::Board, {0.3, 0.4, 0}, {0.02, 0.8, 0.4});
    const std::string top = add(ObjectType::Board, {0, 0.79, 0}, {0.58, 0.02, 0.4});
    const std::string bottom = add(ObjectType::Board, {0, 0.01, 0}, {0.58, 0.02, 0.4});
    const std::string door = add(ObjectType::Board, {0, 0.55, 0.21}, {0.6, 0.5, 0.02});
    const std::string drawer = add(ObjectType::Board, {0, 0.15, 0.21}, {0.56, 0.22, 0.02});
    (void)left, (void)right, (void)top, (void)bottom;
    // Hinged on the left about -y, so that the door swings out.
    addGroup("rotate", {-0.3, 0.55, 0.22}, [&](MovableGroupRecord& g) {
        // Motions run about or along the group's local z. A quarter turn about x takes (0, 0, 1)
        // to (0, -1, 0), so the hinge stands upright, and a positive turn swings the door, which
        // extends to +x from the hinge, towards +z.
        g.axisQuaternion = axisAngle({1, 0, 0}, std::numbers::pi / 2);
        g.targetObjectIds = {door};
    });
    addGroup("move", {0, 0.15, 0.22}, [&](MovableGroupRecord& g) {
        g.targetObjectIds = {drawer};
        g.moveMax = 0.3;
        // Starts the drawer together with the door, so that one clock reading catches both in
        // motion.
        g.playTrigger = "withPrevious";
    });
    enterMovableMode();
    double clock = 0;
    // With the clock in the test's hands, the start is at 0 and the picture at exactly 600
    // milliseconds, so the pose does not depend on how fast the machine draws.
    scene().setClock([&clock] { return clock; });
    scene().startMovablePlay(groups.state().groups);
    clock = 600;
    settle();
    EXPECT_TRUE(groups.state().isPlaying);
    expectNear(record(door).position, {0, 0.55, 0.21});
    const QImage shot = scene().captureFrame();
    EXPECT_TRUE(test::matchesGolden(shot, "app/scene/data/movableCabinetMidMotion.png",
                                    test::VIEW_PICTURE.withBudget(600)));
}

TEST_F(MovableViewTest, PlaybackKeepsFramesComingAndStopsWhenTheModeIsLeft) {
    const std::string door = add(ObjectType::Board, {0.3, 0.3, 0});
    addGroup("move", {0, 0.3, 0}, [&](MovableGroupRecord& g) { g.targetObjectIds = {door}; });
    enterMovableMode();
    scene().startMovablePlay(groups.state().groups);
    EXPECT_TRUE(groups.state().isPlaying);
    // Nothing here asks for a frame, so the door can pass 0.01 only if playback itself keeps
    // requesting frames.
    ASSERT_TRUE(test::waitUntil([&] { return mesh(door).position.z > 0.01; }));
    EXPECT_FALSE(gizmo().moveGizmo().group->visible);
    scene().stopMovablePlay();
    EXPECT_FALSE(groups.state().isPlaying);
    settle();
    expectNear(mesh(door).position, {0.3, 0.3, 0});
}

TEST_F(MovableViewTest, OpeningAnotherPageStopsPlaybackAndDropsTheHolds) {
    const int first = slides.addSlide({}).id;
    const int second = slides.addSlide({}).id;
    const std::string door = add(ObjectType::Board, {0.3, 0.3, 0});
    addGroup("move", {0, 0.3, 0}, [&](MovableGroupRecord& g) {
        g.targetObjectIds = {door};
        g.playRepeat = 0;
        g.triggerSlideId = first;
    });
    enterMovableMode();
    movable().player().startMovablePlayBySlide(first);
    ASSERT_TRUE(test::waitUntil([&] { return mesh(door).position.z > 0.01; }));
    // Stopping with the hold carried over and starting the same slide again leaves a hold snapshot
    // behind. The assertion makes sure there is one, or its absence after the page change would
    // prove nothing.
    movable().player().stopMovablePlayCarryingHold();
    movable().player().startMovablePlayBySlide(first);
    ASSERT_TRUE(movable().player().getMovablePlayHoldSnapshot());
    groups.setOpenPageKey(second);
    // These checks run before settle(), so playback must stop and the holds must go during the
    // store's own notification, not at the next frame.
    EXPECT_FALSE(groups.state().isPlaying);
    EXPECT_FALSE(movable().player().getMovablePlayHoldSnapshot());
    EXPECT_EQ(movable().player().activePlaybackSlideId(), second);
    EXPECT_TRUE(movable().player().activeSlideIsManualEdit());
    settle();
    expectNear(mesh(door).position, {0.3, 0.3, 0});
}

// In movable mode only parts that a motion drives get the gizmo, and only to be
// moved or turned; the others may be selected but show no gizmo at all.
TEST_F(MovableViewTest, InMovableModeTheGizmoShowsOnlyOnDrivenPartsInTheMoveAndRotateTools) {
    const std::string door = add(ObjectType::Board, {0.3, 0.3, 0}, {0.3, 0.02, 0.2});
    const std::string shelf = add(ObjectType::Board, {-0.3, 0.3, 0}, {0.3, 0.02, 0.2});
    addGroup("move", {0, 0.3, 0}, [&](MovableGroupRecord& g) { g.targetObjectIds = {door}; });
    // Any one of the three handle sets counts as a shown gizmo, so a false answer means that none
    // of them is visible.
    const auto shown = [&] {
        return gizmo().moveGizmo().group->visible || gizmo().rotationGizmo().group->visible ||
               gizmo().resizeHandles().isShown();
    };
    struct Row {
        const char* what;
        std::vector<std::string> selected;
        ToolMode tool;
        bool movable;
        bool gizmo;
    };
    // The shelf appears twice with the same tool, and only the mode differs: that pair shows that
    // the mode hides the gizmo and not something about the part.
    const std::vector<Row> rows = {
        {"a driven part to move", {door}, ToolMode::Move, true, true},
        {"a driven part to turn", {door}, ToolMode::Rotate, true, true},
        {"a driven part to resize", {door}, ToolMode::Scale, true, false},
        {"a part no motion drives", {shelf}, ToolMode::Move, true, false},
        {"one driven part and one not", {door, shelf}, ToolMode::Move, true, false},
        {"the same part out of movable mode", {shelf}, ToolMode::Move, false, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        stores->appMode.setAppMode(row.movable ? AppMode::Movable : AppMode::Design);
        select(row.selected, row.tool);
        // The selection must hold even in the rows without a gizmo.
        EXPECT_EQ(stores->editor.state().selectedObjectIds, row.selected);
        EXPECT_EQ(shown(), row.gizmo);
    }
}

class SlideShowInputTest : public MovableViewTest {
  protected:
    // The timer source is set before the base set-up, so the view is built with the manual timers
    // and not with real ones.
    void SetUp() override {
        timerSource = &timers;
        MovableViewTest::SetUp();
    }
    ManualTimerSource timers;
};

// While a slide's motion plays, presses in the view neither select nor draw a
// box nor open the radial menu; once the show has stopped they all work again.
TEST_F(SlideShowInputTest, PressesDoNothingWhileASlidesMotionPlays) {
    const int slide = slides.addSlide({}).id;
    const std::string door = add(ObjectType::Board, {0.6, 0.3, 0});
    const std::string shelf = add(ObjectType::Board, {-0.2, 0.3, 0}, {0.5, 0.02, 0.4});
    stores->objects.addComment("c", CommentPose{{-0.4, 0.8, 0}, {-0.3, 0.5, 0}, IDENTITY_QUATERNION});
    const std::string comment = stores->objects.objects().back()->id();
    addGroup("move", {0.6, 0.3, 0}, [&](MovableGroupRecord& g) {
        g.targetObjectIds = {door};
        g.playRepeat = 0;  // without end: it still plays through every gesture
        g.triggerSlideId = slide;
    });
    settle();
    // The shelf is 0.02 thick around y = 0.3, so y = 0.31 is on its top face.
    const QPointF onShelf = screenOf(QVector3D(-0.1f, 0.31f, 0.1f));
    const QPointF boxFrom(20, VIEW_H - 20);
    const QPointF boxTo = boxFrom + QPointF(80, -60);
    // Each function carries out its gesture, notes whether the view answered, and cleans up, so
    // that the next gesture finds the view idle.
    struct Gesture {
        const char* name;
        std::function<bool()> responds;
    };
    const std::vector<Gesture> gestures = {
        {"a click selects",
         [&] {
             click(onShelf);
             return !stores->editor.state().selectedObjectIds.empty();
         }},
        {"a drag draws a box",
         [&] {
             press(boxFrom);
             moveTo(boxFrom, boxTo);
             // Read before the release, because the rectangle disappears with it.
             const bool box = scene().selectionBoxRect().has_value();
             release(boxTo);
             return box;
         }},
        {"a long press opens the radial menu",
         [&] {
             hover(onShelf);
             press(onShelf);
             // Moves the manual timers on by the press time while the button is still down.
             timers.advance(RADIAL_PRESS_MS);
             const bool open = scene().radialMenu().isOpen();
             if (open) {
                 scene().radialMenu().closeRadialMenu(false);
             }
             release(onShelf);
             return open;
         }},
        {"a double click opens the selected comment's text",
         [&] {
             // The double click lands away from the comment, so it is the selection that decides
             // whose text opens.
             stores->editor.selectObjects({comment});
             settle();
             mouse(QEvent::MouseButtonDblClick, boxFrom, Qt::LeftButton, Qt::LeftButton);
             const bool opened = stores->editor.state().pendingCommentPlacement.has_value();
             stores->editor.endCommentPlacement();
             release(boxFrom);
             return opened;
         }},
    };
    // The second pass repeats the gestures after the stop. Without it, a gesture that misses its
    // target would pass the first round for the wrong reason.
    for (const bool playing : {true, false}) {
        if (playing) {
            movable().player().startMovablePlayBySlide(slide);
            ASSERT_TRUE(movable().player().isPlayingBySlide());
        } else {
            movable().player().stopMovablePlay();
        }
        for (const Gesture& g : gestures) {
            SCOPED_TRACE(std::string(g.name) + (playing ? " during the show" : " after it"));
            // An empty selection before each gesture keeps one gesture's result from being taken
            // for the next one's.
            stores->editor.selectObjects({});
            settle();
            EXPECT_EQ(g.responds(), !playing);
        }
    }
    (void)shelf;
}

}  // namespace
}  // namespace tevro::scene
