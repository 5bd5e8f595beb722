// The once-per-run update check against the real updater on a loopback TLS
// server: the change notes it keeps, the notes it finds, and its silence.
#include <gtest/gtest.h>

#include <QLabel>

#include "app/online/MarkdownView.h"
#include "app/online/UpdateAvailableDialog.h"
#include "app/online/changeNotesStore.h"
#include "app/panels/Modal.h"
#include "support/core/capturedLog.h"
#include "updateTesting.h"

namespace tevro {
namespace {

using test::CapturedLog;
using test::UpdateHost;

TEST(CheckForUpdate, TheRunningVersionOffersNothingAndKeepsItsReleaseNotes) {
    UpdateHost host;
    // The manifest and the release notes carry different texts, so the text kept in the storage
    // tells which source won.
    host.publish("4.1.7", "manifest notes");
    host.publishReleaseNotes("4.1.7", {{"ja", "公開ノート"}, {"en", "Published notes"}});
    EXPECT_FALSE(host.check());
    EXPECT_EQ(loadChangeNotes(host.storage, "4.1.7", "en"), "Published notes");
}

TEST(CheckForUpdate, WithoutReleaseNotesTheManifestNotesAreKeptAsJapanese) {
    UpdateHost host;
    // No release notes are published here, so their fetch fails. That failure is expected in the
    // log, and the check goes on with the manifest's text.
    host.publish("4.1.7", "manifest notes");
    CapturedLog log;
    EXPECT_FALSE(host.check());
    // Asking for "en" still finds the text, since it is stored under "ja" and the choice of
    // language falls back to that entry.
    EXPECT_EQ(loadChangeNotes(host.storage, "4.1.7", "en"), "manifest notes");
    EXPECT_TRUE(log.saw("[releaseNotesSource] fetchReleaseNotes failed (silent): "));
}

TEST(CheckForUpdate, ANewerVersionIsOfferedWithItsNotes) {
    struct Case {
        const char* name;
        std::optional<std::string> manifestNotes;
        // An empty optional means that no release notes file is served at all, which leads to the
        // manifest's notes.
        std::optional<Json> releaseNotes;
        std::optional<std::string> shown;
    };
    const std::vector<Case> cases = {
        {"release notes in the language", "body", Json{{"ja", "新機能"}, {"en", "New"}}, "新機能"},
        {"only an English entry in a Japanese interface", "body", Json{{"en", "English only"}}, "English only"},
        {"the manifest's notes without release notes", "body", std::nullopt, "body"},
        {"no notes at all", std::nullopt, std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new host for each case starts with an empty storage, so the check for kept notes below
        // speaks about this case alone.
        UpdateHost host;
        host.publish("4.2.0", c.manifestNotes);
        if (c.releaseNotes) {
            host.publishReleaseNotes("4.2.0", *c.releaseNotes);
        }
        const std::optional<UpdateInfo> update = host.check("ja");
        // The update is dereferenced from here on, so a missing one has to end the test.
        ASSERT_TRUE(update);
        EXPECT_EQ(update->version, "4.2.0");
        EXPECT_EQ(update->currentVersion, "4.1.7");
        EXPECT_EQ(update->pubDate, "2026-12-01T00:00:00Z");
        EXPECT_EQ(update->notes, c.shown);
        EXPECT_FALSE(update->locationIssue);
        // Notes of another version are never kept as the running one's.
        EXPECT_FALSE(host.storage.getItem(CHANGE_NOTES_KEY));

        // The dialog is built from the update just found, which covers the way from the served
        // feed to the text on screen.
        QWidget window;
        window.resize(900, 700);
        UpdateAvailableDialog dialog(*update, {host.online.client, {}}, &window);
        // The window is never shown, so isVisible() would be false for both widgets. isVisibleTo()
        // asks whether they would appear if the modal did.
        EXPECT_EQ(dialog.notesView()->isVisibleTo(dialog.modal()), c.shown.has_value());
        EXPECT_EQ(dialog.noNotesText()->isVisibleTo(dialog.modal()), !c.shown.has_value());
        if (c.shown) {
            // The sample notes hold no Markdown marks, so the rendered plain text equals the
            // source.
            EXPECT_EQ(dialog.notesView()->toPlainText().toStdString(), *c.shown);
        }
    }
}

TEST(CheckForUpdate, AnUnreachableManifestIsLoggedAndOffersNothing) {
    UpdateHost host;
    // With the server stopped, the manifest can be fetched neither for the change notes nor for
    // the update check. The two steps log separately, hence two expected lines.
    host.server.stop();
    CapturedLog log;
    EXPECT_FALSE(host.check());
    EXPECT_TRUE(log.saw("[appUpdate] updater.json fetch (for change notes) failed (silent): "));
    EXPECT_TRUE(log.saw("[appUpdate] checkForUpdate failed (silent): "));
}

TEST(CheckForUpdate, TheInstallLocationBecomesTheUpdatesLocationIssue) {
    struct Case {
        Json answer;
        bool probeFails;
        std::optional<LocationIssue> issue;
    };
    // A reason other than "dmg" or "translocated", and also a null one, becomes NotWritable as
    // long as "ok" is false. In the last case the probe itself fails, which counts as a good
    // location.
    const std::vector<Case> cases = {
        {{{"ok", false}, {"reason", "dmg"}}, false, LocationIssue::Dmg},
        {{{"ok", false}, {"reason", "translocated"}}, false, LocationIssue::Translocated},
        {{{"ok", false}, {"reason", "read-only volume"}}, false, LocationIssue::NotWritable},
        {{{"ok", false}, {"reason", nullptr}}, false, LocationIssue::NotWritable},
        {{{"ok", true}, {"reason", nullptr}}, false, std::nullopt},
        {{}, true, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer.dump());
        UpdateHost host;
        host.publish("4.2.0", "body");
        host.location = c.answer;
        host.locationFails = c.probeFails;
        CapturedLog log;
        const std::optional<UpdateInfo> update = host.check();
        // A bad location doesn't withhold the update: it is still offered, with the issue
        // attached.
        ASSERT_TRUE(update);
        EXPECT_EQ(update->locationIssue, c.issue);
        // Comparing with probeFails checks both directions: the line appears when the probe fails
        // and stays absent when it answers.
        EXPECT_EQ(log.saw("[appUpdate] check_app_location failed (treated as ok): "), c.probeFails);
    }
}

}  // namespace
}  // namespace tevro
