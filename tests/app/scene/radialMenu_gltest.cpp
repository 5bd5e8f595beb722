// The radial menu over a real view: when a held press opens it, both ways of
// using it, a slot running as its key would, and its pictures.
#include "gizmoViewFixture.h"

#include "app/panels/TimerSource.h"
#include "app/scene/RadialMenuControl.h"
#include "app/shell/shortcutActions.h"
#include "core/base/i18n/I18n.h"
#include "support/qt/imageCompare.h"

namespace tevro::scene {
namespace {

// Drives the menu with synthetic mouse events over a rendered view, using a manual clock so that a
// hold takes no real waiting. SetUp points the menu's callbacks at the fixture's own stores, so
// running a slot really changes the selection's objects or the tool. Tests press through hold(),
// then read session(), which is empty whenever the menu is closed. A hold leaves the button down,
// and the release or move that follows decides between dragging to a slot and clicking one.
class RadialMenuViewTest : public GizmoViewTest {
  protected:
    void SetUp() override {
        // Set before the base SetUp, so the manual timers are already in place while the view is
        // being built.
        timerSource = &timers;
        GizmoViewTest::SetUp();
        RadialMenuControl& radial = scene().radialMenu();
        radial.reducedMotion = false;
        // The facts are gathered on each call, so a selection made after SetUp still decides
        // whether a slot may run.
        radial.canRunAction = [this](const std::string& id) {
            return canRunAction(id, selectionFacts(stores->editor, stores->objects));
        };
        // Only these two targets are filled in; a test that runs a slot needing another one must
        // add it here.
        radial.runAction = [this](const std::string& id) {
            ActionTargets targets;
            targets.removeSelectedObjects = [this] { stores->objects.removeSelectedObjects(); };
            targets.setTool = [this](ToolMode tool) { stores->editor.setToolMode(tool); };
            runShortcutAction(*shortcutActionById(id), targets);
        };
        radial.labelFor = [](const std::string& id) {
            const auto key = radialSlotLabelKey(id);
            return key ? t(*key) : std::string();
        };
        part = add(ObjectType::Board, {0, 0.3, 0}, {0.6, 0.02, 0.4});
        settle();
    }
    RadialMenuControl& radial() { return scene().radialMenu(); }
    const std::optional<RadialMenuSession>& session() { return radial().store().state().session; }
    // The offsets of 0.15 and 0.1 stay inside the board's half sizes of 0.3 and 0.2, yet keep away
    // from its centre, because a press on a gizmo handle would not open the menu.
    QPointF onPart() {
        const Vec3 p = record(part).position;
        return screenOf(QVector3D(float(p.x) + 0.15f, float(p.y + 0.01), float(p.z) + 0.1f));
    }
    void hold(QPointF at) {
        press(at);
        timers.advance(RADIAL_PRESS_MS);
    }
    // The animation is finished first, so the picture does not depend on how far the opening had
    // got.
    QImage picture() {
        radial().host()->finishAnimation();
        settle();
        return window->grab().toImage().convertToFormat(QImage::Format_RGB32);
    }

    ManualTimerSource timers;
    std::string part;
};

// Each refused case undoes its own change before the next, so one cause is tested at a time. The
// last hold has no obstacle and must open the menu, which shows that the refusals were not caused
// by a bad press point.
TEST_F(RadialMenuViewTest, AHeldPressOpensOnlyOverAnObject) {
    hold(QPointF(30, VIEW_H - 30));
    EXPECT_FALSE(session()) << "empty space";
    release(QPointF(30, VIEW_H - 30));

    // The picture tool with no image waiting: its click places nothing.
    stores->editor.setToolMode(ToolMode::AddPicture);
    settle();
    hold(onPart());
    EXPECT_FALSE(session()) << "a placement tool";
    release(onPart());
    stores->editor.setToolMode(ToolMode::Move);

    // The part has to be selected for the gizmo arrow to be there to press.
    select({part});
    const QPointF tip = arrowTip(0);
    hold(tip);
    EXPECT_FALSE(session()) << "a gizmo handle";
    release(tip);

    press(onPart());
    // The move comes before the clock advances, so the press is already spoilt when its time runs
    // out.
    mouse(QEvent::MouseMove, onPart() + QPointF(6, 0), Qt::NoButton, Qt::LeftButton);
    timers.advance(RADIAL_PRESS_MS);
    EXPECT_FALSE(session()) << "moved more than 5 px";
    release(onPart() + QPointF(6, 0));

    settings->setRadialMenuEnabled(false);
    hold(onPart());
    EXPECT_FALSE(session()) << "switched off";
    release(onPart());
    settings->setRadialMenuEnabled(true);

    stores->editor.selectObjects({});
    settle();
    hold(onPart());
    ASSERT_TRUE(session());
    EXPECT_EQ(session()->centerX, onPart().x());
    EXPECT_TRUE(session()->pressing);
    EXPECT_FALSE(scene().controls()->enabled);
}

TEST_F(RadialMenuViewTest, NearTheRightEdgeTheRingShiftsIntoTheView) {
    add(ObjectType::Board, {1.0, 0.3, 0}, {1.0, 0.02, 0.4});
    settle();
    QPointF at;
    // Walks along the new board, which spans x from 0.5 to 1.5, until the point is within 100 px
    // of the right edge.
    for (float x = 0.55f; x < 1.5f; x += 0.02f) {
        at = screenOf(QVector3D(x, 0.31f, 0));
        if (at.x() > VIEW_W - 100) {
            break;
        }
    }
    // The point must lie past the limit or no shift would be needed: a press at VIEW_W - 90 has
    // its centre moved left by 35 px, to VIEW_W - 125.
    ASSERT_GT(at.x(), VIEW_W - 125);
    ASSERT_LT(at.x(), VIEW_W - 5);
    hold(at);
    ASSERT_TRUE(session());
    EXPECT_EQ(session()->centerX, VIEW_W - 125);
}

TEST_F(RadialMenuViewTest, ReleaseOnTheHubKeepsItOpenAndAClickThereClosesIt) {
    const std::size_t before = steps();
    hold(onPart());
    release(onPart());
    ASSERT_TRUE(session());
    EXPECT_FALSE(session()->pressing);
    // Copied out while the session exists, since the press below closes it and the release still
    // needs the point.
    const QPointF hub(session()->centerX, session()->centerY);
    mouse(QEvent::MouseButtonPress, hub, Qt::LeftButton, Qt::LeftButton);
    EXPECT_FALSE(session());
    mouse(QEvent::MouseButtonRelease, hub, Qt::LeftButton, Qt::NoButton);
    EXPECT_TRUE(scene().controls()->enabled);
    EXPECT_EQ(steps(), before);
    EXPECT_EQ(stores->editor.state().toolMode, ToolMode::Move);
}

TEST_F(RadialMenuViewTest, TheDeleteSlotDeletesThePartUnderTheMenuInOneStep) {
    select({part});
    const std::size_t before = steps();
    hold(onPart());
    ASSERT_TRUE(session());
    // Screen y grows downwards, so adding 94 px lands straight below the centre.
    const QPointF below(session()->centerX, session()->centerY + 94);  // sector 4
    // The left button is still held, so this is the drag way of choosing: the release alone runs
    // the slot.
    mouse(QEvent::MouseMove, below, Qt::NoButton, Qt::LeftButton);
    EXPECT_EQ(session()->activeIndex, 4);
    release(below);
    EXPECT_FALSE(session());
    EXPECT_EQ(stores->objects.findObject(part), nullptr);
    EXPECT_EQ(steps(), before + 1);
}

TEST_F(RadialMenuViewTest, ADimSlotNeverRuns) {
    // Nothing selected: "edit.delete" may not run, and a click on it closes the menu.
    hold(onPart());
    // Letting go on the hub switches to the click way, so the slot below gets a full press and
    // release.
    release(onPart());
    const QPointF below(session()->centerX, session()->centerY + 94);
    hover(below);
    EXPECT_FALSE(radial().items()[4].enabled);
    mouse(QEvent::MouseButtonPress, below, Qt::LeftButton, Qt::LeftButton);
    mouse(QEvent::MouseButtonRelease, below, Qt::LeftButton, Qt::NoButton);
    EXPECT_FALSE(session());
    EXPECT_NE(stores->objects.findObject(part), nullptr);
}

TEST_F(RadialMenuViewTest, PicturesOfTheOpenMenuInLightAndDark) {
    const std::string language = I18n::getInstance().currentLanguage();
    // The labels are part of the picture, so the language is fixed; it is put back at the end
    // because the instance is shared with other tests.
    I18n::getInstance().setLanguage("en");
    select({part});
    hold(onPart());
    ASSERT_TRUE(session());
    hover(QPointF(session()->centerX + 94, session()->centerY));  // sector 2 lit
    EXPECT_TRUE(
        test::matchesGolden(picture(), "app/scene/data/radialMenuLight.png", test::VIEW_PICTURE));
    QPalette dark = window->palette();
    dark.setColor(QPalette::Window, QColor(0x1c, 0x24, 0x2e));
    // The palette goes to the menu's host alone, so the scene behind it is not given the dark
    // colour.
    radial().host()->setPalette(dark);
    EXPECT_TRUE(
        test::matchesGolden(picture(), "app/scene/data/radialMenuDark.png", test::VIEW_PICTURE));
    I18n::getInstance().setLanguage(language);
}

}  // namespace
}  // namespace tevro::scene
