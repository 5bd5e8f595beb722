// The file-system commands through the bridge: reads, atomic writes that
// never harm the old file, folders, and the scope.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <sys/resource.h>
#include <unistd.h>
#include <algorithm>
#include <csignal>
#include <filesystem>
#include <optional>

#include "bridgeTesting.h"
#include "hostSessionTesting.h"

namespace tevro {
namespace {

using test::call;

// A file of `bytes` that takes no room on the disk.
void makeSparseFile(const std::filesystem::path& file, std::uintmax_t bytes) {
    // resize_file needs an existing file, so one byte is written first. Growing it then leaves a
    // "{" followed by zeros up to the asked size.
    test::writeFile(file, "{");
    std::filesystem::resize_file(file, bytes);
}

// GoogleTest builds a new fixture for each test, so each one has its own host and root folder, and
// names such as "t" cannot clash between tests. path() turns a bare name into an absolute path
// under that root, which the commands need because relative paths are refused.
class FsTest : public ::testing::Test {
  protected:
    std::string path(const std::string& name) const { return (host.root.path() / name).string(); }
    CommandBridge& bridge() { return host.session->bridge(); }

    // Unlike the other file commands, write_file carries its raw bytes as the request body, with
    // the path and options in the headers. call() hands back the finished reply, so the file can
    // be checked right after.
    CommandReply writeBytes(const std::string& target, QByteArray bytes,
                            Json options = Json::object()) {
        CommandRequest r = test::request(bridge(), "plugin:fs|write_file");
        r.body = std::move(bytes);
        r.headers = Json{{"path", target}, {"options", options}};
        return call(bridge(), r);
    }

    test::TestHost host;
};

TEST_F(FsTest, WrittenBytesReadBackUnchanged) {
    QByteArray bytes;
    // All 256 byte values, including zero and bytes that are not valid UTF-8: a detour through
    // text or a C string anywhere on the way would change them.
    for (int i = 0; i < 256; ++i)
        bytes.append(static_cast<char>(i));
    ASSERT_FALSE(writeBytes(path("a.bin"), bytes).isError());
    const CommandReply read = call(bridge(), "plugin:fs|read_file", Json{{"path", path("a.bin")}});
    ASSERT_EQ(read.kind(), CommandReply::Kind::Bytes);
    EXPECT_EQ(read.data(), bytes);
}

TEST_F(FsTest, TextFilesAreUtf8WithoutTheByteOrderMark) {
    // The file begins with the UTF-8 byte order mark, EF BB BF, and ends with FF, a byte that
    // never occurs in valid UTF-8.
    test::writeFile(host.root.path() / "t.txt",
                    "\xEF\xBB\xBF"
                    "棚 shelf\xFF");
    const CommandReply read =
        call(bridge(), "plugin:fs|read_text_file", Json{{"path", path("t.txt")}});
    // The mark is gone, and the FF came back as the replacement character U+FFFD, which is EF BF
    // BD in UTF-8. Invalid text is therefore repaired, not refused.
    EXPECT_EQ(read.json(), "棚 shelf\xEF\xBF\xBD");
    ASSERT_FALSE(call(bridge(), "plugin:fs|write_text_file",
                      Json{{"path", path("u.txt")}, {"contents", "板"}})
                     .isError());
    EXPECT_EQ(test::readFile(host.root.path() / "u.txt"), "板");
}

TEST_F(FsTest, AppendAddsToTheEnd) {
    ASSERT_FALSE(writeBytes(path("log"), "ab").isError());
    ASSERT_FALSE(writeBytes(path("log"), "cd", Json{{"append", true}}).isError());
    EXPECT_EQ(test::readFile(host.root.path() / "log"), "abcd");
}

// The file size limit makes the write fail after the first blocks, as a
// full disk would: the old file must survive whole and no temporary remains.
TEST_F(FsTest, WriteFailingMidwayLeavesThePreviousFileWhole) {
    const std::string target = path("project.tevro4");
    test::writeFile(target, "previous contents");
    const QByteArray big(4 * 1024 * 1024, 'x');

    rlimit old{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    // Writing past RLIMIT_FSIZE raises SIGXFSZ, which ends the process by default. With the signal
    // ignored, the write call fails with an error that the service can report.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = old;
    // Only the soft limit goes down. The hard limit stays as it was, so the process may raise the
    // soft one again without privileges. The 4 MiB write runs into the limit after 64 KiB.
    small.rlim_cur = 64 * 1024;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    // The limit holds for the whole process, so it binds whichever thread does the writing. The
    // reply is complete before the limit is lifted.
    const CommandReply reply = writeBytes(target, big);
    // Limit and handler are put back before the first assertion on the reply: a failing ASSERT
    // returns at once and would leave the small limit on for the tests that follow.
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);

    ASSERT_TRUE(reply.isError());
    EXPECT_NE(reply.error().find("failed to write file at path: " + target), std::string::npos)
        << reply.error();
    EXPECT_EQ(test::readFile(target), "previous contents");
    // The target is the one file expected here; a temporary left beside it would make the count
    // two. Folders are not counted.
    EXPECT_EQ(QDir(QString::fromStdString(host.root.path().string())).entryList(QDir::Files).size(),
              1);
}

// A write smaller than the device's buffer fails only when the buffer is
// flushed; it must still be refused, not renamed into place short.
TEST_F(FsTest, ABufferedWriteThatFailsAtTheFlushLeavesThePreviousFileWhole) {
    const std::string target = path("small.tevro4");
    test::writeFile(target, "previous contents");
    const QByteArray text(8 * 1024, 'y');

    rlimit old{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = old;
    // The limit of 4 KiB is half of the 8 KiB text, so the flush cannot put all of it on disk.
    small.rlim_cur = 4 * 1024;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const CommandReply reply = writeBytes(target, text);
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_TRUE(reply.isError());
    EXPECT_EQ(test::readFile(target), "previous contents");
}

// A write that cannot even make its temporary file, as in a read-only folder.
// Permissions do not bind root, who runs CI; a name with no room left for the
// temporary suffix binds everyone, and no other part of the process feels it.
TEST_F(FsTest, AWriteThatCannotCreateItsTemporaryFileLeavesThePreviousFileWhole) {
    const auto folder = host.root.path() / "locked";
    std::filesystem::create_directory(folder);
    // File names are commonly limited to 255 bytes. A name of 250 is still valid for the target
    // itself but leaves five for a suffix, so a longer one makes creating the temporary fail.
    const auto target = folder / std::string(250, 'f');
    test::writeFile(target, "old");

    CommandRequest r = test::request(bridge(), "plugin:fs|write_file");
    r.body = QByteArray("new");
    r.headers = Json{{"path", target.string()}, {"options", Json::object()}};
    std::optional<CommandReply> reply;
    bridge().invoke(r, [&](CommandReply answer) { reply = std::move(answer); });
    ASSERT_TRUE(test::waitUntil([&] { return reply.has_value(); }));
    ASSERT_TRUE(reply->isError());
    EXPECT_NE(reply->error().find("failed to open file at path: " + target.string()),
              std::string::npos)
        << reply->error();
    EXPECT_EQ(test::readFile(target), "old");
    // directory_iterator skips only "." and "..", so a hidden leftover would be counted too. The
    // target alone gives one.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder),
                            std::filesystem::directory_iterator()),
              1);
}

TEST_F(FsTest, FoldersExistenceAndFacts) {
    const std::string nested = path("a/b/c");
    EXPECT_EQ(call(bridge(), "plugin:fs|exists", Json{{"path", nested}}).json(), false);
    // Neither a nor a/b exists yet, so without the recursive option the folder cannot be made.
    EXPECT_TRUE(call(bridge(), "plugin:fs|mkdir", Json{{"path", nested}}).isError());
    ASSERT_FALSE(call(bridge(), "plugin:fs|mkdir",
                      Json{{"path", nested}, {"options", {{"recursive", true}}}})
                     .isError());
    EXPECT_EQ(call(bridge(), "plugin:fs|exists", Json{{"path", nested}}).json(), true);
    ASSERT_FALSE(writeBytes(path("a/file.txt"), "12345").isError());

    const Json entries = call(bridge(), "plugin:fs|read_dir", Json{{"path", path("a")}}).json();
    // Only direct children are listed: b and file.txt, but not c, which lies inside b. The checks
    // by index below also rely on b coming first.
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0]["name"], "b");
    EXPECT_EQ(entries[0]["isDirectory"], true);
    EXPECT_EQ(entries[1]["name"], "file.txt");
    EXPECT_EQ(entries[1]["isFile"], true);

    const Json facts = call(bridge(), "plugin:fs|stat", Json{{"path", path("a/file.txt")}}).json();
    EXPECT_EQ(facts["size"], 5);
    EXPECT_EQ(facts["isFile"], true);

    // The folder still has contents, so a plain remove must refuse. The recursive remove after it
    // succeeds only if this one left the folder in place.
    EXPECT_TRUE(call(bridge(), "plugin:fs|remove", Json{{"path", path("a")}}).isError());
    ASSERT_FALSE(call(bridge(), "plugin:fs|remove",
                      Json{{"path", path("a")}, {"options", {{"recursive", true}}}})
                     .isError());
    EXPECT_EQ(call(bridge(), "plugin:fs|exists", Json{{"path", path("a")}}).json(), false);
}

TEST_F(FsTest, MissingFilesAndBadPathsAreErrors) {
    const CommandReply missing =
        call(bridge(), "plugin:fs|read_file", Json{{"path", path("none")}});
    ASSERT_TRUE(missing.isError());
    EXPECT_NE(missing.error().find("failed to open file at path: " + path("none")),
              std::string::npos);
    // A relative path is refused as forbidden; it is not resolved against the working directory.
    EXPECT_EQ(call(bridge(), "plugin:fs|read_file", Json{{"path", "relative/x"}}).error(),
              "forbidden path: relative/x");
    // A missing key is an argument error, not a file error, and it names the command without its
    // "plugin:fs|" prefix.
    EXPECT_EQ(
        call(bridge(), "plugin:fs|read_file", Json::object()).error(),
        "invalid args `path` for command `read_file`: command read_file missing required key path");
}

// Whole-file reads check the size first: a huge file is an error reply, not
// an allocation that ends the program.
TEST_F(FsTest, ReadsOfAMissingPathAFolderOrAHugeFileAnswerErrors) {
    std::filesystem::create_directory(host.root.path() / "folder");
    // 2 << 30 is 2147483648 bytes, or 2 GiB, one more than a 32-bit int can hold, hence the wider
    // type for the shift.
    makeSparseFile(host.root.path() / "huge.bin", std::uintmax_t{2} << 30);
    struct Case {
        const char* name;
        std::string error;
    };
    const std::vector<Case> cases = {
        {"none", "failed to open file at path: " + path("none")},
        {"folder", "failed to open file at path: " + path("folder")},
        {"huge.bin", "failed to read file at path: " + path("huge.bin") +
                         " with error: File too large"},
    };
    for (const char* command : {"plugin:fs|read_file", "plugin:fs|read_text_file"}) {
        for (const Case& c : cases) {
            const CommandReply reply = call(bridge(), command, Json{{"path", path(c.name)}});
            ASSERT_TRUE(reply.isError()) << command << " " << c.name;
            // Only the start of the message is compared, cut to the length of the expected text.
            // For "none" and "folder" that ends after the path, so the wording of the system's
            // reason may vary.
            EXPECT_EQ(reply.error().substr(0, c.error.size()), c.error) << reply.error();
        }
    }
}

TEST_F(FsTest, OptionsOfTheWrongTypeAnswerTheArgumentError) {
    struct Case {
        const char* command;
        Json options;
        std::string error;
    };
    // Each row gives a different wrong JSON type, and the message names it in its own form: the
    // string in quotes, the integer in backticks, an array as "sequence" and an object as "map".
    const std::vector<Case> cases = {
        {"write_file", Json{{"append", "yes"}},
         "invalid args `options` for command `write_file`: invalid type: string \"yes\", "
         "expected a boolean"},
        {"write_file", Json{{"createNew", 1}},
         "invalid args `options` for command `write_file`: invalid type: integer `1`, expected a "
         "boolean"},
        {"mkdir", Json{{"recursive", Json::array()}},
         "invalid args `options` for command `mkdir`: invalid type: sequence, expected a boolean"},
        {"remove", Json{{"recursive", Json::object()}},
         "invalid args `options` for command `remove`: invalid type: map, expected a boolean"},
    };
    for (const Case& c : cases) {
        // write_file reads its options from the headers and the others from the arguments, so the
        // cases go out by two routes.
        CommandReply reply = std::string(c.command) == "write_file"
                                 ? writeBytes(path("t"), "x", c.options)
                                 : call(bridge(), std::string("plugin:fs|") + c.command,
                                        Json{{"path", path("t")}, {"options", c.options}});
        EXPECT_EQ(reply.error(), c.error);
    }
    // Each command was aimed at the same path, and a write or mkdir that ran despite its bad
    // options would have created it. This has to be checked before the valid write below creates
    // the file.
    EXPECT_FALSE(std::filesystem::exists(host.root.path() / "t")) << "nothing ran";
    // Null is as good as absent.
    EXPECT_FALSE(writeBytes(path("t"), "x", Json{{"append", nullptr}}).isError());
}

// Writes of one file land in the order they were asked for, never interleaved.
TEST_F(FsTest, WritesOfOneFileLandInTheOrderAsked) {
    const std::string target = path("order.txt");
    // Sized once and never grown, because the callbacks store their replies by index into this
    // vector.
    std::vector<std::optional<CommandReply>> replies(20);
    for (int i = 0; i < 20; ++i) {
        CommandRequest r = test::request(bridge(), "plugin:fs|write_file");
        // Each write is 256 KiB of its own letter, 'a' for the first to 't' for the twentieth, so
        // a mix of two writes would show in the contents.
        r.body = QByteArray(256 * 1024, char('a' + i));
        r.headers = Json{{"path", target}, {"options", Json::object()}};
        // The loop does not wait for replies, so many writes can be pending at once. The index is
        // captured by value since it changes with each turn.
        bridge().invoke(r, [&replies, i](CommandReply reply) { replies[i] = std::move(reply); });
    }
    ASSERT_TRUE(test::waitUntil([&] {
        return std::all_of(replies.begin(), replies.end(), [](auto& r) { return r.has_value(); });
    }));
    for (const auto& reply : replies) {
        EXPECT_FALSE(reply->isError()) << reply->error();
    }
    // The last write asked for has index 19, so the file must be 't' throughout.
    EXPECT_EQ(test::readFile(target), std::string(256 * 1024, char('a' + 19)));
}

// Only the absence of an error is checked, not the answer, so the test does not depend on the
// machine having this file.
TEST_F(FsTest, AnyAbsolutePathIsInScope) {
    // The scope admits every path the application names, outside the profile too.
    EXPECT_FALSE(call(bridge(), "plugin:fs|exists", Json{{"path", "/etc/hostname"}}).isError());
}

}  // namespace
}  // namespace tevro
