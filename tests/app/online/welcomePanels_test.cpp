// The recent and backup tabs of the welcome screen over real files.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include <QFileInfo>
#include <QPushButton>
#include <QToolButton>

#include "app/online/BackupPanel.h"
#include "app/online/RecentFilesPanel.h"
#include "app/online/WelcomeTiles.h"
#include "app/panels/recordedQuestions.h"
#include "app/panels/uiText.h"
#include "app/panels/uiTheme.h"
#include "support/core/interfaceLanguage.h"
#include "support/qt/shownToolTip.h"
#include "aboutTesting.h"
#include "welcomeTesting.h"

namespace tevro {
namespace {

using test::waitFor;

// Drives the recent and backup tabs over real files in temporary folders and records what they
// call. Fixtures own the files, the storage and a list of calls; their callbacks append to that
// list, so its order shows whether the screen closes before a file opens. Recent files are listed
// at once, while backups are listed and their pictures read on worker threads, so those tests wait
// on the event loop. Fixtures must be declared before the panel that uses them, because the
// callbacks point back into them.
struct RecentFixture {
    RecentFixture() {
        for (const char* name : {"a", "b", "c"}) {
            const QString path = folder.filePath(QString(name) + ".tevro4");
            QFile file(path);
            file.open(QIODevice::WriteOnly);
            file.write("{}");
            recent.addRecentFile(path.toStdString(), std::string(name) + ".tevro4",
                                 name[0] == 'b' ? std::optional(test::pngDataUrl(32, 32)) : std::nullopt);
            paths.insert(paths.begin(), path.toStdString());
        }
    }
    RecentFilesActions actions() {
        return {[this](const std::string& p) { calls.push_back("open " + p); },
                [this] { calls.push_back("menu_new"); }, [this] { calls.push_back("menu_open"); }};
    }
    std::function<void()> closing() {
        return [this] { calls.push_back("close"); };
    }
    QTemporaryDir folder;
    LocalStorage storage;
    RecentFilesStore recent{storage, [] { return std::int64_t(1778749140000); }};
    std::vector<std::string> paths;  // newest first
    std::vector<std::string> calls;
};

// The order of the tiles, their texts and their pictures are all checked against the fixture's
// three files, of which only "b" has a thumbnail.
TEST(RecentFilesPanel, TilesNewestFirstAndEachOpensItsFileAfterTheScreenCloses) {
    RecentFixture f;
    RecentFilesPanel panel(f.recent, f.actions(), f.closing());
    ASSERT_EQ(panel.tileCount(), 3);
    for (int i = 0; i < 3; ++i) {
        // The hover text may be escaped for display, so the comparison uses what a user would see,
        // and that must be the full path.
        EXPECT_EQ(test::shownToolTip(panel.tile(i)->toolTip()).toStdString(), f.paths[std::size_t(i)]);
    }
    EXPECT_EQ(panel.tile(0)->firstLine(), "c.tevro4");
    EXPECT_EQ(panel.tile(0)->secondLine().toStdString(), formatBackupTime(1778749140000));
    EXPECT_FALSE(panel.tile(0)->hasPicture()) << "no thumbnail: the faint placeholder";
    EXPECT_TRUE(panel.tile(1)->hasPicture());
    panel.tile(1)->onActivated();
    // The close comes first, so the opened file does not have to deal with a welcome screen still
    // showing.
    EXPECT_EQ(f.calls, (std::vector<std::string>{"close", "open " + f.paths[1]}));
}

// Covers both answers to the question on one panel.
TEST(RecentFilesPanel, RemovingAnEntryAsksAndNeverTouchesTheFile) {
    test::InterfaceLanguage english("en");
    RecentFixture f;
    test::RecordedQuestionHost questions;
    RecentFilesPanel panel(f.recent, f.actions(), f.closing());
    // Declining comes first and must leave all three tiles, so that tile 0 is still "c.tevro4"
    // when the second round removes it.
    for (const bool confirmed : {false, true}) {
        panel.tile(0)->removeButton()->click();
        // Needed before taking the last question, because back() on an empty list is undefined.
        ASSERT_FALSE(questions.shown.empty());
        const ConfirmOptions& asked = questions.shown.back();
        EXPECT_EQ(asked.title, t("welcome.recentRemoveTitle"));
        EXPECT_EQ(asked.message, t("welcome.recentRemoveMessage", {{"name", "c.tevro4"}}));
        EXPECT_EQ(asked.confirmLabel, t("welcome.recentRemoveConfirm"));
        answerPendingQuestion(confirmed);
        EXPECT_EQ(panel.tileCount(), confirmed ? 2 : 3);
    }
    // Only the entry is gone; the file is still on disk, and the next line shows that removing
    // neither closed the screen nor opened anything.
    EXPECT_TRUE(QFileInfo::exists(QString::fromStdString(f.paths[0])));
    EXPECT_TRUE(f.calls.empty());
}

TEST(RecentFilesPanel, AnEmptyListSaysSoAndTheTwoButtonsCloseFirst) {
    test::InterfaceLanguage english("en");
    LocalStorage storage;
    RecentFilesStore recent{storage, [] { return std::int64_t(0); }};
    std::vector<std::string> calls;
    // The open action is left empty, because without tiles nothing can call it.
    RecentFilesPanel panel(recent, {{}, [&] { calls.push_back("menu_new"); }, [&] { calls.push_back("menu_open"); }},
                           [&] { calls.push_back("close"); });
    EXPECT_EQ(panel.tileCount(), 0);
    EXPECT_EQ(panel.stateText(), uiText("welcome.recentEmpty") + "\n" + uiText("welcome.recentEmptyHint"));
    // The buttons are found by object name. Renaming one makes the lookup return null, and the
    // click then crashes the test instead of failing it.
    panel.findChild<QPushButton*>("welcomeNewProject")->click();
    panel.findChild<QPushButton*>("welcomeOpenFile")->click();
    EXPECT_EQ(calls, (std::vector<std::string>{"close", "menu_new", "close", "menu_open"}));
}

// A file named like markup showed as a picture in the hover title.
TEST(RecentFilesPanel, APathThatLooksLikeMarkupShowsAsItIs) {
    QTemporaryDir folder;
    // No file is written; the entry alone is enough for the hover text.
    const std::string path = (folder.path() + "/" + test::MARKUP_NAME + ".tevro4").toStdString();
    LocalStorage storage;
    RecentFilesStore recent{storage, [] { return std::int64_t(1778749140000); }};
    recent.addRecentFile(path, std::string(test::MARKUP_NAME) + ".tevro4", std::nullopt);
    RecentFilesPanel panel(recent, {}, {});
    ASSERT_EQ(panel.tileCount(), 1);
    EXPECT_EQ(test::shownToolTip(panel.tile(0)->toolTip()).toStdString(), path);
}

// Gives the backup tab a real disk over a temporary folder and records its callbacks, with a size
// limit that each test can choose.
struct BackupFixture {
    BackupServices services(int limitMb = 500) {
        return {disk, appData.path().toStdString(), [this](const std::string& p) { calls.push_back("backup " + p); },
                [limitMb] { return limitMb; }};
    }
    std::function<void()> closing() {
        return [this] { calls.push_back("close"); };
    }
    QTemporaryDir appData;
    DiskFileSystem disk;
    std::vector<std::string> calls;
};

// The older backup has 2048 bytes and no picture, the newer one is unsaved work with a picture.
TEST(BackupPanel, ListedNewestFirstThenPicturesFilledOneFileAtATime) {
    test::InterfaceLanguage english("en");
    BackupFixture f;
    const QDateTime morning = test::fixtureNow();
    // Written first although it is older, so the listing cannot pass by keeping the order of
    // writing.
    const std::string older = test::writeBackup(f.appData.path(), "1a2b3c", morning.addDays(-1), false, 2048);
    const std::string newer = test::writeBackup(f.appData.path(), "unsaved", morning, true);
    BackupPanel panel(f.services(), f.closing());
    // The listing arrives from a worker, so the tiles exist only after events have been handled.
    ASSERT_TRUE(waitFor([&] { return panel.tileCount() == 2; }));
    // Unsaved work shows a label first and its time on the second line; the other backup shows its
    // time on the first.
    EXPECT_EQ(panel.tile(0)->firstLine(), uiText("welcome.backupUnsavedLabel"));
    EXPECT_EQ(panel.tile(1)->firstLine().toStdString(),
              formatBackupTime(morning.addDays(-1).toMSecsSinceEpoch()));
    EXPECT_EQ(panel.tile(1)->tag(), "2 KB");
    EXPECT_EQ(panel.tile(0)->secondLine().toStdString(), formatBackupTime(morning.toMSecsSinceEpoch()));
    EXPECT_EQ(panel.tile(0)->accessibleName(), uiText("welcome.backupOpenAria"));
    // The count covers files looked at, not pictures found: it reaches 2 although only one backup
    // has a picture. Waiting for it makes the missing picture below a final result.
    ASSERT_TRUE(waitFor([&] { return panel.thumbnailsFilled() == 2; }));
    EXPECT_TRUE(panel.tile(0)->hasPicture());
    EXPECT_FALSE(panel.tile(1)->hasPicture()) << "a backup without a picture keeps its placeholder";
    panel.tile(1)->onActivated();
    EXPECT_EQ(f.calls, (std::vector<std::string>{"close", "backup " + older}));
    (void)newer;
}

// The hover text here is the file name alone, unlike the recent tab, which shows the whole path.
TEST(BackupPanel, AFileNameThatLooksLikeMarkupShowsAsItIs) {
    BackupFixture f;
    const std::string path = test::writeBackup(f.appData.path(), test::MARKUP_NAME, test::fixtureNow(), false);
    BackupPanel panel(f.services(), f.closing());
    ASSERT_TRUE(waitFor([&] { return panel.tileCount() == 1; }));
    EXPECT_EQ(test::shownToolTip(panel.tile(0)->toolTip()).toStdString(),
              QFileInfo(QString::fromStdString(path)).fileName().toStdString());
}

TEST(BackupPanel, TheUsageBarTurnsToTheWarningColourFromNinetyPercent) {
    test::InterfaceLanguage english("en");
    struct Case {
        int bytes;
        int percent;
        const char* colour;
    };
    // Against a limit of 1 MB, or 1048576 bytes, 996148 bytes are just over 95 percent and 524288
    // are exactly 50, one on each side of the threshold.
    for (const Case& c : {Case{996148, 95, "severity-warning-bg"}, Case{524288, 50, "accent"}}) {
        // A new folder for each case, so the first backup does not add to the second one's usage.
        BackupFixture f;
        test::writeBackup(f.appData.path(), "unsaved", test::fixtureNow(), false, c.bytes);
        BackupPanel panel(f.services(1), f.closing());
        ASSERT_TRUE(waitFor([&] { return panel.tileCount() == 1; }));
        EXPECT_EQ(panel.usagePercent(), c.percent);
        EXPECT_EQ(panel.usageBarColor(), uiColor(c.colour)) << c.percent;
        EXPECT_EQ(panel.usageText().toStdString(),
                  t("welcome.backupUsageValue",
                    {{"used", formatFileSize(c.bytes)}, {"limit", "1 MB"}, {"count", 1}}));
    }
}

// A picture read off the interface thread borrows the panel's file system,
// which may go as soon as the panel does.
class SlowReadDisk : public DiskFileSystem {
  public:
    std::optional<std::string> readText(const std::filesystem::path& path) override {
        // Both counters go up before the pause, which lets the test see a read that has begun but
        // not finished.
        ++started;
        ++running;
        // Long enough for the panel to be destroyed in the middle of a read.
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
        auto text = DiskFileSystem::readText(path);
        --running;
        return text;
    }
    // Atomic because the reading thread changes them while the test's thread looks at them.
    std::atomic<int> started = 0;
    std::atomic<int> running = 0;
};

// The inner block ends the panel's life while a read is under way, with the disk declared outside
// so that it outlasts the panel.
TEST(BackupPanel, ClosedWhileAPictureIsReadItWaitsForTheRead) {
    test::InterfaceLanguage english("en");
    QTemporaryDir appData;
    SlowReadDisk disk;
    test::writeBackup(appData.path(), "unsaved", test::fixtureNow(), true);
    {
        BackupPanel panel({disk, appData.path().toStdString(), {}, [] { return 500; }}, {});
        // Without a read already begun, closing the panel would prove nothing.
        ASSERT_TRUE(waitFor([&] { return disk.started > 0; }));
    }
    // Checked right after the panel's destructor. A destructor that did not wait would leave the
    // slow read counted as running.
    EXPECT_EQ(disk.running, 0);
}

// Follows one deletion from the question to the empty list.
TEST(BackupPanel, DeletingAsksThenRemovesTheFileAndListsAgain) {
    test::InterfaceLanguage english("en");
    BackupFixture f;
    test::RecordedQuestionHost questions;
    const std::string path = test::writeBackup(f.appData.path(), "unsaved", test::fixtureNow(), false);
    BackupPanel panel(f.services(), f.closing());
    ASSERT_TRUE(waitFor([&] { return panel.tileCount() == 1; }));
    panel.tile(0)->removeButton()->click();
    // Exactly one question, and it must have appeared before the answer is given.
    ASSERT_EQ(questions.shown.size(), 1u);
    EXPECT_EQ(questions.shown[0].title, t("welcome.backupRemoveTitle"));
    EXPECT_EQ(questions.shown[0].message, t("welcome.backupRemoveMessage"));
    EXPECT_EQ(questions.shown[0].confirmLabel, t("welcome.backupRemoveConfirm"));
    answerPendingQuestion(true);
    // Checked without waiting, so the file has to be gone by the time the answer returns; only the
    // new listing may come later.
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(path)));
    // The listing runs again on a worker; the state line may first say it is loading.
    const QString empty = uiText("welcome.backupEmpty") + "\n" + uiText("welcome.backupEmptyHint");
    EXPECT_TRUE(waitFor([&] { return panel.stateText() == empty; })) << panel.stateText().toStdString();
    EXPECT_TRUE(panel.usageText().isEmpty()) << "no usage row without backups";
}

// A backup that could not be deleted went without a word.
class UndeletableDisk : public DiskFileSystem {
  public:
    // Reports failure and leaves the file alone, so a failed delete can be tested without
    // depending on folder permissions.
    bool remove(const std::filesystem::path&) override { return false; }
};

// A confirmed delete that fails must give one error message and keep both the file and its tile.
TEST(BackupPanel, AFailedDeleteSaysSoAndTheBackupStaysListed) {
    test::InterfaceLanguage english("en");
    QTemporaryDir appData;
    UndeletableDisk disk;
    test::RecordedQuestionHost questions;
    test::ToastRecorder toasts;
    const std::string path = test::writeBackup(appData.path(), "unsaved", test::fixtureNow(), false);
    BackupPanel panel({disk, appData.path().toStdString(), {}, [] { return 500; }}, {});
    ASSERT_TRUE(waitFor([&] { return panel.tileCount() == 1; }));
    panel.tile(0)->removeButton()->click();
    answerPendingQuestion(true);
    ASSERT_EQ(toasts.toasts.size(), 1u);
    // Spelled out in English, so the test depends on the language set at its start.
    EXPECT_EQ(toasts.toasts[0].first, "Failed to delete backup");
    EXPECT_EQ(toasts.toasts[0].second.severity, ToastSeverity::Error);
    EXPECT_TRUE(QFileInfo::exists(QString::fromStdString(path)));
    // Waits rather than checking once, so a listing that runs again may finish first.
    EXPECT_TRUE(waitFor([&] { return panel.tileCount() == 1; }));
}

}  // namespace
}  // namespace tevro
