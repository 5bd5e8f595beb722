/*
 * Exercises a store of text values kept in one JSON file. A LocalStorage answers from its own
 * memory, so the tests build a second one on the same folder, or read the file itself, to see what
 * reached the disk. Each write lays the keys that this copy changed over what the file holds,
 * which lets several copies share it. The failure tests damage the file, block its folder or kill
 * a writing process, and then check what survives.
 */
#include "core/base/LocalStorage.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "core/base/writeFileAtomically.h"
#include "support/core/testPaths.h"

#ifdef __linux__
#include <sys/wait.h>
#include <unistd.h>
#include <csignal>
#endif

namespace tevro {
namespace {

namespace fs = std::filesystem;

TEST(LocalStorage, KeepsValuesAcrossRuns) {
    test::TempDir dir;
    {
        // The "config" folder does not exist yet, so the first write has to create it. The block
        // ends this copy before the next one reads the file.
        LocalStorage storage(dir.path() / "config");
        EXPECT_TRUE(storage.setItem("tevro4.lang", "en"));
        EXPECT_TRUE(storage.setItem("tevrona.paintMode", "swatch"));
        EXPECT_TRUE(storage.setItem("tevrona:changeNotes:v2", "{\"v\":1}"));
        EXPECT_TRUE(storage.removeItem("tevrona.paintMode"));
    }
    LocalStorage again(dir.path() / "config");
    EXPECT_EQ(again.getItem("tevro4.lang"), "en");
    EXPECT_EQ(again.getItem("tevrona:changeNotes:v2"), "{\"v\":1}");
    EXPECT_EQ(again.getItem("tevrona.paintMode"), std::nullopt);
    EXPECT_TRUE(again.readProblem().empty());
}

TEST(LocalStorage, UnreadableFileGivesNoValuesAndIsNotRewrittenOnRead) {
    // Broken JSON, an array, a bare string and an empty file: only an object at the top level
    // counts as preferences.
    const char* cases[] = {"{not json", "[1, 2]", "\"text\"", ""};
    for (const char* bytes : cases) {
        SCOPED_TRACE(bytes);
        test::TempDir dir;
        const fs::path file = dir.path() / LocalStorage::FILE_NAME;
        test::writeFile(file, bytes);
        LocalStorage storage(dir.path());
        EXPECT_EQ(storage.getItem("tevro4.lang"), std::nullopt);
        EXPECT_FALSE(storage.readProblem().empty());
        // Looking up a value must leave the bytes on disk alone, so the user's file can still be
        // rescued.
        EXPECT_EQ(test::readFile(file), bytes);

        // The first change keeps a copy of what could not be read.
        EXPECT_TRUE(storage.setItem("tevro4.lang", "ja"));
        EXPECT_EQ(test::readFile(dir.path() / "preferences.json.unreadable"), bytes);
        EXPECT_EQ(LocalStorage(dir.path()).getItem("tevro4.lang"), "ja");
    }
}

// The zoom is a JSON number, not a string, so it reads as absent. Saving the theme must still
// carry it over, or a write would erase a value that this code cannot read.
TEST(LocalStorage, ValuesThatAreNotTextsReadAsAbsentButSurviveWrites) {
    test::TempDir dir;
    test::writeFile(dir.path() / LocalStorage::FILE_NAME,
                    R"({"tevro4.uiZoom": 1.1, "tevro4.lang": "en"})");
    LocalStorage storage(dir.path());
    EXPECT_EQ(storage.getItem("tevro4.uiZoom"), std::nullopt);
    EXPECT_EQ(storage.getItem("tevro4.lang"), "en");
    storage.setItem("tevro4.theme", "dark");
    EXPECT_NE(test::readFile(dir.path() / LocalStorage::FILE_NAME).find("1.1"), std::string::npos);
}

TEST(LocalStorage, TwoRunningCopiesKeepEachOthersChanges) {
    test::TempDir dir;
    LocalStorage first(dir.path());
    LocalStorage second(dir.path());
    // The second copy was built before this change and does not know of it, yet its own write on
    // the next line must not drop it.
    first.setItem("tevro4.theme", "dark");
    second.setItem("tevro4.lang", "en");
    first.removeItem("tevro4.missing");
    second.setItem("tevro4.theme", "light");
    // A key both changed holds the value of the copy that wrote last.
    first.setItem("tevro4.uiZoom", "1.1");
    LocalStorage after(dir.path());
    // The theme ends as "dark" although "light" was set later: the first copy's write of the zoom
    // also put its own earlier theme back into the file.
    EXPECT_EQ(after.getItem("tevro4.lang"), "en");
    EXPECT_EQ(after.getItem("tevro4.theme"), "dark");
    EXPECT_EQ(after.getItem("tevro4.uiZoom"), "1.1");
    // Each copy keeps its own view until it starts again.
    EXPECT_EQ(second.getItem("tevro4.theme"), "light");
}

TEST(LocalStorage, FailingDiskKeepsTheValueInMemory) {
    test::TempDir dir;
    // A file where the folder should be: nothing can be written below it.
    const fs::path blocked = dir.path() / "blocked";
    test::writeFile(blocked, "x");
    LocalStorage storage(blocked);
    // The result reports the failed write, but the value is kept and serves for the rest of the
    // run.
    EXPECT_FALSE(storage.setItem("tevro4.snapEnabled", "false"));
    EXPECT_FALSE(storage.writeProblem().empty());
    EXPECT_EQ(storage.getItem("tevro4.snapEnabled"), "false");
}

// Without a folder there is no file to fail on, so setting a value reports success.
TEST(LocalStorage, MemoryOnlyStorageWritesNothing) {
    LocalStorage storage;
    EXPECT_TRUE(storage.setItem("tevro4.lang", "en"));
    EXPECT_EQ(storage.getItem("tevro4.lang"), "en");
    EXPECT_TRUE(storage.filePath().empty());
}

TEST(LocalStorage, InterruptedWriteLeavesThePreviousPreferences) {
    test::TempDir dir;
    {
        LocalStorage storage(dir.path());
        storage.setItem("tevro4.gridPitchMm", "500");
    }
    const fs::path file = dir.path() / LocalStorage::FILE_NAME;
    const std::string before = test::readFile(file);
    // What a crash part-way through the next write leaves behind: a truncated
    // temporary file beside the preferences.
    const fs::path temp = temporaryPathFor(file);
    const std::string truncated = before.substr(0, before.size() / 2);
    test::writeFile(temp, truncated);

    // Only the finished file is read, so the half-written one beside it does not disturb the
    // stored 500.
    LocalStorage reopened(dir.path());
    EXPECT_EQ(reopened.getItem("tevro4.gridPitchMm"), "500");
    EXPECT_TRUE(reopened.setItem("tevro4.gridPitchMm", "250"));
    EXPECT_EQ(LocalStorage(dir.path()).getItem("tevro4.gridPitchMm"), "250");
    // Temporary names are never reused, so the next write never touches a file
    // that may be another writer's.
    EXPECT_EQ(test::readFile(temp), truncated);
}

#ifdef __linux__
TEST(LocalStorage, KillingTheWriterLeavesReadablePreferences) {
    test::TempDir dir;
    {
        LocalStorage storage(dir.path());
        storage.setItem("tevro4.value", "start");
    }
    // The starting value is on disk before the process splits, so the parent has something to find
    // even if the child never completes a write.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    // The child loops until it is killed and so never returns into the test runner, which would
    // run the remaining tests twice.
    if (child == 0) {
        LocalStorage storage(dir.path());
        // A large value makes each write take longer, so the kill is more likely to land in the
        // middle of one.
        const std::string big(200000, 'x');
        for (int i = 0;; ++i) {
            storage.setItem("tevro4.value", std::to_string(i) + big);
        }
    }
    usleep(150000);
    kill(child, SIGKILL);
    int status = 0;
    // Waiting for the child's end makes sure that nothing writes any more when the file is read.
    waitpid(child, &status, 0);

    LocalStorage after(dir.path());
    EXPECT_TRUE(after.readProblem().empty()) << after.readProblem();
    const auto value = after.getItem("tevro4.value");
    ASSERT_TRUE(value.has_value());
    // Either no write was completed, or the last complete one is there with its whole tail of
    // 200000 letters. A value cut short would match neither.
    EXPECT_TRUE(*value == "start" || value->ends_with(std::string(200000, 'x')));
}
#endif

}  // namespace
}  // namespace tevro
