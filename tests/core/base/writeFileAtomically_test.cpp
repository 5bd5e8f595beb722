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

TEST(WriteFileAtomically, ReplacesTheBytesAndLeavesNoTemporaryFile) {
    test::TempDir dir;
    const fs::path file = dir.path() / "design.tevro4";
    test::writeFile(file, "old contents, longer than the new ones");
    EXPECT_EQ(writeFileAtomically(file, "new"), "");
    EXPECT_EQ(test::readFile(file), "new");
    EXPECT_FALSE(fs::exists(temporaryPathFor(file)));
}

TEST(WriteFileAtomically, AFolderThatIsNotThereIsACreateFailureNamingTheFile) {
    test::TempDir dir;
    const fs::path file = dir.path() / "missing" / "design.tevro4";
    const auto failed = replaceFileAtomically(file, "bytes");
    ASSERT_TRUE(failed);
    EXPECT_EQ(failed->step, AtomicWriteStep::Create);
    EXPECT_EQ(failed->path, temporaryPathFor(file));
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
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(test::readFile(target), "new");
}
#endif

// Writes of one file from the host's worker threads share the temporary name;
// each must still land whole.
TEST(WriteFileAtomically, WritesOfOneFileFromManyThreadsEachLandWhole) {
    test::TempDir dir;
    const fs::path file = dir.path() / "autosave.tevro4";
    const int writers = 8;
    std::vector<std::string> payloads;
    for (int i = 0; i < writers; ++i) {
        payloads.push_back(std::string(64 * 1024, static_cast<char>('a' + i)));
    }
    std::vector<std::string> errors(writers);
    std::vector<std::thread> threads;
    for (int i = 0; i < writers; ++i) {
        threads.emplace_back([&, i] {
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
    EXPECT_FALSE(fs::exists(temporaryPathFor(file)));
}

}  // namespace
}  // namespace tevro
