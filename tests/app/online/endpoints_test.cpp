// The address table and the video service's addresses over given bases.
#include <gtest/gtest.h>

#include "app/online/endpoints.h"
#include "core/catalog/priceSearch.h"

namespace tevro {
namespace {

// The bases have different hosts, so an address built on the wrong base shows up in the
// comparison. The values are filled in by position and must follow the field order of
// ServiceBases.
ServiceBases exampleBases() {
    return {"https://site.example", "https://assets.example", "https://video.example/youtube/v3",
            "https://watch.example", "AbCdEfGhIjKlMnOpQrStUvWxYz0123456789abc", "PLhowto123456"};
}

TEST(Endpoints, TableOverTheBases) {
    const Endpoints e(exampleBases());
    struct Case {
        std::string got;
        const char* expected;
    };
    // newsList() is a page of the site, while news() is the data file on the assets host. In the
    // article's address the slash and the space are escaped, so "2026/05 x" stays a single path
    // segment.
    const Case cases[] = {
        {e.newsList(), "https://site.example/news"},
        {e.newsArticle("2026/05 x"), "https://site.example/news/2026%2F05%20x"},
        {e.community(), "https://site.example/community"},
        {e.news(), "https://assets.example/data/news.json"},
        {e.updater(), "https://assets.example/data/updater.json"},
        {e.releaseNotes("4.1.7"), "https://assets.example/data/release-notes/4.1.7.json"},
        {e.samplesIndex(), "https://assets.example/data/samples/index.json"},
        {e.samplesByCategory("shelf"), "https://assets.example/data/samples/by-category/shelf.json"},
        {e.partsIndex(), "https://assets.example/data/parts/index.json"},
        {e.partsByCategory("hinge"), "https://assets.example/data/parts/by-category/hinge.json"},
        {e.communityIndex(), "https://assets.example/data/community-posts/index.json"},
        {e.communityByCategory("desk"),
         "https://assets.example/data/community-posts/by-category/desk.json"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.got, c.expected);
    }
}

TEST(Endpoints, DownloadCountsEncodeEachIdAndJoinWithCommas) {
    const Endpoints e(exampleBases());
    // The comma that separates two ids stays literal, while the one inside "c,d" becomes %2C. The
    // receiver can therefore split at commas and still get two ids.
    EXPECT_EQ(e.communityDownloadCounts({"a b", "c,d"}),
              "https://site.example/api/community-posts/download-counts?ids=a%20b,c%2Cd");
    EXPECT_EQ(e.communityDownloadCounts({"x"}),
              "https://site.example/api/community-posts/download-counts?ids=x");
}

TEST(Endpoints, UriComponentKeepsOnlyTheUnreservedCharacters) {
    // The kept characters are those of JavaScript's encodeURIComponent: letters, digits and these
    // nine marks.
    EXPECT_EQ(encodeUriComponent("AZaz09-_.!~*'()"), "AZaz09-_.!~*'()");
    EXPECT_EQ(encodeUriComponent(" /?#&=+,:;@$%"), "%20%2F%3F%23%26%3D%2B%2C%3A%3B%40%24%25");
    // Escaping works on the UTF-8 bytes, so this one character yields three groups.
    EXPECT_EQ(encodeUriComponent("棚"), "%E6%A3%9A");
}

TEST(Endpoints, TheProgramsUpdaterEntryIsTheUpdateManifest) {
    // Uses the program's own bases and not the example ones. It ties the address table to
    // updateEndpoint(), so that changing one without the other fails here.
    EXPECT_EQ(Endpoints(serviceBases()).updater(), updateEndpoint());
}

TEST(Endpoints, VideoServiceAddresses) {
    const ServiceBases bases = exampleBases();
    // This address escapes like a form, with a space as "+", whereas the playlist page below uses
    // %20. In both styles "&" must be escaped, or the rest of the id would be read as a new
    // parameter.
    EXPECT_EQ(buildYouTubePlaylistItemsUrl(bases, "PL a&b"),
              "https://video.example/youtube/v3/playlistItems?part=snippet&playlistId=PL+a%26b"
              "&maxResults=50&key=AbCdEfGhIjKlMnOpQrStUvWxYz0123456789abc");
    EXPECT_EQ(buildYouTubeWatchUrl(bases, "v&1"), "https://watch.example/watch?v=v%261");
    EXPECT_EQ(buildYouTubePlaylistUrl(bases, "PL 1"), "https://watch.example/playlist?list=PL%201");
}

TEST(Endpoints, TheKeyIsCutOutOfShownTexts) {
    const ServiceBases bases = exampleBases();
    const std::string url = buildYouTubePlaylistItemsUrl(bases, "PLx");
    // The text is shaped like a real fetch error, where the key would reach the user as part of
    // the address.
    const std::string shown = withoutApiKey("Fetch failed: " + url + " (status 403)", bases);
    EXPECT_EQ(shown.find(bases.youtubeApiKey), std::string::npos);
    // The parameter's name stays in the text and just its value is masked.
    EXPECT_NE(shown.find("key=***"), std::string::npos);
    ServiceBases keyless = bases;
    // An empty search text matches at every position, so without a key the text has to come back
    // unchanged.
    keyless.youtubeApiKey.clear();
    EXPECT_EQ(withoutApiKey("nothing to cut", keyless), "nothing to cut");
}

}  // namespace
}  // namespace tevro
