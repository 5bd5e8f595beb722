// The address table and the video service's addresses.
#include "app/online/endpoints.h"

#include "core/catalog/priceSearch.h"

namespace tevro {
namespace {

// Builds addresses as plain strings and sends nothing. The Endpoints methods append paths to the
// site or asset base, and the free functions do the same for the video service. Bases are joined
// without a look at their last character, so one ending in a slash gives a doubled slash. The
// playlist request is form-encoded, other ids go through encodeUriComponent, and versions and
// category ids are inserted unchanged. Of these addresses only the playlist request carries the
// key, which withoutApiKey masks in text meant for display.
bool isAsciiAlnum(unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// Taking an unsigned char keeps both table indexes within 0 to 15. For "&", 0x26, the halves 2 and
// 6 give "%26".
void appendPercentByte(std::string& out, unsigned char c) {
    static constexpr char HEX[] = "0123456789ABCDEF";
    out += '%';
    out += HEX[c >> 4];
    out += HEX[c & 0x0F];
}

// The query form of web forms: space as "+", only * - . _ kept beside letters and digits.
std::string formEncode(std::string_view text) {
    std::string out;
    for (const char ch : text) {
        // Encoding goes byte by byte, so one UTF-8 character may become several escapes: the bytes
        // C3 A9 come out as "%C3%A9".
        const auto c = static_cast<unsigned char>(ch);
        if (isAsciiAlnum(c) || c == '*' || c == '-' || c == '.' || c == '_') {
            out += ch;
        } else if (c == ' ') {
            out += '+';
        } else {
            appendPercentByte(out, c);
        }
    }
    return out;
}

}  // namespace

std::string Endpoints::newsList() const {
    return _bases.siteBase + "/news";
}

std::string Endpoints::newsArticle(std::string_view newsId) const {
    return _bases.siteBase + "/news/" + encodeUriComponent(newsId);
}

std::string Endpoints::community() const {
    return _bases.siteBase + "/community";
}

std::string Endpoints::communityDownloadCounts(const std::vector<std::string>& ids) const {
    std::string joined;
    for (std::size_t i = 0; i < ids.size(); ++i) {
        // The comma is added outside the encoding, so it stays a bare separator between ids. An
        // empty list leaves "ids=" with nothing after it.
        joined += (i == 0 ? "" : ",") + encodeUriComponent(ids[i]);
    }
    return _bases.siteBase + "/api/community-posts/download-counts?ids=" + joined;
}

std::string Endpoints::news() const {
    return _bases.assetsBaseUrl + "/data/news.json";
}

std::string Endpoints::updater() const {
    return _bases.assetsBaseUrl + "/data/updater.json";
}

std::string Endpoints::releaseNotes(std::string_view version) const {
    return _bases.assetsBaseUrl + "/data/release-notes/" + std::string(version) + ".json";
}

std::string Endpoints::samplesIndex() const {
    return _bases.assetsBaseUrl + "/data/samples/index.json";
}

std::string Endpoints::samplesByCategory(std::string_view categoryId) const {
    return _bases.assetsBaseUrl + "/data/samples/by-category/" + std::string(categoryId) + ".json";
}

std::string Endpoints::partsIndex() const {
    return _bases.assetsBaseUrl + "/data/parts/index.json";
}

std::string Endpoints::partsByCategory(std::string_view categoryId) const {
    return _bases.assetsBaseUrl + "/data/parts/by-category/" + std::string(categoryId) + ".json";
}

std::string Endpoints::communityIndex() const {
    return _bases.assetsBaseUrl + "/data/community-posts/index.json";
}

std::string Endpoints::communityByCategory(std::string_view categoryId) const {
    return _bases.assetsBaseUrl + "/data/community-posts/by-category/" + std::string(categoryId) +
           ".json";
}

std::string buildYouTubePlaylistItemsUrl(const ServiceBases& bases, std::string_view playlistId) {
    // Both values are encoded so that an "&" or "=" inside them cannot end the parameter or start
    // another.
    return bases.youtubeApiBase + "/playlistItems?part=snippet&playlistId=" +
           formEncode(playlistId) + "&maxResults=50&key=" + formEncode(bases.youtubeApiKey);
}

std::string buildYouTubeWatchUrl(const ServiceBases& bases, std::string_view videoId) {
    return bases.youtubeWebHost + "/watch?v=" + encodeUriComponent(videoId);
}

std::string buildYouTubePlaylistUrl(const ServiceBases& bases, std::string_view listId) {
    return bases.youtubeWebHost + "/playlist?list=" + encodeUriComponent(listId);
}

std::string withoutApiKey(std::string text, const ServiceBases& bases) {
    // The key as sent (form-encoded) and as configured; both are the same for a real key.
    for (const std::string& key : {formEncode(bases.youtubeApiKey), bases.youtubeApiKey}) {
        // An empty key is found at every position, so the loop below would insert stars without
        // end.
        if (key.empty()) {
            continue;
        }
        // The search resumes three characters on, just past the stars written, so a key made of
        // stars cannot match its own replacement. With key "abc", "k=abcabc" becomes "k=***abc",
        // the search goes on from 5, and the result is "k=******".
        for (std::size_t at = text.find(key); at != std::string::npos;
             at = text.find(key, at + 3)) {
            text.replace(at, key.size(), "***");
        }
    }
    return text;
}

}  // namespace tevro
