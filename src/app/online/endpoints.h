// Where the program's online services are: the maker's site and asset host and
// the video service, every address built over one set of base addresses so that
// tests can point all of them at a server of their own.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "config/AppConfig.h"

namespace tevro {

// The address table. Arguments marked "as is" are ids from the feeds, which
// need no encoding.
class Endpoints {
  public:
    explicit Endpoints(ServiceBases bases) : _bases(std::move(bases)) {}

    std::string newsList() const;
    std::string newsArticle(std::string_view newsId) const;
    std::string community() const;
    // Each id encoded, joined by ",".
    std::string communityDownloadCounts(const std::vector<std::string>& ids) const;
    std::string news() const;
    std::string updater() const;
    std::string releaseNotes(std::string_view version) const;  // as is
    std::string samplesIndex() const;
    std::string samplesByCategory(std::string_view categoryId) const;  // as is
    std::string partsIndex() const;
    std::string partsByCategory(std::string_view categoryId) const;  // as is
    std::string communityIndex() const;
    std::string communityByCategory(std::string_view categoryId) const;  // as is

    const ServiceBases& bases() const { return _bases; }

  private:
    ServiceBases _bases;
};

// The video service: at most 50 items of a playlist, one page; the key rides along.
std::string buildYouTubePlaylistItemsUrl(const ServiceBases& bases, std::string_view playlistId);
std::string buildYouTubeWatchUrl(const ServiceBases& bases, std::string_view videoId);
std::string buildYouTubePlaylistUrl(const ServiceBases& bases, std::string_view listId);

// `text` with the video service's key cut out, for log lines and shown errors.
std::string withoutApiKey(std::string text, const ServiceBases& bases);

}  // namespace tevro
