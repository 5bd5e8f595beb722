// The About dialog: the change notes of the running version and their links,
// the version asked at each opening, the tab on reopening, and Copy.
#include <gtest/gtest.h>

#include <QLabel>

#include "aboutTesting.h"
#include "app/online/ChangeNotes.h"
#include "app/online/MarkdownView.h"
#include "app/online/changeNotesStore.h"
#include "app/online/openExternal.h"
#include "app/panels/Button.h"
#include "app/panels/Modal.h"
#include "app/panels/uiText.h"

namespace tevro {
namespace {

using test::AboutFixture;

// Takes the place of the program's address opener for as long as it lives, so clicked links land
// in a list and no browser starts. The installed callback holds this, so the object must stay
// where it was made; the destructor puts the previous opener back.
struct OpenerRecorder {
    OpenerRecorder() { previous = setAddressOpener([this](const std::string& url) { opened.push_back(url); }); }
    ~OpenerRecorder() { setAddressOpener(previous); }
    AddressOpener previous;
    std::vector<std::string> opened;
};

// The fixture runs as 4.1.7, so notes stored for 4.1.6 count as none. The dialog is closed and
// opened again after the second save, since the notes are looked up on opening.
TEST(AboutDialog, NotesSavedForAnotherVersionAreNotShown) {
    AboutFixture f;
    saveChangeNotes(f.storage, "4.1.6", {{"ja", "前の版の変更"}});
    f.open();
    // isVisibleTo asks whether the widget would show if the modal did, so the check does not
    // depend on a window on screen.
    EXPECT_TRUE(f.dialog->changeNotes()->emptyText()->isVisibleTo(f.dialog->modal()));
    EXPECT_EQ(f.dialog->changeNotes()->emptyText()->text(), uiText("about.changes.empty"));
    EXPECT_FALSE(f.dialog->changeNotes()->notesView()->isVisibleTo(f.dialog->modal()));
    f.close();
    saveChangeNotes(f.storage, "4.1.7", {{"en", "Faster drawing"}});
    f.open();
    EXPECT_TRUE(f.dialog->changeNotes()->notesView()->isVisibleTo(f.dialog->modal()));
    EXPECT_EQ(f.dialog->changeNotes()->notesView()->toPlainText(), "Faster drawing");
}

TEST(AboutDialog, LinksInTheNotesOpenTheSiteOnlyForWebAddresses) {
    AboutFixture f;
    f.open();
    OpenerRecorder opener;
    MarkdownView* notes = f.dialog->changeNotes()->notesView();
    // An address without a host is completed with the site's base, a file address is dropped, and
    // an https address goes through unchanged. The expected list has three entries for four
    // clicks.
    Q_EMIT notes->anchorClicked(QUrl("/news/2026/release"));
    Q_EMIT notes->anchorClicked(QUrl("file:///etc/passwd"));
    Q_EMIT notes->anchorClicked(QUrl("https://example.org/a"));
    f.dialog->homepageButton()->click();
    const std::string site = f.online.client.bases().siteBase;
    EXPECT_EQ(opener.opened,
              (std::vector<std::string>{site + "/news/2026/release", "https://example.org/a", site + "/"}));
}

TEST(AboutDialog, TheVersionIsAskedAtEachOpeningAndALateAnswerIsDropped) {
    AboutFixture f;
    f.hostVersion = "4.1.8";
    f.open();
    EXPECT_EQ(f.versionAsks, 1);
    EXPECT_EQ(f.dialog->shownVersion(), "4.1.8");
    f.close();
    f.hostVersion = "4.1.9";
    // The dialog is shown and hidden directly, with no event handling in between, so the answer
    // 4.1.9 arrives only in settle, when the dialog is closed. The question was asked, hence 2,
    // but the text keeps the earlier answer.
    f.dialog->setVisible(true);
    f.dialog->setVisible(false);  // closed before the answer came
    f.settle();
    EXPECT_EQ(f.versionAsks, 2);
    EXPECT_EQ(f.dialog->shownVersion(), "4.1.8");
}

TEST(AboutDialog, ClosingOnTheLicencesTabReopensOnTheVersionTab) {
    AboutFixture f;
    f.open();
    f.dialog->tabButton(AboutDialog::Tab::Licenses)->click();
    EXPECT_EQ(f.dialog->currentTab(), AboutDialog::Tab::Licenses);
    f.close();
    f.open();
    EXPECT_EQ(f.dialog->currentTab(), AboutDialog::Tab::Version);
    // Closing through the modal must also clear the flag in the shared dialog state.
    f.dialog->modal()->onClose();
    EXPECT_FALSE(f.dialogs.state().aboutOpen);
}

TEST(SystemInfoPanel, ShowsTheFactsAndCopiesTheReport) {
    AboutFixture f;
    test::ToastRecorder toasts;
    f.settings.setGraphicsQuality(GraphicsQuality::Manual);
    // Step 2 is the pixel ratio 1.25 that the quality row shows below.
    f.settings.setManualPixelRatioStep(2);
    f.open();
    SystemInfoPanel* panel = f.dialog->systemPanel();
    // An assert, because the report check further down dereferences the info.
    ASSERT_TRUE(panel->info());
    EXPECT_TRUE(panel->softwareWarning()->isVisibleTo(panel));
    EXPECT_EQ(panel->rowValue("labelMemory"), "16.0 GB (16384 MB)");
    EXPECT_EQ(panel->rowValue("labelGraphicsQuality"), "manual (1.25)");
    panel->copyButton()->click();
    EXPECT_EQ(f.clipboard.text, formatSystemInfoText(*panel->info()));
    ASSERT_EQ(toasts.toasts.size(), 1u);
    EXPECT_EQ(toasts.toasts[0].first, t("about.system.copied"));
    EXPECT_EQ(toasts.toasts[0].second.severity, ToastSeverity::Success);
    EXPECT_EQ(toasts.toasts[0].second.duration, 1500);
    // The same button with a failing clipboard: a second toast follows, this time an error.
    f.clipboard.fails = true;
    panel->copyButton()->click();
    ASSERT_EQ(toasts.toasts.size(), 2u);
    EXPECT_EQ(toasts.toasts[1].first, t("about.system.copyFailed"));
    EXPECT_EQ(toasts.toasts[1].second.severity, ToastSeverity::Error);
}

TEST(SystemInfoPanel, CollectsAgainWhenTheGraphicsQualityChangesWhileOpen) {
    AboutFixture f;
    f.open();
    // Opening collects by itself, so later counts are compared with this one and not with a fixed
    // number.
    const int first = f.collects;
    f.settings.setGraphicsQuality(GraphicsQuality::Manual);
    f.settle();
    EXPECT_EQ(f.collects, first + 1);
    // rfind with position 0 matches at the start only, so this tests the prefix and leaves the
    // ratio open.
    EXPECT_EQ(f.dialog->systemPanel()->rowValue("labelGraphicsQuality").toStdString().rfind("manual (", 0), 0u);
    f.close();
    f.settings.setGraphicsQuality(GraphicsQuality::Auto);
    f.settle();
    // With the dialog closed the change must not start another collection.
    EXPECT_EQ(f.collects, first + 1);
}

}  // namespace
}  // namespace tevro
