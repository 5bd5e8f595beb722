// Price-search addresses.
#include "core/catalog/priceSearch.h"

#include "core/base/i18n/I18n.h"

namespace tevro {

// Offers search sites by interface language and builds the query text and the address for a chosen
// one. The ids listed here are the ones priceSearchUrl compares against, so a new site needs an
// entry in both places. A query from priceSearchQuery goes in unencoded, because priceSearchUrl
// encodes it. Only the first two letters of the language count, in either case, so "en-US" is
// English.
std::vector<LabeledOption> PRICE_SEARCH_SITES() {
    const std::string language = I18n::getInstance().language();
    std::string prefix = language.substr(0, 2);
    for (char& c : prefix) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (prefix == "en") {
        return {{"google-com", "catalog.priceSearchGoogle"},
                {"amazon-com", "catalog.priceSearchAmazonCom"}};
    }
    return {{"google-jp", "catalog.priceSearchGoogle"},
            {"amazon-jp", "catalog.priceSearchAmazonJp"},
            {"rakuten", "catalog.priceSearchRakuten"}};
}

// A name " Pine " with the size 0.038, 0.089, 1.82 gives "Pine 38×89×1820mm".
std::optional<std::string> priceSearchQuery(std::string_view groupName, const Vec3& size) {
    const auto first = groupName.find_first_not_of(" \t\n\r\f\v");
    if (first == std::string_view::npos) {
        return std::nullopt;
    }
    const auto last = groupName.find_last_not_of(" \t\n\r\f\v");
    return std::string(groupName.substr(first, last - first + 1)) + " " + standardSizeMmLabel(size) +
           "mm";
}

namespace {

// ASCII letters and digits only: std::isalnum would follow the C locale and
// could pass bytes of a multi-byte character through unencoded.
bool isAsciiAlnum(unsigned char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

}  // namespace

std::string encodeUriComponent(std::string_view text) {
    static constexpr char HEX[] = "0123456789ABCDEF";
    std::string out;
    // Bytes are taken as unsigned so that the shift below gives 0 to 15. A space, 0x20, becomes
    // "%20"; a multi-byte character is encoded byte by byte.
    for (unsigned char c : text) {
        if (isAsciiAlnum(c) || std::string_view("-_.!~*'()").find(static_cast<char>(c)) !=
                                    std::string_view::npos) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += HEX[c >> 4];
            out += HEX[c & 0xF];
        }
    }
    return out;
}

std::optional<std::string> priceSearchUrl(std::string_view siteId, std::string_view query,
                                          const PriceSearchHosts& hosts) {
    const std::string q = encodeUriComponent(query);
    if (siteId == "google-jp") return "https://" + hosts.googleJp + "/search?q=" + q + "&hl=ja";
    if (siteId == "google-com") return "https://" + hosts.googleCom + "/search?q=" + q + "&hl=en";
    if (siteId == "amazon-jp") return "https://" + hosts.amazonJp + "/s?k=" + q;
    if (siteId == "amazon-com") return "https://" + hosts.amazonCom + "/s?k=" + q;
    // Here the query is a path segment, which a slash in it cannot split, since it has become
    // "%2F".
    if (siteId == "rakuten") return "https://" + hosts.rakuten + "/search/mall/" + q + "/";
    return std::nullopt;
}

}  // namespace tevro
