// Fetching against a TLS server on loopback: answers, statuses, deadlines,
// caps and refused addresses.
#include <gtest/gtest.h>


#include <optional>
#include <vector>

#include "core/base/consoleLog.h"
#include "onlineTesting.h"

namespace tevro {
namespace {

using test::FakeAnswer;
using test::LoopbackClient;
using test::LoopbackHttpsServer;
using test::waitFor;

// Checks how HttpClient reports answers, failures, limits and aborted transfers over real TLS
// connections to a loopback server. Tests script an answer by path and usually go through
// fetchNow, which turns the callback of fetchJson into a returned value by waiting up to 15
// seconds; an empty result means that no answer came. A reply carries either an error or a value,
// so tests look at the reply, then its error, then the content. What reached the network is read
// from the server's list of requests and its count of dropped connections.
std::optional<JsonReply> fetchNow(HttpClient& client, const std::string& url,
                                  FetchOptions options = {}) {
    // If the wait runs out, the callback must not write to a reply that no longer exists. The
    // context dies with this call, and a fetch whose context is gone is not answered, as
    // ACallerThatIsGoneGetsNoAnswer checks.
    QObject context;
    std::optional<JsonReply> reply;
    client.fetchJson(url, &context, [&](JsonReply r) { reply = std::move(r); }, options);
    waitFor([&] { return reply.has_value(); }, 15000);
    return reply;
}

TEST(HttpClient, ReadsAJsonFeed) {
    LoopbackHttpsServer server;
    server.answer("/assets/data/news.json", {200, R"({"items":[{"id":"n1"}]})"});
    LoopbackClient online(server);
    const auto reply = fetchNow(online.client, online.client.endpoints().news());
    // Being empty and having failed are different things: the outer optional must hold a reply
    // before its error may be looked at.
    ASSERT_TRUE(reply);
    ASSERT_FALSE(reply->error) << reply->error->message;
    EXPECT_EQ(reply->value["items"][0]["id"], "n1");
}

// Nothing is scripted for the path, and the server answers that with 404. The status is optional,
// so isApiError is asserted before it is dereferenced.
TEST(HttpClient, AStatusOutsideSuccessIsAnApiErrorNamingTheAddress) {
    LoopbackHttpsServer server;
    LoopbackClient online(server);
    const std::string url = online.client.endpoints().samplesIndex();
    const auto reply = fetchNow(online.client, url);
    ASSERT_TRUE(reply && reply->error);
    ASSERT_TRUE(reply->error->isApiError());
    EXPECT_EQ(*reply->error->status, 404);
    EXPECT_EQ(reply->error->message, "Fetch failed: " + url + " (status 404)");
}

TEST(HttpClient, AServerThatNeverAnswersIsAbortedAtTheDeadline) {
    LoopbackHttpsServer server;
    FakeAnswer silent;
    silent.neverAnswer = true;
    server.answer("/assets/data/news.json", silent);
    LoopbackClient online(server);
    QElapsedTimer clock;
    clock.start();
    // The braces set a deadline of 300 ms and no revalidation. A timeout has no HTTP status, hence
    // no API error.
    const auto reply = fetchNow(online.client, online.client.endpoints().news(), {300, false});
    ASSERT_TRUE(reply && reply->error);
    EXPECT_FALSE(reply->error->isApiError());
    EXPECT_NE(reply->error->message.find("aborted after 300 ms"), std::string::npos);
    // The bound is generous for slow machines, yet far below the 15000 ms of fetchNow, so a
    // missing deadline cannot pass.
    EXPECT_LT(clock.elapsed(), 5000);
}

TEST(HttpClient, RefusedAnswers) {
    struct Case {
        const char* name;
        FakeAnswer answer;
        const char* messagePart;
    };
    // 2000 spaces inside brackets are a valid empty array of 2002 bytes, so only its size can get
    // it refused.
    const QByteArray big(2000, ' ');
    FakeAnswer streamed{200, "[" + big + "]"};
    // Without an announced length the client has to count what arrives: four pieces of 256 make
    // 1024 bytes, which is still allowed, and the fifth makes 1280.
    streamed.announceLength = false;
    streamed.chunkBytes = 256;
    streamed.chunkDelayMs = 5;
    const Case cases[] = {
        {"not JSON", {200, "<html>"}, "not JSON"},
        {"cut JSON", {200, R"({"items":[)"}, "not JSON"},
        {"announced over the cap", {200, "[" + big + "]"}, "larger than 1024 bytes"},
        {"streamed over the cap", streamed, "larger than 1024 bytes"},
    };
    for (const Case& c : cases) {
        LoopbackHttpsServer server;
        server.answer("/assets/data/news.json", c.answer);
        LoopbackClient online(server);
        online.client.limits().jsonBytes = 1024;
        const auto reply = fetchNow(online.client, online.client.endpoints().news());
        ASSERT_TRUE(reply && reply->error) << c.name;
        EXPECT_NE(reply->error->message.find(c.messagePart), std::string::npos)
            << c.name << ": " << reply->error->message;
    }
}

TEST(HttpClient, OnlyHttpsIsFetchedAndAnEmptyBaseFailsAtOnce) {
    LoopbackHttpsServer server;
    server.answer("/assets/data/news.json", {200, "{}"});
    ServiceBases baseless = test::loopbackBases(server);
    // An empty base leaves the news address without an https scheme, so it falls under the same
    // refusal as the plain http and file addresses.
    baseless.assetsBaseUrl.clear();
    LoopbackClient online(server, baseless);
    std::string plainHttp = server.baseText() + "/assets/data/news.json";
    // Replaces the five letters of "https" and keeps host, port and path, so the scheme is the
    // only difference from an address that would work.
    plainHttp.replace(0, 5, "http");
    for (const std::string& url : {plainHttp, online.client.endpoints().news(),
                                   std::string("file:///etc/passwd")}) {
        const auto reply = fetchNow(online.client, url);
        ASSERT_TRUE(reply && reply->error) << url;
        EXPECT_NE(reply->error->message.find("only https"), std::string::npos) << url;
    }
    // The refusal comes before anything is sent, not after a failed connection.
    EXPECT_TRUE(server.requests().isEmpty());
}

TEST(HttpClient, ACallerThatIsGoneGetsNoAnswer) {
    LoopbackHttpsServer server;
    FakeAnswer slow{200, R"({"late":true})"};
    // The body has 13 bytes, so it goes out in four pieces, and the caller can disappear while the
    // transfer is still running.
    slow.chunkBytes = 4;
    slow.chunkDelayMs = 50;
    server.answer("/assets/data/news.json", slow);
    LoopbackClient online(server);
    bool answered = false;
    {
        QObject panel;
        online.client.fetchJson(online.client.endpoints().news(), &panel,
                                [&](JsonReply) { answered = true; });
        // Waits until the request has arrived, because otherwise there would be no transfer on the
        // server's side to see dropped.
        waitFor([&] { return !server.requests().isEmpty(); });
    }
    ASSERT_TRUE(waitFor([&] { return server.droppedByClient() == 1; })) << "the transfer is aborted";
    EXPECT_FALSE(answered);
}

TEST(HttpClient, RevalidateAsksTheServerWhereTheCacheWouldAnswer) {
    LoopbackHttpsServer server;
    FakeAnswer cacheable{200, R"({"v":1})"};
    // An hour of freshness lets the second plain read come from the client's cache, so the server
    // still counts one request; the revalidating read makes it two.
    cacheable.extraHeaders = "Cache-Control: max-age=3600\r\n";
    server.answer("/assets/data/parts/index.json", cacheable);
    LoopbackClient online(server);
    const std::string url = online.client.endpoints().partsIndex();
    ASSERT_FALSE(fetchNow(online.client, url)->error);
    ASSERT_FALSE(fetchNow(online.client, url)->error);
    EXPECT_EQ(server.requests().size(), 1) << "a fresh copy answers a normal read";
    const auto revalidated = fetchNow(online.client, url, {FEED_TIMEOUT_MS, true});
    ASSERT_FALSE(revalidated->error);
    EXPECT_EQ(revalidated->value["v"], 1);
    EXPECT_EQ(server.requests().size(), 2);
}

TEST(HttpClient, AFailedPlaylistRequestLogsNoKey) {
    std::vector<std::string> log;
    // The sink refers to the local vector, so it must be put back before this function can return.
    const LogSink previous =
        setLogSink([&](LogLevel, const std::string& line) { log.push_back(line); });
    LoopbackHttpsServer server;
    server.answer("/youtube/v3/playlistItems", {403, R"({"error":"forbidden"})"});
    LoopbackClient online(server);
    const ServiceBases& bases = online.client.bases();
    const auto reply =
        fetchNow(online.client, buildYouTubePlaylistItemsUrl(bases, bases.youtubeHowToPlaylistId));
    // Restored before the first ASSERT, which leaves the function on failure and would otherwise
    // keep a sink writing to a destroyed vector.
    setLogSink(previous);
    ASSERT_TRUE(reply && reply->error);
    ASSERT_EQ(server.requests().size(), 1);
    // The key really was in the request, and the log below is not empty; without these two checks
    // the search for the key would prove nothing.
    EXPECT_NE(server.requests()[0].toStdString().find(bases.youtubeApiKey), std::string::npos);
    ASSERT_FALSE(log.empty());
    for (const std::string& line : log) {
        EXPECT_EQ(line.find(bases.youtubeApiKey), std::string::npos) << line;
    }
    EXPECT_EQ(reply->error->message.find(bases.youtubeApiKey), std::string::npos);
}

TEST(HttpClient, PicturesWithinTheCapsOnly) {
    LoopbackHttpsServer server;
    server.answer("/img/small.png", {200, test::pngPicture(40, 20), "image/png"});
    server.answer("/img/wide.png", {200, test::pngPicture(300, 10), "image/png"});
    server.answer("/img/text.png", {200, "not a picture", "image/png"});
    LoopbackClient online(server);
    // The limit applies to each side: 40 by 20 fits, while 300 by 10 is refused for its width
    // although it has few pixels. The third file claims to be a PNG but cannot be decoded.
    online.client.limits().pictureSide = 256;
    struct Case {
        const char* path;
        bool shown;
    };
    for (const Case& c : {Case{"/img/small.png", true}, Case{"/img/wide.png", false},
                          Case{"/img/text.png", false}}) {
        QObject context;
        // Empty until the callback runs, so a refused picture (false) is not confused with an
        // answer that never came.
        std::optional<bool> shown;
        online.client.fetchPicture(server.baseText() + c.path, &context,
                                   [&](QImage picture, std::optional<FetchError> error) {
                                       shown = !error && !picture.isNull();
                                   });
        ASSERT_TRUE(waitFor([&] { return shown.has_value(); })) << c.path;
        EXPECT_EQ(*shown, c.shown) << c.path;
    }
}

}  // namespace
}  // namespace tevro
