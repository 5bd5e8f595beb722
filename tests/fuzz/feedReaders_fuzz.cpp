// Arbitrary JSON as each feed of the welcome screen (samples, community, their
// category files, the parts catalogue, news, the playlist, the download counts): no reader throws
// or crashes, and what a reader accepts is in the order it promises.
#include "require.h"

#include <algorithm>
#include <string>

#include "app/online/feedRecords.h"

using tevro::fuzz::require;

namespace {

template <class Categories>
void requireSortedByOrder(const Categories& categories) {
    require(std::is_sorted(categories.begin(), categories.end(),
                           [](const auto& a, const auto& b) { return a.order < b.order; }));
}

void readEveryFeed(const tevro::FeedValue& value) {
    if (const auto samples = tevro::readSampleFeed(value)) {
        requireSortedByOrder(samples->categories);
        for (const auto& item : samples->items) {
            (void)tevro::localizedText(item.name, "en");
        }
    }
    if (const auto community = tevro::readCommunityFeed(value)) {
        requireSortedByOrder(community->categories);
        for (const auto& item : community->items) {
            require(!item.countId.empty() || item.id.empty());
        }
    }
    if (const auto parts = tevro::readPartsIndexFeed(value)) {
        requireSortedByOrder(parts->categories);
        for (const auto& item : parts->items) {
            require(item.fileCount >= 0);
        }
    }
    (void)tevro::readPartsCategoryFeed(value);
    (void)tevro::readSampleFiles(value);
    (void)tevro::readCommunityFiles(value);
    (void)tevro::readNewsFeed(value);
    if (const auto videos = tevro::readPlaylistItems(value)) {
        require(std::is_sorted(videos->begin(), videos->end(),
                               [](const auto& a, const auto& b) { return a.position < b.position; }));
    }
    (void)tevro::readDownloadCounts(value);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const auto value = tevro::FeedValue::parse(text, nullptr, false);
    if (!value.is_discarded()) {
        readEveryFeed(value);
    }
    return 0;
}
