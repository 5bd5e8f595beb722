// The quick buttons under a selected screw: when the row shows, what each
// button does to the record, the undo step and dirty flag of every press, the
// labels in both languages, and clicks that never reach the view.
#include <QGraphicsOpacityEffect>
#include <QPushButton>

#include "app/manipulators/ScrewQuickButtons.h"
#include "gizmoViewFixture.h"
#include "support/core/interfaceLanguage.h"
#include "support/qt/imageCompare.h"
#include "support/qt/widgetEvents.h"

namespace tevro::scene {
namespace {

// Checks the cycle of screw layouts by itself, then drives the row's real buttons with mouse
// clicks. The fixture adds and selects one screw; each press goes through the widget, the view
// settles, and the outcome is read back from the screw's record, the undo count and the editor
// state. The last tests read the button texts and compare a picture of the whole window.
TEST(ScrewLayouts, TheLayoutButtonWalksAllSevenAndAnUnknownOneStartsOver) {
    std::string layout = "layout1";
    // Each result is the input of the next call, so the seven steps form one chain; the last one
    // wraps from layout5 back to layout1.
    for (std::string_view expected :
         {"layout2", "layout2B", "layout3A", "layout3B", "layout4", "layout5", "layout1"}) {
        layout = manipulators::nextScrewLayout(layout);
        EXPECT_EQ(layout, expected);
    }
    // A name outside the cycle gives the first layout itself, not the one after it.
    EXPECT_EQ(manipulators::nextScrewLayout("layout9"), "layout1");
}

class ScrewQuickButtonsTest : public GizmoViewTest {
  protected:
    void SetUp() override {
        GizmoViewTest::SetUp();
        screw = stores->objects.addScrewAt({0, 0.3, 0}, IDENTITY_QUATERNION, {0.1, 0.02, 0.1}, 0.025);
        // Cleared after the screw is added, so the adding cannot account for a dirty flag that a
        // test finds later.
        stores->editor.setDirty(false);
        select({screw});
    }
    manipulators::ScrewQuickButtons& row() { return *scene().screwQuickButtons(); }
    QPushButton& button(const char* role) { return *row().button(role); }
    // Looked up by id on each call, because a change may put a new model instance into the store
    // and a kept reference would miss it.
    const ScrewRecord& record() { return stores->objects.findObject(screw)->record().as<ScrewRecord>(); }
    void press(const char* role) {
        test::mouseClick(&button(role));
        settle();
    }
    std::string screw;
};

TEST_F(ScrewQuickButtonsTest, ShowsUnderASingleSelectedScrewOnly) {
    ASSERT_TRUE(row().isVisible());
    EXPECT_EQ(row().objectId(), screw);
    const QPointF screwOnScreen = screenOf(QVector3D(0, 0.3f, 0));
    EXPECT_NEAR(row().geometry().center().x(), screwOnScreen.x(), 2);
    // The row hangs below the screw's projected position: centred on it sideways, its top edge a
    // fixed number of pixels further down.
    EXPECT_NEAR(row().geometry().top(), screwOnScreen.y() + manipulators::SCREW_QUICK_OFFSET_PX, 2);

    const std::string other = add(ObjectType::Lumber, {0.5, 0.05, 0});
    // The screw is still selected here, but a second part beside it is enough to hide the row.
    select({screw, other});
    EXPECT_FALSE(row().isVisible());
    select({other});
    EXPECT_FALSE(row().isVisible());
    select({screw});
    EXPECT_TRUE(row().isVisible());
}

TEST_F(ScrewQuickButtonsTest, OrientationIsDisabledForTheFirstLayout) {
    ASSERT_EQ(record().layout, "layout1");
    EXPECT_FALSE(button("orientation").isEnabled());
    auto* fade = qobject_cast<QGraphicsOpacityEffect*>(button("orientation").graphicsEffect());
    ASSERT_NE(fade, nullptr);
    EXPECT_DOUBLE_EQ(fade->opacity(), manipulators::SCREW_QUICK_DISABLED_OPACITY);
    // The click lands on the disabled button, so neither the record nor the undo count may move.
    const std::size_t before = steps();
    press("orientation");
    EXPECT_EQ(record().orientation, "horizontal");
    EXPECT_EQ(steps(), before);

    // Going from layout1 to layout2 enables the button, and the same press that did nothing above
    // now turns the screw.
    press("layout");
    EXPECT_TRUE(button("orientation").isEnabled());
    press("orientation");
    EXPECT_EQ(record().orientation, "vertical");
}

// A press used to change the record without an undo step and without marking
// the design changed, so it could not be undone and closing asked nothing.
TEST_F(ScrewQuickButtonsTest, EachPressIsOneUndoStepAndMarksTheDesignChanged) {
    const std::size_t before = steps();
    press("layout");
    EXPECT_EQ(record().layout, "layout2");
    EXPECT_EQ(steps(), before + 1);
    EXPECT_TRUE(stores->editor.state().isDirty);
    scene().performUndo();
    settle();
    EXPECT_EQ(record().layout, "layout1");

    press("showDimension");
    EXPECT_FALSE(record().showDimension);
    // The undo above took the count back to its start, so this press brings it to before + 1, not
    // before + 2.
    EXPECT_EQ(steps(), before + 1);
    EXPECT_EQ(stores->editor.state().selectedObjectIds, std::vector<std::string>{screw})
        << "a click on a button never reaches the view";
}

TEST_F(ScrewQuickButtonsTest, LabelsFollowTheTypeTheDimensionAndTheLanguage) {
    test::InterfaceLanguage english("en");
    settle();
    // The type is changed in the store and not by a button, so the label has to follow the record.
    stores->objects.runInHistoryStep(
        [&] { stores->objects.updateObject(screw, Json{{"screwType", "nail"}}); });
    scene().rebuildMesh(screw);
    settle();
    EXPECT_EQ(button("screwType").text(), "Nail");
    EXPECT_EQ(button("showDimension").text(), "Dim ON");
    press("screwType");
    EXPECT_EQ(record().screwType, "screw");
    EXPECT_EQ(button("screwType").text(), "Screw");
    {
        // No settle follows the switch: the texts are expected to change at once, and to be
        // English again when this guard's block ends.
        test::InterfaceLanguage japanese("ja");
        EXPECT_EQ(button("screwType").text(), QString::fromUtf8("ビス"));
        EXPECT_EQ(button("layout").text(), QString::fromUtf8("レイアウト"));
    }
    EXPECT_EQ(button("layout").text(), "Layout");
}

TEST_F(ScrewQuickButtonsTest, PictureOfASelectedScrewWithItsButtons) {
    // The labels are part of the picture, so the language is fixed before it is taken.
    test::InterfaceLanguage english("en");
    settle();
    const QImage picture = window->grab().toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_TRUE(test::matchesGolden(picture, "app/scene/data/screwQuickButtons.png",
                                    test::VIEW_PICTURE.withBudget(600)));
}

}  // namespace
}  // namespace tevro::scene
