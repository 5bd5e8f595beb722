// The welcome screen over loopback feeds: what every opening starts with, the
// tabs that read their feeds anew, the ways it closes, and its preference.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

#include "app/online/FeedTilesPanel.h"
#include "app/online/NewsPanel.h"
#include "app/online/RecentFilesPanel.h"
#include "app/online/WelcomeTiles.h"
#include "app/panels/Button.h"
#include "app/panels/Modal.h"
#include "app/panels/uiText.h"
#include "support/core/interfaceLanguage.h"
#include "welcomeTesting.h"

namespace tevro {
namespace {

using Left = WelcomeDialog::LeftTab;
using Right = WelcomeDialog::RightTab;
using test::waitFor;

const char* NEWS = R"({"items":[{"id":"n1","lang":"en","date":"2026-05-01","title":"Hello"}]})";

// A key handler of the window that must never hear the Escape the screen takes.
struct KeyCounter : QWidget {
    // Without a focus policy and a place in the window, the widget would not be a realistic target
    // for the Escape key.
    explicit KeyCounter(QWidget* parent) : QWidget(parent) { setFocusPolicy(Qt::StrongFocus); }
    void keyPressEvent(QKeyEvent*) override { ++keys; }
    int keys = 0;
};

// Compares only the beginning, so a request with a query string still counts; so would any longer
// path that starts the same way.
int requestsFor(const test::LoopbackHttpsServer& server, const QString& path) {
    int n = 0;
    for (const QString& request : server.requests()) {
        n += request.startsWith(path) ? 1 : 0;
    }
    return n;
}

TEST(WelcomeDialog, EveryOpeningStartsOnRecentAndNewsWithTheGreetingAndTheVersion) {
    test::InterfaceLanguage english("en");
    test::WelcomeFixture f;
    f.server.answer("/assets/data/news.json", {200, NEWS});
    f.open();
    EXPECT_TRUE(f.dialog->modal()->isOpen());
    EXPECT_EQ(f.dialog->leftTab(), Left::Recent);
    EXPECT_EQ(f.dialog->rightTab(), Right::News);
    EXPECT_NE(dynamic_cast<RecentFilesPanel*>(f.dialog->leftPanel()), nullptr);
    EXPECT_EQ(f.dialog->subtitleText(), "Good morning. Fresh greens are everywhere. What would you like to make today?");
    // The version is waited for because it may arrive after the screen is already open, whereas
    // the tabs and greeting are there at once.
    ASSERT_TRUE(waitFor([&] { return f.dialog->versionText() == "Version 4.1.7"; }));
    EXPECT_EQ(f.dialog->leftTabButton(Left::UserPosts)->label(), uiText("welcome.tabUserPosts"));

    // Moves both sides away from their first tabs, so that the reopening below shows a reset and
    // not merely an unchanged state.
    f.dialog->leftTabButton(Left::Samples)->click();
    f.dialog->rightTabButton(Right::HowTo)->click();
    EXPECT_EQ(f.dialog->leftTab(), Left::Samples);
    f.dialogs.closeWelcome();
    EXPECT_FALSE(f.dialog->modal()->isOpen());
    EXPECT_EQ(f.dialog->leftPanel(), nullptr) << "nothing is kept while closed";
    f.open();
    EXPECT_EQ(f.dialog->leftTab(), Left::Recent);
    EXPECT_EQ(f.dialog->rightTab(), Right::News);
}

TEST(WelcomeDialog, ChoosingATabReadsItsFeedAgain) {
    test::WelcomeFixture f;
    f.server.answer("/assets/data/news.json", {200, NEWS});
    f.open();
    // The first read must have reached the server before the tab is left, so that the count of 2
    // below can only come from returning to News.
    ASSERT_TRUE(waitFor([&] { return requestsFor(f.server, "/assets/data/news.json") == 1; }));
    f.dialog->rightTabButton(Right::HowTo)->click();
    f.dialog->rightTabButton(Right::News)->click();
    ASSERT_TRUE(waitFor([&] { return requestsFor(f.server, "/assets/data/news.json") == 2; }));
    f.dialog->leftTabButton(Left::Samples)->click();
    ASSERT_TRUE(waitFor([&] { return requestsFor(f.server, "/assets/data/samples/index.json") == 1; }));
    // Samples is already the chosen tab here: clicking it again still reads the feed once more.
    f.dialog->leftTabButton(Left::Samples)->click();
    EXPECT_TRUE(waitFor([&] { return requestsFor(f.server, "/assets/data/samples/index.json") == 2; }));
}

TEST(WelcomeDialog, EscapeCloseButtonAndTheDimmedLayerCloseThroughTheStore) {
    test::WelcomeFixture f;
    // Belongs to the window, not to the screen, and stands for whatever had the keyboard before
    // the screen opened.
    auto* field = new KeyCounter(&f.window);
    for (int way = 0; way < 3; ++way) {
        SCOPED_TRACE(way);
        f.open();
        // Each round begins with an open screen, so the closed state checked at the end is the
        // work of this round's gesture alone.
        ASSERT_TRUE(f.dialogs.state().welcomeOpen);
        if (way == 0) {
            field->setFocus();
            QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
            // Qt passes a sent event through the event filters before the widget sees it, so the
            // screen can take Escape even though the field is addressed directly.
            QApplication::sendEvent(field, &press);
        } else if (way == 1) {
            f.window.findChild<QPushButton*>("welcomeClose")->click();
        } else {
            // The point (2, 2) lies in the corner of the modal, on the dimmed layer and outside
            // the box in its middle.
            QMouseEvent click(QEvent::MouseButtonPress, QPointF(2, 2), QPointF(2, 2), Qt::LeftButton,
                              Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(f.dialog->modal(), &click);
        }
        EXPECT_FALSE(f.dialogs.state().welcomeOpen);
        EXPECT_FALSE(f.dialog->modal()->isOpen());
    }
    // Checked after all rounds: Escape closed the screen without also reaching the field
    // underneath.
    EXPECT_EQ(field->keys, 0);
}

TEST(WelcomeDialog, TheStartupBoxWritesThePreferenceForTheNextStart) {
    test::WelcomeFixture f;
    f.open();
    QCheckBox* box = f.dialog->showOnStartup();
    // Nothing has been stored yet, so this is the default: the screen is shown at startup until
    // the user turns it off.
    EXPECT_TRUE(box->isChecked());
    box->click();
    // The preference is written at the click, as the text "false", and not when the screen closes;
    // the next line reads it back the way a start would.
    EXPECT_EQ(f.storage.getItem(WELCOME_SHOW_ON_STARTUP_KEY), std::optional<std::string>("false"));
    EXPECT_FALSE(welcomeShowOnStartup(f.storage));
    EXPECT_TRUE(f.dialogs.state().welcomeOpen) << "the screen stays open";
}

TEST(WelcomeDialog, ASampleOpenedFromTheScreenGoesThroughTheCacheAndClosesIt) {
    test::WelcomeFixture f;
    f.server.answer("/assets/data/samples/index.json",
                    {200, R"({"categories":[],"items":[{"id":"a/b:c","name":{"ja":"棚"},"categoryId":"c","thumbnailUrl":""}]})"});
    f.server.answer("/assets/data/samples/by-category/c.json",
                    {200, QByteArray::fromStdString(R"({"items":[{"id":"a/b:c","fileUrl":")" + f.server.baseText() +
                                                    R"(/files/shelf.tevro4"}]})")});
    f.server.answer("/files/shelf.tevro4", {200, R"({"objects":[]})"});
    f.open();
    f.dialog->leftTabButton(Left::Samples)->click();
    auto* samples = dynamic_cast<SamplesPanel*>(f.dialog->leftPanel());
    ASSERT_NE(samples, nullptr);
    ASSERT_TRUE(waitFor([&] { return !samples->shownTileIds().empty(); }));
    samples->chooseTile("a/b:c");
    samples->openChosen();
    // Closing is the last step of opening a sample, so once the store says closed, the download
    // and the opening are done.
    ASSERT_TRUE(waitFor([&] { return !f.dialogs.state().welcomeOpen; }));
    // Both the slash and the colon of the id are escaped, so "a/b:c" becomes the single file name
    // a%2Fb%3Ac.tevro4.
    const std::string cached = (f.appData.path() + "/samples-cache/a%2Fb%3Ac.tevro4").toStdString();
    // A sample is opened first and the screen closes afterwards, so the screen stays up during the
    // download.
    EXPECT_EQ(f.calls, (std::vector<std::string>{"sample " + cached, "close"}));
}

TEST(WelcomeDialog, ARecentProjectOpensAfterTheScreenCloses) {
    test::WelcomeFixture f;
    f.recent.addRecentFile("/projects/shelf.tevro4");
    f.open();
    auto* recent = dynamic_cast<RecentFilesPanel*>(f.dialog->leftPanel());
    ASSERT_NE(recent, nullptr);
    ASSERT_EQ(recent->tileCount(), 1);
    // Activating the tile acts at once, with nothing to download, so no wait is needed before the
    // checks.
    recent->tile(0)->onActivated();
    // The order is the reverse of a sample's: the screen closes before the project is opened.
    EXPECT_EQ(f.calls, (std::vector<std::string>{"close", "open /projects/shelf.tevro4"}));
    EXPECT_FALSE(f.dialog->modal()->isOpen());
}

}  // namespace
}  // namespace tevro
