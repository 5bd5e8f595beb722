// The camera operations and effects in the mounted view, on a hand-run clock:
// preset and locked face views, home, focus, the preview fit, trackpad
// gestures, the camera keys, the follow lights, drops and shakes.
#include <gtest/gtest.h>

#include <QGuiApplication>

#include "app/render/Light.h"
#include "app/render/Material.h"
#include "app/render/primitives.h"
#include "app/scene/qtValues.h"
#include "core/model/AppModeStore.h"
#include "core/model/HistoryStore.h"
#include "gizmoViewFixture.h"
#include "support/qt/imageCompare.h"

namespace tevro::scene {
namespace {

// Effects read the time from clockMs, so a test decides how far a move, drop or shake has got and
// waits for no real time.
class CameraAndEffectsTest : public GizmoViewTest {
  protected:
    void SetUp() override {
        GizmoViewTest::SetUp();
        // The lambda reads the member at each call, so a change to clockMs takes effect without
        // setting the clock again.
        scene().setClock([this] { return clockMs; });
    }
    // Moves the clock on and runs the effects for it.
    void advance(double ms) {
        // The time moves first and the effects then run at the new time. advance(0) therefore runs
        // them once without any time passing, which the drop tests use as their first tick.
        clockMs += ms;
        scene().advanceEffects();
    }
    void finishEffects() {
        // The count stops an endless effect from hanging the test: after 20 steps of 100 ms the
        // loop gives up. The question is asked before each step, so a shake that starts when a
        // drop lands is run out as well.
        for (int i = 0; i < 20 && scene().hasRunningEffects(); ++i) {
            advance(100);
        }
    }
    void home() {
        // The order matters: an effect still running would move the camera again after the pose is
        // restored, and the perspective camera has to be the active one when the pose is set.
        finishEffects();
        scene().exitOrthographic();
        scene().restoreCamera(toVec3(CAMERA_HOME_POSITION), toVec3(CAMERA_HOME_TARGET));
    }
    QVector3D cameraPosition() { return scene().getActiveCamera().position; }
    // Measured from whichever camera is active, so a value taken before a switch to the
    // orthographic camera can be compared with one taken after it.
    float distance() { return (cameraPosition() - scene().getCameraTarget()).length(); }
    // Each call makes its own geometry and material, so two boxes share nothing.
    static std::shared_ptr<render::Drawable> box(float size) {
        return render::makeMesh(
            std::make_shared<render::Geometry>(render::boxMeshData(size, size, size)),
            std::make_shared<render::Material>());
    }

    double clockMs = 10000;
};

TEST_F(CameraAndEffectsTest, PresetViewsEaseToTheirDirectionAtTheSameDistance) {
    struct Case {
        const char* name;
        QVector3D direction;
    };
    // The directions have a length of about 1 (0.6155, 0.4924, 0.6155 gives 1.00007), so direction
    // times distance is the expected position. No target is added, so the check counts on a home
    // target at the origin. Top and bottom lean 0.001 towards +z, which keeps the line of sight
    // from being parallel to the vertical axis.
    const Case cases[] = {
        {"top", QVector3D(0, 1, 0.001f)},
        {"bottom", QVector3D(0, -1, 0.001f)},
        {"front", QVector3D(0, 0, 1)},
        {"left", QVector3D(-1, 0, 0)},
        {"perspective", QVector3D(0.6155f, 0.4924f, 0.6155f)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from the same pose, as the previous one left the camera at its own
        // preset.
        home();
        const float d = distance();
        scene().setPresetView(c.name);
        EXPECT_TRUE(scene().hasRunningEffects());
        // The move takes 300 ms, counted from the call: half-way here the camera must not have
        // arrived, and after the second 150 ms it must have, with no effect left over.
        advance(150);
        EXPECT_FALSE(qFuzzyCompare(cameraPosition(), c.direction * d)) << "still on its way";
        advance(150);
        expectNear(cameraPosition(), c.direction * d, 1e-3f);
        expectNear(scene().getCameraTarget(), CAMERA_HOME_TARGET);
        EXPECT_FALSE(scene().hasRunningEffects());
    }
    home();
    scene().setPresetView("diagonal");
    EXPECT_FALSE(scene().hasRunningEffects()) << "an unknown name does nothing";
    EXPECT_EQ(cameraPosition(), CAMERA_HOME_POSITION);
}

TEST_F(CameraAndEffectsTest, AFaceKeyLocksTheOrthographicViewUntilARightPressOutsideTheCube) {
    home();
    // Taken before the switch, because the orthographic frustum is worked out from the perspective
    // camera's distance to the target.
    const float d = distance();
    scene().showFace("top");
    EXPECT_TRUE(stores->editor.state().isOrthographic);
    EXPECT_TRUE(scene().isOrthoLocked());
    EXPECT_EQ(scene().orthoLockedFace(), "top");
    // The addresses are compared: the active camera must be that very object, not one with equal
    // values.
    ASSERT_EQ(&scene().getActiveCamera(), &scene().orthoCamera());
    // The frustum shows what the perspective camera showed at the target.
    const float h = d * std::tan(10 * float(M_PI) / 180);
    // Half the visible height at the target is the distance times the tangent of half the field of
    // view, 10 degrees here. At a distance of 5 that is 0.88, and half the width is this times the
    // aspect ratio.
    EXPECT_NEAR(scene().orthoCamera().top, h, 1e-4f);
    EXPECT_NEAR(scene().orthoCamera().right, h * scene().camera().aspect, 1e-4f);
    // Store, lock and frustum have changed at once, but the camera still needs its 300 ms to get
    // above the target.
    advance(300);
    expectNear(cameraPosition(), QVector3D(0, 1, 0.001f) * d, 1e-3f);

    // The middle of the view lies outside the cube's square in the top right corner, so this press
    // has to end the lock. The store's flag, the locked face and the active camera must all go
    // back together.
    mouse(QEvent::MouseButtonPress, QPointF(VIEW_W / 2.0, VIEW_H / 2.0), Qt::RightButton,
          Qt::RightButton);
    mouse(QEvent::MouseButtonRelease, QPointF(VIEW_W / 2.0, VIEW_H / 2.0), Qt::RightButton,
          Qt::NoButton);
    EXPECT_FALSE(stores->editor.state().isOrthographic);
    EXPECT_FALSE(scene().isOrthoLocked());
    EXPECT_EQ(scene().orthoLockedFace(), std::nullopt);
    EXPECT_EQ(&scene().getActiveCamera(), &scene().camera());
}

// The locked top view showed +x on the left and +z at the top: the camera's
// basis flipped for a view a thousandth off the vertical.
TEST_F(CameraAndEffectsTest, TheTopAndBottomViewsKeepPlusXOnTheRight) {
    struct Case {
        const char* face;
        QVector3D upOnScreen;
    };
    // The world direction that must point up on the screen: seen from above it is -z, from below
    // +z. With +x on the right in both, neither picture is mirrored or turned round.
    const Case cases[] = {{"top", QVector3D(0, 0, -1)}, {"bottom", QVector3D(0, 0, 1)}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.face);
        home();
        scene().showFace(c.face);
        finishEffects();
        const QPointF centre = screenOf(QVector3D());
        EXPECT_GT(screenOf(QVector3D(0.5f, 0, 0)).x() - centre.x(), 10);
        // Screen y grows downwards, so a point higher up has the smaller y and the difference is
        // negative. The margin of 10 pixels rules out a direction that is merely close to flat.
        EXPECT_LT(screenOf(c.upOnScreen * 0.5f).y() - centre.y(), -10) << "higher on the screen";
    }
}

TEST_F(CameraAndEffectsTest, SwitchingCamerasClearsTheLockButLeavesTheStoreAlone) {
    home();
    scene().enterOrthographic("front");
    // This call changes the camera and drops the lock but does not touch isOrthographic, unlike
    // goHome and the right press, which clear it too. Code that calls it directly has to update
    // the store itself.
    scene().setOrthographic(false);
    EXPECT_FALSE(scene().isOrthoLocked());
    EXPECT_TRUE(stores->editor.state().isOrthographic) << "the caller keeps the store";
    EXPECT_EQ(&scene().getActiveCamera(), &scene().camera());
}

TEST_F(CameraAndEffectsTest, HomeLeavesTheOrthographicViewAndMovesOnlyWhenAway) {
    home();
    scene().enterOrthographic("front");
    // The perspective camera is still at home, so leaving the orthographic view is all there is to
    // do. An effect started here would be a move to where the camera already stands.
    scene().goHome();
    EXPECT_FALSE(stores->editor.state().isOrthographic);
    EXPECT_EQ(&scene().getActiveCamera(), &scene().camera());
    EXPECT_FALSE(scene().hasRunningEffects()) << "at home: no move";
    expectNear(cameraPosition(), CAMERA_HOME_POSITION);

    // Both the position and the target are away from home now, so goHome has to bring back the two
    // of them within 300 ms.
    scene().restoreCamera(Vec3{1, 4, -2}, Vec3{0.5, 0, 0.5});
    scene().goHome();
    advance(300);
    expectNear(cameraPosition(), CAMERA_HOME_POSITION, 1e-3f);
    expectNear(scene().getCameraTarget(), CAMERA_HOME_TARGET, 1e-4f);
}

TEST_F(CameraAndEffectsTest, FocusPansToTheSelectionAndKeepsTheDistance) {
    home();
    const std::string part = add(ObjectType::Board, {1, 0.3, -0.5});
    select({});
    scene().focusOnSelection();
    EXPECT_FALSE(scene().hasRunningEffects()) << "nothing selected";

    select({part});
    const float d = distance();
    // The expected target comes from the scene's own selection centre, so the test does not depend
    // on the board's size.
    const QVector3D centre = toQt(scene().computeSelectionCenter({part}));
    scene().focusOnSelection();
    advance(300);
    // The target goes to the centre and the camera moves along with it, which is why the distance
    // stays the same.
    expectNear(scene().getCameraTarget(), centre);
    EXPECT_NEAR(distance(), d, 1e-3f);
    scene().panCameraTo(centre);
    EXPECT_FALSE(scene().hasRunningEffects()) << "already there";
}

TEST_F(CameraAndEffectsTest, APreviewIsDolliedIntoViewOrZoomedInTheOrthographicView) {
    home();
    auto preview = box(0.2f);
    scene().ensurePreviewMeshesVisible({preview.get()});
    advance(300);
    const float fitted = distance();
    EXPECT_LT(fitted, (CAMERA_HOME_POSITION - CAMERA_HOME_TARGET).length());
    // Asking again for the same box must start nothing. If a fitted preview did not count as
    // fitting, each call would bring the camera a little closer.
    scene().ensurePreviewMeshesVisible({preview.get()});
    EXPECT_FALSE(scene().hasRunningEffects()) << "fits already";

    scene().enterOrthographic("front");
    // In an orthographic view the distance does not change how large a thing looks, so the much
    // smaller box can be brought up by the zoom alone.
    const float zoom = scene().orthoCamera().zoom;
    auto small = box(0.02f);
    scene().ensurePreviewMeshesVisible({small.get()});
    advance(300);
    EXPECT_GT(scene().orthoCamera().zoom, zoom);
    EXPECT_NEAR(distance(), fitted, 1e-4f) << "the orthographic camera zooms, it does not move";
}

TEST_F(CameraAndEffectsTest, WheelEventsAreToldApartFromTrackpadGestures) {
    // The wheel values are the horizontal delta, the vertical delta, whether they are in pixels,
    // Ctrl and Shift. When handled is false the gesture is left to the caller as a zoom, and the
    // camera must not have moved.
    struct Case {
        const char* name;
        WheelGesture wheel;
        std::optional<ViewNavStyle> style;
        bool handled;
    };
    // Without a chosen style the deltas decide: 120 in pixels counts as a wheel, 12 in pixels as a
    // trackpad, and a horizontal delta as a trackpad even in lines. In mouse style the larger
    // direction decides: {2, 12} zooms and {20, 2} pans, but Shift turns the vertical one into a
    // pan.
    const Case cases[] = {
        {"a notch in lines zooms", {0, 120, false, false, false}, std::nullopt, false},
        {"a large pixel delta is a wheel", {0, 120, true, false, false}, std::nullopt, false},
        {"a small pixel delta pans", {0, 12, true, false, false}, std::nullopt, true},
        {"a horizontal delta pans", {30, 0, false, false, false}, std::nullopt, true},
        {"Ctrl is a pinch", {30, 12, true, true, false}, std::nullopt, false},
        {"Shift orbits", {0, 12, true, false, true}, ViewNavStyle::Trackpad, true},
        {"mouse style: vertical zooms", {2, 12, true, false, false}, ViewNavStyle::Mouse, false},
        {"mouse style: horizontal pans", {20, 2, true, false, false}, ViewNavStyle::Mouse, true},
        {"mouse style with Shift pans", {2, 12, true, false, true}, ViewNavStyle::Mouse, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        home();
        settings->setViewNavStyle(c.style);
        EXPECT_EQ(scene().tryTrackpadPanOrRotate(c.wheel), c.handled);
        // The updates give the controls time to work the gesture into the camera before the pose
        // is compared.
        for (int i = 0; i < 30; ++i) {
            scene().controls()->update();
        }
        // One check for both outcomes: a handled gesture must have moved the camera by more than
        // 0.001, and one passed on must have left it where it was.
        EXPECT_EQ((cameraPosition() - CAMERA_HOME_POSITION).length() > 1e-3f, c.handled);
    }
    // Shift orbits: the distance stays; a pan moves the target.
    home();
    settings->setViewNavStyle(ViewNavStyle::Trackpad);
    scene().tryTrackpadPanOrRotate({0, 20, true, false, true});
    for (int i = 0; i < 30; ++i) {
        scene().controls()->update();
    }
    EXPECT_NEAR(distance(), (CAMERA_HOME_POSITION - CAMERA_HOME_TARGET).length(), 1e-3f);
    expectNear(scene().getCameraTarget(), CAMERA_HOME_TARGET);
}

TEST_F(CameraAndEffectsTest, CameraKeysRemapTheButtonsOneKeyAtATime) {
    using A = OrbitControls::Action;
    // The first entry is the left button, as the drag with Space held shows. With no key held it
    // does nothing in the controls, which leaves left drags free for selecting.
    const OrbitControls::ButtonMap normal{A::None, A::Pan, A::Rotate};
    const OrbitControls::ButtonMap space{A::Pan, A::Pan, A::Dolly};
    const OrbitControls::ButtonMap z{A::Dolly, A::Pan, A::Rotate};
    const OrbitControls::ButtonMap x{A::Rotate, A::Pan, A::Rotate};
    struct Step {
        const char* key;
        bool held;
        OrbitControls::ButtonMap buttons;
    };
    // The steps build on each other. Z pressed while Space is held gives the normal map, not a
    // mix, and releasing Z brings the Space map back. The second "x down" stands for key repeat:
    // it must not count twice, so a single release returns to normal.
    const Step steps[] = {
        {"space", true, space}, {"z", true, normal},  {"z", false, space},
        {"space", false, normal}, {"x", true, x},     {"x", true, x},
        {"x", false, normal},   {"z", true, z},       {"z", false, normal},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(std::string(s.key) + (s.held ? " down" : " up"));
        scene().updateCameraKeyState(s.key, s.held);
        EXPECT_EQ(scene().controls()->buttons(), s.buttons);
    }
    // Another window takes the focus while Space is held.
    scene().updateCameraKeyState("space", true);
    // The signal is emitted by hand, so no real window has to take the focus. The release of Space
    // would go to the other window, so without a reset here the key would count as held from then
    // on.
    Q_EMIT qGuiApp->focusWindowChanged(nullptr);
    EXPECT_EQ(scene().controls()->buttons(), normal);
    EXPECT_FALSE(scene().isCameraKeyModeActive());
}

TEST_F(CameraAndEffectsTest, ALeftDragWithSpaceHeldPansInsteadOfSelecting) {
    home();
    // Space maps the left button to panning, so the same drag must move the target and must not
    // open a selection rectangle.
    scene().updateCameraKeyState("space", true);
    press(QPointF(300, 200));
    moveTo(QPointF(300, 200), QPointF(360, 200));
    release(QPointF(360, 200));
    for (int i = 0; i < 30; ++i) {
        scene().controls()->update();
    }
    EXPECT_GT((scene().getCameraTarget() - CAMERA_HOME_TARGET).length(), 1e-3f);
    EXPECT_FALSE(scene().isAreaSelecting());
    scene().updateCameraKeyState("space", false);
}

TEST_F(CameraAndEffectsTest, FollowLightsGoWithTheCameraOnlyWhenSet) {
    home();
    scene().restoreCamera(Vec3{0, 1, 4}, Vec3{1, 0, 0});
    settings->setLightFollowEnabled(false);
    scene().updateFollowLights();
    // With following switched off the lights stand at fixed places, although the camera has just
    // been moved elsewhere.
    expectNear(scene().keyLight().position, QVector3D(6, 8, 5));
    expectNear(scene().fillLight().position, QVector3D(0, 5, 5));
    settings->setLightFollowEnabled(true);
    scene().updateFollowLights();
    // With following on, the key light takes the camera's position and shines at the camera's
    // target.
    expectNear(scene().keyLight().position, QVector3D(0, 1, 4));
    expectNear(scene().keyLight().target->position, QVector3D(1, 0, 0));
    // The fill light stands 5 m high on a circle of 5 m around the vertical axis,
    // 30 degrees to one side of the camera's bearing (as seen from above, the
    // bearing of a point is its angle from +z towards +x).
    const auto bearingDeg = [](double x, double z) { return std::atan2(x, z) * 180 / M_PI; };
    // In the first view the target is off the vertical axis, which tells the camera's bearing from
    // its target apart from its bearing from the origin. The offset (-1, 4) gives -14 degrees, so
    // the fill light is expected at -44.
    const struct {
        Vec3 camera, target;
    } views[] = {{{0, 1, 4}, {1, 0, 0}}, {{3, 2, -3}, {0, 0, 0}}, {{-0.5, 1, -4}, {0, 0.5, 0}}};
    for (const auto& view : views) {
        scene().restoreCamera(view.camera, view.target);
        scene().updateFollowLights();
        const QVector3D fill = scene().fillLight().position;
        EXPECT_NEAR(fill.y(), 5, 1e-4);
        EXPECT_NEAR(std::hypot(fill.x(), fill.z()), 5, 1e-4);
        double offset = bearingDeg(view.camera.x - view.target.x, view.camera.z - view.target.z) -
                        bearingDeg(fill.x(), fill.z());
        // Angles from atan2 jump at 180 degrees. In the third view the camera's bearing is -172.9
        // and the light's 157.1, a difference of -330, which the remainder turns into the 30 that
        // is meant.
        offset = std::remainder(offset, 360.0);
        EXPECT_NEAR(offset, 30, 1e-3) << view.camera.x << ", " << view.camera.z;
    }
}

TEST_F(CameraAndEffectsTest, ADroppedMeshLandsExactlyAndKeepsItsPartsApart) {
    home();
    auto mesh = box(0.1f);
    auto part = box(0.05f);
    mesh->position = QVector3D(0, 1.0f, 0);
    part->position = QVector3D(0.2f, 1.3f, 0);
    bool done = false;
    // The second argument is how far to fall, not the height to end at: 0.8 takes the mesh from
    // 1.0 to 0.2 and the part from 1.3 to 0.5.
    scene().playDropEffectForMesh(mesh, 0.8, {part}, [&] { done = true; });
    advance(0);
    advance(125);
    // The fall takes 250 ms. At an even speed the mesh would be at 0.6 half-way, so a greater
    // height shows the slow start.
    EXPECT_GT(mesh->position.y(), 0.6f) << "ease-in: slow at first";
    EXPECT_NEAR(part->position.y() - mesh->position.y(), 0.3f, 1e-5f);
    advance(125);
    EXPECT_FLOAT_EQ(mesh->position.y(), 0.2f);
    EXPECT_FLOAT_EQ(part->position.y(), 0.5f);
    EXPECT_TRUE(scene().isCameraShaking()) << "it lands with a shake";
    // The callback waits for the shake after the landing, so done is still false although the mesh
    // has come to rest.
    EXPECT_FALSE(done);
    advance(600);
    EXPECT_FALSE(scene().isCameraShaking());
    EXPECT_TRUE(done);
    expectNear(cameraPosition(), CAMERA_HOME_POSITION, 1e-6f);
}

TEST_F(CameraAndEffectsTest, ShakesLeaveTheCameraExactlyWhereItWas) {
    home();
    const QVector3D p0 = cameraPosition();
    const QQuaternion q0 = scene().getActiveCamera().quaternion;
    scene().playCameraShake();
    advance(200);
    EXPECT_NE(cameraPosition(), p0);
    // The second shake begins 200 ms into the first and has to take over the pose from before
    // both. If it kept the shaken pose as its starting point, the camera would end up displaced.
    scene().playCameraShake();  // starts from a shaken pose
    // 600 ms have now passed since the first shake began, which is its full length, and 400 since
    // the second. The next 200 ms end that one too.
    advance(400);
    EXPECT_TRUE(scene().isCameraShaking()) << "the second still runs";
    advance(200);
    EXPECT_FALSE(scene().isCameraShaking());
    // Compared exactly, since even a tiny remainder would add up over many shakes.
    EXPECT_EQ(cameraPosition(), p0);
    EXPECT_EQ(scene().getActiveCamera().quaternion, q0);

    // Orthographic: moves, never rolls.
    scene().enterOrthographic("front");
    const QQuaternion ortho = scene().getActiveCamera().quaternion;
    scene().playCameraShake();
    // The rotation is compared after each 50 ms step, because a roll that had gone again by the
    // end would otherwise go unnoticed.
    for (int i = 0; i < 6; ++i) {
        advance(50);
        EXPECT_EQ(scene().getActiveCamera().quaternion, ortho);
    }
    finishEffects();

    // On its target the camera cannot shake.
    scene().exitOrthographic();
    scene().restoreCamera(Vec3{1, 1, 1}, Vec3{1, 1, 1});
    bool done = false;
    // With the camera on its target there is no line of sight to shake around. The callback must
    // still be called, at once, or whoever waits for the end would wait for ever.
    scene().playCameraShake([&] { done = true; });
    EXPECT_FALSE(scene().isCameraShaking());
    EXPECT_TRUE(done);
}

TEST_F(CameraAndEffectsTest, PlaceOnFloorAnimatesOverItsTimeAsOneUndoStep) {
    home();
    const std::string part = add(ObjectType::Board, {0, 0.5, 0});
    select({part});
    const double startY = record(part).position.y;
    double bottom = startY;
    // Finds the part's lowest vertex, which is the distance it has to fall. If that were at 0.49,
    // a part at 0.5 would end at 0.01.
    for (const Vec3& p : stores->objects.findObject(part)->getFloorPlacementVertices()) {
        bottom = std::min(bottom, p.y);
    }
    // A part already on the floor would have nowhere to fall, and the half-way checks below would
    // mean nothing.
    ASSERT_GT(bottom, 0);
    const std::size_t before = steps();
    stores->commands.placeOnFloor();
    advance(0);
    advance(150);
    // The record itself moves during the animation, not just the mesh, and half-way it must lie
    // strictly between start and end.
    const double mid = record(part).position.y;
    EXPECT_LT(mid, startY);
    EXPECT_GT(mid, startY - bottom);
    advance(150);
    EXPECT_NEAR(record(part).position.y, startY - bottom, 1e-9);
    EXPECT_NEAR(mesh(part).position.y, startY - bottom, 1e-9);
    // However many positions were written on the way, the history gains a single step, so one undo
    // goes straight back to the starting height.
    EXPECT_EQ(steps(), before + 1);
    EXPECT_TRUE(scene().isCameraShaking());
    finishEffects();
    scene().performUndo();
    EXPECT_NEAR(record(part).position.y, startY, 1e-9);
}

TEST_F(CameraAndEffectsTest, OpeningAProjectDuringADropLeavesTheFileAsItIs) {
    home();
    const std::string part = add(ObjectType::Board, {0, 0.5, 0});
    ObjectRecord inFile = record(part);
    inFile.position.y = 0.9;
    select({part});
    stores->commands.placeOnFloor();
    advance(0);
    advance(100);
    // The opened design has a part with the same id while the drop is still under way. What
    // remains of the drop must neither move that part nor add a history step for the old design.
    stores->objects.restoreSnapshot({inFile}, {});
    stores->history.clearHistory();
    finishEffects();
    EXPECT_DOUBLE_EQ(record(part).position.y, 0.9);
    EXPECT_NEAR(mesh(part).position.y, 0.9, 1e-9);
    EXPECT_EQ(steps(), 0u);
    EXPECT_FALSE(stores->objects.hasPendingSnapshot());
}

TEST_F(CameraAndEffectsTest, UnmountingEndsEveryEffect) {
    home();
    const std::string part = add(ObjectType::Board, {0, 0.5, 0});
    select({part});
    stores->commands.placeOnFloor();
    // No time passes between the command and this call, so it is the unmounting that ends the
    // effects and closes the pending snapshot.
    scene().unmount();
    EXPECT_FALSE(scene().hasRunningEffects());
    EXPECT_FALSE(stores->objects.hasPendingSnapshot());
    EXPECT_EQ(cameraPosition(), CAMERA_HOME_POSITION) << "the landing's shake ended where it began";
}

}  // namespace
}  // namespace tevro::scene

namespace tevro::scene {
namespace {

TEST_F(CameraAndEffectsTest, TheCubeIsDrawnInTheTopRightCornerAfterARemount) {
    home();
    QWidget* container = scene().container();
    scene().unmount();
    scene().mount(container);
    // The picture is grabbed after two frames, so that it shows what the remounted view has drawn.
    ASSERT_TRUE(test::waitFrames(scene(), 2));
    const QImage frame = scene().canvas()->grabFramebuffer();
    // Mouse positions are in logical pixels, the frame in buffer pixels. At a ratio of 2, the
    // point 75 below the top edge is row 150.
    const double ratio = frame.width() / double(VIEW_W);
    const QColor inCube = frame.pixelColor(int((VIEW_W - 75) * ratio), int(75 * ratio));
    const QColor outside = frame.pixelColor(int((VIEW_W - 75) * ratio), int(300 * ratio));
    // Comparing blue with red tells the cube from the grey floor without depending on exact
    // shades.
    EXPECT_GT(inCube.blue() - inCube.red(), 20) << "the cube's blue";
    EXPECT_LT(std::abs(outside.blue() - outside.red()), 10) << "the grey floor";
}

TEST_F(CameraAndEffectsTest, PictureOfTheTopViewWithTheCubeLocked) {
    home();
    add(ObjectType::Board, {0, 0.3, 0}, {0.8, 0.02, 0.4});
    add(ObjectType::Board, {-0.6, 0.2, 0.3}, {0.1, 0.4, 0.1});
    scene().showFace("top");
    // The move to the top view has to be over before the grab, or the picture would depend on how
    // far it had got.
    finishEffects();
    ASSERT_TRUE(scene().isOrthoLocked());
    settle();
    const QImage picture = window->grab().toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_TRUE(test::matchesGolden(picture, "app/scene/data/topViewCubeLocked.png",
                                    test::VIEW_PICTURE.withBudget(600)));
}

TEST_F(CameraAndEffectsTest, PressesOnTheCubeTurnTheViewButNeverSelect) {
    home();
    const std::string part = add(ObjectType::Board, {0, 0.3, 0});
    // The selected part is the probe: a click that fell through the cube's square into the scene
    // could change the selection.
    select({part});
    // Beside the cube in its square: nothing.
    const QPointF corner(VIEW_W - 5, 5);
    // The corner belongs to the square but misses the cube, so the click must be swallowed: no
    // face locks and nothing is deselected.
    click(corner);
    EXPECT_FALSE(scene().isOrthoLocked());
    EXPECT_EQ(stores->editor.state().selectedObjectIds, std::vector<std::string>{part});
    // The middle of the square is on the cube from the home view.
    click(QPointF(VIEW_W - 75, 75));
    EXPECT_TRUE(scene().isOrthoLocked());
    EXPECT_EQ(stores->editor.state().selectedObjectIds, std::vector<std::string>{part});
    // A right press inside the square keeps the lock.
    click(QPointF(VIEW_W - 75, 75), Qt::RightButton);
    EXPECT_TRUE(scene().isOrthoLocked());

    // The same point is asked about in each mode: the cube takes no presses in the cut list and
    // print modes, and takes them again in the movable mode.
    stores->appMode.setAppMode(AppMode::CutList);
    EXPECT_FALSE(scene().isPointInSpaceNavigation(VIEW_W - 75, 75));
    stores->appMode.setAppMode(AppMode::Print);
    EXPECT_FALSE(scene().isPointInSpaceNavigation(VIEW_W - 75, 75));
    stores->appMode.setAppMode(AppMode::Movable);
    EXPECT_TRUE(scene().isPointInSpaceNavigation(VIEW_W - 75, 75));
}

}  // namespace
}  // namespace tevro::scene
