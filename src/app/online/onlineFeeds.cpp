// Feed requests of the welcome screen.
#include "app/online/onlineFeeds.h"

#include <QTimer>

#include <algorithm>
#include <set>


namespace tevro {

// Requests feed data through the HTTP client, reduces each reply to a plain result for the
// callback, and works out which tiles belong on a page. Both fetch functions settle an empty input
// without a request, yet still answer through a zero timer, so the callback does not run inside
// the call. The timer is bound to the context object and does not fire once that is destroyed.
void fetchDownloadCounts(HttpClient& client, const std::vector<std::string>& ids, QObject* context,
                         std::function<void(std::map<std::string, long long>)> done) {
    std::vector<std::string> unique;
    std::set<std::string> seen;
    for (const std::string& id : ids) {
        // insert reports whether the id was new, so the first occurrence keeps its place: a, b, a
        // becomes a, b.
        if (seen.insert(id).second) {
            unique.push_back(id);
        }
    }
    if (unique.empty()) {
        QTimer::singleShot(0, context, [done = std::move(done)] { done({}); });
        return;
    }
    client.fetchJson(client.endpoints().communityDownloadCounts(unique), context,
                     [done = std::move(done)](JsonReply reply) {
                         done(reply.error ? std::map<std::string, long long>{}
                                          : readDownloadCounts(reply.value));
                     });
}

void fetchHowToVideos(HttpClient& client, const std::string& playlistId, QObject* context,
                      std::function<void(HowToVideosResult)> done) {
    if (playlistId.empty()) {
        QTimer::singleShot(0, context, [done = std::move(done)] {
            done({HowToVideosResult::Kind::ConfigError, {}, YOUTUBE_CONFIG_ERROR_MESSAGE});
        });
        return;
    }
    client.fetchJson(buildYouTubePlaylistItemsUrl(client.bases(), playlistId), context,
                     [done = std::move(done)](JsonReply reply) {
                         if (reply.error) {
                             done({HowToVideosResult::Kind::Error, {}, reply.error->message});
                             return;
                         }
                         std::optional<std::vector<HowToVideo>> videos =
                             readPlaylistItems(reply.value);
                         // A reply can arrive without error and still have the wrong shape; that
                         // is reported as an error, not as an empty list.
                         if (!videos) {
                             done({HowToVideosResult::Kind::Error, {}, "unexpected playlist answer"});
                             return;
                         }
                         done({HowToVideosResult::Kind::Success, std::move(*videos), {}});
                     });
}

// Pages count from 0. With 65 entries there are (65 + 29) / 30 = 3 pages; page 2 starts at index
// 60, holds 5 entries and shows 61 to 65.
TilePage tilePage(int total, int page) {
    TilePage result;
    total = std::max(total, 0);
    // At least one page exists even for no entries, which keeps the upper bound of the clamp below
    // from dropping under 0.
    result.pageCount = std::max(1, (total + TILES_PER_PAGE - 1) / TILES_PER_PAGE);
    page = std::clamp(page, 0, result.pageCount - 1);
    result.first = page * TILES_PER_PAGE;
    result.count = std::clamp(total - result.first, 0, TILES_PER_PAGE);
    result.from = result.count > 0 ? result.first + 1 : 0;
    result.to = result.first + result.count;
    return result;
}

}  // namespace tevro
