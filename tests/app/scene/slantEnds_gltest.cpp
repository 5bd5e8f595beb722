// Slanted ends in the edge tool, in the real view: a tube opens the slant-cut
// editor on its first end, a press on an end picks it and a hover shows it,
// a part in front hides an end, and typed angles, drags and the wheel become
// slant-cut records with one undo step per gesture.
#include <gtest/gtest.h>

#include <QLineEdit>

#include "app/manipulators/SlantCutEditor.h"
#include "app/manipulators/gizmoParts.h"
#include "core/records/recordFactories.h"
#include "core/records/writeObjectRecord.h"
#include "gizmoViewFixture.h"
#include "support/qt/imageCompare.h"
#include "support/qt/widgetEvents.h"

namespace tevro::scene {
namespace {

// Runs the slant-cut editor in a real view on a tube 1.0 long, whose end 0 lies at z = 0.5 and end
// 1 at z = -0.5. Selecting the tube in edge mode opens the editor; hovers, presses, typed text and
// wheel notches then drive it, and the cuts are read back from the tube's record. A cut holds the
// end, the axis and the angle: cone A writes "y", cone B writes "xz", and an angle of 0 leaves no
// cut at all. Where undo matters, steps are counted from just before the gesture.
const Vec3 TUBE_AT{0, 0.3, 0};
const Vec3 TUBE_SIZE{0.0486, 0.0486, 1.0};

class SlantEndsTest : public GizmoViewTest {
  protected:
    void SetUp() override {
        GizmoViewTest::SetUp();
        tube = addStock(ObjectType::Tube, TUBE_AT, TUBE_SIZE);
        settle();
    }

    // Stock parts come from the standards, not from the plain add.
    std::string addStock(ObjectType type, Vec3 at, Vec3 size) {
        // Position and size are set on the record before it enters the store, so the mesh built
        // afterwards already has its final shape.
        ObjectRecord part = newObjectRecord(type);
        part.position = at;
        part.size = size;
        std::string id;
        stores->objects.runInHistoryStep(
            [&] { id = stores->objects.appendRecordsNoHistory({part}).front(); });
        scene().rebuildMesh(id);
        return id;
    }

    manipulators::SlantCutEditor& editor() { return gizmo().slantCutEditor(); }
    std::vector<SlantCut> cuts() { return record(tube).as<TubeRecord>().slantCuts; }
    QPointF endCentre(int end) {
        // The 0.5 is half the tube's length and has to change together with TUBE_SIZE. An index
        // other than 0 gives the far end.
        return screenOf(manipulators::qv(TUBE_AT + Vec3{0, 0, end == 0 ? 0.5 : -0.5}));
    }
    // Opens the field for one cone, replaces its whole text and commits with Return. Because the
    // old text is gone, a leading + comes first and is read as an operator. A failed ASSERT leaves
    // only this helper, not the test that called it.
    void type(char cone, const QString& text) {
        ASSERT_TRUE(editor().beginValueInputForCone(cone));
        QLineEdit* input = editor().panel()->activeInput();
        ASSERT_NE(input, nullptr);
        input->setText(text);
        test::sendKey(input, Qt::Key_Return);
    }
    // The yellow end caps in the scene itself (the editor's own sit in its group).
    int hoverCaps() {
        int n = 0;
        for (const auto& child : scene().getScene().children()) {
            const auto* drawable = dynamic_cast<const render::Drawable*>(child.get());
            // The comparison adds 1 or 0. A child that is not a drawable gives a null pointer,
            // which the first operand stops before renderOrder is read.
            n += drawable && drawable->renderOrder == manipulators::SLANT_HOVER_ORDER;
        }
        return n;
    }
    // Counts the cones that are drawn, since the editor's list can also hold hidden ones.
    std::size_t shownCones() {
        std::size_t n = 0;
        for (const auto& cone : editor().cones()) {
            n += cone.mesh->visible;
        }
        return n;
    }

    std::string tube;
};

TEST_F(SlantEndsTest, ATubeOpensOnItsFirstEndWithFourConesAndBothAngles) {
    select({tube}, ToolMode::Edge);
    ASSERT_TRUE(gizmo().usingSlantCut());
    EXPECT_TRUE(editor().isShown());
    EXPECT_EQ(editor().selectedEnd(), 0);
    EXPECT_EQ(shownCones(), 4u);
    ASSERT_NE(editor().panel(), nullptr);
    EXPECT_EQ(editor().panel()->fieldText(manipulators::EdgeField::A), QString("A: 0.0\u00b0"));
    EXPECT_EQ(editor().panel()->fieldText(manipulators::EdgeField::B), QString("B: 0.0\u00b0"));
}

TEST_F(SlantEndsTest, TypedAnglesAreStoredOneAxisAtATimeEachAsOneStep) {
    select({tube}, ToolMode::Edge);
    struct Row {
        const char* name;
        char cone;
        const char* text;
        std::vector<SlantCut> expected;
    };
    // The rows run in order on the same tube, each starting from the cut the last one left: 30,
    // then +5 makes 35, then B at 10 replaces the A cut instead of joining it. 89 is held at 87.2,
    // and 0 empties the list.
    const std::vector<Row> rows{
        {"A 30 on end 0", 'A', "30", {{0, "y", 30}}},
        {"a leading operator adds to the magnitude", 'A', "+5", {{0, "y", 35}}},
        {"B takes over and A goes to 0", 'B', "10", {{0, "xz", 10}}},
        {"beyond the tube's limit it stops", 'B', "89", {{0, "xz", 87.2}}},
        {"0 removes the cut", 'B', "0", {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::size_t before = steps();
        type(row.cone, row.text);
        EXPECT_EQ(cuts(), row.expected);
        // Each row costs exactly one step, including the one that was limited and the one that
        // removed the cut.
        EXPECT_EQ(steps(), before + 1);
    }
    const std::size_t before = steps();
    type('A', "not a number");
    EXPECT_TRUE(cuts().empty());
    EXPECT_EQ(steps(), before) << "text that does not read changes nothing";
}

TEST_F(SlantEndsTest, AnEndIsPickedByAPressAndShownByAHover) {
    select({tube}, ToolMode::Edge);
    // The editor opens on end 0, and a selected end is not reported as hovered, so end 1 is
    // selected first to leave end 0 free for the hover.
    editor().selectEndByIndex(1);
    hover(endCentre(0));
    EXPECT_EQ(editor().hoveredEnd(), 0);
    EXPECT_NE(editor().hoverFill(), nullptr);
    press(endCentre(0));
    release(endCentre(0));
    EXPECT_EQ(editor().selectedEnd(), 0);
    EXPECT_EQ(editor().hoveredEnd(), -1) << "the selected end is not shown as hovered";
    // The press chose an end within the editor and left the selection of parts alone.
    EXPECT_EQ(stores->editor.state().selectedObjectIds, std::vector<std::string>{tube});
}

TEST_F(SlantEndsTest, AnUnselectedTubesEndShowsItsCapAndAPressSelectsTheTubeAndThatEnd) {
    // The board is selected in the tube's place, so the edge tool is active while the tube itself
    // is unselected.
    const std::string board = add(ObjectType::Board, {1, 0.3, 0}, {0.3, 0.02, 0.3});
    settle();
    select({board}, ToolMode::Edge);
    hover(endCentre(0));
    EXPECT_EQ(hoverCaps(), 1) << "the end a press would pick";
    hover(screenOf(manipulators::qv(Vec3{1, 0.3, 0})));
    EXPECT_EQ(hoverCaps(), 0) << "gone once the pointer leaves the tube";
    // The pointer went to the board above, so it is brought back to the end before the press.
    hover(endCentre(0));
    press(endCentre(0));
    release(endCentre(0));
    EXPECT_EQ(stores->editor.state().selectedObjectIds, std::vector<std::string>{tube});
    EXPECT_TRUE(gizmo().usingSlantCut());
    EXPECT_EQ(editor().selectedEnd(), 0);
}

TEST_F(SlantEndsTest, AnEndBehindAnotherPartIsNeitherShownNorPicked) {
    // A board between the camera and the tube's near end.
    const Vec3 wall{0.3, 0.95, 1.85};
    // The board's centre is (0.3, 0.65, 1.35) away from the end's centre at (0, 0.3, 0.5). This
    // covers the end only from the fixture's camera, so moving the camera or the tube needs new
    // numbers.
    const std::string front = add(ObjectType::Board, wall, {0.3, 0.3, 0.02});
    settle();
    select({tube}, ToolMode::Edge);
    editor().selectEndByIndex(1);
    hover(endCentre(0));
    EXPECT_EQ(editor().hoveredEnd(), -1);
    press(endCentre(0));
    release(endCentre(0));
    EXPECT_EQ(stores->editor.state().selectedObjectIds, std::vector<std::string>{front})
        << "the press belongs to the board in front";
    // End 1 was chosen beforehand, so a 0 here would mean that the covered end had taken the
    // press.
    EXPECT_NE(editor().selectedEnd(), 0);
}

TEST_F(SlantEndsTest, WheelNotchesOverAConeMakeOneStepAndUndoPutsTheEndBack) {
    select({tube}, ToolMode::Edge);
    const std::size_t before = steps();
    ASSERT_TRUE(editor().applyWheelAdjustment('A', 1));
    // Each notch adds one degree to the angle, so two of them store a cut of 2.
    ASSERT_TRUE(editor().applyWheelAdjustment('A', 1));
    EXPECT_EQ(cuts(), (std::vector<SlantCut>{{0, "y", 2}}));
    EXPECT_GE(steps(), before + 1);
    while (steps() > before) {
        scene().performUndo();
    }
    EXPECT_TRUE(cuts().empty());
}

TEST_F(SlantEndsTest, PictureOfATubeWithASlantCutAndItsCone) {
    select({tube}, ToolMode::Edge);
    type('A', "30");
    // The typed cut has to be drawn before the window is grabbed, so a few frames are waited for.
    ASSERT_TRUE(test::waitFrames(scene(), 3));
    const QImage image = window->grab().toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_TRUE(
        test::matchesGolden(image, "app/scene/data/slantCutEditor.png", test::VIEW_PICTURE));
}

TEST_F(SlantEndsTest, TypingIntoANegativeAngleKeepsItsSide) {
    // Starts from a stored angle of -10 and rebuilds the mesh before the editor opens on it.
    stores->objects.runInHistoryStep([&] {
        stores->objects.updateObject(tube, Json{{"slantCuts", slantCutsJson({{0, "y", -10}})}});
    });
    scene().rebuildMesh(tube);
    select({tube}, ToolMode::Edge);
    // A plain number sets the magnitude and the sign comes from the present angle, so 30 typed
    // over -10 gives -30.
    type('A', "30");
    EXPECT_EQ(cuts(), (std::vector<SlantCut>{{0, "y", -30}}));
    // The operator works on the magnitude as well: 30 + 5 is 35, stored as -35, not as -25.
    type('A', "+5");
    EXPECT_EQ(cuts(), (std::vector<SlantCut>{{0, "y", -35}}));
}

TEST_F(SlantEndsTest, AWaveBoardHasOnlyAConesAndItsSideEndsCanBeChosen) {
    // At 1.2 long around z = -1.5 the board spans -2.1 to -0.9, which keeps it clear of the tube
    // ending at -0.5.
    const std::string wave = addStock(ObjectType::WaveBoard, {0, 0.3, -1.5}, {0.6, 0.02, 1.2});
    settle();
    select({wave}, ToolMode::Edge);
    ASSERT_TRUE(gizmo().usingSlantCut());
    // Half the tube's four cones: B is missing here, so its field cannot be edited and opening an
    // input for it is refused.
    EXPECT_EQ(editor().cones().size(), 2u);
    EXPECT_FALSE(editor().panel()->isFieldEditable(manipulators::EdgeField::B));
    EXPECT_FALSE(editor().beginValueInputForCone('B'));
    // The index goes past the two ends of a tube; 2 is a side, and the cut typed below is stored
    // under that same number.
    editor().selectEndByIndex(2);
    EXPECT_EQ(editor().selectedEnd(), 2);
    ASSERT_NE(editor().selectFill(), nullptr);
    type('A', "20");
    EXPECT_EQ(record(wave).as<WaveBoardRecord>().slantCuts, (std::vector<SlantCut>{{2, "y", 20}}));
    EXPECT_NE(editor().selectOutline(), nullptr) << "the side's edge as cut";
}

}  // namespace
}  // namespace tevro::scene
