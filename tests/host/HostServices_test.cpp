// The smaller services through the bridge: command line, opener, paths,
// app facts, and the order in which the services are registered.
#include <gtest/gtest.h>

#include "bridgeTesting.h"
#include "host/CliService.h"
#include "host/OpenerService.h"
#include "hostSessionTesting.h"

namespace tevro {
namespace {

using test::call;

TEST(HostSession, RegistersTheServicesInTheirFixedOrder) {
    test::TestHost host;
    // The whole list is compared, so adding, removing or moving a service means changing it here
    // as well.
    const std::vector<std::string> expected = {
        "dialog",      "fs",           "shell", "clipboard-manager",
        "decorations", "window-state", "cli",   "updater",
        "process",     "app",          "path",  "window"};
    EXPECT_EQ(host.session->serviceOrder(), expected);
}

TEST(CliMatches, ReportsTheFileArgumentUnchanged) {
    // The paths hold spaces, Japanese text and a leading "./". They must come back as typed: "./x
    // y.tevro4" is neither made absolute nor shortened to "x y.tevro4".
    for (const QString& path : {QString("path/to/file.tevro4"), QString("/tmp/棚 と 箱.tevro"),
                                QString("./x y.tevro4")}) {
        // The argument is handed over when the host is built, so each path needs a host of its
        // own.
        test::TestHost host({path});
        const CommandReply reply = call(host.session->bridge(), "plugin:cli|cli_matches");
        ASSERT_FALSE(reply.isError()) << reply.error();
        EXPECT_EQ(reply.json()["args"]["file"]["value"], path.toStdString());
        EXPECT_EQ(reply.json()["args"]["file"]["occurrences"], 1);
    }
}

TEST(CliMatches, WithoutAnArgumentTheFileIsAbsent) {
    test::TestHost host;
    const CommandReply reply = call(host.session->bridge(), "plugin:cli|cli_matches");
    ASSERT_FALSE(reply.isError());
    // The key itself is missing, as opposed to being present with a null value, so readers have to
    // test for it first.
    EXPECT_FALSE(reply.json()["args"].contains("file"));
}

TEST(CliMatches, AnUnknownOptionIsReportedNotFatal) {
    // The parser is called directly, without a host. It returns normally and puts the problem in
    // the error field, so start-up can go on.
    const CliMatches matches = parseCommandLine(makeAppConfig().cli, {"--bogus"});
    EXPECT_FALSE(matches.error.empty());
}

TEST(Opener, OpensOnlyWebMailAndPhoneAddresses) {
    const std::vector<std::pair<const char*, bool>> cases = {
        {"https://example.org/page", true},
        {"http://example.org", true},
        {"mailto:someone@example.org", true},
        {"tel:+81-3-0000-0000", true},
        {"HTTPS://example.org", true},
        {"file:///etc/passwd", false},
        {"ftp://example.org/x", false},
        {"javascript:alert(1)", false},
        {"/usr/bin/xterm", false},
        {"https://", false},
        {"", false},
    };
    for (const auto& [address, ok] : cases)
        EXPECT_EQ(isOpenableAddress(address), ok) << address;

    // The bridge is put together by hand here so that the opener can be given a function that
    // records the address; no browser is started.
    MainWindowCapability capability;
    CommandBridge bridge(capability);
    std::vector<QUrl> opened;
    OpenerService opener([&](const QUrl& url) {
        opened.push_back(url);
        return true;
    });
    bridge.registerService(opener);
    EXPECT_FALSE(
        call(bridge, "plugin:shell|open", Json{{"path", "https://example.org/a"}}).isError());
    EXPECT_TRUE(call(bridge, "plugin:shell|open", Json{{"path", "file:///etc/passwd"}}).isError());
    // One entry after two calls: the file address was refused before the opening function was
    // reached.
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].toString(), "https://example.org/a");
}

TEST(Paths, ResolveJoinAndSplit) {
    test::TestHost host;
    CommandBridge& bridge = host.session->bridge();
    const std::string root = host.root.path().string();
    // The application's own folders end in its identifier; the user's folders, such as Documents
    // below, do not.
    EXPECT_EQ(
        call(bridge, "plugin:path|resolve_directory", Json{{"directory", "appConfig"}}).json(),
        root + "/config/com.vanq.tevrona.desktop");
    EXPECT_EQ(call(bridge, "plugin:path|resolve_directory", Json{{"directory", "document"}}).json(),
              root + "/Documents");
    EXPECT_TRUE(
        call(bridge, "plugin:path|resolve_directory", Json{{"directory", "nowhere"}}).isError());
    EXPECT_EQ(call(bridge, "plugin:path|join", Json{{"paths", {"/a/b", "c", "d.tevro4"}}}).json(),
              "/a/b/c/d.tevro4");
    // Joining also normalizes: "/a" and "../b" make "/a/../b", where ".." cancels "a" and leaves
    // "/b".
    EXPECT_EQ(call(bridge, "plugin:path|join", Json{{"paths", {"/a", "../b"}}}).json(), "/b");
    EXPECT_EQ(call(bridge, "plugin:path|dirname", Json{{"path", "/a/b/c.txt"}}).json(), "/a/b");
    // The root has no parent, and that is answered with an error, not with "/" again.
    EXPECT_TRUE(call(bridge, "plugin:path|dirname", Json{{"path", "/"}}).isError());
    EXPECT_EQ(call(bridge, "plugin:path|basename", Json{{"path", "/a/b/c.tevro4"}}).json(),
              "c.tevro4");
    // The ending is removed only because ext is given; the call above keeps it. Here ext includes
    // the dot, whereas extname below answers without one.
    EXPECT_EQ(
        call(bridge, "plugin:path|basename", Json{{"path", "/a/c.tevro4"}, {"ext", ".tevro4"}})
            .json(),
        "c");
    EXPECT_EQ(call(bridge, "plugin:path|extname", Json{{"path", "/a/c.tevro4"}}).json(), "tevro4");
    EXPECT_EQ(call(bridge, "plugin:path|is_absolute", Json{{"path", "a/b"}}).json(), false);
    // "." is dropped and ".." cancels "b", so "/a/./b/../c" becomes "/a/c".
    EXPECT_EQ(call(bridge, "plugin:path|normalize", Json{{"path", "/a/./b/../c"}}).json(), "/a/c");
}

TEST(AppFacts, NameVersionAndIdentifier) {
    test::TestHost host;
    CommandBridge& bridge = host.session->bridge();
    EXPECT_EQ(call(bridge, "plugin:app|version").json(), "4.1.7");
    EXPECT_EQ(call(bridge, "plugin:app|name").json(), "Tevrona");
    EXPECT_EQ(call(bridge, "plugin:app|identifier").json(), "com.vanq.tevrona.desktop");
    // This command reports the version too, and it has to agree with the answer of
    // "plugin:app|version" above.
    EXPECT_EQ(call(bridge, "get_device_info").json()["appVersion"], "4.1.7");
}

TEST(Updater, AnswersThatUpdatesAreNotAvailable) {
    test::TestHost host;
    // The command exists and answers with an error, so a caller that asks for updates gets a reply
    // it can show.
    const CommandReply reply = call(host.session->bridge(), "plugin:updater|check");
    ASSERT_TRUE(reply.isError());
    EXPECT_NE(reply.error().find("not available"), std::string::npos);
}

TEST(Clipboard, TextRoundTrips) {
    test::TestHost host;
    CommandBridge& bridge = host.session->bridge();
    ASSERT_FALSE(
        call(bridge, "plugin:clipboard-manager|write_text", Json{{"text", "棚板 600"}}).isError());
    EXPECT_EQ(call(bridge, "plugin:clipboard-manager|read_text").json(), "棚板 600");
}

}  // namespace
}  // namespace tevro
