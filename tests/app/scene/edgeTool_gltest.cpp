// The edge tool in the real view with scripted pointer events: presses on box
// edges and faces with Shift and Ctrl, remote edges of another part, the box's
// edge branch, and the editor's changes written as cut records with one undo
// step per drag, wheel run or typed value.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QWheelEvent>

#include <algorithm>
#include <set>

#include "app/manipulators/EdgeCutEditor.h"
#include "app/manipulators/EdgeCutPanel.h"
#include "app/manipulators/gizmoParts.h"
#include "core/geometry/beamGeometry.h"
#include "core/records/poseMath.h"
#include "gizmoViewFixture.h"
#include "support/qt/imageCompare.h"
#include "support/qt/widgetEvents.h"

namespace tevro::scene {
namespace {

// Two equal beams stand side by side, and presses, wheel notches and typed values reach the edge
// tool through the real view. The editor holds the chosen edges of the one selected part and, by
// part id, remote edges of others; a change applies to both and comes back as cut lists in the
// records. Tests read the selection from the editor, the cuts from the records, and count undo
// steps around each action. Timers are advanced by hand, so a wheel run ends when the test says
// so. EDGE_TOOL_MM is one millimetre in metres.
constexpr double EDGE_TOOL_MM = 0.001;
// Shared by both beams, which lets the helpers find an edge or a face from a beam's centre alone.
const Vec3 BEAM{0.4, 0.1, 0.3};
// The centres are 0.6 apart and each beam is 0.4 long, so a gap of 0.2 stays between them, from x
// = -0.1 to 0.1.
const Vec3 LEFT_BEAM_AT{-0.3, 0.3, 0};
const Vec3 RIGHT_BEAM_AT{0.3, 0.3, 0};

// For comparing selections whose order is of no interest. Duplicates vanish too, so tests that
// care about order or count compare the vector itself.
std::set<int> asSet(const std::vector<int>& edges) {
    return {edges.begin(), edges.end()};
}

class EdgeToolTest : public GizmoViewTest {
  protected:
    // Set in the constructor, before SetUp builds on the base fixture, so that the hand-driven
    // timers are in place from the start.
    EdgeToolTest() { timerSource = &timers; }

    void SetUp() override {
        GizmoViewTest::SetUp();
        a = add(ObjectType::Lumber, LEFT_BEAM_AT, BEAM);
        b = add(ObjectType::Lumber, RIGHT_BEAM_AT, BEAM);
        settle();
    }

    manipulators::EdgeCutEditor& editor() { return gizmo().edgeCutEditor(); }
    // Refers into the stored record of a lumber part, so call it again after each change instead
    // of holding the reference.
    const std::vector<EdgeCut>& cutsOf(const std::string& id) {
        return record(id).as<LumberRecord>().edgeCuts;
    }
    // Writes cuts past the tool. This makes an undo step of its own, so count steps after it, and
    // the mesh is rebuilt so that the view shows the cuts.
    void storeCuts(const std::string& id, const std::vector<EdgeCut>& cuts) {
        stores->objects.runInHistoryStep(
            [&] { stores->objects.updateObject(id, Json{{"edgeCuts", edgeCutsJson(cuts)}}); });
        scene().rebuildMesh(id);
        settle();
    }
    // The middle of an edge, or the centre of the top face, on the screen.
    QPointF edgeOf(const Vec3& at, int edge) {
        // Endpoints are relative to the part's centre, and no turn is applied, so this fits
        // unturned beams. Edge 0 of the left beam runs from x = -0.2 to 0.2 at y = 0.05, z = 0.15,
        // which puts its middle at (-0.3, 0.35, 0.15). The index must be a valid one, as the
        // result is used unchecked.
        const auto ends = getBoxEdgeEndpoints(edge, BEAM);
        return screenOf(manipulators::qv(at + (ends->first + ends->second) * 0.5));
    }
    QPointF topOf(const Vec3& at) { return screenOf(manipulators::qv(at + Vec3{0, 0.05, 0})); }
    // Press and release at one point with no move between them, so it counts as a click and not as
    // a box or a drag.
    void pick(QPointF at, Qt::KeyboardModifiers m = Qt::NoModifier) {
        press(at, m);
        release(at, m);
    }
    // Opens the value input of one cone, types millimetres and commits with Return. A failed
    // assertion here leaves the helper only; the test goes on after the call.
    void typeInto(manipulators::EdgeField field, const QString& text) {
        ASSERT_TRUE(editor().beginValueInputForCone(field == manipulators::EdgeField::A ? 'A' : 'B'));
        QLineEdit* input = editor().panel()->activeInput();
        ASSERT_NE(input, nullptr);
        input->setText(text);
        test::sendKey(input, Qt::Key_Return);
    }
    QPointF coneOf(char cone) {
        // World matrices are brought up to date first, since the carrier's own matrix is read
        // right after and would otherwise give an outdated place.
        scene().getScene().updateWorldMatrix(false, true);
        return screenOf(editor().coneCarrier(cone)->worldMatrix().map(QVector3D(0, 0.0933f, 0)));
    }
    void notch(QPointF at, int direction) {
        // One notch of a common wheel is an angle delta of 120 in Qt; the sign of direction turns
        // it up or down. The event takes both the local and the global position.
        render::GlView* canvas = scene().canvas();
        QWheelEvent event(at, canvas->mapToGlobal(at), QPoint(), QPoint(0, 120 * direction),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(canvas, &event);
    }
    void boxFromTo(QPointF from, QPointF to, Qt::KeyboardModifiers m = Qt::NoModifier) {
        press(from, m);
        moveTo(from, to, m);
        release(to, m);
    }
    // A part without remote edges may have no entry at all, which is reported as an empty set so
    // that callers needn't tell the two apart.
    std::set<int> remoteOf(const std::string& id) {
        const auto& remote = editor().remoteSelections();
        const auto it = remote.find(id);
        return it == remote.end() ? std::set<int>{} : asSet(it->second.edgeIndices);
    }

    ManualTimerSource timers;
    // The left and the right beam. Most tests select the left one and use the right one as the
    // other part.
    std::string a, b;
};

TEST_F(EdgeToolTest, FacePressesSelectFourOrAllTwelveEdges) {
    select({a}, ToolMode::Edge);
    const std::size_t before = steps();
    struct Row {
        const char* name;
        QPointF at;
        Qt::KeyboardModifiers modifiers;
        std::set<int> expected;
    };
    // The rows build on each other and must keep their order: the plain press on edge 2 drops the
    // twelve edges before it, and the Shift press then adds edge 0 to make {0, 2}.
    const std::vector<Row> rows{
        {"the top face's four edges", topOf(LEFT_BEAM_AT), Qt::NoModifier, {0, 1, 8, 10}},
        {"an edge alone", edgeOf(LEFT_BEAM_AT, 0), Qt::NoModifier, {0}},
        {"Ctrl on a face: all twelve", topOf(LEFT_BEAM_AT), Qt::ControlModifier,
         {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}},
        {"an edge again", edgeOf(LEFT_BEAM_AT, 2), Qt::NoModifier, {2}},
        {"Shift adds an edge", edgeOf(LEFT_BEAM_AT, 0), Qt::ShiftModifier, {0, 2}},
        {"Shift-Ctrl adds all twelve", topOf(LEFT_BEAM_AT),
         Qt::ShiftModifier | Qt::ControlModifier, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        pick(row.at, row.modifiers);
        EXPECT_EQ(asSet(editor().selectedEdges()), row.expected);
        // Checked in each row, because no press on the part's own edges or faces may change which
        // part is selected.
        EXPECT_EQ(stores->editor.state().selectedObjectIds, std::vector<std::string>{a});
    }
    EXPECT_EQ(steps(), before) << "picking edges is no edit";
}

TEST_F(EdgeToolTest, ShiftOnAnotherPartTogglesItsEdgesAsRemoteEdges) {
    select({a}, ToolMode::Edge);
    pick(edgeOf(LEFT_BEAM_AT, 0));
    // With Shift the selected part stays selected and the other one's edge is only added to the
    // remote edges; the same press again takes it out.
    pick(edgeOf(RIGHT_BEAM_AT, 0), Qt::ShiftModifier);
    EXPECT_EQ(remoteOf(b), (std::set<int>{0}));
    pick(edgeOf(RIGHT_BEAM_AT, 0), Qt::ShiftModifier);
    EXPECT_TRUE(remoteOf(b).empty());
    pick(topOf(RIGHT_BEAM_AT), Qt::ShiftModifier);
    EXPECT_EQ(remoteOf(b), (std::set<int>{0, 1, 8, 10}));
    EXPECT_EQ(stores->editor.state().selectedObjectIds, std::vector<std::string>{a});
    // Without Shift the other part becomes the selected one, with a fresh edge selection.
    pick(edgeOf(RIGHT_BEAM_AT, 0));
    EXPECT_EQ(stores->editor.state().selectedObjectIds, std::vector<std::string>{b});
    EXPECT_EQ(editor().selectedEdges(), std::vector<int>{0});
    EXPECT_TRUE(editor().remoteSelections().empty());
}

TEST_F(EdgeToolTest, AnotherPartSelectedElsewhereStartsTheEditorAfresh) {
    select({a}, ToolMode::Edge);
    pick(edgeOf(LEFT_BEAM_AT, 0));
    pick(edgeOf(RIGHT_BEAM_AT, 1), Qt::ShiftModifier);
    ASSERT_FALSE(editor().remoteSelections().empty());
    select({b}, ToolMode::Edge);  // as the part list does
    // -1 stands for no edge. Neither the old part's edges nor its remote ones may carry over, or
    // the next change would cut parts the user no longer has in view.
    EXPECT_EQ(editor().selectedEdge(), -1);
    EXPECT_TRUE(editor().selectedEdges().empty());
    EXPECT_TRUE(editor().remoteSelections().empty());
    EXPECT_TRUE(editor().isShown());
}

TEST_F(EdgeToolTest, LockedPartsAreNeitherLitNorPicked) {
    // Locked before the tool is opened, in a step of its own.
    stores->objects.runInHistoryStep(
        [&] { stores->objects.updateObject(b, Json{{"locked", true}}); });
    select({a}, ToolMode::Edge);
    pick(edgeOf(LEFT_BEAM_AT, 0));
    hover(edgeOf(RIGHT_BEAM_AT, 0));
    EXPECT_EQ(scene().hoverTarget(), nullptr);
    pick(edgeOf(RIGHT_BEAM_AT, 0), Qt::ShiftModifier);
    EXPECT_TRUE(editor().remoteSelections().empty());
    pick(topOf(RIGHT_BEAM_AT));
    EXPECT_TRUE(editor().remoteSelections().empty());
    // A press on it is a press on empty space.
    const auto& selected = stores->editor.state().selectedObjectIds;
    // Counts just the locked part: whether the press on it leaves the first part selected or
    // clears the selection is left open here.
    EXPECT_EQ(std::count(selected.begin(), selected.end(), b), 0);
}

TEST_F(EdgeToolTest, CutsMergeInStoredOrderAndZeroRemovesThem) {
    storeCuts(a, {{0, "cut", 2 * EDGE_TOOL_MM, 2 * EDGE_TOOL_MM},
                  {7, "cut", 3 * EDGE_TOOL_MM, 3 * EDGE_TOOL_MM}});
    select({a}, ToolMode::Edge);
    // Chosen through the gizmo, since this test is about the records and needs no pointer. Edge 3
    // has no stored cut yet.
    gizmo().selectEdge(3, nullptr);
    const std::size_t before = steps();
    typeInto(manipulators::EdgeField::A, "5");
    ASSERT_EQ(cutsOf(a).size(), 3u);
    EXPECT_EQ(cutsOf(a)[0].edgeIndex, 0);
    EXPECT_EQ(cutsOf(a)[1].edgeIndex, 7);
    // A new cut goes behind the stored ones, and as a chamfer45 it gets the typed 5 mm on both
    // faces although only field A was filled in.
    EXPECT_EQ(cutsOf(a)[2], (EdgeCut{3, "chamfer45", 5 * EDGE_TOOL_MM, 5 * EDGE_TOOL_MM}));
    EXPECT_EQ(steps(), before + 1);
    typeInto(manipulators::EdgeField::A, "0");
    // Typing 0 removes the cut of edge 3 and leaves those of edges 0 and 7 in their order.
    ASSERT_EQ(cutsOf(a).size(), 2u);
    EXPECT_EQ(cutsOf(a)[1].edgeIndex, 7);
    EXPECT_EQ(steps(), before + 2);
    EXPECT_EQ(editor().selectedEdge(), 3) << "the editor stays on its edge";
}

TEST_F(EdgeToolTest, OwnAndRemoteEdgesChangeAndUndoAsOneStep) {
    select({a}, ToolMode::Edge);
    gizmo().selectEdges({0, 1});
    const SceneObject& other = mesh(b);
    // Remote edges are handed over with the other part's size and pose, which the editor can't
    // take from its own part.
    gizmo().addEdgeRemoteEdges(b, {0}, BEAM, other.position, other.quaternion);
    const std::size_t before = steps();
    typeInto(manipulators::EdgeField::A, "4");
    EXPECT_EQ(cutsOf(a).size(), 2u);
    ASSERT_EQ(cutsOf(b).size(), 1u);
    EXPECT_EQ(cutsOf(b)[0], (EdgeCut{0, "chamfer45", 4 * EDGE_TOOL_MM, 4 * EDGE_TOOL_MM}));
    // Three edges on two parts changed, yet both records are written in one step, so the single
    // undo below empties both lists.
    EXPECT_EQ(steps(), before + 1);
    scene().performUndo();
    EXPECT_TRUE(cutsOf(a).empty());
    EXPECT_TRUE(cutsOf(b).empty());
}

TEST_F(EdgeToolTest, ADragTenNotchesAndThreeTypedValuesMakeOneOneAndThreeSteps) {
    select({a}, ToolMode::Edge);
    pick(edgeOf(LEFT_BEAM_AT, 0));
    ASSERT_EQ(editor().selectedEdge(), 0);
    // The cones must have settled on the newly picked edge before one of their places is
    // projected.
    settle();
    std::size_t before = steps();
    const QPointF cone = coneOf('A');
    press(cone);
    ASSERT_TRUE(editor().isDragging());
    moveTo(cone, cone + QPointF(0, 30), Qt::NoModifier, 8);
    release(cone + QPointF(0, 30));
    EXPECT_FALSE(editor().isDragging());
    // The distance a drag yields depends on the view, so the test asks just for a cut greater than
    // zero.
    EXPECT_GT(cutsOf(a).at(0).faceADist, 0);
    EXPECT_EQ(steps(), before + 1) << "one drag";

    before = steps();
    settle();
    // Asked for again, because the drag changed the cut and the earlier point may no longer lie on
    // the cone.
    const QPointF conePoint = coneOf('A');
    hover(conePoint);
    ASSERT_TRUE(gizmo().isHoveringEdgeCone());
    const double start = cutsOf(a).at(0).faceADist;
    for (int i = 0; i < 10; ++i) {
        notch(conePoint, +1);
        // Ten notches 90 apart take 900, less than a second, so the run is never broken off
        // between two of them.
        timers.advance(90);
    }
    // A pause with no notch closes the run; its changes then count as one step.
    timers.advance(1000);
    // Half a millimetre for each notch, so ten add 5 mm to the distance the drag had left.
    EXPECT_NEAR(cutsOf(a).at(0).faceADist - start, 10 * 0.0005, 1e-9);
    EXPECT_EQ(steps(), before + 1) << "ten notches within a second";

    before = steps();
    // Each Return commits on its own, so three values make three steps even though they change the
    // same edge, and the last one, 5 mm, stays.
    for (const char* text : {"3", "4", "5"}) {
        typeInto(manipulators::EdgeField::A, QString::fromUtf8(text));
    }
    EXPECT_NEAR(cutsOf(a).at(0).faceADist, 5 * EDGE_TOOL_MM, 1e-9);
    EXPECT_EQ(steps(), before + 3) << "three typed values";
}

TEST_F(EdgeToolTest, AReportAfterTheSelectionWentChangesNothing) {
    select({a}, ToolMode::Edge);
    gizmo().selectEdge(0, nullptr);
    stores->editor.clearSelection();
    settle();
    const std::size_t before = steps();
    // Built by hand as the editor would report it, to play a change that arrives after its part
    // was deselected. With no part to write to, the handler must add neither a cut nor an empty
    // undo step.
    manipulators::EdgeCutChange change;
    change.edgeIndex = 0;
    change.mode = "chamfer45";
    change.edges = {{0, "chamfer45", 5 * EDGE_TOOL_MM, 5 * EDGE_TOOL_MM}};
    scene().handleManipulatorEdgeCutChange(change);
    EXPECT_TRUE(cutsOf(a).empty());
    EXPECT_EQ(steps(), before);
}

TEST_F(EdgeToolTest, TheBoxPicksEdgesOfTheSelectedAndOtherParts) {
    // From empty space left of the left part to the middle of the right part's
    // front top edge: both parts' front top edges cross it.
    const QPointF edgeA = edgeOf(LEFT_BEAM_AT, 0);
    const QPointF edgeB = edgeOf(RIGHT_BEAM_AT, 0);
    // The box starts 150 pixels left of the edge's middle and 8 above it, and ends 8 below the
    // other edge, so it encloses a narrow strip around both top edges.
    const QPointF from(edgeOf(LEFT_BEAM_AT, 0).x() - 150, edgeA.y() - 8);
    const QPointF to(edgeB.x(), edgeB.y() + 8);

    // Nothing selected: the first part with its edges, the other's as remote edges.
    select({}, ToolMode::Edge);
    boxFromTo(from, to);
    EXPECT_EQ(stores->editor.state().selectedObjectIds, std::vector<std::string>{a});
    // Asks whether single edges are in or out instead of comparing whole sets, as the strip may
    // also cross edges that meet the top one.
    EXPECT_TRUE(asSet(editor().selectedEdges()).count(0));
    EXPECT_FALSE(asSet(editor().selectedEdges()).count(2)) << "the front bottom edge lies below";
    EXPECT_TRUE(remoteOf(b).count(0));

    // The left part selected on another edge: the box replaces it and the remote edges.
    gizmo().clearEdgeRemoteSelections();
    gizmo().selectEdge(2, nullptr);
    boxFromTo(from, to);
    EXPECT_FALSE(asSet(editor().selectedEdges()).count(2));
    EXPECT_TRUE(asSet(editor().selectedEdges()).count(0));
    EXPECT_TRUE(remoteOf(b).count(0));

    // With Shift it adds to both.
    gizmo().selectEdge(2, nullptr);
    const SceneObject& other = mesh(b);
    // Gives the other part a remote edge the box doesn't touch, so the checks below can tell
    // adding from replacing on both parts.
    gizmo().addEdgeRemoteEdges(b, {2}, BEAM, other.position, other.quaternion);
    boxFromTo(from, to, Qt::ShiftModifier);
    EXPECT_TRUE(asSet(editor().selectedEdges()).count(2));
    EXPECT_TRUE(asSet(editor().selectedEdges()).count(0));
    EXPECT_TRUE(remoteOf(b).count(2));
    EXPECT_TRUE(remoteOf(b).count(0));

    // A box over empty space changes nothing.
    const std::vector<int> held = editor().selectedEdges();
    boxFromTo(QPointF(10, 10), QPointF(40, 40));
    EXPECT_EQ(editor().selectedEdges(), held);
    EXPECT_EQ(stores->editor.state().selectedObjectIds, std::vector<std::string>{a});
}

TEST_F(EdgeToolTest, CylinderEndsArePickedByHeightWhateverTheTurn) {
    // The dowel's length of 0.3 runs along its own Z. Turned upright its rings are 0.15 above and
    // below the centre, and the 0.03 added to z is the radius, which puts the pressed point on the
    // ring's front.
    const Vec3 at{0, 0.4, 0.6};
    const std::string dowel = add(ObjectType::Cylinder, at, {0.06, 0.06, 0.3});
    struct Row {
        const char* name;
        Quat turn;
        Vec3 point;  // world, on the ring pressed
        int expectedEnd;
    };
    // Turned upright, end 0 (+z) is on top; turned the other way, at the bottom.
    const Quat up = axisAngle({1, 0, 0}, -std::acos(-1) / 2);
    const Quat down = axisAngle({1, 0, 0}, std::acos(-1) / 2);
    const std::vector<Row> rows{
        {"upright: the top ring is end 0", up, at + Vec3{0, 0.15, 0.03}, 0},
        {"upright: the bottom ring is end 1", up, at + Vec3{0, -0.15, 0.03}, 1},
        {"upside down: the top ring is end 1", down, at + Vec3{0, 0.15, 0.03}, 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        stores->objects.runInHistoryStep(
            [&] { stores->objects.updateObject(dowel, Json{{"quaternion", jsonQuat(row.turn)}}); });
        scene().rebuildMesh(dowel);
        select({dowel}, ToolMode::Edge);
        // A cylinder has rings instead of box edges, so the gizmo hands it to the round edge
        // editor.
        ASSERT_TRUE(gizmo().usingRoundEdge());
        // The other end is selected first, so the check can't pass on a selection that was already
        // there.
        gizmo().roundEdgeEditor().selectEdgeByIndex(1 - row.expectedEnd, nullptr);
        pick(screenOf(manipulators::qv(row.point)));
        EXPECT_EQ(gizmo().roundEdgeEditor().selectedEdge(), row.expectedEnd);
    }
}

TEST_F(EdgeToolTest, RoundEdgeDepthsAreClampedBeforeTheyAreStored) {
    const std::string dowel = add(ObjectType::Cylinder, {0, 0.4, 0.6}, {0.02, 0.02, 0.1});
    // Returns a copy, so each row compares the list as stored at that moment.
    const auto cutsOfDowel = [&] { return record(dowel).as<CylinderRecord>().roundEdgeCuts; };
    select({dowel}, ToolMode::Edge);
    struct Row {
        const char* name;
        RoundEdgeCut reported;
        std::vector<RoundEdgeCut> expected;
    };
    // The rows work on one dowel and build on each other. A round cut is limited to the radius, 10
    // mm of the 20 mm diameter, while a plain cut keeps its 12 mm. Along the axis the two ends
    // share the length: 100 mm less the other end's 30 leaves 70. The end reported last moves to
    // the back of the list.
    const std::vector<Row> rows{
        {"round: 12 mm radial on a 20 mm dowel stores 10", {0, "round", 0.012, 0},
         {{0, "round", 0.010, 0}}},
        {"cut: 12 mm stays", {0, "cut", 0.012, 0}, {{0, "cut", 0.012, 0}}},
        {"the other end's 30 mm", {1, "cut", 0, 0.03}, {{0, "cut", 0.012, 0}, {1, "cut", 0, 0.03}}},
        {"80 mm axial beside it stores 70", {0, "cut", 0, 0.08},
         {{1, "cut", 0, 0.03}, {0, "cut", 0, 0.07}}},
        {"nothing left removes the cut", {0, "cut", 0, 0}, {{1, "cut", 0, 0.03}}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::size_t before = steps();
        // Reported straight to the scene, since the limits under test are applied there and must
        // hold whatever an editor sends.
        scene().handleManipulatorRoundEdgeCutChange(row.reported);
        EXPECT_EQ(cutsOfDowel(), row.expected);
        EXPECT_EQ(steps(), before + 1);
    }
}

TEST_F(EdgeToolTest, PictureOfABoardWithItsSelectedEdgeConesAndPanel) {
    select({a}, ToolMode::Edge);
    pick(edgeOf(LEFT_BEAM_AT, 0));
    typeInto(manipulators::EdgeField::A, "30");
    // Waits for drawn frames, so the picture shows the new cut with its cones and panel and not an
    // earlier state.
    ASSERT_TRUE(test::waitFrames(scene(), 3));
    const QImage image = window->grab().toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_TRUE(test::matchesGolden(image, "app/scene/data/edgeCutEditor.png", test::VIEW_PICTURE));
}

TEST_F(EdgeToolTest, PictureOfADowelWithItsSelectedRing) {
    const std::string dowel = add(ObjectType::Cylinder, {0, 0.4, 0.6}, {0.06, 0.06, 0.3});
    // A quarter turn about X brings the dowel's own +Z end to the top, so the picture shows it
    // standing.
    const Quat upright = axisAngle({1, 0, 0}, -std::acos(-1) / 2);
    stores->objects.runInHistoryStep(
        [&] { stores->objects.updateObject(dowel, Json{{"quaternion", jsonQuat(upright)}}); });
    scene().rebuildMesh(dowel);
    // Nothing is pressed after this: the picture shows the editor as it opens on a newly selected
    // dowel.
    select({dowel}, ToolMode::Edge);
    ASSERT_TRUE(test::waitFrames(scene(), 3));
    const QImage image = window->grab().toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_TRUE(
        test::matchesGolden(image, "app/scene/data/roundEdgeEditor.png", test::VIEW_PICTURE));
}

}  // namespace
}  // namespace tevro::scene
