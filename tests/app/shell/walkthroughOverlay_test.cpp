// The walk-through panel: its place at the bottom centre, the presets, the
// slider and the height in centimetres both ways with the store, "Step on
// surfaces", Exit, and its labels in the interface language.
#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QSlider>

#include "app/panels/Button.h"
#include "app/panels/ChoiceGroup.h"
#include "app/panels/Toggle.h"
#include "app/shell/WalkthroughOverlay.h"
#include "core/model/WalkthroughStore.h"
#include "support/core/interfaceLanguage.h"
#include "support/qt/widgetEvents.h"

namespace tevro {
namespace {

// Drives the walk-through panel against a real store, once through its widgets and once through
// the store, and checks that the other side follows. The window is shown and the walk-through
// entered before each case, so a case starts with a placed panel and the store's starting values.
// Heights are metres in the store and centimetres on the slider and label.
class WalkthroughOverlayTest : public ::testing::Test {
  protected:
    void SetUp() override {
        window.resize(900, 600);
        // The window is the Qt parent and deletes the panel, so the fixture keeps a plain pointer.
        overlay = new WalkthroughOverlay(store, &window);
        window.show();
        store.enter();
    }
    QWidget window;
    WalkthroughStore store;
    WalkthroughOverlay* overlay = nullptr;
};

TEST_F(WalkthroughOverlayTest, SitsAtTheBottomCentreAndFollowsTheWindow) {
    const auto expectPlaced = [&] {
        // QRect::bottom() is the last row inside the rectangle, hence the + 1. The centre below is
        // a whole number and may be off by one for an even width.
        EXPECT_EQ(overlay->geometry().bottom() + 1, window.height() - WalkthroughOverlay::BOTTOM_GAP_PX);
        EXPECT_NEAR(overlay->geometry().center().x(), window.width() / 2, 1);
    };
    expectPlaced();
    window.resize(1200, 700);
    expectPlaced();
}

TEST_F(WalkthroughOverlayTest, PresetsSliderAndHeightFollowTheStoreBothWays) {
    EXPECT_EQ(overlay->presets()->value(), "adult");
    EXPECT_EQ(overlay->heightLabel()->text(), "165 cm");

    overlay->presets()->buttons()[1]->click();
    EXPECT_EQ(store.state().eyeHeight, WALKTHROUGH_EYE_HEIGHTS.kid);
    EXPECT_EQ(overlay->slider()->value(), 125);

    overlay->slider()->setValue(200);
    EXPECT_DOUBLE_EQ(store.state().eyeHeight, 2.0);
    EXPECT_EQ(overlay->heightLabel()->text(), "200 cm");
    EXPECT_EQ(overlay->presets()->value(), "free") << "no preset is 2 m";

    // 5 m is beyond the range: slider and label must both stop at 3 m, shown as 300.
    store.setEyeHeight(5);
    EXPECT_EQ(overlay->slider()->value(), 300) << "3 m at most";
    EXPECT_EQ(overlay->heightLabel()->text(), "300 cm");
}

TEST_F(WalkthroughOverlayTest, StepOnSurfacesAndExitReachTheStore) {
    EXPECT_TRUE(overlay->groundDetection()->isChecked());
    test::mouseClick(overlay->groundDetection());
    EXPECT_FALSE(store.state().groundDetection);
    store.setGroundDetection(true);
    EXPECT_TRUE(overlay->groundDetection()->isChecked());

    test::mouseClick(overlay->exitButton());
    EXPECT_FALSE(store.state().active);
}

TEST_F(WalkthroughOverlayTest, LabelsFollowTheLanguage) {
    {
        // The braces end the Japanese object's life before the English one is made.
        test::InterfaceLanguage japanese("ja");
        EXPECT_EQ(overlay->exitButton()->label(), QString::fromUtf8("終了"));
        // Moves the height off the adult preset, so that the click on that preset at the end has
        // something to change.
        store.setEyeHeight(1);
    }
    test::InterfaceLanguage english("en");
    EXPECT_EQ(overlay->exitButton()->label(), "Exit");
    EXPECT_EQ(overlay->groundDetection()->text(), "Step on surfaces");
    // The buttons are asked for again after the switch; a pointer taken before it might belong to
    // the old presets.
    EXPECT_EQ(overlay->presets()->buttons()[0]->text(), "Child");
    overlay->presets()->buttons()[2]->click();
    EXPECT_EQ(store.state().eyeHeight, WALKTHROUGH_EYE_HEIGHTS.adult) << "the new presets work";
}

}  // namespace
}  // namespace tevro
