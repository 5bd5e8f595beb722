// Gizmo gestures with scripted mouse events on a real view: an arrow drag of
// three parts as one undo step, a drag back to its start, snapping onto another
// part's corner and the Shift switch, quarter-turn clicks queued during their
// animation (and a project opened in the middle), resizes with followers, and
// where the gizmo stands for each kind of selection.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWindow>

#include <cmath>
#include <functional>
#include <memory>
#include <numbers>

#include "app/manipulators/Manipulator.h"
#include "app/manipulators/gizmoParts.h"
#include "app/panels/NumberInput.h"
#include "app/panels/PropertyPanel.h"
#include "app/render/GlView.h"
#include "app/scene/SceneController.h"
#include "app/scene/Viewport.h"
#include "core/base/LocalStorage.h"
#include "core/base/prefs/AnnotationTextSizeStore.h"
#include "core/base/prefs/LeftPanelStore.h"
#include "core/base/prefs/SettingsStore.h"
#include "core/model/BaseModel.h"
#include "core/model/DesignStores.h"
#include "core/records/vectorMath.h"
#include "core/records/writeObjectRecord.h"
#include "support/core/interfaceLanguage.h"
#include "support/core/lengthUnit.h"
#include "support/qt/frameWaiting.h"
#include "support/qt/imageCompare.h"
#include "support/qt/widgetEvents.h"
#include "gizmoViewFixture.h"

namespace tevro::scene {
namespace {

class GizmoEditsTest : public GizmoViewTest {
  protected:
    // Presses an arrow's tip and drags it by the world offset, still holding it.
    void dragArrowTip(int axis, const QVector3D& offset, QPointF& end) {
        const QPointF from = arrowTip(axis);
        press(from);
        ASSERT_TRUE(scene().isGizmoDragging());
        end = arrowTipMovedBy(axis, offset);
        moveTo(from, end);
    }
};

TEST_F(GizmoEditsTest, ThreePartsDraggedAlongAnArrowAreOneUndoStep) {
    const std::vector<std::string> ids{add(ObjectType::Lumber, {-0.4, 0.3, 0}),
                                       add(ObjectType::Lumber, {0, 0.3, 0}),
                                       add(ObjectType::Lumber, {0.4, 0.3, 0})};
    select(ids);
    std::vector<Vec3> before;
    for (const std::string& id : ids) {
        before.push_back(record(id).position);
    }
    const std::size_t stepsBefore = steps();
    QPointF to;
    ASSERT_NO_FATAL_FAILURE(dragArrowTip(2, {0.12f, 0, 0}, to));
    // The meshes move by one displacement; the records wait for the release.
    const double dx = mesh(ids[0]).position.x - before[0].x;
    EXPECT_GT(dx, 0.05);
    for (std::size_t i = 0; i < ids.size(); ++i) {
        EXPECT_EQ(record(ids[i]).position, before[i]);
        EXPECT_NEAR(mesh(ids[i]).position.x - before[i].x, dx, 1e-12);
        EXPECT_EQ(mesh(ids[i]).position.y, before[i].y);
    }
    release(to);
    EXPECT_EQ(steps(), stepsBefore + 1);
    for (std::size_t i = 0; i < ids.size(); ++i) {
        EXPECT_NEAR(record(ids[i]).position.x - before[i].x, dx, 1e-12);
        EXPECT_NEAR(dx * 1000, std::round(dx * 1000), 1e-6);  // whole millimetres
    }
    stores->objects.undo();
    for (std::size_t i = 0; i < ids.size(); ++i) {
        EXPECT_EQ(record(ids[i]).position, before[i]);
        // The undo's fresh models still show the selection the gizmo stands on.
        EXPECT_TRUE(stores->objects.findObject(ids[i])->isSelected());
    }

    // Out and back to the press point: no step.
    settle();
    const std::size_t afterUndo = steps();
    const QPointF again = arrowTip(2);
    press(again);
    const QPointF out = arrowTipMovedBy(2, {0.1f, 0, 0});
    moveTo(again, out);
    moveTo(out, again);
    // The way back need not cancel the way out exactly (the gizmo's depth
    // changes); go on toward the start until the part stands there again.
    const QPointF unit = (again - out) / std::hypot((again - out).x(), (again - out).y());
    QPointF at = again;
    for (int i = 0; i < 200 && mesh(ids[1]).position != before[1]; ++i) {
        at += unit * (mesh(ids[1]).position.x > before[1].x ? 0.5 : -0.5);
        mouse(QEvent::MouseMove, at, Qt::NoButton, Qt::LeftButton);
    }
    ASSERT_EQ(mesh(ids[1]).position, before[1]);
    release(at);
    EXPECT_EQ(steps(), afterUndo);
    EXPECT_EQ(record(ids[1]).position, before[1]);
}

TEST_F(GizmoEditsTest, SnappingOntoACornerAndTheShiftSwitch) {
    const std::string moving = add(ObjectType::Lumber, {0, 0.3, 0});
    const std::string target = add(ObjectType::Lumber, {0.2, 0.3, 0});
    struct Row {
        const char* what;
        bool snapSetting;
        Qt::KeyboardModifiers held;
        bool snaps;
    };
    const Row rows[] = {
        {"the setting on snaps", true, Qt::NoModifier, true},
        {"Shift frees the drag", true, Qt::ShiftModifier, false},
        {"Shift snaps with the setting off", false, Qt::ShiftModifier, true},
        {"Ctrl with Shift does not invert", true, Qt::ShiftModifier | Qt::ControlModifier, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        settings->setSnapEnabled(row.snapSetting);
        stores->objects.updateObject(moving, Json{{"position", jsonVec3({0, 0.3, 0})}});
        scene().rebuildMesh(moving);
        select({moving});
        const QPointF from = arrowTip(2);
        press(from, row.held);
        // 91 mm along x leaves the right face 9 mm short of the target's left face.
        const QPointF to = arrowTipMovedBy(2, {0.091f, 0, 0});
        moveTo(from, to, row.held);
        const double x = mesh(moving).position.x;
        if (row.snaps) {
            EXPECT_NEAR(x, 0.1, 1e-12);
        } else {
            EXPECT_GT(std::abs(x - 0.1), 0.002);
        }
        release(to, row.held);
        EXPECT_EQ(record(moving).position.x, mesh(moving).position.x);
    }
    // Shift pressed mid-drag lets go of the snap at once; released, it snaps again.
    settings->setSnapEnabled(true);
    stores->objects.updateObject(moving, Json{{"position", jsonVec3({0, 0.3, 0})}});
    scene().rebuildMesh(moving);
    select({moving});
    const QPointF from = arrowTip(2);
    press(from);
    const QPointF to = arrowTipMovedBy(2, {0.091f, 0, 0});
    moveTo(from, to);
    ASSERT_NEAR(mesh(moving).position.x, 0.1, 1e-12);
    key(QEvent::KeyPress, Qt::Key_Shift, Qt::ShiftModifier);
    EXPECT_GT(std::abs(mesh(moving).position.x - 0.1), 0.002);
    key(QEvent::KeyRelease, Qt::Key_Shift, Qt::NoModifier);
    EXPECT_NEAR(mesh(moving).position.x, 0.1, 1e-12);
    release(to);
    EXPECT_NEAR(record(moving).position.x, 0.1, 1e-12);
    (void)target;
}

TEST_F(GizmoEditsTest, QuarterTurnClicksQueueOneStepAndAProjectOpenedMidwayKeepsItsFile) {
    const std::string part = add(ObjectType::Lumber, {0, 0.3, 0});
    select({part}, ToolMode::Rotate);
    const std::size_t stepsBefore = steps();
    scene().getScene().updateWorldMatrix(false, true);
    const QPointF cube = screenOf(gizmo().rotationGizmo().cubeWorldPoint(1));
    click(cube);
    click(cube);
    click(cube);
    ASSERT_TRUE(gizmo().isRotationAnimating());
    ASSERT_TRUE(test::waitUntil([&] { return !gizmo().isRotationAnimating(); }));
    settle();
    EXPECT_EQ(steps(), stepsBefore + 1);
    // 270 degrees about y: +x turns to +z.
    const Vec3 x = rotate(record(part).quaternion, {1, 0, 0});
    EXPECT_NEAR(x.z, 1, 1e-9);
    EXPECT_EQ(stores->editor.state().selectedObjectIds, std::vector<std::string>{part});
    stores->objects.undo();
    EXPECT_NEAR(rotate(record(part).quaternion, {1, 0, 0}).x, 1, 1e-9);

    // The right button turns -90.
    select({part}, ToolMode::Rotate);
    click(cube, Qt::RightButton);
    ASSERT_TRUE(test::waitUntil([&] { return !gizmo().isRotationAnimating(); }));
    EXPECT_NEAR(rotate(record(part).quaternion, {1, 0, 0}).z, 1, 1e-9);

    // A project opened while a turn still plays: the new document is exactly its file.
    select({part}, ToolMode::Rotate);
    click(cube);
    ASSERT_TRUE(gizmo().isRotationAnimating());
    ObjectRecord fromFile = record(part);
    fromFile.id = "from-file";
    fromFile.position = {1, 0.5, 0};
    fromFile.quaternion = IDENTITY_QUATERNION;
    stores->objects.restoreSnapshot({fromFile}, {});
    stores->history.clearHistory();
    EXPECT_FALSE(gizmo().isRotationAnimating());
    ASSERT_TRUE(test::waitFrames(scene(), 12));
    ASSERT_EQ(stores->objects.objects().size(), 1u);
    EXPECT_EQ(stores->objects.objects()[0]->toPlain(), fromFile);
    EXPECT_FALSE(stores->history.canUndo());
    EXPECT_FALSE(stores->objects.hasPendingSnapshot());
}

// A click on empty space while the quarter turn plays used to clear the
// selection, and the turn's remaining steps then had no parts to turn.
TEST_F(GizmoEditsTest, AClickOnEmptySpaceDuringAQuarterTurnKeepsTheSelectionAndTheTurn) {
    const std::string part = add(ObjectType::Lumber, {0.1, 0.3, 0}, {0.3, 0.05, 0.1});
    select({part}, ToolMode::Rotate);
    const std::size_t stepsBefore = steps();
    scene().getScene().updateWorldMatrix(false, true);
    click(screenOf(gizmo().rotationGizmo().cubeWorldPoint(1)));
    ASSERT_TRUE(gizmo().isRotationAnimating());
    click(QPointF(30, 30));  // the sky at the top left: nothing to pick
    EXPECT_EQ(stores->editor.state().selectedObjectIds, std::vector<std::string>{part});
    ASSERT_TRUE(test::waitUntil([&] { return !gizmo().isRotationAnimating(); }));
    settle();
    EXPECT_EQ(stores->editor.state().selectedObjectIds, std::vector<std::string>{part});
    EXPECT_EQ(steps(), stepsBefore + 1);
    // 90 degrees about y: +x turns to -z; the mesh stands where the record says.
    EXPECT_NEAR(rotate(record(part).quaternion, {1, 0, 0}).z, -1, 1e-9);
    expectNear(rotate(mesh(part).quaternion, {1, 0, 0}), rotate(record(part).quaternion, {1, 0, 0}),
               1e-9);
    expectNear(mesh(part).position, record(part).position, 1e-9);
}

// A click on another part during the quarter turn selected it at once, and the
// turn's remaining steps then turned that part instead of the first.
TEST_F(GizmoEditsTest, AClickOnAnotherPartDuringAQuarterTurnEndsTheTurnOnItsOwnPartsFirst) {
    const std::string part = add(ObjectType::Lumber, {0.1, 0.3, 0}, {0.3, 0.05, 0.1});
    const std::string other = add(ObjectType::Lumber, {-0.5, 0.3, 0.4}, {0.3, 0.05, 0.1});
    select({part}, ToolMode::Rotate);
    scene().getScene().updateWorldMatrix(false, true);
    click(screenOf(gizmo().rotationGizmo().cubeWorldPoint(1)));
    ASSERT_TRUE(gizmo().isRotationAnimating());
    click(screenOf(QVector3D(-0.5f, 0.325f, 0.4f)));  // the other part's top face
    EXPECT_FALSE(gizmo().isRotationAnimating());
    EXPECT_EQ(stores->editor.state().selectedObjectIds, std::vector<std::string>{other});
    settle();
    EXPECT_NEAR(rotate(record(part).quaternion, {1, 0, 0}).z, -1, 1e-9) << "a whole quarter turn";
    EXPECT_EQ(record(other).quaternion, IDENTITY_QUATERNION);
    EXPECT_EQ(mesh(other).quaternion, IDENTITY_QUATERNION);
    expectNear(rotate(mesh(part).quaternion, {1, 0, 0}), rotate(record(part).quaternion, {1, 0, 0}),
               1e-9);
}

// The end of a comment's leader as the view draws it.
Vec3 drawnLeaderTip(const SceneObject& comment) {
    for (const SceneObject& overlay : comment.overlayChildren) {
        if (overlay.tags.hasRole("isCommentLeader") && overlay.geometry->positions.size() == 6) {
            const auto& p = overlay.geometry->positions;
            return {p[3], p[4], p[5]};
        }
    }
    ADD_FAILURE() << "the comment has no leader";
    return {};
}

// A comment moved or turned together with other parts left its leader's tip
// behind: only the text went along and the leader stretched back to the old tip.
TEST_F(GizmoEditsTest, ACommentMovedOrTurnedWithOtherPartsTakesItsLeaderTipAlong) {
    const std::string part = add(ObjectType::Lumber, {0, 0.3, 0});
    stores->objects.addComment("c", CommentPose{{0.3, 0.5, 0}, {0.2, 0.35, 0}, IDENTITY_QUATERNION});
    const std::string comment = stores->objects.objects().back()->id();
    const ObjectRecord before = record(comment);
    const Vec3 leader = before.as<CommentRecord>().arrowPoint - before.position;  // (-0.1, -0.15, 0)
    select({part, comment});
    stores->editor.setPrimarySelection(part);
    settle();
    const std::size_t stepsBefore = steps();

    QPointF to;
    ASSERT_NO_FATAL_FAILURE(dragArrowTip(2, {0.12f, 0, 0}, to));
    ASSERT_TRUE(test::waitFrames(scene(), 1));
    const Vec3 d = mesh(comment).position - before.position;
    EXPECT_GT(d.x, 0.05);
    expectNear(drawnLeaderTip(mesh(comment)), before.as<CommentRecord>().arrowPoint + d, 1e-6);
    release(to);
    EXPECT_EQ(steps(), stepsBefore + 1);
    expectNear(record(comment).position, before.position + d, 1e-9);
    expectNear(record(comment).as<CommentRecord>().arrowPoint - record(comment).position, leader,
               1e-9);
    settle();
    expectNear(drawnLeaderTip(mesh(comment)), before.as<CommentRecord>().arrowPoint + d, 1e-6);
    stores->objects.undo();
    EXPECT_EQ(record(comment), before);
    settle();
    expectNear(drawnLeaderTip(mesh(comment)), before.as<CommentRecord>().arrowPoint, 1e-6);

    // A quarter turn about y turns the leader with the text: (x, y, z) -> (z, y, -x),
    // so (-0.1, -0.15, 0) becomes (0, -0.15, 0.1).
    select({part, comment}, ToolMode::Rotate);
    stores->editor.setPrimarySelection(part);
    settle();
    scene().getScene().updateWorldMatrix(false, true);
    click(screenOf(gizmo().rotationGizmo().cubeWorldPoint(1)));
    ASSERT_TRUE(test::waitUntil([&] { return !gizmo().isRotationAnimating(); }));
    settle();
    expectNear(record(comment).as<CommentRecord>().arrowPoint - record(comment).position,
               {0, -0.15, 0.1}, 1e-9);
    expectNear(drawnLeaderTip(mesh(comment)), record(comment).as<CommentRecord>().arrowPoint, 1e-6);
    stores->objects.undo();
    EXPECT_EQ(record(comment), before);
}

TEST_F(GizmoEditsTest, ResizeFollowersAndTheirExclusions) {
    const std::string primary = add(ObjectType::Board, {0, 0.3, 0}, {0.3, 0.02, 0.2});
    const std::string follower = add(ObjectType::Board, {0, 0.6, 0}, {0.4, 0.02, 0.2});
    const std::string comment = [&] {
        stores->objects.addComment("c", CommentPose{{0.5, 0.5, 0}, {0.4, 0.3, 0}, IDENTITY_QUATERNION});
        return stores->objects.objects().back()->id();
    }();
    const ObjectRecord commentBefore = record(comment);
    select({primary, follower, comment}, ToolMode::Scale);
    stores->editor.setPrimarySelection(primary);
    settle();
    const std::size_t stepsBefore = steps();
    scene().getScene().updateWorldMatrix(false, true);
    const QPointF arrow = screenOf(
        gizmo().resizeHandles().handle(manipulators::RESIZE_X_PLUS).coneWorldCentre());
    press(arrow);
    ASSERT_TRUE(scene().isGizmoDragging());
    // The arrows report 50 mm more on the primary's +x side.
    gizmo().onSizeChange(Vec3{0.35, 0.02, 0.2}, Vec3{0.025, 0.3, 0});
    release(arrow);
    EXPECT_EQ(steps(), stepsBefore + 1);
    EXPECT_NEAR(record(primary).size.x, 0.35, 1e-12);
    EXPECT_NEAR(record(follower).size.x, 0.45, 1e-12);
    EXPECT_NEAR(record(follower).position.x, 0.025, 1e-12);
    EXPECT_EQ(record(comment), commentBefore);
    stores->objects.undo();
    EXPECT_NEAR(record(follower).size.x, 0.4, 1e-12);
    EXPECT_NEAR(record(primary).size.x, 0.3, 1e-12);
}

TEST_F(GizmoEditsTest, AFixedAspectPictureWidenedGrowsInProportion) {
    const std::string picture = stores->objects.addPicture({"eJw=", "image/png", 2, "photo.png"});
    stores->objects.runInHistoryStep([&] {
        stores->objects.updateObject(picture, Json{{"position", jsonVec3({0, 0.3, 0})},
                                                   {"size", jsonVec3({0.2, 0.001, 0.1})}});
    });
    scene().rebuildMesh(picture);
    ASSERT_TRUE(record(picture).as<PictureRecord>().aspectRatioFixed);
    select({picture}, ToolMode::Scale);
    const std::size_t stepsBefore = steps();
    const QPointF arrow = resizeArrow(manipulators::RESIZE_X_PLUS);
    press(arrow);
    ASSERT_TRUE(scene().isGizmoDragging());
    // 200 mm to 300 mm wide by the x handle, its centre 50 mm toward it.
    gizmo().onSizeChange(Vec3{0.3, 0.001, 0.1}, Vec3{0.05, 0.3, 0.02});
    release(arrow);
    EXPECT_NEAR(record(picture).size.x, 0.3, 1e-12);
    EXPECT_NEAR(record(picture).size.z, 0.15, 1e-12);
    EXPECT_NEAR(record(picture).position.x, 0.05, 1e-12);
    EXPECT_NEAR(record(picture).position.z, 0, 1e-12) << "z grows about its centre";
    EXPECT_EQ(steps(), stepsBefore + 1);
}

// Regression: a cylinder took any length its handles asked for, cutting into
// its own end cuts; stopped there, its far end still stays in place.
TEST_F(GizmoEditsTest, ACylinderStopsAtTheLengthItsEndCutsNeed) {
    const std::string dowel = add(ObjectType::Cylinder, {0, 0.3, 0}, {0.03, 0.03, 0.2});
    Json cuts = Json::array();
    cuts.push_back(Json{{"edgeIndex", 0}, {"mode", "round"}, {"faceADist", 0.005}, {"faceBDist", 0.02}});
    cuts.push_back(Json{{"edgeIndex", 1}, {"mode", "round"}, {"faceADist", 0.004}, {"faceBDist", 0.03}});
    stores->objects.runInHistoryStep([&] {
        stores->objects.updateObject(dowel, Json{{"roundEdgeCuts", cuts}});
    });
    scene().rebuildMesh(dowel);
    select({dowel}, ToolMode::Scale);
    const std::size_t stepsBefore = steps();
    const QPointF arrow = resizeArrow(manipulators::RESIZE_Z_PLUS);
    // How far the arrow stands off the end it resizes.
    const double standOff =
        gizmo().resizeHandles().handle(manipulators::RESIZE_Z_PLUS).coneWorldCentre().z() - 0.1;
    press(arrow);
    ASSERT_TRUE(scene().isGizmoDragging());
    gizmo().onSizeChange(Vec3{0.03, 0.03, 0.01}, Vec3{0, 0.3, -0.095});
    scene().getScene().updateWorldMatrix(false, true);
    const double handleZ =
        gizmo().resizeHandles().handle(manipulators::RESIZE_Z_PLUS).coneWorldCentre().z();
    release(arrow);
    EXPECT_NEAR(record(dowel).size.z, 0.05, 1e-12);
    EXPECT_NEAR(record(dowel).position.z, -0.075, 1e-12) << "the far end stays where it was";
    EXPECT_NEAR(handleZ, -0.1 + 0.05 + standOff, 1e-6) << "the handle stays at the clamped size";
    EXPECT_EQ(steps(), stepsBefore + 1);
}

TEST_F(GizmoEditsTest, WhereTheGizmoStandsForEachSelection) {
    const std::string lumber = add(ObjectType::Lumber, {0, 0.3, 0}, {0.03, 0.04, 1.8});
    const std::string shortOne = add(ObjectType::Lumber, {0.5, 0.3, 0}, {0.03, 0.04, 0.29});
    const std::string screw =
        stores->objects.addScrewAt({-0.5, 0.2, 0}, IDENTITY_QUATERNION, {0.004, 0.004, 0.03}, 0.03);
    const std::string protractor = stores->objects.addProtractorAt({-0.5, 0.5, 0.3}, IDENTITY_QUATERNION);
    struct Row {
        std::string id;
        ToolMode tool;
        bool cubes;
    };
    for (const Row& row : {Row{lumber, ToolMode::Move, true}, Row{lumber, ToolMode::Rotate, true},
                           Row{shortOne, ToolMode::Move, false}, Row{screw, ToolMode::Move, false},
                           Row{protractor, ToolMode::Move, false},
                           Row{lumber, ToolMode::Scale, false}}) {
        select({row.id}, row.tool);
        EXPECT_EQ(gizmo().refPositionHandles().isShown(), row.cubes) << row.id;
    }
    select({lumber});
    EXPECT_NEAR(gizmo().refPositionHandles().cubePosition(2).z -
                    gizmo().refPositionHandles().cubePosition(1).z,
                0.9, 1e-5);
    // The end cube moves the gizmo to that end.
    settle();
    click(screenOf(manipulators::qv(gizmo().refPositionHandles().cubePosition(2))));
    settle();
    EXPECT_EQ(stores->editor.state().maniLocate, 2);
    EXPECT_NEAR(gizmo().moveGizmo().position().z, 0.9, 1e-5);
    EXPECT_EQ(stores->editor.state().selectedObjectIds, std::vector<std::string>{lumber});

    for (ToolMode tool : {ToolMode::Move, ToolMode::Rotate, ToolMode::Scale}) {
        select({screw}, tool);
        const Vec3 at = tool == ToolMode::Scale ? gizmo().resizeHandles().currentPosition()
                        : tool == ToolMode::Move ? gizmo().moveGizmo().position()
                                                 : manipulators::vec3Of(gizmo().rotationGizmo().group->position);
        EXPECT_NEAR(length(at - record(screw).position), 0, 1e-6);
    }
    // Two parts: world space at the centre of their box, local space on the primary.
    stores->objects.updateObject(shortOne, Json{{"quaternion", jsonQuat(axisAngle({0, 1, 0}, 0.5))}});
    scene().getMesh(shortOne)->quaternion = axisAngle({0, 1, 0}, 0.5);
    select({lumber, shortOne});
    stores->editor.setPrimarySelection(shortOne);
    settle();
    // The turned short part reaches 0.5 + 0.015 cos 0.5 + 0.145 sin 0.5 in x.
    EXPECT_NEAR(gizmo().moveGizmo().position().x,
                (0.5 + 0.015 * std::cos(0.5) + 0.145 * std::sin(0.5) - 0.015) / 2, 1e-5);
    stores->editor.setCoordSpace(CoordSpace::Local);
    settle();
    EXPECT_NEAR(length(gizmo().moveGizmo().position() - record(shortOne).position), 0, 1e-9);
    EXPECT_NEAR(gizmo().getMoveSpaceQuaternion().y, axisAngle({0, 1, 0}, 0.5).y, 1e-9);
    stores->editor.setCoordSpace(CoordSpace::World);

    // The paint panel hides the gizmo; the selection's new place after an align.
    leftPanel->activateTab(LeftPanelTab::Paint);
    settle();
    EXPECT_FALSE(gizmo().moveGizmo().group->visible);
    leftPanel->activateTab(LeftPanelTab::Scene);
    settle();
    EXPECT_TRUE(gizmo().moveGizmo().group->visible);
    select({lumber});
    stores->objects.updateObject(lumber, Json{{"position", jsonVec3({0.2, 0.3, 0})}});
    scene().getMesh(lumber)->position = {0.2, 0.3, 0};
    scene().refreshManipulatorPosition();
    EXPECT_NEAR(gizmo().moveGizmo().position().x, 0.2, 1e-5);
}

TEST_F(GizmoEditsTest, TheGizmoFollowsTheSelectionAfterAnAlign) {
    const std::string left = add(ObjectType::Board, {-0.4, 0.3, 0}, {0.2, 0.02, 0.3});
    const std::string right = add(ObjectType::Board, {0.4, 0.6, 0}, {0.2, 0.02, 0.3});
    select({left, right});
    EXPECT_NEAR(gizmo().moveGizmo().position().x, 0, 1e-5);
    stores->commands.alignSelected(AlignAxis::X, AlignMode::Max);
    settle();
    // Both boards end at the right one's face, x = 0.5: the box is centred on 0.4.
    EXPECT_NEAR(record(left).position.x, 0.4, 1e-9);
    EXPECT_NEAR(gizmo().moveGizmo().position().x, 0.4, 1e-5);
    EXPECT_NEAR(gizmo().moveGizmo().position().y, 0.45, 1e-5);
}

// The arrows stayed where the part had been: a typed position moved only the mesh,
// and an undo or redo brought the part back without the gizmo.
TEST_F(GizmoEditsTest, TheMoveGizmoFollowsATypedPositionAndItsUndoAndRedo) {
    const std::string board = add(ObjectType::Board, {0.1, 0.3, 0}, {0.2, 0.02, 0.3});
    select({board});
    const test::InterfaceLanguage english("en");
    const test::LengthUnitScope metric(UnitMode::Metric);
    PropertyPanel panel(*stores, scene(), *leftPanel, *settings);
    panel.show();
    panel.renderNow();
    NumberInput* x = nullptr;
    for (NumberInput* field : panel.findChildren<NumberInput*>()) {
        if (field->accessibleName() == "Position X" ||
            field->displayButton()->accessibleName() == "Position X") {
            x = field;
        }
    }
    ASSERT_NE(x, nullptr);
    x->startEditing();
    x->lineEdit()->setText("400");  // millimetres
    test::sendKey(x->lineEdit(), Qt::Key_Return);
    settle();
    ASSERT_NEAR(record(board).position.x, 0.4, 1e-9);
    EXPECT_NEAR(gizmo().moveGizmo().position().x, 0.4, 1e-5) << "typed";
    scene().performUndo();  // what Ctrl+Z runs
    settle();
    EXPECT_NEAR(gizmo().moveGizmo().position().x, 0.1, 1e-5) << "undone";
    scene().performRedo();
    settle();
    EXPECT_NEAR(gizmo().moveGizmo().position().x, 0.4, 1e-5) << "redone";
}

TEST_F(GizmoEditsTest, PicturesOfTheMoveRotateAndResizeGizmosOnABoard) {
    const std::string board = add(ObjectType::Board, {0, 0.3, 0}, {0.4, 0.02, 0.3});
    const auto picture = [&] {
        EXPECT_TRUE(test::waitFrames(scene(), 3));
        return window->grab().toImage().convertToFormat(QImage::Format_RGB32);
    };
    select({board}, ToolMode::Move);
    EXPECT_TRUE(test::matchesGolden(picture(), "app/scene/data/gizmoMove.png", test::VIEW_PICTURE));
    select({board}, ToolMode::Rotate);
    scene().getScene().updateWorldMatrix(false, true);
    hover(screenOf(gizmo().rotationGizmo().ringHandleWorldPoint(1)));
    ASSERT_EQ(gizmo().activeRotationHoveredAxis(), 1);
    EXPECT_TRUE(gizmo().rotationGizmo().isGuideShown(1));
    EXPECT_TRUE(test::matchesGolden(picture(), "app/scene/data/gizmoRotateHovered.png",
                                    test::VIEW_PICTURE));
    select({board}, ToolMode::Scale);
    EXPECT_TRUE(
        test::matchesGolden(picture(), "app/scene/data/gizmoResize.png", test::VIEW_PICTURE));
}

}  // namespace
}  // namespace tevro::scene
