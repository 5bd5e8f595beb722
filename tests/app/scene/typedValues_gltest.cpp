// Values typed into the balloon beside a hovered or dragged handle on a real
// view: moves along an arrow, turns on a ring, sizes (one side, both sides
// when symmetric, the 1 mm floor, turned followers), a clamped protractor
// angle; a held + as one undo step; and pictures of the balloon.
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <cmath>
#include <numbers>

#include "app/manipulators/ValueBalloon.h"
#include "app/manipulators/gizmoParts.h"
#include "core/base/i18n/I18n.h"
#include "core/records/ModelEnvironment.h"
#include "core/records/Standard.h"
#include "core/records/vectorMath.h"
#include "gizmoViewFixture.h"
#include "support/qt/imageCompare.h"

namespace tevro::scene {
namespace {

// Types values over a real view and checks the record, the balloon's text and the undo count. A
// test selects a part and hovers a handle, which gives the balloon its kind and index; the first
// character then goes through the view's key handling and the rest into the field it opens.
// Lengths are typed in millimetres and stored in metres, angles are typed in degrees. Time comes
// from a manual source that the test advances itself, so holding a button needs no real waiting.
class TypedValuesTest : public GizmoViewTest {
  protected:
    // Set in the constructor because gtest runs it before SetUp, so the source is in place when
    // the view is prepared.
    TypedValuesTest() { timerSource = &timers; }

    manipulators::ValueBalloon& shown() {
        manipulators::ValueBalloon* b = scene().balloon();
        EXPECT_TRUE(b && b->isShown());
        return *b;
    }
    // The first character as a key over the view, the rest into the field, then Enter.
    void typeValue(const std::string& text) {
        ViewKey first;
        first.key = text.substr(0, 1);
        // The view has to take this key itself, since it is what opens the field; the events
        // processed next let the balloon expand before the field is used.
        ASSERT_EQ(scene().onKeyDownBeforeLookup(first), KeyOutcome::Taken) << text;
        QCoreApplication::processEvents();
        QLineEdit* field = shown().inputField();
        ASSERT_TRUE(shown().isExpanded());
        // The field already holds the first character, so "250" is the "2" from the view plus "50"
        // added here. Setting only the rest would lose the digit or the leading +.
        field->setText(field->text() + QString::fromStdString(text.substr(1)));
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        // sendEvent delivers at once and does not take ownership, so the event can live on the
        // stack.
        QCoreApplication::sendEvent(field, &enter);
        settle();
    }

    ManualTimerSource timers;
};

TEST_F(TypedValuesTest, TypedMovesAlongTheHoveredArrowAndAfterADrag) {
    const std::string part = add(ObjectType::Lumber, {0, 0.3, 0});
    select({part});
    const Vec3 start = record(part).position;
    const std::size_t before = steps();
    hover(arrowTip(2));
    ASSERT_TRUE(scene().balloonInput());
    EXPECT_EQ(*scene().balloonInput(), (BalloonInput{BalloonKind::Move, 2}));
    EXPECT_FALSE(shown().isPersistent());
    typeValue("250");
    EXPECT_NEAR(record(part).position.x - start.x, 0.25, 1e-9);
    EXPECT_EQ(record(part).position.y, start.y);
    EXPECT_EQ(steps(), before + 1);
    EXPECT_EQ(shown().valueLabel()->text(), "250 mm");
    // A typed move is the total from where the part started, not an addition: 300 after 250 ends
    // at 0.3, not at 0.55. It still counts as a step of its own.
    typeValue("300");
    EXPECT_NEAR(record(part).position.x - start.x, 0.3, 1e-9);
    EXPECT_EQ(steps(), before + 2);

    // A drag leaves a persistent balloon with its displacement; a typed total moves back.
    const Vec3 dragStart = record(part).position;
    const QPointF from = arrowTip(2);
    press(from);
    const QPointF to = arrowTipMovedBy(2, {0.12f, 0, 0});
    moveTo(from, to);
    release(to);
    settle();
    const double dragged = record(part).position.x - dragStart.x;
    // Only a lower bound is asked of the drag itself. The exact distance is read from the record,
    // and the balloon has to agree with it.
    EXPECT_GT(dragged, 0.05);
    EXPECT_TRUE(shown().isPersistent());
    EXPECT_NEAR(shown().context()->currentValue, dragged, 1e-9);
    // The total is measured from the start of the drag, so the part ends 0.1 from dragStart
    // however far the pointer took it.
    typeValue("100");
    EXPECT_NEAR(record(part).position.x - dragStart.x, 0.1, 1e-9);
}

TEST_F(TypedValuesTest, TypedTurnsOnARingAddUp) {
    const std::string part = add(ObjectType::Lumber, {0, 0.3, 0});
    select({part}, ToolMode::Rotate);
    hover(ringHandle(1));
    ASSERT_TRUE(scene().balloonInput());
    EXPECT_EQ(scene().balloonInput()->kind, BalloonKind::Rotate);
    const std::size_t before = steps();
    typeValue("90");
    const Quat turned = record(part).quaternion;
    EXPECT_NEAR(turnBetween(turned, axisAngle({0, 1, 0}, std::numbers::pi / 2)), 0, 1e-6);
    // The + adds to the turn already made, 90 + 15 = 105, so both the rotation from the start and
    // the label show the sum.
    typeValue("+15");
    EXPECT_NEAR(turnBetween(record(part).quaternion, axisAngle({0, 1, 0}, 105 * std::numbers::pi / 180)),
                0, 1e-6);
    EXPECT_EQ(steps(), before + 2);
    EXPECT_EQ(shown().valueLabel()->text(), "105.0\u00b0");
}

TEST(RotationStepLabel, SnapOrThePrecisionRingsStep) {
    I18n::getInstance().setLanguage("en");
    // Snap takes precedence, and the step of 5 is then not shown.
    EXPECT_EQ(rotationStepLabel(true, 5), "Snap");
    EXPECT_EQ(rotationStepLabel(false, 5), "Step 5\u00b0");
    EXPECT_EQ(rotationStepLabel(false, 1), "Step 1\u00b0");
    EXPECT_EQ(rotationStepLabel(false, 0.1), "Step 0.1\u00b0");
    // I18n is one instance for the whole process, so the language is set to Japanese again for the
    // tests that run after this one.
    I18n::getInstance().setLanguage("ja");
}

TEST_F(TypedValuesTest, TypedSizesGrowOnTheirSideOrBothAndKeepTheirFloor) {
    const std::string board = add(ObjectType::Board, {0, 0.3, 0}, {0.6, 0.02, 0.3});
    select({board}, ToolMode::Scale);
    hover(resizeArrow(0));
    ASSERT_TRUE(scene().balloonInput());
    EXPECT_EQ(*scene().balloonInput(), (BalloonInput{BalloonKind::Resize, 0}));
    EXPECT_EQ(shown().valueLabel()->text(), "600 mm");
    const Vec3 centre = record(board).position;
    typeValue("900");
    EXPECT_NEAR(record(board).size.x, 0.9, 1e-9);
    // The width grows by 0.3 on one side only, so the centre moves by half of that, 0.15, and the
    // opposite face stays where it was.
    EXPECT_NEAR(record(board).position.x - centre.x, 0.15, 1e-9) << "grows on the xPlus side";
    // Zero is not refused; the size stops at the floor of 1 mm, which is 0.001 in the record.
    typeValue("0");
    EXPECT_NEAR(record(board).size.x, 0.001, 1e-9);

    const std::string cylinder = add(ObjectType::Cylinder, {0, 0.3, 0}, {0.1, 0.2, 0.1});
    select({cylinder}, ToolMode::Scale);
    hover(resizeArrow(0));
    ASSERT_TRUE(scene().balloonInput());
    const Vec3 axis = record(cylinder).position;
    // The same handle on a cylinder grows both sides, so the 0.05 is shared between them and the
    // centre does not move.
    typeValue("150");
    EXPECT_NEAR(record(cylinder).size.x, 0.15, 1e-9);
    EXPECT_NEAR(length(record(cylinder).position - axis), 0, 1e-9) << "symmetric: the centre stays";

    // A lumber linked to a standard stops at the standard's width.
    Standard stock;
    stock.size = {0.089, 0.038, 3.65};
    ModelEnvironment withStock;
    // The lookup keeps its own copy of the standard and goes by the id alone; the first argument
    // is ignored, and other ids find nothing.
    withStock.findStandard = [stock](const std::string&, const std::string& id) {
        return id == "2x4" ? std::optional(stock) : std::nullopt;
    };
    setModelEnvironment(withStock);
    const std::string lumber = add(ObjectType::Lumber, {0, 0.3, 0}, {0.05, 0.038, 0.5});
    // The link is written straight into the record before the part is selected, so the resize
    // already finds the standard.
    stores->objects.findModel(lumber)->record().as<LumberRecord>().standardRef =
        StandardRef{"s", "2x4", "2x4", ""};
    select({lumber}, ToolMode::Scale);
    hover(resizeArrow(0));
    ASSERT_TRUE(scene().balloonInput());
    // 200 mm is far beyond the standard, so the width stops at 0.089, whereas the unlinked board
    // above grew freely to 0.9.
    typeValue("200");
    EXPECT_NEAR(record(lumber).size.x, 0.089, 1e-9);
    // The environment outlives this test's parts, so it is emptied to keep the standard away from
    // later tests.
    setModelEnvironment({});
}

TEST_F(TypedValuesTest, OtherSelectedPartsGrowInTheirOwnX) {
    const std::string first = add(ObjectType::Board, {-0.3, 0.3, 0}, {0.4, 0.02, 0.3});
    const std::string turned = add(ObjectType::Board, {0.3, 0.3, 0}, {0.4, 0.02, 0.3});
    // After a quarter turn about y this board's own x axis lies along the world's z, which tells
    // growth in its own x from growth in the world's x.
    stores->objects.runInHistoryStep([&] {
        stores->objects.updateObject(
            turned, Json{{"quaternion", jsonQuat(axisAngle({0, 1, 0}, std::numbers::pi / 2))}});
    });
    scene().rebuildMesh(turned);
    select({first, turned}, ToolMode::Scale);
    // The handles belong to the primary part, so it is named explicitly before the hover.
    stores->editor.setPrimarySelection(first);
    settle();
    hover(resizeArrow(0));
    ASSERT_TRUE(scene().balloonInput());
    const Vec3 turnedAt = record(turned).position;
    const std::size_t before = steps();
    typeValue("500");
    EXPECT_NEAR(record(first).size.x, 0.5, 1e-9);
    EXPECT_NEAR(record(turned).size.x, 0.5, 1e-9);
    EXPECT_NEAR(record(turned).size.z, 0.3, 1e-9);
    // The first board grows from 0.4 to 0.5 and its centre moves 0.05 along the world's x. The
    // turned board takes that same shift, although its own growth runs along z.
    EXPECT_NEAR(record(turned).position.x - turnedAt.x, 0.05, 1e-9) << "the primary's shift";
    EXPECT_EQ(steps(), before + 1);
}

TEST_F(TypedValuesTest, ATypedProtractorAngleStopsAt180) {
    stores->objects.addProtractorAt({0, 0.3, 0}, IDENTITY_QUATERNION);
    const std::string protractor = stores->objects.objects().back()->id();
    stores->objects.updateObject(protractor, Json{{"angle", 170}});
    scene().rebuildMesh(protractor);
    select({protractor}, ToolMode::Scale);
    hover(protractorHandle());
    ASSERT_TRUE(scene().balloonInput());
    ASSERT_EQ(scene().balloonInput()->kind, BalloonKind::ProtractorAngle);
    EXPECT_EQ(shown().valueLabel()->text(), "170.0\u00b0");
    // 170 + 20 would be 190, so the angle is held at 180 and the label shows the limited value,
    // not the typed sum.
    typeValue("+20");
    EXPECT_EQ(record(protractor).tryAs<ProtractorRecord>()->angle, 180);
    EXPECT_EQ(shown().valueLabel()->text(), "180.0\u00b0");
}

TEST_F(TypedValuesTest, HoldingPlusForASecondIsOneUndoStep) {
    const std::string part = add(ObjectType::Lumber, {0, 0.3, 0});
    select({part});
    const Vec3 start = record(part).position;
    hover(arrowTip(2));
    shown().expand();
    const std::size_t before = steps();
    QPushButton* plus = shown().plusButton();
    const QPointF at(plus->width() / 2.0, plus->height() / 2.0);
    // Press and release are sent as separate events so that the clock can be moved on while the
    // button is down.
    QMouseEvent down(QEvent::MouseButtonPress, at, plus->mapToGlobal(at), Qt::LeftButton,
                     Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(plus, &down);
    timers.advance(1000);
    QMouseEvent up(QEvent::MouseButtonRelease, at, plus->mapToGlobal(at), Qt::LeftButton,
                   Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(plus, &up);
    // The press counts once at 0, then the repeats run from 460 to 1000 every 60 ms: (1000 - 460)
    // / 60 = 9, so 10 more. That makes 11 changes of 0.5 mm, or 5.5 mm.
    EXPECT_NEAR(record(part).position.x - start.x, 11 * 0.0005, 1e-9) << "at 0, 460 and every 60 ms";
    EXPECT_EQ(steps(), before + 1);
    // One undo takes back all 11 changes, and the position has to match the start exactly.
    scene().performUndo();
    EXPECT_EQ(record(part).position, start);
}

TEST_F(TypedValuesTest, PicturesOfTheBalloonCollapsedAndOpen) {
    const std::string part = add(ObjectType::Lumber, {0, 0.3, 0});
    select({part});
    hover(arrowTip(2));
    manipulators::ValueBalloon& b = shown();
    // A fixed value is shown, so the pictures do not depend on what the hover put there.
    b.updateValue(0.3);
    const struct {
        UnitSystem system;
        bool open;
        const char* golden;
    } cases[] = {
        {UnitSystem::Metric, false, "app/scene/data/balloonMetric.png"},
        {UnitSystem::Metric, true, "app/scene/data/balloonMetricOpen.png"},
        {UnitSystem::Imperial, false, "app/scene/data/balloonImperial.png"},
        {UnitSystem::Imperial, true, "app/scene/data/balloonImperialOpen.png"},
    };
    // The cases share one balloon. Each sets both the unit system and the open state, so nothing
    // carries over from the case before.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.golden);
        b.setUnitSystem(c.system);
        if (c.open) {
            b.expand();
        } else {
            b.collapse();
        }
        // Lets the balloon handle its pending events, such as a new layout after opening, before
        // it is grabbed.
        QCoreApplication::processEvents();
        const QImage image = b.grab().toImage().convertToFormat(QImage::Format_RGB32);
        EXPECT_TRUE(test::matchesGolden(image, c.golden, test::VIEW_PICTURE.withBudget(20)));
    }
}

}  // namespace
}  // namespace tevro::scene
