// The gizmo facade without a window: hover and press through real ray casts on
// its layer, the move arrows' steps and face-on hiding, the screen-constant
// scale, the reference cubes, rotation drags and the quarter-turn queue, resize
// drags and wheel steps, the protractor handle, and modes without gizmos.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

#include "app/manipulators/Manipulator.h"
#include "app/manipulators/gizmoParts.h"
#include "app/render/Camera.h"
#include "app/render/Scene.h"
#include "core/records/vectorMath.h"

namespace tevro::manipulators {
namespace {

// Exercises the gizmo facade with a camera, a scene and computed pointer positions, so no window
// is needed. Each test chooses a mode, attaches a part, brings scale and world matrices up to
// date, then projects a world point of a handle to get the place to hover or press. Callbacks
// append to a shared record that the tests read back and clear between phases. Animation callbacks
// wait in a vector until a test runs them, which makes the frame count exact.
constexpr double W = 800;
constexpr double H = 600;

// Keeps every callback's arguments in arrival order, so a test can check how many events came as
// well as their values. Lists grow over the whole test; clear one before a phase that counts from
// zero.
struct Reports {
    std::vector<Vec3> positions;
    std::vector<std::pair<Vec3, Vec3>> sizes;
    std::vector<std::pair<char, double>> rotations;
    std::vector<double> angles;
    std::vector<int> maniLocates;
    int queueStarts = 0;
    int queueEnds = 0;
    std::vector<std::pair<char, double>> deltaSteps;
    std::vector<std::string> sounds;
};

// The manipulator is declared last because its constructor takes the scene and its callbacks write
// to frames and reports. Members are destroyed in reverse order, so it goes first while all of
// those still exist.
class ManipulatorTest : public ::testing::Test {
  protected:
    ManipulatorTest()
        : manipulator(
              scene, [this](std::function<void()> fn) { frames.push_back(std::move(fn)); },
              [this](const std::string& s) { reports.sounds.push_back(s); }) {
        manipulator.onPositionChange = [this](const Vec3& p) { reports.positions.push_back(p); };
        manipulator.onSizeChange = [this](const Vec3& s, const Vec3& p) {
            reports.sizes.emplace_back(s, p);
        };
        manipulator.onAxisRotation = [this](char a, double d) { reports.rotations.emplace_back(a, d); };
        manipulator.onAngleChange = [this](double a) { reports.angles.push_back(a); };
        manipulator.onManiLocateChange = [this](int i) { reports.maniLocates.push_back(i); };
        manipulator.onRotationAnimQueueStart = [this](char) { ++reports.queueStarts; };
        manipulator.onRotationAnimQueueEnd = [this] { ++reports.queueEnds; };
        manipulator.onAxisRotationDeltaStep = [this](char a, double d) {
            reports.deltaSteps.emplace_back(a, d);
        };
        // A slanted view in which no world axis points at the eye, so a test that needs a visible
        // arrow can start from here without setting a camera.
        lookFrom({1.2, 0.9, 2.4});
    }

    // Order matters: the camera matrices must be current before the gizmo scale is derived from
    // them, and the scene's world matrices come last because the new scale changes them. Pass
    // another up vector when looking along y, since the default one would then be parallel to the
    // view.
    void lookFrom(const QVector3D& eye, const QVector3D& up = QVector3D(0, 1, 0)) {
        camera.position = eye;
        camera.lookAt(QVector3D(0, 0, 0), up);
        camera.updateProjectionMatrix();
        camera.updateWorldMatrix();
        manipulator.updateScale(camera);
        scene.updateWorldMatrix(false, true);
    }
    // The screen-constant scale for the camera, world matrices brought up to date.
    void scaled() {
        manipulator.updateScale(camera);
        scene.updateWorldMatrix(false, true);
    }
    // Projects a world point and drops its depth. The caller's argument is evaluated before the
    // refresh in here, so a point read from a handle is only as fresh as the last matrix update.
    QVector2D ndcOf(const QVector3D& world) {
        scene.updateWorldMatrix(false, true);
        const QVector3D p = camera.project(world);
        return QVector2D(p.x(), p.y());
    }
    // Device coordinates run from -1 to 1 with y up, pixels from the top left with y down: (0, 0)
    // becomes (400, 300) and (1, 1) becomes (800, 0).
    QVector2D pixelsOf(QVector2D ndc) {
        return QVector2D(float((ndc.x() + 1) / 2 * W), float((1 - ndc.y()) / 2 * H));
    }
    // Inverse of pixelsOf. Tests that turn the pointer round a centre work in pixels and come back
    // through here, because one device unit is 400 pixels across but only 300 down, which would
    // distort angles.
    QVector2D ndcOfPixels(QVector2D px) {
        return QVector2D(float(px.x() / W * 2 - 1), float(1 - px.y() / H * 2));
    }
    // Moves before pressing, as a real pointer would, so the hover state belongs to the pressed
    // spot. The result tells whether a drag began: a click on a cube acts and still returns false.
    bool press(QVector2D ndc, const Vec3& anchor = {}, const Vec3& size = {0.1, 0.1, 0.1}) {
        manipulator.onMouseMove(ndc, camera);
        return manipulator.onMouseDown(ndc, pixelsOf(ndc), anchor, size, camera, W, H);
    }
    void drag(QVector2D ndc, bool shift = false, bool alt = false, bool ctrl = false) {
        manipulator.onDrag(ndc, pixelsOf(ndc), camera, shift, alt, ctrl);
    }
    // Takes each callback out of the vector before calling it, because the call may request
    // another frame and so push into the same vector. Stops early once nothing is waiting, so a
    // generous count simply runs an animation to its end.
    void runFrames(int count) {
        for (int i = 0; i < count && !frames.empty(); ++i) {
            auto fn = std::move(frames.front());
            frames.erase(frames.begin());
            fn();
        }
    }
    // The index runs against the world axes: 0 lies along z, 1 along y and 2 along x. Matrices are
    // refreshed first because the cone centre is read before ndcOf does its own refresh.
    QVector2D arrowNdc(int axis) {
        scene.updateWorldMatrix(false, true);
        return ndcOf(manipulator.moveGizmo().handle(axis).coneWorldCentre());
    }

    render::Scene scene;
    render::PerspectiveCamera camera{20, float(W / H), 0.01f, 100};
    std::vector<std::function<void()>> frames;
    Reports reports;
    Manipulator manipulator;
};

TEST_F(ManipulatorTest, ArrowDragStepsAlongItsAxisAndReportsEveryEvent) {
    manipulator.setMode(ToolMode::Move);
    manipulator.attach({0, 0, 0}, IDENTITY_QUATERNION, {0.1, 0.1, 0.1});
    scaled();
    const QVector2D start = arrowNdc(2);  // "z", along world x
    ASSERT_TRUE(manipulator.onMouseMove(start, camera));
    EXPECT_EQ(manipulator.activeMoveHoveredAxis(), 2);
    ASSERT_TRUE(press(start));
    EXPECT_TRUE(manipulator.isDragging());
    // The plane handles disappear while an arrow is dragged and return on release, which the end
    // of this test checks.
    EXPECT_FALSE(manipulator.planeMoveGizmo().group->visible);
    // Tiny steps first: each event reports, also when it stepped nothing.
    for (int i = 1; i <= 30; ++i) {
        // Offsets count from the press point, not from the previous event. One is 0.0005 * 400 =
        // 0.2 pixels, so most events are too small to reach a new step.
        drag(start + QVector2D(0.0005f * float(i), 0));
    }
    ASSERT_EQ(reports.positions.size(), 30u);
    for (const Vec3& p : reports.positions) {
        EXPECT_EQ(p.y, 0);
        EXPECT_EQ(p.z, 0);
        // Without modifiers the position stays on whole millimetres: x times 1000 must be an
        // integer.
        EXPECT_NEAR(p.x * 1000, std::round(p.x * 1000), 1e-6);
    }
    EXPECT_GT(reports.positions.back().x, 0);
    manipulator.onMouseUp();
    // Shift: half millimetres from the start; Alt: centimetres; both: Shift's.
    struct Modifiers {
        bool shift, alt;
        double step;
    };
    for (const Modifiers m : {Modifiers{true, false, 0.0005}, Modifiers{false, true, 0.01},
                              Modifiers{true, true, 0.0005}}) {
        // Attaching again puts the gizmo back at the origin, so the arrow is under the same start
        // point in each pass.
        manipulator.attach({0, 0, 0}, IDENTITY_QUATERNION, {0.1, 0.1, 0.1});
        scaled();
        ASSERT_TRUE(press(arrowNdc(2)));
        reports.positions.clear();
        for (int i = 1; i <= 12; ++i) {
            // About 5.5 pixels an event, an uneven amount, so positions land on the grid through
            // snapping and not through the choice of offsets.
            drag(start + QVector2D(0.0137f * float(i), 0), m.shift, m.alt);
        }
        for (const Vec3& p : reports.positions) {
            // Dividing by the step must give a whole number, for example 0.0205 / 0.0005 = 41.
            EXPECT_NEAR(p.x / m.step, std::round(p.x / m.step), 1e-6) << m.step;
        }
        // Guards against a drag that never moves, since zero would pass the grid check for every
        // step size.
        EXPECT_GT(reports.positions.back().x, 0.02);
    }
    manipulator.onMouseUp();
    EXPECT_FALSE(manipulator.isDragging());
    EXPECT_TRUE(manipulator.planeMoveGizmo().group->visible);
}

TEST_F(ManipulatorTest, TheArrowFacingTheCameraIsHiddenUnlessItIsDragged) {
    manipulator.setMode(ToolMode::Move);
    manipulator.attach({0, 0, 0}, IDENTITY_QUATERNION, {0.1, 0.1, 0.1});
    // The eye is almost straight above the origin, so the y arrow shrinks to nearly a point on
    // screen. The up vector is -z because the default y would run along the line of sight.
    lookFrom({0, 5, 0.005}, QVector3D(0, 0, -1));  // the top view
    EXPECT_FALSE(manipulator.moveGizmo().handle(1).isVisible());
    EXPECT_TRUE(manipulator.moveGizmo().handle(0).isVisible());
    // This point lies on the hidden arrow's axis. An arrow that is not shown must not be hovered
    // either, and -1 stands for no arrow.
    manipulator.onMouseMove(ndcOf(QVector3D(0, 0.2f, 0)), camera);
    EXPECT_EQ(manipulator.activeMoveHoveredAxis(), -1);

    lookFrom({1.2, 0.9, 2.4});
    // The drag has to begin in the slanted view, where the arrow can be hit. Turning the camera
    // afterwards must not take away the handle being dragged.
    ASSERT_TRUE(press(arrowNdc(1)));
    lookFrom({0, 5, 0.005}, QVector3D(0, 0, -1));
    EXPECT_TRUE(manipulator.moveGizmo().handle(1).isVisible());
}

TEST_F(ManipulatorTest, ProjectedSizeIsTheSameAtAnyDistanceAndOrthographicZoom) {
    manipulator.setMode(ToolMode::Move);
    // Measures on screen from the gizmo's origin to the cone's centre. It refreshes the scene
    // matrices itself but not the scale, so updateScale must have run for the same camera
    // beforehand.
    const auto projectedLength = [&](const render::Camera& cam) {
        scene.updateWorldMatrix(false, true);
        const ArrowHandle& arrow = manipulator.moveGizmo().handle(2);
        const QVector3D tip = arrow.coneWorldCentre();
        const QVector3D base = manipulator.moveGizmo().group->worldPosition();
        return (QVector2D(cam.project(tip)) - QVector2D(cam.project(base))).length();
    };
    std::vector<float> lengths;
    for (float distance : {1.0f, 10.0f}) {
        manipulator.attach({0, 0, 0}, IDENTITY_QUATERNION, {0.1, 0.1, 0.1});
        // Both passes look along one direction, so only distance differs. An arrow of fixed world
        // size would look roughly ten times smaller in the second.
        lookFrom(QVector3D(0, 0.3f, 1).normalized() * distance);
        lengths.push_back(projectedLength(camera));
    }
    EXPECT_NEAR(lengths[0], lengths[1], lengths[0] * 1e-3);

    render::OrthographicCamera ortho(-5, 5, 5, -5, 0.01f, 100);
    ortho.position = QVector3D(0, 1, 5);
    ortho.lookAt(QVector3D(0, 0, 0));
    std::vector<float> orthoLengths;
    for (float zoom : {1.0f, 3.0f}) {
        // Zoom takes effect through the projection matrix, so that is rebuilt before the scale is
        // computed. Without compensation the arrow would be three times as long at zoom 3.
        ortho.zoom = zoom;
        ortho.updateProjectionMatrix();
        ortho.updateWorldMatrix();
        manipulator.updateScale(ortho);
        orthoLengths.push_back(projectedLength(ortho));
    }
    EXPECT_NEAR(orthoLengths[0], orthoLengths[1], orthoLengths[0] * 1e-3);
}

TEST_F(ManipulatorTest, ReferenceCubesOnlyForLongSinglePartsInMoveAndRotate) {
    struct Case {
        ToolMode mode;
        double length;
        bool context;
        bool shown;
    };
    // The first two cases bracket the length limit: 0.3 shows the cubes and 0.29 does not. The
    // last two are long enough but fail for another reason, a missing context and the Scale mode.
    const std::vector<Case> cases{
        {ToolMode::Move, 0.3, true, true},    {ToolMode::Move, 0.29, true, false},
        {ToolMode::Rotate, 1.8, true, true},  {ToolMode::Move, 1.8, false, false},
        {ToolMode::Scale, 1.8, true, false},
    };
    for (const Case& c : cases) {
        manipulator.setMode(c.mode);
        std::optional<RefPositionContext> context;
        if (c.context) {
            context = RefPositionContext{{0, 0, 0}, 1};
        }
        manipulator.attach({0, 0, 0}, IDENTITY_QUATERNION, {0.1, 0.1, c.length}, IDENTITY_QUATERNION,
                           context);
        EXPECT_EQ(manipulator.refPositionHandles().isShown(), c.shown) << c.length;
    }
    manipulator.setMode(ToolMode::Move);
    manipulator.attach({0, 0, 0}, IDENTITY_QUATERNION, {0.1, 0.1, 0.3}, IDENTITY_QUATERNION,
                       RefPositionContext{{0, 0, 0}, 1});
    // Cubes 0 and 2 sit on the two end faces, half the length from the centre: 0.3 / 2 = 0.15
    // either way along z.
    EXPECT_NEAR(manipulator.refPositionHandles().cubePosition(2).z, 0.15, 1e-6);
    EXPECT_NEAR(manipulator.refPositionHandles().cubePosition(0).z, -0.15, 1e-6);
    scaled();
    const QVector2D end = ndcOf(qv(manipulator.refPositionHandles().cubePosition(2)));
    // The click is answered through the locate callback with the cube's index, and no drag starts,
    // hence false.
    EXPECT_FALSE(press(end));
    EXPECT_EQ(reports.maniLocates, std::vector<int>{2});
    // Reading the flag also clears it, so one click is consumed once and the second call returns
    // false.
    EXPECT_TRUE(manipulator.consumeCubeClickHandled());
    EXPECT_FALSE(manipulator.consumeCubeClickHandled());
    EXPECT_FALSE(manipulator.isDragging());
}

TEST_F(ManipulatorTest, ThreeCubeClicksQueue24StepsWithOneStartAndOneEnd) {
    manipulator.setMode(ToolMode::Rotate);
    manipulator.attach({0, 0, 0}, IDENTITY_QUATERNION, {0.1, 0.1, 0.1});
    scaled();
    const QVector2D cube = ndcOf(manipulator.rotationGizmo().cubeWorldPoint(1));
    EXPECT_FALSE(press(cube));
    EXPECT_TRUE(manipulator.consumeCubeClickHandled());
    // Leaves the first quarter turn unfinished, so the next two clicks join a running queue. That
    // is why only one start and one end are reported for three turns.
    runFrames(3);
    EXPECT_FALSE(press(cube));
    EXPECT_FALSE(press(cube));
    EXPECT_TRUE(manipulator.isRotationAnimating());
    runFrames(100);
    EXPECT_EQ(reports.queueStarts, 1);
    EXPECT_EQ(reports.queueEnds, 1);
    // Each click adds 90 degrees in 8 steps of 11.25, so three clicks make 24 steps and 270
    // degrees. 11.25 has an exact binary form, so the sum carries no rounding error.
    ASSERT_EQ(reports.deltaSteps.size(), 24u);
    double total = 0;
    for (const auto& [axis, delta] : reports.deltaSteps) {
        EXPECT_EQ(axis, 'y');
        EXPECT_DOUBLE_EQ(delta, 11.25);
        total += delta;
    }
    EXPECT_DOUBLE_EQ(total, 270);
    EXPECT_EQ(reports.sounds, (std::vector<std::string>(3, "gou")));
    EXPECT_FALSE(manipulator.isRotationAnimating());

    // The right button turns the other way; a ring or empty space does nothing.
    reports.deltaSteps.clear();
    manipulator.onMouseMove(cube, camera);
    EXPECT_TRUE(manipulator.tryReverseCubeClick(cube, camera));
    // One step is played per frame, so eight frames complete the quarter turn.
    runFrames(8);
    EXPECT_EQ(reports.deltaSteps.size(), 8u);
    EXPECT_DOUBLE_EQ(reports.deltaSteps[0].second, -11.25);
    EXPECT_FALSE(manipulator.tryReverseCubeClick(QVector2D(0.9f, 0.9f), camera));
}

TEST_F(ManipulatorTest, FinishingTheQueueEarlyPlaysTheRestAtOnceAndTheOldFrameDoesNothing) {
    manipulator.animateAxisRotation('x', 90, 8);
    // Two of the eight steps have played by now; finishing must deliver the other six at once,
    // with the end report.
    runFrames(2);
    manipulator.finishRotationAnimation();
    EXPECT_EQ(reports.deltaSteps.size(), 8u);
    EXPECT_EQ(reports.queueEnds, 1);
    EXPECT_FALSE(manipulator.isRotationAnimating());
    // The frame requested before the early finish is still waiting. Running it must add neither a
    // step nor a second end.
    runFrames(5);
    EXPECT_EQ(reports.deltaSteps.size(), 8u);
    EXPECT_EQ(reports.queueEnds, 1);
}

TEST_F(ManipulatorTest, RotationDragFollowsThePointerWhicheverWayTheAxisFaces) {
    manipulator.setMode(ToolMode::Rotate);
    // Grabs ring 1, turns the pointer about the projected origin by the given screen angle and
    // returns the last reported rotation. With no report it returns NAN, which fails every
    // comparison below.
    const auto dragRing = [&](double pointerTurnDeg, bool shift) {
        manipulator.attach({0, 0, 0}, IDENTITY_QUATERNION, {0.1, 0.1, 0.1});
        scaled();
        const QVector2D ring = ndcOf(manipulator.rotationGizmo().ringHandleWorldPoint(1));
        EXPECT_TRUE(press(ring));
        const QVector2D centre = pixelsOf(ndcOf(QVector3D(0, 0, 0)));
        const QVector2D from = pixelsOf(ring) - centre;
        // Counter-clockwise on screen (y down) by the given angle.
        const double a = -pointerTurnDeg * std::numbers::pi / 180;
        // A plain rotation in pixels. With y down a negative angle turns counter-clockwise: for 90
        // degrees, (100, 0) goes to (0, -100), which is straight up on screen.
        const QVector2D to(float(from.x() * std::cos(a) - from.y() * std::sin(a)),
                           float(from.x() * std::sin(a) + from.y() * std::cos(a)));
        reports.rotations.clear();
        drag(ndcOfPixels(centre + to), shift, false, true);  // Ctrl: steps of 5
        const double reported = reports.rotations.empty() ? NAN : reports.rotations.back().second;
        manipulator.onMouseUp();
        return reported;
    };
    lookFrom({0.3f, 3, 0.5f});  // from above: the y axis points at the viewer
    const double above = dragRing(43, true);
    // 43 degrees snaps to the nearest multiple of 5. The sign is left open here and tied down by
    // comparison with the view from below.
    EXPECT_NEAR(std::abs(above), 45, 1e-9);
    EXPECT_DOUBLE_EQ(dragRing(43, false), above);  // snapped either way
    // From below the axis points away from the viewer, so the same turn on screen is the opposite
    // turn about y and the reported sign must flip.
    lookFrom({0.3f, -3, 0.5f});
    const double below = dragRing(43, true);
    EXPECT_DOUBLE_EQ(below, -above);
}

TEST_F(ManipulatorTest, ResizeDragWheelAndCaps) {
    manipulator.setMode(ToolMode::Scale);
    ResizeHandleConfig config;
    // The part starts 0.08 wide, so the cap of 0.09 leaves 10 mm of growth along x.
    config.maxSize = ResizeHandleConfig::MaxSize{0.09, 0.02};
    config.visibleHandles.xMinus = false;
    manipulator.setResizeHandleConfig(config);
    manipulator.attach({0, 0, 0}, IDENTITY_QUATERNION, {0.08, 0.02, 0.3});
    scaled();
    const QVector2D xPlus = ndcOf(manipulator.resizeHandles().handle(RESIZE_X_PLUS).coneWorldCentre());
    ASSERT_TRUE(press(xPlus, {0, 0, 0}, {0.08, 0.02, 0.3}));
    drag(xPlus);  // no motion: nothing reported
    EXPECT_TRUE(reports.sizes.empty());
    // 80 pixels, meant to ask for more than those 10 mm so that the cap decides the result.
    drag(xPlus + QVector2D(0.2f, 0));
    ASSERT_FALSE(reports.sizes.empty());
    EXPECT_NEAR(reports.sizes.back().first.x, 0.09, 1e-12);  // the cap
    // The opposite face stays put, so the centre moves by half the growth: (0.09 - 0.08) / 2 =
    // 0.005, and the far face is still at 0.005 - 0.045 = -0.04.
    EXPECT_NEAR(reports.sizes.back().second.x, 0.005, 1e-12);
    manipulator.onMouseUp();
    // At the cap a wheel step outward answers nothing; inward it shrinks by 0.5 mm.
    scaled();
    // The wheel acts on the hovered handle, so the pointer must be put back on the arrow, which
    // has moved with the resized face.
    manipulator.onMouseMove(ndcOf(manipulator.resizeHandles().handle(RESIZE_X_PLUS).coneWorldCentre()),
                            camera);
    reports.sizes.clear();
    EXPECT_FALSE(manipulator.applyWheelAdjustment(1, 0.0005));
    EXPECT_TRUE(manipulator.applyWheelAdjustment(-1, 0.0005));
    EXPECT_NEAR(reports.sizes.back().first.x, 0.0895, 1e-12);
    // The hidden xMinus arrow can be neither hovered nor its balloon placed.
    EXPECT_FALSE(manipulator.getResizeHandleWorldPos(RESIZE_X_MINUS));
    // Zero notches are refused even though the x-plus arrow is still hovered.
    EXPECT_FALSE(manipulator.applyWheelAdjustment(0, 0.0005));
}

TEST_F(ManipulatorTest, ProtractorHandleTakesThePressBeforeAResizeArrow) {
    manipulator.setMode(ToolMode::Scale);
    manipulator.attach({0, 0, 0}, IDENTITY_QUATERNION, {0.2, 0.01, 0.2});
    manipulator.showProtractorAngleHandle({0, 0, 0}, IDENTITY_QUATERNION, 0.1, 45);
    lookFrom({0.01f, 2, 0.01f}, QVector3D(0, 0, -1));
    const QVector2D handle = ndcOf(manipulator.protractorAngleHandle().handle().coneWorldCentre());
    ASSERT_TRUE(press(handle));
    EXPECT_TRUE(manipulator.isProtractorAngleDragging());
    // Round the centre by a quarter turn: the angle grows or shrinks by 90 in whole degrees.
    const QVector2D c = pixelsOf(ndcOf(QVector3D(0, 0, 0)));
    const QVector2D v = pixelsOf(handle) - c;
    // (-y, x) is a quarter turn that keeps the distance from the centre, so only the angle
    // changes.
    drag(ndcOfPixels(c + QVector2D(-v.y(), v.x())));
    ASSERT_EQ(reports.angles.size(), 1u);
    const double a = reports.angles[0];
    EXPECT_EQ(a, std::round(a));
    // From 45 the turn gives 135 one way, or -45 the other way, which is reported as 315. The
    // margin of 2 covers whole-degree rounding and the slightly slanted view.
    EXPECT_TRUE(std::abs(a - 135) < 2 || std::abs(a - 315) < 2) << a;
    // At the centre the pointer has no direction, so no angle can be derived and none is reported.
    drag(ndcOfPixels(c));  // on the centre: nothing
    EXPECT_EQ(reports.angles.size(), 1u);
    manipulator.onMouseUp();
}

TEST_F(ManipulatorTest, ModesWithoutGizmosShowAndReportNothing) {
    manipulator.setMode(ToolMode::AddComment);
    // The part is long enough for reference cubes and a context is given, so the mode alone must
    // keep them hidden.
    manipulator.attach({0, 0, 0}, IDENTITY_QUATERNION, {0.1, 0.1, 0.5}, IDENTITY_QUATERNION,
                       RefPositionContext{});
    EXPECT_FALSE(manipulator.moveGizmo().group->visible);
    EXPECT_FALSE(manipulator.rotationGizmo().group->visible);
    EXPECT_FALSE(manipulator.refPositionHandles().isShown());
    EXPECT_FALSE(manipulator.onMouseMove(QVector2D(0, 0), camera));
    EXPECT_FALSE(press(QVector2D(0, 0)));
    EXPECT_FALSE(manipulator.applyWheelAdjustment(1, 0.0005));
}

TEST_F(ManipulatorTest, WheelOverAMoveArrowStepsExactlyOneUnitStepAtAnyDistance) {
    manipulator.setMode(ToolMode::Move);
    for (float distance : {1.0f, 20.0f}) {
        // Starting at x = 1 shows that the untouched coordinate is carried over unchanged, not
        // reset to zero.
        manipulator.attach({1, 0, 0}, IDENTITY_QUATERNION, {0.1, 0.1, 0.1});
        lookFrom(QVector3D(0.4f, 0.5f, 1).normalized() * distance);
        ASSERT_TRUE(manipulator.onMouseMove(arrowNdc(0), camera));
        reports.positions.clear();
        EXPECT_TRUE(manipulator.applyWheelAdjustment(1, 0.0005));
        ASSERT_EQ(reports.positions.size(), 1u);
        // The step comes from the wheel amount and not from a ray, so it is the same at both
        // distances and can be checked this tightly. Arrow 0 moves along z.
        EXPECT_NEAR(reports.positions[0].z, 0.0005, 1e-15);
        EXPECT_EQ(reports.positions[0].x, 1);
    }
    ASSERT_TRUE(press(arrowNdc(0)));
    EXPECT_FALSE(manipulator.applyWheelAdjustment(1, 0.0005));  // refused while dragging
}

}  // namespace
}  // namespace tevro::manipulators
