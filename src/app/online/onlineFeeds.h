// The welcome screen's feed requests over the client: download counts in one
// request, the how-to playlist, and the page arithmetic of the tile panels.
#pragma once

#include <QObject>

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "app/online/HttpClient.h"
#include "app/online/feedRecords.h"

namespace tevro {

// Counts by count id; an empty list asks nothing, and any failure gives none.
void fetchDownloadCounts(HttpClient& client, const std::vector<std::string>& ids, QObject* context,
                         std::function<void(std::map<std::string, long long>)> done);

struct HowToVideosResult {
    enum class Kind { Success, Error, ConfigError } kind = Kind::Error;
    std::vector<HowToVideo> videos;  // sorted by position
    std::string error;
};
inline constexpr const char* YOUTUBE_CONFIG_ERROR_MESSAGE =
    "YOUTUBE_HOWTO_PLAYLIST_ID is not configured";

// The how-to playlist; an empty id is a configuration error, raised without a request.
void fetchHowToVideos(HttpClient& client, const std::string& playlistId, QObject* context,
                      std::function<void(HowToVideosResult)> done);

inline constexpr int TILES_PER_PAGE = 30;
struct TilePage {
    int pageCount = 1;
    int from = 0;   // 1-based, 0 when there is nothing
    int to = 0;
    int first = 0;  // index of the page's first entry
    int count = 0;  // entries on the page
};
TilePage tilePage(int total, int page);

}  // namespace tevro
