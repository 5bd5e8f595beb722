// The wheel over gizmo handles on a hand-run clock (quick notches one undo
// step, the commit after a second of quiet or at a press, notches that change
// nothing zooming, rotate notches their own steps, locked modes) and the view's
// own key steps around the keymap.
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QWheelEvent>

#include <cmath>
#include <numbers>

#include "app/manipulators/ValueBalloon.h"
#include "app/manipulators/gizmoParts.h"
#include "core/model/AppModeStore.h"
#include "core/model/MovableGroupStore.h"
#include "core/records/vectorMath.h"
#include "gizmoViewFixture.h"

namespace tevro::scene {
namespace {

// Sends wheel and key events to a mounted scene and checks the meshes, the records, the undo steps
// and the value balloon they lead to. A wheel test selects a part, hovers a handle so that it
// becomes the wheel's target, and then sends notches at that point. The pause that commits arrow
// notches runs on the shared ManualTimerSource, so it passes when a test advances it, while settle
// lets the view draw. The key test calls the scene's steps before and after the keymap lookup
// directly, with state carried from case to case.
class WheelAndKeysTest : public GizmoViewTest {
  protected:
    // The constructor runs before SetUp, so the hand-run timers are in place by the time the base
    // fixture sets up the scene.
    WheelAndKeysTest() { timerSource = &timers; }

    // One notch at the point: +1 away from the user.
    void notch(QPointF at, int direction, QPoint pixels = {}, Qt::ScrollPhase phase = Qt::NoScrollPhase) {
        render::GlView* canvas = scene().canvas();
        // An angle delta of 120 is one notch of a plain wheel in Qt. The pixel delta and the phase
        // stay empty unless a test wants a trackpad scroll. sendEvent delivers at once, so results
        // can be read on return.
        QWheelEvent event(at, canvas->mapToGlobal(at), pixels, QPoint(0, 120 * direction),
                          Qt::NoButton, Qt::NoModifier, phase, false);
        QCoreApplication::sendEvent(canvas, &event);
    }
    double cameraDistance() {
        return double((scene().getActiveCamera().worldPosition() - scene().getCameraTarget()).length());
    }
    std::string balloonText() {
        return scene().balloon() ? scene().balloon()->valueLabel()->text().toStdString() : "";
    }
    void runFrames() {
        // Stops after four rounds, so a turn that never ends fails the checks that follow instead
        // of hanging the test.
        for (int i = 0; i < 4 && gizmo().isRotationAnimating(); ++i) {
            settle();
        }
    }

    ManualTimerSource timers;
};

TEST_F(WheelAndKeysTest, QuickNotchesOnAnArrowAreOneStepCommittedAfterASecond) {
    const std::string part = add(ObjectType::Lumber, {0, 0.3, 0});
    select({part});
    const Vec3 start = record(part).position;
    const std::size_t before = steps();
    const QPointF tip = arrowTip(2);
    hover(tip);
    for (int i = 0; i < 3; ++i) {
        notch(tip, +1);
    }
    // Each notch is 0.5 mm, so three give 1.5 mm, or 0.0015 in the scene's metres. The mesh shows
    // the move at once.
    EXPECT_EQ(balloonText(), "1.5 mm");
    EXPECT_NEAR(mesh(part).position.x - start.x, 0.0015, 1e-7);
    EXPECT_EQ(record(part).position, start) << "the records wait for the quiet second";
    timers.advance(999);
    // Comes 1 ms before the commit and starts the second anew. After another 999 ms the step is
    // still pending, though 1998 ms have passed since the first notches; 1 ms more commits it.
    notch(tip, -1);
    EXPECT_EQ(balloonText(), "1 mm");
    timers.advance(999);
    EXPECT_TRUE(scene().isWheelHistoryPending());
    timers.advance(1);
    EXPECT_FALSE(scene().isWheelHistoryPending());
    // Three notches forward and one back leave 2 x 0.5 mm = 0.001, stored as a single step.
    EXPECT_NEAR(record(part).position.x - start.x, 0.001, 1e-7);
    EXPECT_EQ(steps(), before + 1);
    scene().performUndo();
    EXPECT_EQ(record(part).position, start);

    // A press half a second after a notch commits it before anything else.
    hover(tip);
    notch(tip, +1);
    timers.advance(500);
    // A point away from the handles, so that the press does not start a drag of its own.
    const QPointF away(20, 20);
    mouse(QEvent::MouseButtonPress, away, Qt::LeftButton, Qt::LeftButton);
    EXPECT_FALSE(scene().isWheelHistoryPending());
    // The same count as before: the undo took one step away and this commit adds one.
    EXPECT_EQ(steps(), before + 1);
    mouse(QEvent::MouseButtonRelease, away, Qt::LeftButton, Qt::NoButton);
}

TEST_F(WheelAndKeysTest, ResizeNotchesOnABoardAndACylinder) {
    const std::string board = add(ObjectType::Board, {0, 0.3, 0}, {0.6, 0.02, 0.3});
    select({board}, ToolMode::Scale);
    const Vec3 centre = record(board).position;
    hover(resizeArrow(0));
    notch(resizeArrow(0), +1);
    // Read without advancing the timers: a resize notch reaches the record at once, while an arrow
    // notch waits for the quiet second.
    EXPECT_NEAR(record(board).size.x, 0.6005, 1e-9);
    // The centre moves by half of the added 0.5 mm, so the opposite face stays where it was.
    EXPECT_NEAR(record(board).position.x - centre.x, 0.00025, 1e-9);
    EXPECT_EQ(balloonText(), "600.5 mm");

    const std::string cylinder = add(ObjectType::Cylinder, {0, 0.3, 0}, {0.1, 0.2, 0.1});
    select({cylinder}, ToolMode::Scale);
    hover(resizeArrow(0));
    notch(resizeArrow(0), +1);
    // Both sides move out by 0.5 mm, so the size goes from 0.1 to 0.101.
    EXPECT_NEAR(record(cylinder).size.x, 0.101, 1e-9) << "twice the step on a symmetric axis";
}

TEST_F(WheelAndKeysTest, NotchesThatChangeNothingZoom) {
    stores->objects.addProtractorAt({0, 0.3, 0}, IDENTITY_QUATERNION);
    const std::string protractor = stores->objects.objects().back()->id();
    // At 180 a notch forward leaves the angle as it is, which is the case that has to fall through
    // to the zoom.
    stores->objects.updateObject(protractor, Json{{"angle", 180}});
    // Brings the mesh in line with the new angle before the handle's screen position is taken from
    // it.
    scene().rebuildMesh(protractor);
    select({protractor}, ToolMode::Scale);
    const QPointF handle = protractorHandle();
    hover(handle);
    // Without a handle under the pointer the zoom below would happen anyway and prove nothing.
    ASSERT_TRUE(scene().isManipulatorWheelTarget());
    double distance = cameraDistance();
    notch(handle, +1);
    settle();
    EXPECT_EQ(record(protractor).tryAs<ProtractorRecord>()->angle, 180);
    EXPECT_LT(cameraDistance(), distance) << "the view zoomed instead";

    // Over empty space, and in cut-list mode even over a handle.
    const std::string part = add(ObjectType::Lumber, {0, 0.3, 0});
    select({part});
    const QPointF empty(10, VIEW_H - 10);
    hover(empty);
    distance = cameraDistance();
    notch(empty, +1);
    settle();
    EXPECT_LT(cameraDistance(), distance);
    const Vec3 at = mesh(part).position;
    const QPointF tip = arrowTip(2);
    // Hovered while still in design mode, so the pointer already rests on a handle when the mode
    // changes.
    hover(tip);
    stores->appMode.setAppMode(AppMode::CutList);
    notch(tip, +1);
    EXPECT_EQ(mesh(part).position, at);
    stores->appMode.setAppMode(AppMode::Design);
    // A trackpad scroll is no notch.
    hover(tip);
    // The angle delta is still a full notch; the pixel delta and the scroll phase are what mark it
    // as a trackpad scroll.
    notch(tip, +1, QPoint(0, 4), Qt::ScrollUpdate);
    EXPECT_EQ(mesh(part).position, at);
}

TEST_F(WheelAndKeysTest, EachRingNotchIsItsOwnStep) {
    const std::string part = add(ObjectType::Lumber, {0, 0.3, 0});
    select({part}, ToolMode::Rotate);
    const std::size_t before = steps();
    const QPointF ring = ringHandle(1);
    hover(ring);
    ASSERT_TRUE(scene().isManipulatorWheelTarget());
    notch(ring, +1);
    // Lets the turn finish before the next notch, so that the second one starts from a settled
    // angle.
    runFrames();
    notch(ring, +1);
    runFrames();
    timers.advance(1000);
    // Two steps, even though no second of quiet lay between the notches. The balloon shows their
    // sum, 0.5 + 0.5 = 1.0 degrees, and one undo leaves the first half degree.
    EXPECT_EQ(steps(), before + 2);
    EXPECT_EQ(balloonText(), "1.0\u00b0");
    scene().performUndo();
    EXPECT_NEAR(turnBetween(record(part).quaternion, axisAngle({0, 1, 0}, 0.5 * std::numbers::pi / 180)),
                0, 1e-6);
}

TEST_F(WheelAndKeysTest, UndoAfterANotchUndoesThatNotch) {
    const std::string part = add(ObjectType::Lumber, {0, 0.3, 0});
    select({part});
    const Vec3 start = record(part).position;
    const QPointF tip = arrowTip(2);
    hover(tip);
    notch(tip, +1);
    ASSERT_TRUE(scene().isWheelHistoryPending());
    // The undo meets a notch that is not yet a step. It has to be committed first and then undone;
    // were it just dropped, the redo below would have no 0.5 mm to bring back.
    scene().performUndo();
    EXPECT_FALSE(scene().isWheelHistoryPending());
    EXPECT_EQ(record(part).position, start);
    scene().performRedo();
    EXPECT_NEAR(record(part).position.x - start.x, 0.0005, 1e-7);
}

TEST_F(WheelAndKeysTest, TheViewsKeyStepsInTheirOrder) {
    MovableGroupStore groups;
    groups.ensureRoot("root");
    const std::string group = groups.addGroup("rotate", "door");
    SceneStores withGroups = scene().stores();
    withGroups.movableGroups = &groups;
    scene().connectStores(withGroups);

    const std::string part = add(ObjectType::Lumber, {0, 0.3, 0});
    const auto key = [](std::string k, std::string code = {}) {
        ViewKey v;
        v.key = std::move(k);
        v.code = std::move(code);
        return v;
    };
    struct Case {
        const char* name;
        std::function<void()> arrange;
        ViewKey key;
        // Taken means the view used the key, NotTaken leaves it to the keymap, and Stopped does
        // nothing with it but keeps it from the keymap too.
        KeyOutcome before;
    };
    ViewKey ctrl5 = key("5", "Digit5");
    ctrl5.ctrl = true;
    ViewKey repeatedSpace = key(" ", "Space");
    repeatedSpace.autoRepeat = true;
    ViewKey ctrlR = key("r", "KeyR");
    ctrlR.meta = true;
    ViewKey ctrlC = key("c", "KeyC");
    ctrlC.ctrl = true;
    // Selecting the part and hovering its arrow brings up the balloon that a digit can open.
    const auto design = [&] {
        stores->appMode.setAppMode(AppMode::Design);
        select({part});
        hover(arrowTip(2));
    };
    const auto noBalloon = [&] {
        stores->appMode.setAppMode(AppMode::Design);
        select({});
    };
    // The order counts: Space and Z are pressed here and not released, and the checks after the
    // loop start from both being held.
    const Case cases[] = {
        {"a digit opens the shown balloon", design, key("5", "Digit5"), KeyOutcome::Taken},
        {"not with Ctrl", design, ctrl5, KeyOutcome::NotTaken},
        {"no balloon: the keymap's", noBalloon, key("5", "Digit5"), KeyOutcome::NotTaken},
        {"Cmd+R is swallowed", noBalloon, ctrlR, KeyOutcome::Taken},
        {"Space is a camera key", noBalloon, key(" ", "Space"), KeyOutcome::Taken},
        {"an auto-repeated Space is not", noBalloon, repeatedSpace, KeyOutcome::NotTaken},
        {"cut-list mode keeps the camera keys",
         [&] { stores->appMode.setAppMode(AppMode::CutList); }, key("z", "KeyZ"), KeyOutcome::Taken},
        {"cut-list mode stops the rest", [&] { stores->appMode.setAppMode(AppMode::CutList); },
         key("l", "KeyL"), KeyOutcome::Stopped},
        {"movable mode: Ctrl+C on the root does nothing",
         [&] {
             stores->appMode.setAppMode(AppMode::Movable);
             // The root was made first, so it is the front of the list.
             groups.setSelectedGroupId(groups.state().groups.front().id);
         },
         ctrlC, KeyOutcome::Stopped},
        {"movable mode: Ctrl+C on a group copies it",
         [&] {
             stores->appMode.setAppMode(AppMode::Movable);
             groups.setSelectedGroupId(group);
         },
         ctrlC, KeyOutcome::Taken},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.arrange();
        EXPECT_EQ(scene().onKeyDownBeforeLookup(c.key), c.before);
        if (scene().balloon() && scene().balloon()->isExpanded()) {
            // The digit that opened the balloon is already in its field. Collapsing it afterwards
            // keeps the open field from taking the keys of later cases.
            EXPECT_EQ(scene().balloon()->inputField()->text(), "5");
            scene().balloon()->collapse();
        }
    }
    EXPECT_EQ(groups.state().copiedGroupId, group);
    // Space and Z reached the camera keys: two held give the plain buttons, Z alone its own.
    using Action = OrbitControls::Action;
    EXPECT_FALSE(scene().isCameraKeyModeActive());
    scene().onKeyUp(key(" ", "Space"));
    EXPECT_TRUE(scene().isCameraKeyModeActive());
    // With Space released, Z alone is still held, and that gives the left button its dolly action.
    // Releasing Z as well ends the camera key mode.
    EXPECT_EQ(scene().controls()->leftButton, Action::Dolly);
    scene().onKeyUp(key("z", "KeyZ"));
    EXPECT_FALSE(scene().isCameraKeyModeActive());

    // Escape in movable mode: the axis pick first, then the selection.
    stores->appMode.setAppMode(AppMode::Movable);
    select({part});
    groups.setAxisCaptureGroupId(group);
    // One Escape undoes one thing: the first clears the axis pick and leaves the selection, the
    // second clears the selection.
    EXPECT_EQ(scene().onKeyDownAfterLookup(key("escape", "Escape")), KeyOutcome::Taken);
    EXPECT_FALSE(groups.state().axisCaptureGroupId);
    EXPECT_FALSE(stores->editor.state().selectedObjectIds.empty());
    EXPECT_EQ(scene().onKeyDownAfterLookup(key("escape", "Escape")), KeyOutcome::Taken);
    EXPECT_TRUE(stores->editor.state().selectedObjectIds.empty());

    // Ctrl+Shift+Z redoes; Delete removes the selection.
    stores->appMode.setAppMode(AppMode::Design);
    const Vec3 start = record(part).position;
    // Wrapped in a history step so that there is something for the undo to take back and for
    // Ctrl+Shift+Z to bring again.
    stores->objects.runInHistoryStep(
        [&] { stores->objects.updateObject(part, Json{{"position", jsonVec3({0.2, 0.3, 0})}}); });
    scene().performUndo();
    EXPECT_EQ(record(part).position, start);
    ViewKey redo = key("z", "KeyZ");
    redo.ctrl = true;
    redo.shift = true;
    EXPECT_EQ(scene().onKeyDownAfterLookup(redo), KeyOutcome::Taken);
    EXPECT_EQ(record(part).position, (Vec3{0.2, 0.3, 0}));
    select({part});
    EXPECT_EQ(scene().onKeyDownAfterLookup(key("delete", "Delete")), KeyOutcome::Taken);
    EXPECT_EQ(stores->objects.findObject(part), nullptr);
    // The group store is a local of this test and is gone before TearDown runs, so the scene is
    // connected again to a list without it.
    scene().connectStores({&stores->objects, &stores->editor, &stores->layers, &stores->appMode,
                           settings.get(), &textSize, leftPanel.get()});
}

}  // namespace
}  // namespace tevro::scene
