// The sample and community caches against a TLS server on loopback.
#include <gtest/gtest.h>

#include <QDir>
#include <algorithm>
#include <functional>
#include <QFile>

#include <optional>
#include <set>
#include <vector>

#include "app/online/downloadCache.h"
#include "core/base/consoleLog.h"
#include "onlineTesting.h"

namespace tevro {
namespace {

using test::FakeAnswer;
using test::LoopbackClient;
using test::LoopbackHttpsServer;
using test::waitFor;

const QByteArray PROJECT_BYTES = R"({"format":"tevro4","objects":[]})";

// The member order matters: the cache is built from the client and the folder path, so both must
// be declared before it. Destruction runs in reverse, so the cache goes before the client and the
// folder it uses.
struct CacheFixture {
    explicit CacheFixture(LoopbackHttpsServer& server) : online(server), cache(online.client, appData.path()) {}
    QString sampleFolder() const { return appData.path() + "/samples-cache"; }
    QString postFolder() const { return appData.path() + "/community-cache"; }
    LoopbackClient online;
    QTemporaryDir appData;
    DownloadCache cache;
};

// Turns the callback interface into a plain return value: start receives the callback that fills
// result, and the wait runs until it has been called or 15 seconds have passed. A timeout comes
// back as a "no answer" error, so the callers' checks on error report it.
CachedPath waitForPath(const std::function<void(DownloadCache::Done)>& start) {
    std::optional<CachedPath> result;
    start([&](CachedPath r) { result = std::move(r); });
    waitFor([&] { return result.has_value(); }, 15000);
    return result.value_or(CachedPath{{}, FetchError{"no answer"}});
}

// A file that can't be opened reads as empty bytes, so a comparison with the expected content
// fails instead of crashing.
QByteArray contentOf(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Hidden files are listed as well, so a leftover whose name starts with a dot would be noticed. A
// folder that doesn't exist gives an empty list.
QStringList filesIn(const QString& folder) {
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
}

TEST(DownloadCache, FileNamesKeepOnlySafeCharacters) {
    struct Case {
        const char* id;
        const char* name;
    };
    // Dots stay as they are, but the slash in "../.." becomes %2F, so the id can't lead out of the
    // cache folder. The kanji is escaped as its three UTF-8 bytes, and an empty id leaves the bare
    // extension.
    for (const Case& c : {Case{"a/b:c", "a%2Fb%3Ac.tevro4"}, Case{"Shelf-01.v2_x", "Shelf-01.v2_x.tevro4"},
                          Case{"../..", "..%2F...tevro4"}, Case{"棚", "%E6%A3%9A.tevro4"},
                          Case{"", ".tevro4"}}) {
        EXPECT_EQ(cachedProjectFileName(c.id), c.name) << c.id;
    }
}

// "a/b" and "a_b" were both cached as a_b.tevro4: one sample opened for the other.
TEST(DownloadCache, IdsThatDifferOnlyInReplacedCharactersGetFilesOfTheirOwn) {
    // "a%2Fb" is the escaped form of "a/b", so the percent sign must be escaped too, or these two
    // ids would share a file.
    const std::vector<std::string> ids = {"a/b", "a_b", "a:b", "a%2Fb", "a%b", "a\\b", "a b", "a_2Fb"};
    std::set<std::string> names;
    for (const std::string& id : ids) {
        names.insert(cachedProjectFileName(id));
    }
    // The set drops duplicates, so equal sizes mean that no two ids met in one name.
    EXPECT_EQ(names.size(), ids.size());

    LoopbackHttpsServer server;
    // The differing "n" shows which of the two downloads a cached file came from.
    server.answer("/files/slash.tevro4", {200, R"({"objects":[],"n":1})", "application/octet-stream"});
    server.answer("/files/under.tevro4", {200, R"({"objects":[],"n":2})", "application/octet-stream"});
    CacheFixture f(server);
    QObject panel;
    const auto ensure = [&](const std::string& id, const char* file) {
        return waitForPath([&](auto done) {
            f.cache.ensureSampleCached(id, server.baseText() + file, &panel, {}, done);
        });
    };
    const CachedPath slash = ensure("a/b", "/files/slash.tevro4");
    const CachedPath under = ensure("a_b", "/files/under.tevro4");
    // The contents below mean something only if both downloads worked.
    ASSERT_FALSE(slash.error || under.error);
    EXPECT_NE(slash.path, under.path);
    EXPECT_EQ(contentOf(slash.path), R"({"objects":[],"n":1})");
    EXPECT_EQ(contentOf(under.path), R"({"objects":[],"n":2})");
    // Two requests show that the second id wasn't answered from the first one's file.
    EXPECT_EQ(server.requests().size(), 2);
}

TEST(DownloadCache, ACachedSampleOpensWithTheServerStopped) {
    LoopbackHttpsServer server;
    server.answer("/files/s.tevro4", {200, PROJECT_BYTES, "application/octet-stream"});
    CacheFixture f(server);
    // The panel is the object the request belongs to. It has to outlive the wait, because
    // destroying it cancels the download.
    QObject panel;
    const std::string url = server.baseText() + "/files/s.tevro4";
    const CachedPath first = waitForPath(
        [&](auto done) { f.cache.ensureSampleCached("a/b:c", url, &panel, {}, done); });
    ASSERT_FALSE(first.error) << first.error->message;
    EXPECT_EQ(first.path, f.sampleFolder() + "/a%2Fb%3Ac.tevro4");
    EXPECT_EQ(contentOf(first.path), PROJECT_BYTES);

    // From here on an answer can come only from the disk. The request count below stays at 1 for
    // the same reason.
    server.stop();
    const CachedPath again = waitForPath(
        [&](auto done) { f.cache.ensureSampleCached("a/b:c", url, &panel, {}, done); });
    ASSERT_FALSE(again.error) << again.error->message;
    EXPECT_EQ(again.path, first.path);
    EXPECT_EQ(server.requests().size(), 1);
}

TEST(DownloadCache, RefusedDownloadsLeaveNoFile) {
    const QByteArray big(4096, 'x');
    // Without an announced length the cap can't be checked up front and has to be applied to the
    // bytes as they arrive. In chunks of 512, the third one brings the total to 1536 and passes
    // 1024.
    FakeAnswer streamed{200, big, "application/octet-stream"};
    streamed.announceLength = false;
    streamed.chunkBytes = 512;
    streamed.chunkDelayMs = 5;
    struct Case {
        const char* name;
        FakeAnswer answer;
        bool plainHttp;
        const char* messagePart;
    };
    // The messages are matched in part, since the full text also holds the server's address, which
    // differs from run to run.
    const Case cases[] = {
        {"http address", {200, PROJECT_BYTES}, true, "only https"},
        {"announced over the cap", {200, big}, false, "larger than 1024 bytes"},
        {"streamed over the cap", streamed, false, "larger than 1024 bytes"},
        {"not found", {404, "missing"}, false, "(status 404)"},
    };
    for (const Case& c : cases) {
        LoopbackHttpsServer server;
        server.answer("/files/s.tevro4", c.answer);
        CacheFixture f(server);
        // The cap is lowered to 1024 bytes so that 4096 are enough to exceed it. It must be set
        // before the download starts.
        f.online.client.limits().projectBytes = 1024;
        std::string url = server.baseText() + "/files/s.tevro4";
        if (c.plainHttp) {
            // Replaces the five letters of "https" and leaves the host and path alone, so the
            // address still points at the running server. No request arriving there shows that the
            // refusal comes before any connection.
            url.replace(0, 5, "http");
        }
        QObject panel;
        const CachedPath result = waitForPath(
            [&](auto done) { f.cache.ensureSampleCached("s1", url, &panel, {}, done); });
        ASSERT_TRUE(result.error) << c.name;
        EXPECT_TRUE(result.path.isEmpty()) << c.name;
        EXPECT_NE(result.error->message.find(c.messagePart), std::string::npos)
            << c.name << ": " << result.error->message;
        // rfind with position 0 looks at the start of the text alone, which makes it a test for
        // the prefix.
        EXPECT_EQ(result.error->message.rfind("fetch failed: ", 0), 0u) << result.error->message;
        // A partly received file must not remain either, or the next call could take it for a
        // finished one.
        EXPECT_TRUE(filesIn(f.sampleFolder()).isEmpty()) << c.name;
        if (c.plainHttp) {
            EXPECT_TRUE(server.requests().isEmpty());
        }
    }
}

TEST(DownloadCache, CommunityFallsBackToTheDirectAddress) {
    LoopbackHttpsServer server;
    server.answer("/files/forbidden.tevro4", {403, "no"});
    server.answer("/files/direct.tevro4", {200, PROJECT_BYTES});
    CacheFixture f(server);
    std::vector<std::string> log;
    // The sink is global and refers to the local log, so the previous one has to be put back
    // before that vector is gone.
    const LogSink previous =
        setLogSink([&](LogLevel, const std::string& line) { log.push_back(line); });
    QObject panel;
    const std::string forbidden = server.baseText() + "/files/forbidden.tevro4";
    const CachedPath result = waitForPath([&](auto done) {
        f.cache.ensurePostCached("p1", forbidden, server.baseText() + "/files/direct.tevro4",
                                 &panel, {}, done);
    });
    // Restored ahead of the assertions, because a failing ASSERT returns from the test at once and
    // would leave the sink in place.
    setLogSink(previous);
    ASSERT_FALSE(result.error) << result.error->message;
    // The file is named after the post's id and not after the address that finally delivered it,
    // so a later call finds it whichever address worked.
    EXPECT_EQ(result.path, f.postFolder() + "/p1.tevro4");
    EXPECT_EQ(contentOf(result.path), PROJECT_BYTES);
    const std::string warning =
        "[communityCache] fileUrl failed, falling back to directFileUrl: " + forbidden;
    // Only the start of the line is compared, which leaves room for further text after the
    // address.
    EXPECT_TRUE(std::any_of(log.begin(), log.end(),
                            [&](const std::string& l) { return l.rfind(warning, 0) == 0; }));
}

TEST(DownloadCache, WhenBothAddressesFailTheFirstErrorIsReported) {
    LoopbackHttpsServer server;
    server.answer("/files/forbidden.tevro4", {403, "no"});
    // The second address fails with another status, 500, so the 403 in the message identifies the
    // first failure.
    server.answer("/files/broken.tevro4", {500, "down"});
    CacheFixture f(server);
    QObject panel;
    const std::string forbidden = server.baseText() + "/files/forbidden.tevro4";
    const CachedPath result = waitForPath([&](auto done) {
        f.cache.ensurePostCached("p1", forbidden, server.baseText() + "/files/broken.tevro4",
                                 &panel, {}, done);
    });
    ASSERT_TRUE(result.error);
    EXPECT_EQ(result.error->message, "fetch failed: " + forbidden + " (status 403)");
    // Both addresses were really tried before the error was reported.
    EXPECT_EQ(server.requests().size(), 2);
    EXPECT_TRUE(filesIn(f.postFolder()).isEmpty());
}

TEST(DownloadCache, TheSameAddressTwiceIsNotTriedAgain) {
    LoopbackHttpsServer server;
    server.answer("/files/forbidden.tevro4", {403, "no"});
    CacheFixture f(server);
    QObject panel;
    const std::string forbidden = server.baseText() + "/files/forbidden.tevro4";
    const CachedPath result = waitForPath(
        [&](auto done) { f.cache.ensurePostCached("p1", forbidden, forbidden, &panel, {}, done); });
    ASSERT_TRUE(result.error);
    // A fallback equal to the first address would fail the same way, so one request is expected
    // and not two.
    EXPECT_EQ(server.requests().size(), 1);
}

TEST(DownloadCache, ASlowDownloadReportsProgressAndLeavesNoFileWhenItsPanelCloses) {
    LoopbackHttpsServer server;
    // 4000 bytes in chunks of 500, 100 ms apart, take eight steps and most of a second. That
    // leaves time to close the panel in the middle.
    FakeAnswer slow{200, QByteArray(4000, 'x'), "application/octet-stream"};
    slow.chunkBytes = 500;
    slow.chunkDelayMs = 100;
    server.answer("/files/slow.tevro4", slow);
    CacheFixture f(server);
    std::vector<std::pair<qint64, qint64>> progress;
    // Declared outside the block, as the callback could refer to it after the panel is gone.
    bool answered = false;
    {
        // The end of this block destroys the panel while the download is still running, which is
        // the event under test.
        QObject panel;
        f.cache.ensureSampleCached(
            "slow", server.baseText() + "/files/slow.tevro4", &panel,
            [&](qint64 received, qint64 total) { progress.emplace_back(received, total); },
            [&](CachedPath) { answered = true; });
        // Waits for the first progress report, so that the panel closes on a running download and
        // not on one that hasn't begun.
        ASSERT_TRUE(waitFor([&] { return !progress.empty(); }));
    }
    // The abort reaches the server with a delay. Checking the folder before then could look too
    // early.
    ASSERT_TRUE(waitFor([&] { return server.droppedByClient() == 1; })) << "the download is aborted";
    // Once its panel is gone, a download must not call back at all, not even with an error.
    EXPECT_FALSE(answered);
    // The total comes from the announced length, and the last received count stays below it
    // because the transfer was cut off.
    EXPECT_EQ(progress.front().second, 4000);
    EXPECT_LT(progress.back().first, 4000);
    EXPECT_TRUE(filesIn(f.sampleFolder()).isEmpty());
}

}  // namespace
}  // namespace tevro
