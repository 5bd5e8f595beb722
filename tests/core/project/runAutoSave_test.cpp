/*
 * Exercises the auto-save code with GoogleTest, writing real files to a temporary folder and
 * replacing the wall clock with a counter. The AutoSaveRun fixture turns one call into one timer
 * tick: it advances the clock, runs the save and carries the fingerprint of the last successful
 * run into the next one, which is how an unchanged document gets skipped. Because that state
 * persists between ticks, their order within a test matters. The later plain tests check pruning
 * selection, file names, backup listing and size text without the fixture.
 */
#include "core/project/runAutoSave.h"

#include "support/core/testPaths.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

namespace tevro {
namespace {

namespace fs = std::filesystem;
using test::readFile;
using test::TempDir;
using test::writeFile;

// The real disk, but without modification times, so that the times in the
// names (from the test's clock) decide which generation is oldest.
class NameTimedFileSystem : public DiskFileSystem {
  public:
    std::optional<FileStatus> status(const fs::path& path) override {
        // Everything except the modification time still comes from the disk. The files are written
        // within moments of each other in real time, so their real times would not match the
        // simulated minutes.
        auto result = DiskFileSystem::status(path);
        if (result) {
            result->mtimeMs.reset();
        }
        return result;
    }
    std::string writeText(const fs::path& path, std::string_view text) override {
        // A non-empty return is the error text. Returning before the base call means that a failed
        // write leaves no file behind.
        if (failWrites) {
            return "disk full";
        }
        return DiskFileSystem::writeText(path, text);
    }
    bool failWrites = false;
};

class AutoSaveRun : public ::testing::Test {
  protected:
    std::vector<std::string> namesOnDisk() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder.path())) {
            names.push_back(entry.path().filename().string());
        }
        // Directory iteration order is unspecified, so the names are sorted to make comparisons
        // stable.
        std::sort(names.begin(), names.end());
        return names;
    }

    AutoSaveDocument document(const ProjectContent& content, bool dirty = true) {
        AutoSaveDocument d;
        // Only a pointer is stored, so the content must outlive the returned document.
        d.content = &content;
        d.dirty = dirty;
        d.boundPath = boundPath;
        // Captures the fixture, so the camera is read when the callback runs, not when the
        // document is built.
        d.camera = [this] { return camera; };
        d.renderThumbnail = [this] {
            // The count lets tests prove that a skipped run does not render a thumbnail.
            ++thumbnailsRendered;
            return std::string("data:image/webp;base64,AAAA");
        };
        return d;
    }

    // One timer tick: the last fingerprint is kept as the application root keeps it.
    AutoSaveResult tick(const ProjectContent& content, bool dirty = true,
                        AutoSaveLimits limits = {}) {
        // The clock moves even when the run is then skipped. The first tick is therefore stamped
        // 1700000060000, and a skipped second tick still pushes the third to 1700000180000.
        now += 60'000;
        AutoSaveResult result = runAutoSave(folder, document(content, dirty), now, limits, last);
        // After an error the old fingerprint stays, so the same content still counts as unsaved on
        // the next tick.
        if (result.error.empty()) {
            last = result.fingerprint;
        }
        return result;
    }

    TempDir temp;
    NameTimedFileSystem files;
    // Built from the two members above, so it must stay declared after them: members are
    // initialised in declaration order and destroyed in reverse.
    AutoSaveFolder folder{files, temp.path()};
    std::optional<std::string> boundPath;
    std::optional<std::string> last;
    ProjectCamera camera;
    std::int64_t now = 1'700'000'000'000;
    int thumbnailsRendered = 0;
};

TEST_F(AutoSaveRun, CleanDocumentWritesNothingHoweverManyTicks) {
    ProjectContent content;
    for (int i = 0; i < 10; ++i) {
        EXPECT_TRUE(tick(content, false).skipped);
    }
    EXPECT_EQ(thumbnailsRendered, 0);
    // Passes if the folder is missing or empty. The existence check comes first because is_empty
    // throws on a missing path.
    EXPECT_FALSE(fs::exists(folder.path()) && !fs::is_empty(folder.path()));
}

TEST_F(AutoSaveRun, EachChangeWritesOneGenerationAndNoChangeWritesNone) {
    ProjectContent content;
    content.annotationTextSize = "small";
    const auto first = tick(content);
    ASSERT_TRUE(first.path);
    EXPECT_EQ(first.path->filename(), "unsaved__1700000060000.tevro4");
    EXPECT_TRUE(tick(content).skipped);  // nothing changed since
    content.annotationTextSize = "large";
    EXPECT_TRUE(tick(content).path);
    EXPECT_EQ(namesOnDisk(), (std::vector<std::string>{"unsaved__1700000060000.tevro4",
                                                       "unsaved__1700000180000.tevro4"}));
    // Three ticks but two renders: the unchanged one in the middle did not render.
    EXPECT_EQ(thumbnailsRendered, 2);
}

TEST_F(AutoSaveRun, MovingOnlyTheCameraWritesNothing) {
    ProjectContent content;
    ASSERT_TRUE(tick(content).path);
    // The camera is saved in the file but does not count as a change by itself.
    camera.position = {9, 9, 9};
    EXPECT_TRUE(tick(content).skipped);
    EXPECT_EQ(namesOnDisk().size(), 1u);
}

TEST_F(AutoSaveRun, WrittenFileIsTheProjectWithThumbnailAndCamera) {
    ProjectContent content;
    boundPath = "/home/me/shelf.tevro4";
    camera.position = {1, 2, 3};
    const auto result = tick(content);
    ASSERT_TRUE(result.path);
    EXPECT_EQ(result.path->filename().string(), autoSaveKey(boundPath) + "__1700000060000.tevro4");
    EXPECT_EQ(readFile(*result.path),
              buildProjectJson(content, camera, "data:image/webp;base64,AAAA").json);
    EXPECT_EQ(readBackupThumbnail(files, *result.path), "data:image/webp;base64,AAAA");
}

TEST_F(AutoSaveRun, FailedWriteKeepsTheLastFingerprintSoTheNextTickRetries) {
    ProjectContent content;
    files.failWrites = true;
    const auto failed = tick(content);
    EXPECT_FALSE(failed.error.empty());
    EXPECT_FALSE(failed.path);
    EXPECT_FALSE(last);
    files.failWrites = false;
    EXPECT_TRUE(tick(content).path);
}

TEST_F(AutoSaveRun, GenerationsArePrunedPerDesign) {
    struct Case {
        std::optional<std::string> path;
        int runs;
        std::size_t kept;
    };
    // With a bound path, the limit of 5 passed below applies, so 6 runs leave 5 files. Without
    // one, 25 runs leave 20 despite that same limit.
    for (const Case& c : {Case{"/a.tevro4", 6, 5}, Case{std::nullopt, 25, 20}}) {
        // Clears the previous case's files, which would otherwise show up in the name comparison.
        fs::remove_all(folder.path());
        boundPath = c.path;
        ProjectContent content;
        std::vector<std::string> written;
        for (int i = 0; i < c.runs; ++i) {
            now += 60'000;
            const auto result =
                runAutoSave(folder, document(content), now, {5, 1LL << 40}, std::nullopt);
            written.push_back(result.path->filename().string());
        }
        std::vector<std::string> newest(written.end() - static_cast<long>(c.kept), written.end());
        std::sort(newest.begin(), newest.end());
        EXPECT_EQ(namesOnDisk(), newest);
    }
}

TEST_F(AutoSaveRun, FileLargerThanTheSizeLimitStillLeavesTheNewestBackup) {
    ProjectContent content;
    // Ten bytes is less than the thumbnail text alone, so even one file exceeds the limit. Two
    // files stay within the 5 generations, so size is what removes the first.
    const AutoSaveLimits tiny{5, 10};
    tick(content, true, tiny);
    content.annotationTextSize = "large";
    const auto newest = tick(content, true, tiny);
    ASSERT_TRUE(newest.path);
    EXPECT_EQ(namesOnDisk(), std::vector<std::string>{newest.path->filename().string()});
}

TEST(AutoSaveSelection, SizeLimitRemovesOldestButKeepsEachDesignsNewest) {
    const auto entry = [](std::string key, std::int64_t t, std::int64_t size) {
        return AutoSaveEntry{key, key + std::to_string(t), t, size};
    };
    // Four entries remain after the generation limit, 400 bytes in total. Dropping b2 and a3
    // brings that to 200, still above 150, but each key's newest entry is kept regardless.
    const std::vector<AutoSaveEntry> entries{entry("a", 1, 100), entry("a", 3, 100),
                                             entry("b", 2, 100), entry("b", 4, 100),
                                             entry("a", 5, 100)};
    AutoSavePruneOptions options;
    options.maxGenerations = 2;
    options.maxSizeBytes = 150;
    // a1 goes over the generation limit; then b2 and a3 by size; a5 and b4 stay.
    EXPECT_EQ(selectAutoSavesToDelete(entries, options), (std::vector<fs::path>{"a1", "b2", "a3"}));
}

TEST(AutoSaveNames, KeysAndFileNames) {
    EXPECT_EQ(autoSaveKey(std::nullopt), "unsaved");
    EXPECT_EQ(autoSaveKey(std::string()), "unsaved");
    EXPECT_EQ(autoSaveKey(std::string("abc")), "b885c8b");
    EXPECT_NE(autoSaveKey(std::string("/A.tevro4")), autoSaveKey(std::string("/a.tevro4")));
    // Hashed per UTF-16 unit: "é" is one unit (0xE9), not two bytes.
    EXPECT_EQ(autoSaveKey(std::string("\xC3\xA9")), "2b68e");
    EXPECT_EQ(autoSaveFileName("unsaved", 1700000000000), "unsaved__1700000000000.tevro4");

    EXPECT_EQ(parseAutoSaveFileName("k__12.tevro4"), (ParsedAutoSaveName{"k", 12}));
    // The key may itself contain the separator, so the split is at the last one.
    EXPECT_EQ(parseAutoSaveFileName("a__b__7.tevro4"), (ParsedAutoSaveName{"a__b", 7}));
    // Missing digits are accepted and read as time 0, while the non-digit text below is rejected.
    EXPECT_EQ(parseAutoSaveFileName("abc__.tevro4"), (ParsedAutoSaveName{"abc", 0}));
    for (const char* foreign :
         {"abc__x.tevro4", "__5.tevro4", "abc5.tevro4", "abc__5.json", "k__5.tevro4.tmp-1"}) {
        EXPECT_FALSE(parseAutoSaveFileName(foreign)) << foreign;
    }
}

TEST(AutoSaveListing, ForeignFilesAreIgnoredAndBackupsComeNewestFirst) {
    TempDir temp;
    NameTimedFileSystem files;
    AutoSaveFolder folder(files, temp.path());
    ASSERT_EQ(folder.ensureExists(), "");
    // Broken JSON does not keep a file out of the listing, which goes by name; its thumbnail just
    // reads as empty.
    writeFile(folder.path() / "k__5.tevro4", "{broken");
    writeFile(folder.path() / "k__9.tevro4", R"({"thumbnail":"data:image/webp;base64,B"})");
    writeFile(folder.path() / "notes.txt", "x");
    const auto backups = listBackups(folder);
    ASSERT_TRUE(backups);
    ASSERT_EQ(backups->size(), 2u);
    EXPECT_EQ((*backups)[0].timestamp, 9);
    EXPECT_EQ(readBackupThumbnail(files, (*backups)[0].path), "data:image/webp;base64,B");
    EXPECT_EQ(readBackupThumbnail(files, (*backups)[1].path), "");
    EXPECT_TRUE(deleteBackup(files, (*backups)[1].path));
    EXPECT_EQ(listBackups(folder)->size(), 1u);
    // The earlier list still holds the path of the file deleted above, so this deletes it a second
    // time.
    EXPECT_TRUE(deleteBackup(files, (*backups)[1].path)) << "already gone counts as deleted";
}

TEST(AutoSaveFormat, FileSizes) {
    // Kilobytes are rounded to whole numbers, so 1536 / 1024 = 1.5 shows as 2 KB, while megabytes
    // keep one decimal. Negative sizes show as 0 B.
    const std::pair<double, const char*> cases[] = {
        {-1, "0 B"},    {0, "0 B"},     {512, "512 B"},      {1023, "1023 B"},
        {1024, "1 KB"}, {1536, "2 KB"}, {1048576, "1.0 MB"}, {1572864, "1.5 MB"}};
    for (const auto& [bytes, text] : cases) {
        EXPECT_EQ(formatFileSize(bytes), text) << bytes;
    }
    // Only the length is compared, so the test does not depend on the exact date and time shown.
    EXPECT_EQ(formatBackupTime(0).size(), std::string("1970/01/01 00:00").size());
}

}  // namespace
}  // namespace tevro
