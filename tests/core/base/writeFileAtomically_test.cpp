// The one atomic write: what a replaced file keeps, and writes that overlap.
#include "core/base/writeFileAtomically.h"
#include "support/core/testPaths.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace tevro {
namespace {

namespace fs = std::filesystem;

// Directory iteration gives the entries in no fixed order, so the names are sorted and can be
// compared with a fixed list. A temporary file left in the folder shows up as an extra name.
std::vector<std::string> namesIn(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

TEST(WriteFileAtomically, ReplacesTheBytesAndLeavesNoTemporaryFile) {
    test::TempDir dir;
    const fs::path file = dir.path() / "design.tevro4";
    // A write over the old bytes that did not cut them would leave the tail of this text after
    // "new".
    test::writeFile(file, "old contents, longer than the new ones");
    EXPECT_EQ(writeFileAtomically(file, "new"), "");
    EXPECT_EQ(test::readFile(file), "new");
    EXPECT_EQ(namesIn(dir.path()), std::vector<std::string>{"design.tevro4"});
}

TEST(WriteFileAtomically, AFolderThatIsNotThereIsACreateFailureNamingTheFile) {
    test::TempDir dir;
    // The folder "missing" is never made, and since the temporary file goes beside the target,
    // creating it is the step that fails. The reported path is therefore that of the temporary
    // file, not of the target.
    const fs::path file = dir.path() / "missing" / "design.tevro4";
    const auto failed = replaceFileAtomically(file, "bytes");
    ASSERT_TRUE(failed);
    EXPECT_EQ(failed->step, AtomicWriteStep::Create);
    EXPECT_EQ(failed->path.parent_path(), file.parent_path());
    EXPECT_TRUE(failed->path.filename().string().starts_with("design.tevro4.tmp-"));
    EXPECT_FALSE(failed->reason.empty());
    EXPECT_NE(writeFileAtomically(file, "bytes").find("cannot create "), std::string::npos);
}

#ifndef _WIN32
// The host's file commands wrote through QSaveFile, which keeps both; the one
// write that replaced it must too.
TEST(WriteFileAtomically, AReplacedFileKeepsItsPermissions) {
    test::TempDir dir;
    const fs::path file = dir.path() / "private.json";
    test::writeFile(file, "{}");
    // Read and write for the owner alone is narrower than what a new file usually gets, so the
    // result shows whether the replacement took over the old mode.
    fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write);
    ASSERT_EQ(writeFileAtomically(file, "{\"a\":1}"), "");
    EXPECT_EQ(fs::status(file).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
}

TEST(WriteFileAtomically, ALinkKeepsPointingAtTheFileItNames) {
    test::TempDir dir;
    const fs::path target = dir.path() / "real.tevro4";
    const fs::path link = dir.path() / "link.tevro4";
    test::writeFile(target, "old");
    fs::create_symlink(target, link);
    ASSERT_EQ(writeFileAtomically(link, "new"), "");
    // A rename onto the link's own path would leave a plain file there and the target still "old",
    // so the link and the target are both checked.
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(test::readFile(target), "new");
}
#endif

TEST(WriteFileAtomically, TemporaryNamesAreFreshForEveryWrite) {
    const fs::path file = "/folder/design.tevro4";
    std::vector<std::string> names;
    for (int i = 0; i < 1000; ++i) {
        names.push_back(temporaryPathFor(file).string());
        EXPECT_TRUE(names.back().starts_with("/folder/design.tevro4.tmp-"))
            << names.back();
    }
    // std::unique only finds equal neighbours, hence the sort; it returns the end when no name
    // occurs twice.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(std::unique(names.begin(), names.end()), names.end());
}

// Writes of one file from the host's worker threads each land whole.
TEST(WriteFileAtomically, WritesOfOneFileFromManyThreadsEachLandWhole) {
    test::TempDir dir;
    const fs::path file = dir.path() / "autosave.tevro4";
    const int writers = 8;
    std::vector<std::string> payloads;
    for (int i = 0; i < writers; ++i) {
        // Each payload is 64 KiB of one letter, 'a' to 'h', so a mixed or cut file equals none of
        // them.
        payloads.push_back(std::string(64 * 1024, static_cast<char>('a' + i)));
    }
    // The vector has its full size before the threads start and each thread touches only its own
    // slot, so no lock is needed; the slots are read after the joins.
    std::vector<std::string> errors(writers);
    std::vector<std::thread> threads;
    for (int i = 0; i < writers; ++i) {
        threads.emplace_back([&, i] {
            // Stopping at the first error keeps its text from being overwritten by a later
            // success.
            for (int round = 0; round < 10 && errors[i].empty(); ++round) {
                errors[i] = writeFileAtomically(file, payloads[i]);
            }
        });
    }
    for (std::thread& t : threads) {
        t.join();
    }
    for (const std::string& error : errors) {
        EXPECT_EQ(error, "");
    }
    const std::string last = test::readFile(file);
    EXPECT_NE(std::find(payloads.begin(), payloads.end(), last), payloads.end());
    EXPECT_EQ(namesIn(dir.path()), std::vector<std::string>{"autosave.tevro4"});
}

// With the process id alone for a name, two writes of one file at once (a save
// beside an autosave) raced for one temporary file; here two files of one
// folder are each written by two threads at once.
TEST(WriteFileAtomically, TwoFilesWrittenAtOnceIntoOneFolderDoNotShareATemporaryFile) {
    test::TempDir dir;
    const std::vector<fs::path> files{dir.path() / "a.json", dir.path() / "b.json"};
    // Four writers: 0 and 2 take a.json, 1 and 3 take b.json.
    std::vector<std::string> errors(files.size() * 2);
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < errors.size(); ++i) {
        threads.emplace_back([&, i] {
            const fs::path& file = files[i % files.size()];
            // Length and letter both name the writer: writer 3 writes 32771 times 'd'.
            const std::string bytes(32 * 1024 + i, static_cast<char>('a' + i));
            for (int round = 0; round < 20 && errors[i].empty(); ++round) {
                errors[i] = writeFileAtomically(file, bytes);
            }
        });
    }
    for (std::thread& t : threads) {
        t.join();
    }
    for (const std::string& error : errors) {
        EXPECT_EQ(error, "");
    }
    for (std::size_t f = 0; f < files.size(); ++f) {
        const std::string bytes = test::readFile(files[f]);
        // An empty file would make the subtraction below wrap around.
        ASSERT_FALSE(bytes.empty());
        // The surplus over 32 KiB gives the writer back: 32770 bytes mean writer 2, and 2 % 2 = 0
        // is a.json.
        const std::size_t writer = bytes.size() - 32 * 1024;
        EXPECT_EQ(writer % files.size(), f) << "a write of the other file landed here";
        EXPECT_EQ(bytes, std::string(bytes.size(), static_cast<char>('a' + writer)));
    }
    EXPECT_EQ(namesIn(dir.path()), (std::vector<std::string>{"a.json", "b.json"}));
}

}  // namespace
}  // namespace tevro
