// Capture mode and its layer over the view: starting it from the key and the
// stamp slot, the drag with its minimum, one capture per start with its toast,
// and Escape, which waits while a capture runs.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>

#include "app/shell/CaptureModeStore.h"
#include "app/shell/CaptureOverlay.h"
#include "app/shell/menuController.h"
#include "app/shell/shortcutActions.h"
#include "app/shell/storeActionTargets.h"
#include "host/bridgeTesting.h"
#include "shellTesting.h"
#include "support/core/interfaceLanguage.h"
#include "support/qt/widgetEvents.h"

namespace tevro {
namespace {

// Joins the test base with the stores. The order of the members matters: stage is declared after
// mode, so it is destroyed first and takes its child overlay with it while the mode that the
// overlay ends still exists.
struct CaptureFixture : ::testing::Test, StoreFixture {
    test::InterfaceLanguage language{"en"};
    ToastRecorder toasts;
    LogRecorder log;
    CaptureModeStore mode{stores.editor};
    QWidget stage;
    std::vector<QRect> captured;
    std::string failure;
    CaptureOverlay* overlay = nullptr;
    int hoverClears = 0;

    CaptureFixture() {
        mode.clearHoverVisuals = [this] { ++hoverClears; };
        stage.resize(640, 480);
        // The callback stands in for the real capture: it notes the area and returns failure. An
        // empty text means success, any other text is the reason shown to the user.
        overlay = new CaptureOverlay(
            mode,
            [this](const QRect& area) {
                captured.push_back(area);
                return failure;
            },
            &stage);
        stage.show();
    }

    // The events go straight to the overlay without a real pointer. The move is built by hand
    // because it must name no button as its cause while reporting the left one as held.
    void drag(QPoint from, QPoint to) {
        test::sendMouse(overlay, QEvent::MouseButtonPress, Qt::LeftButton, from);
        QMouseEvent move(QEvent::MouseMove, QPointF(to), overlay->mapToGlobal(QPointF(to)),
                         Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(overlay, &move);
        test::sendMouse(overlay, QEvent::MouseButtonRelease, Qt::LeftButton, to);
    }
    // The capture is still running when the release returns, so tests wait here for at most two
    // seconds; false means it never ended.
    bool finished() {
        return test::waitUntil([this] { return !overlay->busy(); }, 2000);
    }
    void escape(QWidget* target) {
        test::sendKey(target, Qt::Key_Escape);
    }
};

TEST_F(CaptureFixture, TheKeyAndTheStampSlotStartCaptureClearingSelectionAndHover) {
    const auto ids = addBoards(1);
    stores.editor.selectObjects(ids);
    MenuController menu{stores, dialogs, {}};
    const ActionTargets targets = storeActionTargets(stores, menu, &mode);
    // The key and the radial menu's slot both run the action through these targets.
    runShortcutAction(*shortcutActionById("view.capture"), targets);
    EXPECT_TRUE(mode.state().active);
    EXPECT_TRUE(stores.editor.state().selectedObjectIds.empty());
    EXPECT_EQ(hoverClears, 1);
    EXPECT_TRUE(overlay->isVisible());
    EXPECT_TRUE(overlay->findChild<QLabel*>("captureHint")->isVisible());
    EXPECT_EQ(overlay->findChild<QLabel*>("captureHint")->text(),
              "Drag to select the capture area / press ESC to cancel");
    EXPECT_EQ(overlay->geometry(), stage.rect());
}

TEST_F(CaptureFixture, AnAreaBelowEightPixelsKeepsTheModeAndEightCapturesOnce) {
    mode.begin();
    // 107 - 100 is 7 pixels wide, and the height of 200 does not make up for it: each side has to
    // reach 8.
    drag({100, 100}, {107, 300});
    EXPECT_TRUE(captured.empty());
    EXPECT_TRUE(mode.state().active);
    EXPECT_FALSE(overlay->dragRect());
    EXPECT_TRUE(overlay->findChild<QLabel*>("captureHint")->isVisible());

    drag({100, 100}, {108, 108});
    EXPECT_TRUE(overlay->busy());
    EXPECT_FALSE(overlay->findChild<QLabel*>("captureHint")->isVisible());
    ASSERT_TRUE(finished());
    ASSERT_EQ(captured.size(), 1u);
    // The area arrives in screen coordinates, and its size is the difference of the corners: 108 -
    // 100 gives 8, not the 9 of an inclusive count.
    EXPECT_EQ(captured[0], QRect(overlay->mapToGlobal(QPoint(100, 100)), QSize(8, 8)));
    EXPECT_FALSE(mode.state().active);
    EXPECT_FALSE(overlay->isVisible());
    ASSERT_EQ(toasts.toasts.size(), 1u);
    EXPECT_EQ(toasts.toasts[0].message, "Image copied to the clipboard");
    EXPECT_EQ(toasts.toasts[0].severity, "success");
    EXPECT_EQ(toasts.toasts[0].duration, 3000);
}

TEST_F(CaptureFixture, ADragUpAndLeftIsTheSameArea) {
    mode.begin();
    // The corners are put in order before the capture: left 100, top 150, then 300 - 100 = 200
    // wide and 200 - 150 = 50 high.
    drag({300, 200}, {100, 150});
    ASSERT_TRUE(finished());
    ASSERT_EQ(captured.size(), 1u);
    EXPECT_EQ(captured[0], QRect(overlay->mapToGlobal(QPoint(100, 150)), QSize(200, 50)));
}

TEST_F(CaptureFixture, AFailedCaptureShowsItsReasonAndEndsTheMode) {
    failure = "clipboard write failed";
    mode.begin();
    drag({10, 10}, {200, 100});
    ASSERT_TRUE(finished());
    ASSERT_EQ(toasts.toasts.size(), 1u);
    EXPECT_EQ(toasts.toasts[0].message, "Failed to capture the image: clipboard write failed");
    EXPECT_EQ(toasts.toasts[0].severity, "error");
    EXPECT_EQ(toasts.toasts[0].duration, 6000);
    EXPECT_TRUE(log.saw("[CaptureOverlay] capture failed: clipboard write failed"));
    EXPECT_FALSE(mode.state().active);
}

// Counts the key presses that reach a widget.
struct KeyWatch : QObject {
    int presses = 0;
    // Returning false lets the key travel on, so the filter counts without changing what the field
    // receives.
    bool eventFilter(QObject*, QEvent* event) override {
        presses += event->type() == QEvent::KeyPress;
        return false;
    }
};

TEST_F(CaptureFixture, EscapeLeavesTheModeUnlessACaptureRuns) {
    auto* field = new QLineEdit(&stage);
    KeyWatch watch;
    field->installEventFilter(&watch);
    mode.begin();
    escape(field);
    EXPECT_FALSE(mode.state().active);

    mode.begin();
    drag({10, 10}, {200, 100});
    // Escape proves nothing here unless the capture is still running, so that is asserted first.
    // The key must neither end the mode nor reach the field, and the capture still finishes once.
    ASSERT_TRUE(overlay->busy());
    escape(field);
    EXPECT_TRUE(mode.state().active);
    ASSERT_TRUE(finished());
    EXPECT_EQ(captured.size(), 1u);
    EXPECT_FALSE(mode.state().active);
    // While the mode was on no other handler saw the key; now it goes where it always went.
    EXPECT_EQ(watch.presses, 0);
    escape(field);
    EXPECT_EQ(watch.presses, 1);
}

TEST_F(CaptureFixture, RemovingTheLayerEndsTheMode) {
    mode.begin();
    // Qt takes a deleted child off its parent's list, so stage will not delete it again. With no
    // layer left to draw on or cancel, the mode may not stay active.
    delete overlay;
    EXPECT_FALSE(mode.state().active);
}

}  // namespace
}  // namespace tevro
