// The records of the welcome screen's feeds and their readers. Feeds come from
// the network, so a reader trusts nothing: an entry with a missing or mistyped
// member is dropped and the rest kept; a feed of the wrong shape reads as none.
// Plain C++ over JSON, so the readers can be fuzzed without Qt.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/orderedJson.h"

namespace tevro {

using FeedValue = OrderedJson;

struct LocalizedText {
    std::string ja;
    std::string en;  // empty when the feed has none
};

// English when the language's first two letters are "en", else Japanese.
bool isEnglishLanguage(std::string_view language);
const std::string& localizedText(const LocalizedText& text, std::string_view language);

struct FeedCategory {
    std::string id;
    LocalizedText name;
    double order = 0;
};

struct SampleEntry {
    std::string id;
    LocalizedText name;
    std::optional<LocalizedText> tooltip;
    std::string categoryId;
    std::string thumbnailUrl;
};

struct SampleFeed {
    std::vector<FeedCategory> categories;  // sorted by order
    std::vector<SampleEntry> items;        // in feed order
};

struct SampleFileEntry {
    std::string id;
    std::string fileUrl;
    std::string webPageUrl;  // empty when none
};

struct CommunityEntry {
    std::string id;
    std::string countId;  // the id when the feed gives none
    std::string title;
    std::string authorName;
    std::string categoryId;
    std::string thumbnailUrl;
    std::string webUrl;
    std::string publishedAt;
};

struct CommunityFeed {
    std::vector<FeedCategory> categories;  // sorted by order
    std::vector<CommunityEntry> items;     // in feed order
};

struct CommunityFileEntry {
    std::string id;
    std::string fileUrl;
    std::string directFileUrl;  // empty when none
};

struct NewsItem {
    std::string id;
    std::string lang;
    std::string date;
    std::string category;  // empty when none
    std::string title;
    std::string body;  // Markdown; empty when none
    std::string url;   // empty when none
};

struct HowToVideo {
    std::string videoId;
    std::string title;
    std::string description;
    std::string thumbnailUrl;  // "" when the item has no picture
    std::string publishedAt;
    double position = 0;
};

// The online parts catalogue: the index for the grid and the full entries of one category.
struct OnlinePartSummary {
    std::string id;
    std::string categoryId;
    std::string kind;  // "variant" marks a set of variants
    LocalizedText name;
    std::string thumbnailUrl;  // empty when none
    int fileCount = 1;
};

struct PartsIndexFeed {
    std::vector<FeedCategory> categories;  // sorted by order
    std::vector<OnlinePartSummary> items;  // in feed order
};

struct OnlinePartFile {
    std::string fileUrl;
    std::string nameJa;        // empty when none
    std::string thumbnailUrl;  // empty when none
};

struct OnlinePartEntry {
    std::string id;
    std::string nameJa;         // empty when none
    std::string descriptionJa;  // empty when none
    std::vector<OnlinePartFile> files;
    std::string thumbnailUrl;  // empty when none
    std::string combineMode;   // "merged" joins the files into one part
};

std::optional<PartsIndexFeed> readPartsIndexFeed(const FeedValue& feed);
// An entry with a file of the wrong shape is dropped whole, never shortened.
std::optional<std::vector<OnlinePartEntry>> readPartsCategoryFeed(const FeedValue& feed);

std::optional<SampleFeed> readSampleFeed(const FeedValue& feed);
std::optional<std::vector<SampleFileEntry>> readSampleFiles(const FeedValue& file);
std::optional<CommunityFeed> readCommunityFeed(const FeedValue& feed);
std::optional<std::vector<CommunityFileEntry>> readCommunityFiles(const FeedValue& file);
std::optional<std::vector<NewsItem>> readNewsFeed(const FeedValue& feed);
// Sorted by position; items without a snippet or a video id are skipped.
std::optional<std::vector<HowToVideo>> readPlaylistItems(const FeedValue& answer);
// Whole counts by count id; anything else reads as no count.
std::map<std::string, long long> readDownloadCounts(const FeedValue& answer);

}  // namespace tevro
