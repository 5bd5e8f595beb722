/*
 * Exercises the recent-files list and the app dialog state over a LocalStorage declared before the
 * stores that use it. A store takes its starting state from that storage, so building a second one
 * over the same storage stands for a program restart. The list tests add, reopen, remove and clear
 * entries, then read state(), where the newest entry comes first. The dialog tests follow the
 * welcome, settings and last-saved-path state from call to call.
 */
#include "core/project/RecentFilesStore.h"
#include "core/project/AppDialogStore.h"

#include <gtest/gtest.h>

namespace tevro {
namespace {

class RecentFiles : public ::testing::Test {
  protected:
    RecentFilesStore makeStore() {
        // The clock adds one before it returns, so its first reading is 1001 and no two readings
        // are equal. The lambda captures the fixture, which must outlive the store.
        return RecentFilesStore(storage, [this] { return ++now; });
    }
    LocalStorage storage;
    std::int64_t now = 1000;
};

TEST_F(RecentFiles, ThirteenthFileDropsTheOldestAndListSurvivesRestart) {
    {
        RecentFilesStore store = makeStore();
        for (int i = 0; i < 13; ++i) {
            store.addRecentFile("/d/f" + std::to_string(i) + ".tevro4");
        }
        ASSERT_EQ(store.state().list.size(), 12u);
        EXPECT_EQ(store.state().list.front().name, "f12.tevro4");
        EXPECT_EQ(store.state().list.back().name, "f1.tevro4");
    }
    // The first store has been destroyed by now, so these twelve entries can come only from what
    // it wrote to storage.
    RecentFilesStore reloaded = makeStore();
    EXPECT_EQ(reloaded.state().list.size(), 12u);
    EXPECT_EQ(reloaded.state().list.front().path, "/d/f12.tevro4");
}

TEST_F(RecentFiles, ReopeningMovesToFrontAndKeepsTheOldThumbnail) {
    RecentFilesStore store = makeStore();
    store.addRecentFile("C:\\w\\a.tevro4", std::nullopt, "data:image/webp;base64,A");
    store.addRecentFile("/w/b.tevro4");
    // An empty thumbnail counts as none given, so the image from the first call stays while
    // openedAt moves on.
    store.addRecentFile("C:\\w\\a.tevro4", std::nullopt, "");
    const auto& list = store.state().list;
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].name, "a.tevro4");
    EXPECT_EQ(list[0].thumbnail, "data:image/webp;base64,A");
    EXPECT_GT(list[0].openedAt, list[1].openedAt);
    store.addRecentFile("C:\\W\\A.tevro4");  // letter case makes another entry
    EXPECT_EQ(store.state().list.size(), 3u);
    store.removeRecentFile("/w/b.tevro4");
    EXPECT_EQ(store.state().list.size(), 2u);
    store.addRecentFile("");
    EXPECT_EQ(store.state().list.size(), 2u);
    store.clearRecentFiles();
    EXPECT_TRUE(makeStore().state().list.empty());
}

TEST_F(RecentFiles, InvalidStoredEntriesAreFilteredOut) {
    // Only /a and /d survive: /b has no openedAt, /c has it as text, 7 is no object and 1e300 does
    // not fit a 64-bit integer. /d loses just its thumbnail, which is not a data: URL.
    storage.setItem(RECENT_FILES_KEY, R"([
        {"path":"/a","name":"a","openedAt":5,"thumbnail":"data:image/png;base64,X"},
        {"path":"/b","name":"b"},
        {"path":"/c","name":"c","openedAt":"5"},
        7,
        {"path":"/d","name":"d","openedAt":6,"thumbnail":"http://x/y.png"},
        {"path":"/e","name":"e","openedAt":1e300}])");
    const auto list = makeStore().state().list;
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0], (RecentFileEntry{"/a", "a", 5, "data:image/png;base64,X"}));
    EXPECT_EQ(list[1], (RecentFileEntry{"/d", "d", 6, std::nullopt}));

    for (const char* broken : {"{", "{}", "\"x\""}) {
        storage.setItem(RECENT_FILES_KEY, broken);
        EXPECT_TRUE(makeStore().state().list.empty()) << broken;
    }
}

TEST(AppDialogs, WelcomeOpensUnlessStoredFalse) {
    // Only the exact text "false" keeps the dialog closed; an absent key or an unknown word such
    // as "no" opens it.
    const std::pair<std::optional<const char*>, bool> cases[] = {
        {std::nullopt, true}, {"true", true}, {"false", false}, {"no", true}};
    for (const auto& [stored, open] : cases) {
        LocalStorage storage;
        if (stored) {
            storage.setItem(WELCOME_SHOW_ON_STARTUP_KEY, *stored);
        }
        AppDialogStore store(storage);
        EXPECT_EQ(store.state().welcomeOpen, open);
        store.suppressWelcomeForFileOpen();
        EXPECT_FALSE(store.state().welcomeOpen);
    }
}

TEST(AppDialogs, BoundPathAndSettingsTab) {
    LocalStorage storage;
    AppDialogStore store(storage);
    EXPECT_FALSE(store.state().lastSavedPath);
    store.setLastSavedPath("/w/a.tevro4");
    EXPECT_EQ(store.state().lastSavedPath, "/w/a.tevro4");
    store.openSettings("autosave");
    EXPECT_TRUE(store.state().settingsOpen);
    EXPECT_EQ(store.state().pendingSettingsTab, "autosave");
    store.closeSettings();
    EXPECT_FALSE(store.state().settingsOpen);
    EXPECT_FALSE(store.state().pendingSettingsTab);
}

}  // namespace
}  // namespace tevro
