// The edge-cut editor without a window: picks through real ray casts on the
// gizmo layer, the panel's modes and typed values, cone drags measured in the
// view's own pixels, wheel notches, remote edges and the reported changes.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QWidget>

#include <cmath>
#include <vector>

#include "app/manipulators/EdgeCutEditor.h"
#include "app/manipulators/gizmoParts.h"
#include "app/render/Camera.h"
#include "app/render/Raycaster.h"
#include "app/render/Scene.h"
#include "core/geometry/beamGeometry.h"
#include "support/qt/widgetEvents.h"

namespace tevro::manipulators {
namespace {

constexpr double EDITOR_MM = 0.001;
constexpr double EDITOR_VIEW_W = 800;
constexpr double EDITOR_VIEW_H = 600;
// Edge lengths in metres, so the board is 300 x 100 x 200 mm. That is roomy enough that the small
// distances typed in these tests don't meet a size limit.
const Vec3 EDITOR_BOARD{0.3, 0.1, 0.2};

// Counts what reaches the view behind the panel.
class EditorKeyCounter : public QObject {
  public:
    // Counts ShortcutOverride as well as KeyPress, because Qt can send the override first to ask
    // whether a widget claims the key.
    int keys = 0;
    // Returning false lets the event go on to the watched widget, so counting doesn't change what
    // the view would do.
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride) {
            ++keys;
        }
        return false;
    }
};

// Joins the editor to a scene, a camera and a bare widget, and collects its reports in changes.
// The helpers turn a point in the world into view coordinates, aim the ray caster there and call
// the mouse handlers as a view would.
class EdgeCutEditorTest : public ::testing::Test {
  protected:
    EdgeCutEditorTest() {
        scene.add(editor.group);
        scene.add(editor.remoteGroup);
        // Reports are copied into changes, so a test can count them and still read earlier ones
        // after the editor moves on.
        editor.onEdgeCutChange = [this](const EdgeCutChange& c) { changes.push_back(c); };
        raycaster.layers.set(GIZMO_LAYER);
        // The size matches the numbers pixelsOf() uses, and it is set before the panel is attached
        // to the view.
        view.resize(int(EDITOR_VIEW_W), int(EDITOR_VIEW_H));
        editor.attachPanelTo(&view);
        // The eye stands on the +x, +y, +z side. Edge 0 lies at +y +z, so it faces the camera and
        // a ray can reach it.
        lookFrom({1.2, 0.9, 2.4});
    }

    // Call this again whenever the eye or the view's shape changes. The aspect must be set before
    // the projection matrix is rebuilt and the position before the world matrix, since project()
    // and the ray caster depend on both.
    void lookFrom(const QVector3D& eye, double aspect = EDITOR_VIEW_W / EDITOR_VIEW_H) {
        camera.aspect = float(aspect);
        camera.position = eye;
        camera.lookAt(QVector3D(0, 0, 0));
        camera.updateProjectionMatrix();
        camera.updateWorldMatrix();
        scene.updateWorldMatrix(false, true);
    }
    // Scaling changes the nodes' local transforms, so the world matrices are refreshed straight
    // after. Otherwise coneNdc() would aim at the place where the cone stood before.
    void scaled() {
        editor.updateScale(camera);
        scene.updateWorldMatrix(false, true);
    }
    QVector2D ndcOf(const QVector3D& world) {
        const QVector3D p = camera.project(world);
        return QVector2D(p.x(), p.y());
    }
    // View coordinates run from -1 to 1 with y up, while pixels start at the top left with y down,
    // hence the flipped sign. In the 800 x 600 view (0, 0) becomes (400, 300) and (-1, 1) becomes
    // (0, 0).
    QPointF pixelsOf(QVector2D ndc, double w = EDITOR_VIEW_W, double h = EDITOR_VIEW_H) {
        return QPointF((ndc.x() + 1) / 2 * w, (1 - ndc.y()) / 2 * h);
    }
    // Aims at the middle of the edge. The end points are taken as world positions, which holds
    // because the tests show the part at the origin without rotation. The edge must be one of the
    // box's 0 to 11, since the result is dereferenced unchecked.
    QVector2D edgeNdc(int edge, const Vec3& size = EDITOR_BOARD) {
        const auto ends = getBoxEdgeEndpoints(edge, size);
        return ndcOf(qv((ends->first + ends->second) * 0.5));
    }
    // Needs a selected edge, because the carrier is dereferenced unchecked. The point lies on the
    // carrier's own y axis and goes through its world matrix, so it follows the cone's position,
    // direction and current scale.
    QVector2D coneNdc(EdgeCone cone) {
        scaled();
        const render::Node& carrier = *editor.coneCarrier(cone);
        return ndcOf(carrier.worldMatrix().map(QVector3D(0, 0.0933f, 0)));
    }
    bool hover(QVector2D ndc) {
        raycaster.setFromCamera(ndc, camera);
        return editor.onMouseMove(raycaster);
    }
    // Moves the pointer there first, as a real click does. That aims the ray caster for
    // onMouseDown() and lets the editor see what lies under the pointer. A test with another view
    // size must pass it here, so that the pixel position and the size agree.
    bool press(QVector2D ndc, const std::vector<EdgeCut>& cuts = {}, QSizeF view = {EDITOR_VIEW_W, EDITOR_VIEW_H}) {
        hover(ndc);
        return editor.onMouseDown(raycaster, pixelsOf(ndc, view.width(), view.height()), view, cuts);
    }
    // Types a text into a cone's field and presses a key.
    void type(EdgeField field, const QString& text, Qt::Key key = Qt::Key_Return) {
        // The two distances open through the editor and the angle through the panel. A failed
        // ASSERT here only leaves this helper; the calling test runs on.
        ASSERT_TRUE(field == EdgeField::Angle ? editor.panel()->beginEdit(field)
                                              : editor.beginValueInputForCone(
                                                    field == EdgeField::A ? 'A' : 'B'));
        QLineEdit* input = editor.panel()->activeInput();
        ASSERT_NE(input, nullptr);
        // Replaces the whole content, so a leading operator such as "+3" arrives as typed and not
        // behind the old number.
        input->setText(text);
        test::sendKey(input, key);
    }
    void clickMode(std::string_view mode) { editor.panel()->modeButton(mode)->click(); }
    // Valid only after at least one report, since back() on an empty vector is undefined.
    const EdgeCutChange& last() const { return changes.back(); }

    render::Scene scene;
    render::PerspectiveCamera camera{20, float(EDITOR_VIEW_W / EDITOR_VIEW_H), 0.01f, 100};
    render::Raycaster raycaster;
    // Declared before the editor, so it is destroyed after it and the widget the panel was
    // attached to outlives the editor.
    QWidget view;
    EdgeCutEditor editor;
    std::vector<EdgeCutChange> changes;
};

TEST_F(EdgeCutEditorTest, NoConesBeforeAPickThenAFreshBevel) {
    editor.show({}, IDENTITY_QUATERNION, EDITOR_BOARD, {});
    scaled();
    // One cylinder for each of a box's twelve edges; they are there before anything is selected.
    EXPECT_EQ(editor.pickCylinderCount(), 12u);
    EXPECT_FALSE(editor.hasCones());
    EXPECT_TRUE(editor.panel()->isHidden());
    // Without cones there is no distance to turn, so the notch is refused and the caller can use
    // it otherwise.
    EXPECT_FALSE(editor.applyWheelAdjustment('A', 1));
    ASSERT_TRUE(press(edgeNdc(0)));
    EXPECT_EQ(editor.selectedEdge(), 0);
    EXPECT_TRUE(editor.hasCones());
    EXPECT_FALSE(editor.panel()->isHidden());
    // An edge with no stored cut starts as a bevel of 45 degrees with both distances at zero.
    EXPECT_EQ(editor.values(), (EdgeCutValues{"chamfer45", 0, 0, 45}));
    EXPECT_EQ(editor.highlightLineCount(), 1u);
    EXPECT_TRUE(changes.empty());  // selecting reports nothing
}

TEST_F(EdgeCutEditorTest, OpensOnTheFirstStoredCut) {
    editor.show({}, IDENTITY_QUATERNION, EDITOR_BOARD,
                {{9, "cut", 10 * EDITOR_MM, 4 * EDITOR_MM}, {0, "round", 3 * EDITOR_MM, 3 * EDITOR_MM}});
    // The order of the stored list decides, not the edge number: 9 comes before 0 there.
    EXPECT_EQ(editor.selectedEdge(), 9);
    EXPECT_EQ(editor.selectedEdges(), std::vector<int>{9});
    EXPECT_EQ(editor.values().mode, "cut");
    EXPECT_NEAR(editor.values().distA, 10 * EDITOR_MM, 1e-12);
    EXPECT_EQ(editor.panel()->fieldText(EdgeField::A), "A: 10.0 mm");
    // The angle is derived from the two distances: atan(4 / 10) = 21.8 degrees.
    EXPECT_EQ(editor.panel()->fieldText(EdgeField::Angle), "21.8\u00b0");
}

TEST_F(EdgeCutEditorTest, APickThroughACylinderLeavesOneEdge) {
    editor.show({}, IDENTITY_QUATERNION, EDITOR_BOARD, {});
    // Builds a selection of several edges without the pointer, so that the pick below has
    // something to replace.
    editor.selectEdgesByIndices({1, 2, 3});
    ASSERT_EQ(editor.selectedEdges().size(), 3u);
    ASSERT_TRUE(press(edgeNdc(0), {{0, "cut", 2 * EDITOR_MM, 1 * EDITOR_MM}}));
    EXPECT_EQ(editor.selectedEdges(), std::vector<int>{0});
    EXPECT_EQ(editor.values().mode, "cut");  // the cut handed in with the press
}

TEST_F(EdgeCutEditorTest, TypedValues) {
    editor.show({}, IDENTITY_QUATERNION, EDITOR_BOARD, {});
    editor.selectEdgeByIndex(0, nullptr);
    struct Step {
        const char* name;
        EdgeField field;
        const char* text;
        Qt::Key key;
        bool reports;
        double a, b;  // mm after the step
        const char* fieldA;
    };
    // The steps build on each other, so their order matters. At 30 degrees B is 12 x tan 30 =
    // 6.93, which the half-millimetre grid makes 7.0. Adding 3 gives A = 15 and B = 8.66, rounded
    // to 8.5. "-20" is also relative: 8.5 - 20 is below zero, so it is refused.
    const std::vector<Step> steps{
        {"12 at 45 degrees", EdgeField::A, "12", Qt::Key_Return, true, 12, 12, "A: 12.0 mm"},
        {"the angle 30 keeps A", EdgeField::Angle, "30", Qt::Key_Return, true, 12, 7, "A: 12.0 mm"},
        {"a leading operator adds to A", EdgeField::A, "+3", Qt::Key_Return, true, 15, 8.5,
         "A: 15.0 mm"},
        {"no value restores the field", EdgeField::A, "abc", Qt::Key_Return, false, 15, 8.5,
         "A: 15.0 mm"},
        {"below zero changes nothing", EdgeField::B, "-20", Qt::Key_Return, false, 15, 8.5,
         "A: 15.0 mm"},
        {"Escape leaves the value", EdgeField::A, "99", Qt::Key_Escape, false, 15, 8.5,
         "A: 15.0 mm"},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        const std::size_t before = changes.size();
        type(s.field, QString::fromUtf8(s.text), s.key);
        // A refused or cancelled entry must not report at all, not even with unchanged values.
        EXPECT_EQ(changes.size(), before + (s.reports ? 1 : 0));
        EXPECT_NEAR(editor.values().distA / EDITOR_MM, s.a, 1e-9);
        EXPECT_NEAR(editor.values().distB / EDITOR_MM, s.b, 1e-9);
        // The field closes after every step, whether the text was taken or not.
        EXPECT_EQ(editor.panel()->activeInput(), nullptr);
        EXPECT_EQ(editor.panel()->fieldText(EdgeField::A), QString::fromUtf8(s.fieldA));
    }
    ASSERT_FALSE(changes.empty());
    EXPECT_EQ(last().edges, (std::vector<EdgeCut>{{0, "chamfer45", 15 * EDITOR_MM, 8.5 * EDITOR_MM}}));
}

TEST_F(EdgeCutEditorTest, TabCommitsAAndOpensBWithItsNumberSelected) {
    editor.show({}, IDENTITY_QUATERNION, EDITOR_BOARD, {});
    editor.selectEdgeByIndex(0, nullptr);
    // In "cut" mode B is independent and stays at 0 when A becomes 6. In the bevel it would follow
    // A, and the field opened below would not read 0.0.
    clickMode("cut");
    type(EdgeField::A, "6", Qt::Key_Tab);
    EXPECT_NEAR(editor.values().distA, 6 * EDITOR_MM, 1e-12);
    QLineEdit* b = editor.panel()->activeInput();
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->text(), "0.0");
    // With the number selected, the next key typed replaces it instead of adding to it.
    EXPECT_EQ(b->selectedText(), "0.0");
    // The angle field has no Tab target: Tab only commits.
    test::sendKey(b, Qt::Key_Escape);
    // The angle can be edited in the bevel only, so the mode has to change before the field will
    // open.
    clickMode("chamfer45");
    type(EdgeField::Angle, "40", Qt::Key_Tab);
    EXPECT_EQ(editor.panel()->activeInput(), nullptr);
}

TEST_F(EdgeCutEditorTest, KeysTypedIntoAFieldNeverReachTheView) {
    editor.show({}, IDENTITY_QUATERNION, EDITOR_BOARD, {});
    editor.selectEdgeByIndex(0, nullptr);
    EditorKeyCounter counter;
    // Qt hands a key press that a widget doesn't accept on to its parent. Watching the view shows
    // whether a key got past the field and the panel.
    view.installEventFilter(&counter);
    // No cone has been hovered in this test, yet typing a character still opens a field. The
    // character becomes its first content instead of being added to the old number.
    ASSERT_TRUE(editor.beginHoveredValueInputWithChar("1"));
    QLineEdit* input = editor.panel()->activeInput();
    ASSERT_NE(input, nullptr);
    EXPECT_EQ(input->text(), "1");
    // A digit the field uses, a function key it has no use for, and Delete with nothing behind the
    // cursor: all three must stop before the view.
    for (const int key : {int(Qt::Key_2), int(Qt::Key_F5), int(Qt::Key_Delete)}) {
        // QLineEdit inserts the event's text, not its key code, so only the digit carries a text.
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier,
                        key == Qt::Key_2 ? QStringLiteral("2") : QString());
        QApplication::sendEvent(input, &press);
    }
    EXPECT_EQ(input->text(), "12");
    EXPECT_EQ(counter.keys, 0);
}

TEST_F(EdgeCutEditorTest, AngleFieldStatesAndModeSwitches) {
    editor.show({}, IDENTITY_QUATERNION, EDITOR_BOARD, {});
    editor.selectEdgeByIndex(0, nullptr);
    clickMode("cut");
    type(EdgeField::A, "10");
    type(EdgeField::B, "4");
    EXPECT_EQ(editor.panel()->fieldText(EdgeField::Angle), "21.8\u00b0");
    // In "cut" mode the angle is a result of A and B. It is shown but can't be typed.
    EXPECT_FALSE(editor.panel()->beginEdit(EdgeField::Angle));
    clickMode("round");
    // A round needs one radius for both faces, so it takes the mean: (10 + 4) / 2 = 7 mm.
    EXPECT_NEAR(editor.values().distA, 7 * EDITOR_MM, 1e-12);
    EXPECT_NEAR(editor.values().distB, 7 * EDITOR_MM, 1e-12);
    EXPECT_EQ(editor.panel()->fieldText(EdgeField::Angle), "\u2014");
    EXPECT_FALSE(editor.panel()->isFieldEditable(EdgeField::Angle));
    // A click on the field must obey the same rule as beginEdit(), so it opens nothing in this
    // mode.
    test::mousePress(editor.panel()->findChild<QWidget*>("valueAngle"));
    EXPECT_EQ(editor.panel()->activeInput(), nullptr);
    clickMode("roundEllipse");
    EXPECT_EQ(editor.panel()->fieldText(EdgeField::Angle), "\u2014");
    EXPECT_EQ(last().mode, "roundEllipse");  // every click reports
}

TEST_F(EdgeCutEditorTest, ARemoteEdgeDisablesTwoModesAndSwitchesCutToBevel) {
    editor.show({}, IDENTITY_QUATERNION, EDITOR_BOARD, {});
    editor.selectEdgeByIndex(0, nullptr);
    clickMode("cut");
    type(EdgeField::A, "10");
    type(EdgeField::B, "4");
    // Drops the reports of the setup, so the count below covers the remote edge alone.
    changes.clear();
    const Vec3 otherSize{0.5, 0.02, 0.3};
    editor.addRemoteEdges("other", {1}, otherSize, {1, 0, 0}, IDENTITY_QUATERNION);
    // Two selected edges can't share "cut". Adding the remote edge therefore changes the mode
    // itself, and this is reported once, with the distances kept at 10 and 4 mm.
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(last().mode, "chamfer45");
    EXPECT_EQ(last().edges, (std::vector<EdgeCut>{{0, "chamfer45", 10 * EDITOR_MM, 4 * EDITOR_MM}}));
    // The remote part gets the same mode and distances under its own id, apart from the edges of
    // the shown part.
    EXPECT_EQ(last().remoteEdges,
              (std::vector<RemoteEdgeCuts>{{"other", {{1, "chamfer45", 10 * EDITOR_MM, 4 * EDITOR_MM}}}}));
    for (const char* mode : {"cut", "roundEllipse"}) {
        // The state is read from the button's "disabled" property, held as the text "0" or "1".
        EXPECT_EQ(editor.panel()->modeButton(mode)->property("disabled").toString(), "1") << mode;
    }
    EXPECT_EQ(editor.panel()->modeButton("round")->property("disabled").toString(), "0");
    clickMode("cut");  // disabled: nothing happens
    EXPECT_EQ(editor.values().mode, "chamfer45");
    // One line for the local edge and one for the remote edge.
    EXPECT_EQ(editor.highlightLineCount(), 2u);
    // A second toggle takes the remote edge away; its lines go with it.
    editor.toggleRemoteEdge("other", 1, otherSize, {1, 0, 0}, IDENTITY_QUATERNION);
    EXPECT_TRUE(editor.remoteSelections().empty());
    EXPECT_EQ(editor.highlightLineCount(), 1u);
    EXPECT_EQ(editor.panel()->modeButton("cut")->property("disabled").toString(), "0");
}

TEST_F(EdgeCutEditorTest, FourTopEdgesOfANarrowPartAreFittedTo15mm) {
    // The part is 30 mm wide, 40 mm high and 1 m long, so the width is what the cuts run out of
    // first.
    const Vec3 size{0.03, 0.04, 1};
    editor.show({}, IDENTITY_QUATERNION, size, {});
    editor.selectEdgesByIndices({0, 1, 8, 10}, false, {0});
    EXPECT_EQ(editor.selectedEdge(), 0);
    clickMode("round");
    // 20 mm passes as a single distance, but edges 8 and 10 cut towards each other: 20 + 20 = 40
    // mm across 30 mm. All four edges come down to 15 mm together, so the selection keeps one
    // shared size.
    type(EdgeField::A, "20");
    ASSERT_EQ(last().edges.size(), 4u);
    for (const EdgeCut& cut : last().edges) {
        EXPECT_NEAR(cut.faceADist / EDITOR_MM, 15, 1e-9) << cut.edgeIndex;
        EXPECT_NEAR(cut.faceBDist / EDITOR_MM, 15, 1e-9) << cut.edgeIndex;
    }
    EXPECT_NEAR(editor.values().distA / EDITOR_MM, 15, 1e-9);  // the cones follow the fit
}

TEST_F(EdgeCutEditorTest, WheelNotchesAreHalfMillimetresAndStopAtZero) {
    editor.show({}, IDENTITY_QUATERNION, EDITOR_BOARD, {});
    editor.selectEdgeByIndex(0, nullptr);
    clickMode("cut");
    changes.clear();
    // The last notch starts at zero and must stay there instead of going negative.
    const std::vector<std::pair<int, double>> notches{{1, 0.5}, {1, 1}, {-1, 0.5}, {-1, 0}, {-1, 0}};
    for (const auto& [steps, mm] : notches) {
        EXPECT_TRUE(editor.applyWheelAdjustment('A', steps));
        EXPECT_NEAR(editor.values().distA / EDITOR_MM, mm, 1e-9);
    }
    // The notch that stays at zero is accepted and reported too, so there are five reports for
    // five notches.
    EXPECT_EQ(changes.size(), notches.size());
    // A wheel event without a full step is not consumed.
    EXPECT_FALSE(editor.applyWheelAdjustment('A', 0));
    editor.hide();
    EXPECT_FALSE(editor.applyWheelAdjustment('A', 1));
}

TEST_F(EdgeCutEditorTest, ConeDragsStopAtTheOppositeEdgesCut) {
    const Vec3 size{1, 0.03, 0.04};
    // Edge 2 lies opposite edge 0 across the 30 mm face and already takes 10 mm of it.
    const std::vector<EdgeCut> stored{{2, "cut", 10 * EDITOR_MM, 0}};
    struct Case {
        const char* name;
        std::vector<int> edges;
        double limitMm;
    };
    // With one edge selected the opposite cut counts, leaving 30 - 10 = 20 mm. With several
    // selected the limit is the whole face, 30 mm.
    for (const Case& c : {Case{"one edge: 30 - 10 mm", {0}, 20}, Case{"two edges: 30 mm", {0, 3}, 30}}) {
        SCOPED_TRACE(c.name);
        // Showing again in each round drops the previous drag's result. It opens on the stored
        // edge 2, so edge 0 has to be selected afterwards.
        editor.show({}, IDENTITY_QUATERNION, size, stored);
        editor.selectEdgesByIndices(c.edges, false, {0});
        ASSERT_EQ(editor.selectedEdge(), 0);
        // Must follow the selection, because the cones stand at the selected edge.
        const QVector2D start = coneNdc('A');
        ASSERT_TRUE(hover(start));
        ASSERT_EQ(editor.hoveredCone(), std::optional<EdgeCone>('A'));
        // A press on a cone starts a drag instead of picking an edge.
        ASSERT_TRUE(press(start));
        ASSERT_TRUE(editor.isDragging());
        // Far along cone A's way (-y on screen is up; A points down).
        editor.onDrag(pixelsOf(start) + QPointF(0, 3000), camera);
        // The value is read after the release, so the limited distance must outlast the drag.
        editor.onMouseUp();
        EXPECT_NEAR(editor.values().distA / EDITOR_MM, c.limitMm, 1e-9);
    }
}

// With the side panel open the view is narrower than the window: the drag
// must measure the pointer against the view it happens in.
TEST_F(EdgeCutEditorTest, ConeDragFollowsTheViewsMetresPerPixel) {
    // 560 x 420 has the same 4:3 shape as 800 x 600, so the picture is the same and only the
    // pixels are larger. Measuring against 600 px of height would give 0.7 times the expected
    // travel.
    const QSizeF narrow(560, 420);
    lookFrom({1.2, 0.9, 2.4}, narrow.width() / narrow.height());
    // The faces are 500 mm, well above the travel expected here, so no limit hides a wrong scale.
    const Vec3 size{1, 0.5, 0.5};
    editor.show({}, IDENTITY_QUATERNION, size, {{0, "cut", 0, 0}});
    const QVector2D start = coneNdc('A');
    ASSERT_TRUE(press(start, {}, narrow));
    // 100 px along the handle's own screen direction (-y turned to the screen).
    const QVector2D c = ndcOf(QVector3D(0, 0, 0));
    const QVector2D u = ndcOf(QVector3D(0, -0.1f, 0));
    // Both axes are scaled to pixels before the direction is made a unit vector, because a step in
    // view coordinates spans more pixels across than down. The minus turns y downwards.
    QPointF dir((u.x() - c.x()) * narrow.width() / 2, -(u.y() - c.y()) * narrow.height() / 2);
    dir /= std::hypot(dir.x(), dir.y());
    editor.onDrag(pixelsOf(start, narrow.width(), narrow.height()) + dir * 100, camera);
    // The metres visible at the board's centre, divided by the view's height: 2.83 x tan 10 x 2 /
    // 420 = 0.00238 m per pixel, with 10 being half of the camera's 20 degrees.
    const double perPixel = camera.position.length() * std::tan(10 * std::acos(-1) / 180) * 2 /
                            narrow.height();
    // 100 px make 237.6 mm, which the half-millimetre grid turns into 237.5 mm.
    EXPECT_NEAR(editor.values().distA, roundToCutStep(100 * perPixel), 1e-12);
    EXPECT_GT(editor.values().distA, 0);
}

TEST_F(EdgeCutEditorTest, HiddenEditorAnswersNothing) {
    editor.show({}, IDENTITY_QUATERNION, EDITOR_BOARD, {{0, "cut", 2 * EDITOR_MM, 2 * EDITOR_MM}});
    editor.hide();
    EXPECT_FALSE(hover(edgeNdc(0)));
    EXPECT_FALSE(press(edgeNdc(0)));
    // Selecting by index needs no pointer, so a hidden editor has to refuse it separately; -1
    // means no edge.
    editor.selectEdgeByIndex(1, nullptr);
    EXPECT_EQ(editor.selectedEdge(), -1);
    EXPECT_FALSE(editor.beginHoveredValueInputWithChar("1"));
    // Hiding clears the highlight lines and the pick cylinders too, so later rays have nothing to
    // hit.
    EXPECT_EQ(editor.highlightLineCount(), 0u);
    EXPECT_EQ(editor.pickCylinderCount(), 0u);
}

}  // namespace
}  // namespace tevro::manipulators
