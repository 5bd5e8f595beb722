// Download counts, the how-to playlist and the tile pages against a loopback server.
#include <gtest/gtest.h>

#include "app/online/onlineFeeds.h"
#include "onlineTesting.h"

namespace tevro {
namespace {

using test::LoopbackClient;
using test::LoopbackHttpsServer;
using test::waitFor;

// Sends the feed requests to a loopback server with scripted answers and checks both the results
// and the requests the server saw. Results arrive by callback into an optional, and the tests turn
// the event loop until it is filled. An optional still empty after the wait means that no callback
// came, which differs from an empty result. The tile pages need no server and are checked as plain
// arithmetic.
std::optional<std::map<std::string, long long>> countsFor(HttpClient& client,
                                                          const std::vector<std::string>& ids) {
    // The context object and the result both live in this frame, so the wait below has to keep the
    // frame alive until the callback has run.
    QObject panel;
    std::optional<std::map<std::string, long long>> counts;
    fetchDownloadCounts(client, ids, &panel, [&](auto c) { counts = std::move(c); });
    waitFor([&] { return counts.has_value(); });
    return counts;
}

TEST(DownloadCounts, OneRequestForTheUniqueIds) {
    LoopbackHttpsServer server;
    server.answer("/api/community-posts/download-counts", {200, R"({"a b":12,"c,d":0})"});
    LoopbackClient online(server);
    // The repeated id must be asked for once.
    const auto counts = countsFor(online.client, {"a b", "c,d", "a b"});
    ASSERT_TRUE(counts);
    EXPECT_EQ(counts->at("a b"), 12);
    // Commas between ids stay as they are, while a comma inside an id becomes %2C; otherwise "c,d"
    // would read as two ids.
    EXPECT_EQ(server.requests(),
              QStringList{"/api/community-posts/download-counts?ids=a%20b,c%2Cd"});
}

TEST(DownloadCounts, NoIdsAskNothingAndAFailureGivesNone) {
    LoopbackHttpsServer server;
    server.answer("/api/community-posts/download-counts", {500, "down"});
    LoopbackClient online(server);
    // The callback must still come, with an empty map, though nothing is sent.
    EXPECT_EQ(countsFor(online.client, {}), (std::map<std::string, long long>{}));
    EXPECT_TRUE(server.requests().isEmpty());
    // A failed request gives the same empty map as no ids at all, so only the request count tells
    // the two apart.
    EXPECT_EQ(countsFor(online.client, {"x"}), (std::map<std::string, long long>{}));
    EXPECT_EQ(server.requests().size(), 1);
}

TEST(HowToVideos, AnEmptyPlaylistIdIsAConfigurationErrorWithoutARequest) {
    LoopbackHttpsServer server;
    LoopbackClient online(server);
    QObject panel;
    std::optional<HowToVideosResult> result;
    // The error comes through the callback like any other result, so the wait is needed even
    // though no request goes out.
    fetchHowToVideos(online.client, "", &panel, [&](HowToVideosResult r) { result = r; });
    ASSERT_TRUE(waitFor([&] { return result.has_value(); }));
    EXPECT_EQ(result->kind, HowToVideosResult::Kind::ConfigError);
    EXPECT_EQ(result->error, "YOUTUBE_HOWTO_PLAYLIST_ID is not configured");
    EXPECT_TRUE(server.requests().isEmpty());
}

TEST(HowToVideos, ThePlaylistIsReadSorted) {
    LoopbackHttpsServer server;
    // The items arrive with position 1 before position 0, so finding "va" first proves the
    // sorting.
    server.answer("/youtube/v3/playlistItems", {200, R"({"items":[
        {"snippet":{"title":"B","position":1,"resourceId":{"videoId":"vb"}}},
        {"snippet":{"title":"A","position":0,"resourceId":{"videoId":"va"}}}]})"});
    LoopbackClient online(server);
    QObject panel;
    std::optional<HowToVideosResult> result;
    fetchHowToVideos(online.client, "PLx", &panel, [&](HowToVideosResult r) { result = r; });
    ASSERT_TRUE(waitFor([&] { return result.has_value(); }));
    ASSERT_EQ(result->kind, HowToVideosResult::Kind::Success);
    ASSERT_EQ(result->videos.size(), 2u);
    EXPECT_EQ(result->videos[0].videoId, "va");
    // Compares only the beginning and stops at "key=", which leaves the key's value out of the
    // test.
    EXPECT_TRUE(server.requests()[0].startsWith(
        "/youtube/v3/playlistItems?part=snippet&playlistId=PLx&maxResults=50&key="));
}

TEST(TilePage, PagesOfThirty) {
    // The page going in counts from 0, while from and to count tiles from 1.
    struct Case {
        int total, page, pageCount, from, to, count;
    };
    // 31 tiles make two pages, the second holding tile 31 alone. No tiles still make one page,
    // with from and to at 0. Page 5 of 61 tiles is past the end and falls back to the last of
    // three pages, tile 61.
    for (const Case& c : {Case{31, 0, 2, 1, 30, 30}, Case{31, 1, 2, 31, 31, 1},
                          Case{30, 0, 1, 1, 30, 30}, Case{0, 0, 1, 0, 0, 0},
                          Case{61, 5, 3, 61, 61, 1}}) {
        const TilePage p = tilePage(c.total, c.page);
        EXPECT_EQ(p.pageCount, c.pageCount) << c.total << "/" << c.page;
        EXPECT_EQ(p.from, c.from) << c.total << "/" << c.page;
        EXPECT_EQ(p.to, c.to) << c.total << "/" << c.page;
        EXPECT_EQ(p.count, c.count) << c.total << "/" << c.page;
    }
}

}  // namespace
}  // namespace tevro
