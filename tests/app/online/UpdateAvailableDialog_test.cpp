// The update dialog: the location warning, closing refused while installing,
// Later, and the held install error.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPushButton>

#include "app/online/UpdateAvailableDialog.h"
#include "app/panels/Button.h"
#include "app/panels/LoadingButton.h"
#include "app/panels/Modal.h"
#include "app/panels/uiText.h"
#include "support/core/capturedLog.h"
#include "support/qt/widgetEvents.h"
#include "onlineTesting.h"

namespace tevro {
namespace {

// Exercises the update dialog with its buttons, keys and direct calls while the test plays the
// installer. DialogFixture counts the Later and install requests and keeps the completion callback
// in answer, so an install stays pending until the test calls it. Passing nullopt means the
// installer returned without an error, and a string is the reason it failed. The update built here
// raises no location warning; tests that need one set the issue before creating the fixture.
UpdateInfo newerVersion() {
    return {"4.2.0", std::string("- faster drawing"), std::nullopt, "4.1.7", std::nullopt};
}

// A dialog over a window, with the install held until the test answers it.
struct DialogFixture {
    explicit DialogFixture(UpdateInfo update = newerVersion()) {
        window.resize(1000, 700);
        window.show();
        // The callbacks write to members through this, so the fixture must stay where it is while
        // the dialog lives.
        UpdateDialogServices services{online.client, [this] { ++laters; },
                                      [this](std::function<void(std::optional<std::string>)> done) {
                                          ++installs;
                                          answer = std::move(done);
                                      }};
        dialog = new UpdateAvailableDialog(std::move(update), std::move(services), &window);
        dialog->setVisible(true);
        // Lets the events of showing be handled, so that the tests meet a dialog that is laid out
        // and ready for clicks and keys.
        QApplication::processEvents();
    }

    test::LoopbackHttpsServer server;
    test::LoopbackClient online{server};
    QWidget window;
    UpdateAvailableDialog* dialog = nullptr;
    int laters = 0;
    int installs = 0;
    // Empty until the dialog asks for an install, and calling it before then throws. Each further
    // install replaces the stored callback.
    std::function<void(std::optional<std::string>)> answer;
};

TEST(UpdateAvailableDialog, ALocationIssueDisablesUpdateNowAndSaysWhy) {
    UpdateInfo update = newerVersion();
    update.locationIssue = LocationIssue::NotWritable;
    DialogFixture f(update);
    EXPECT_FALSE(f.dialog->installButton()->isEnabled());
    // isVisibleTo asks whether the label would show if the modal did, so the result does not
    // depend on the window really being on screen.
    EXPECT_TRUE(f.dialog->locationWarning()->isVisibleTo(f.dialog->modal()));
    EXPECT_EQ(f.dialog->locationWarning()->text(), uiText("appUpdate.locationWarningNotWritable"));
    // The direct call goes around the disabled button, so the dialog has to refuse the install
    // itself.
    f.dialog->installNow();
    EXPECT_EQ(f.installs, 0);
}

TEST(UpdateAvailableDialog, WhileInstallingNeitherEscapeNorTheCloseButtonCloseIt) {
    DialogFixture f;
    EXPECT_FALSE(f.dialog->locationWarning()->isVisibleTo(f.dialog->modal()));
    test::mouseClick(f.dialog->installButton());
    ASSERT_EQ(f.installs, 1);
    EXPECT_TRUE(f.dialog->installing());
    EXPECT_FALSE(f.dialog->laterButton()->isEnabled());
    test::sendKey(f.dialog->installButton(), Qt::Key_Escape);
    f.dialog->modal()->closeButton()->click();
    // A second install request during the first must be ignored too, which keeps the count at 1.
    f.dialog->installNow();
    EXPECT_EQ(f.laters, 0);
    EXPECT_EQ(f.installs, 1);
    EXPECT_TRUE(f.dialog->modal()->isOpen());
    // Once the install is over, closing means Later again.
    f.answer(std::string("busy"));
    // The earlier Escape and close click were discarded, not saved up: the count goes from 0 to
    // exactly 1.
    test::sendKey(f.dialog->installButton(), Qt::Key_Escape);
    EXPECT_EQ(f.laters, 1);
}

TEST(UpdateAvailableDialog, AnInstallThatReturnsOrFailsHoldsTheReason) {
    struct Case {
        std::optional<std::string> error;
        std::string reason;
        bool logged;
    };
    // A successful install would have restarted the app, so even a return without an error is
    // shown as a failure, with its own reason. Only a reported error is also logged.
    for (const Case& c : {Case{std::nullopt, "app did not relaunch", false},
                          Case{std::string("this platform installs updates through its package manager"),
                               "this platform installs updates through its package manager", true}}) {
        SCOPED_TRACE(c.reason);
        DialogFixture f;
        test::CapturedLog log;
        f.dialog->installNow();
        f.answer(c.error);
        EXPECT_FALSE(f.dialog->installing());
        EXPECT_TRUE(f.dialog->installButton()->isEnabled());
        EXPECT_TRUE(f.dialog->installError()->isVisibleTo(f.dialog->modal()));
        EXPECT_EQ(f.dialog->installError()->text(), uiText("appUpdate.installFailed", {{"reason", c.reason}}));
        EXPECT_EQ(log.saw("[UpdateAvailableDialog] installAndRelaunch failed: "), c.logged);
        EXPECT_TRUE(f.dialog->modal()->isOpen());
        // A second try clears the held error first.
        f.dialog->installNow();
        EXPECT_FALSE(f.dialog->installError()->isVisibleTo(f.dialog->modal()));
    }
}

// The Later callback only counts here and hides nothing, so the second click still reaches the
// dialog and both ways are counted.
TEST(UpdateAvailableDialog, LaterAndTheCloseButtonBothMeanLater) {
    DialogFixture f;
    f.dialog->laterButton()->click();
    f.dialog->modal()->closeButton()->click();
    EXPECT_EQ(f.laters, 2);
    EXPECT_EQ(f.installs, 0);
}

}  // namespace
}  // namespace tevro
