// The feed readers keep good entries, drop bad ones, and refuse feeds of the wrong shape.
#include <gtest/gtest.h>

#include "app/online/feedRecords.h"
#include "support/core/testPaths.h"

#include <filesystem>

namespace tevro {
namespace {

FeedValue parsed(const char* text) {
    return FeedValue::parse(text);
}

TEST(FeedRecords, AnEntryWithAMissingOrMistypedMemberIsDroppedAndItsNeighboursKept) {
    // "p1" has no webUrl and is kept, while "p3" has a number there and is dropped: a member may
    // be absent, but not of the wrong type. The numeric id isn't turned into text either. That
    // leaves "p1" and "p4".
    const auto feed = readCommunityFeed(parsed(R"({
      "categories": [{"id":"b","name":{"ja":"二"},"order":2}, {"id":"a","name":{"ja":"一","en":"One"},"order":1},
                     {"id":"bad","name":"not localized","order":0}],
      "items": [
        {"id":"p1","title":"T1","authorName":"A","categoryId":"a","thumbnailUrl":"https://x/1.png","publishedAt":"2026-01-01"},
        {"title":"no id","authorName":"A","categoryId":"a","thumbnailUrl":"","publishedAt":"2026-01-02"},
        {"id":7,"title":"number id","authorName":"A","categoryId":"a","thumbnailUrl":"","publishedAt":"x"},
        {"id":"p3","countId":"c3","title":"T3","authorName":"B","categoryId":"b","thumbnailUrl":"","webUrl":5,"publishedAt":"x"},
        "not an object",
        {"id":"p4","countId":"c4","title":"T4","authorName":"B","categoryId":"b","thumbnailUrl":"","publishedAt":"2026-02-01"}
      ]})"));
    ASSERT_TRUE(feed);
    ASSERT_EQ(feed->items.size(), 2u);
    EXPECT_EQ(feed->items[0].id, "p1");
    // "p1" has no countId, so its id is used instead. "p4" brings its own.
    EXPECT_EQ(feed->items[0].countId, "p1");
    EXPECT_EQ(feed->items[1].countId, "c4");
    ASSERT_EQ(feed->categories.size(), 2u);
    // The categories are sorted by "order", so "a" with 1 comes before "b" with 2 although it is
    // listed later. "bad" would be first with 0, but its name isn't an object.
    EXPECT_EQ(feed->categories[0].id, "a");
    // "en-US" finds the "en" entry. Category "b" has no English name, so its Japanese one is used.
    EXPECT_EQ(localizedText(feed->categories[0].name, "en-US"), "One");
    EXPECT_EQ(localizedText(feed->categories[1].name, "en"), "二");
    EXPECT_EQ(localizedText(feed->categories[0].name, "ja"), "一");
}

TEST(FeedRecords, FeedsOfTheWrongShapeReadAsNone) {
    // In turn: an array at the top, items that aren't a list, no items at all, a bare string, and
    // categories that are null.
    for (const char* text : {R"([])", R"({"items":{}})", R"({"categories":[]})", R"("text")",
                             R"({"items":[],"categories":null})"}) {
        EXPECT_FALSE(readSampleFeed(parsed(text))) << text;
    }
    EXPECT_FALSE(readNewsFeed(parsed(R"({"items":"x"})")));
    EXPECT_FALSE(readPlaylistItems(parsed(R"({"error":{"code":403}})")));
    // An empty list is a valid feed. It gives a result with no entries, which callers can tell
    // apart from no result.
    EXPECT_TRUE(readNewsFeed(parsed(R"({"items":[]})"))->empty());
}

TEST(FeedRecords, PlaylistItemsSkipThoseWithoutAVideoAndSortByPosition) {
    const auto videos = readPlaylistItems(parsed(R"({"items":[
      {"snippet":{"title":"Second","position":2,"resourceId":{"videoId":"v2"},
                  "thumbnails":{"high":{"url":"https://i/h.jpg"},"medium":{"url":"https://i/m.jpg"}}}},
      {"snippet":{"title":"No video","position":0,"resourceId":{}}},
      {"kind":"no snippet"},
      {"snippet":{"title":"First","position":1,"resourceId":{"videoId":"v1"},"publishedAt":"2026-03-01T00:00:00Z"}}
    ]})"));
    ASSERT_TRUE(videos);
    ASSERT_EQ(videos->size(), 2u);
    EXPECT_EQ((*videos)[0].videoId, "v1");
    // A video without thumbnails is kept with an empty address.
    EXPECT_EQ((*videos)[0].thumbnailUrl, "");
    // The "high" picture is preferred when "medium" is there too.
    EXPECT_EQ((*videos)[1].thumbnailUrl, "https://i/h.jpg");
}

TEST(FeedRecords, DownloadCountsKeepOnlyWholeNumbers) {
    // The text "4" isn't converted and 1.5 isn't rounded. The value of "e" is 2^64 - 1, too large
    // for long long, and is dropped instead of wrapping round to -1. Zero is a real count and
    // stays.
    const auto counts = readDownloadCounts(
        parsed(R"({"a":3,"b":"4","c":1.5,"d":null,"e":18446744073709551615,"f":0})"));
    EXPECT_EQ(counts, (std::map<std::string, long long>{{"a", 3}, {"f", 0}}));
    // Unlike the feed readers above, this one answers a wrong shape with an empty map.
    EXPECT_TRUE(readDownloadCounts(parsed("[1,2]")).empty());
}

// A feed of 16,000 counts took seconds to parse, each key found by a walk over
// the keys before it. The fixture counts "c<i>": i for i below 16,000.
TEST(FeedRecords, ADownloadCountFeedOfThousandsOfPartsReadsWhole) {
    const std::string feed =
        test::readFile(std::filesystem::path(TEVRO_TEST_DIR) / "data" / "download-counts-16000-keys.json");
    const auto counts = readDownloadCounts(FeedValue::parse(feed));
    ASSERT_EQ(counts.size(), 16000u);
    // at() throws for a missing key, so the first and last entries are checked for presence as
    // well as value.
    EXPECT_EQ(counts.at("c0"), 0);
    EXPECT_EQ(counts.at("c15999"), 15999);
}

TEST(FeedRecords, EnglishIsTheLanguageStartingWithEn) {
    EXPECT_TRUE(isEnglishLanguage("en"));
    // Letter case is ignored, and a region after the language doesn't matter.
    EXPECT_TRUE(isEnglishLanguage("EN-gb"));
    EXPECT_FALSE(isEnglishLanguage("ja"));
    // Texts shorter than the two letters must give false without being read past their end.
    EXPECT_FALSE(isEnglishLanguage("e"));
    EXPECT_FALSE(isEnglishLanguage(""));
}

}  // namespace
}  // namespace tevro
