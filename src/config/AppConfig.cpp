// The compiled-in configuration values.
#include "config/AppConfig.h"

#include <charconv>
#include <stdexcept>

#include "core/catalog/priceSearch.h"

// The version is defined once, in the top CMakeLists.txt.
#ifndef TEVRO_VERSION
#error "TEVRO_VERSION is set by the build"
#endif
#ifndef TEVRO_ASSET_HOST
#define TEVRO_ASSET_HOST "assets.tevrona.example"
#endif
#ifndef TEVRO_SITE_BASE
// Unlike the asset host, this value carries its own scheme, because serviceBases() uses it
// unchanged apart from trailing slashes.
#define TEVRO_SITE_BASE "https://tevrona.example"
#endif
#ifndef TEVRO_YOUTUBE_API_BASE
#define TEVRO_YOUTUBE_API_BASE "https://www.googleapis.com/youtube/v3"
#endif
#ifndef TEVRO_YOUTUBE_WEB_HOST
#define TEVRO_YOUTUBE_WEB_HOST "https://www.youtube.com"
#endif
#ifndef TEVRO_YOUTUBE_API_KEY
#define TEVRO_YOUTUBE_API_KEY ""
#endif
#ifndef TEVRO_YOUTUBE_HOWTO_PLAYLIST_ID
#define TEVRO_YOUTUBE_HOWTO_PLAYLIST_ID ""
#endif
#ifndef TEVRO_UPDATE_PUBKEY
#define TEVRO_UPDATE_PUBKEY ""
#endif
#ifndef TEVRO_PRICE_SEARCH_GOOGLE_JP
#define TEVRO_PRICE_SEARCH_GOOGLE_JP "www.google.co.jp"
#endif
#ifndef TEVRO_PRICE_SEARCH_GOOGLE_COM
#define TEVRO_PRICE_SEARCH_GOOGLE_COM "www.google.com"
#endif
#ifndef TEVRO_PRICE_SEARCH_AMAZON_JP
#define TEVRO_PRICE_SEARCH_AMAZON_JP "www.amazon.co.jp"
#endif
#ifndef TEVRO_PRICE_SEARCH_AMAZON_COM
#define TEVRO_PRICE_SEARCH_AMAZON_COM "www.amazon.com"
#endif
#ifndef TEVRO_PRICE_SEARCH_RAKUTEN
#define TEVRO_PRICE_SEARCH_RAKUTEN "search.rakuten.co.jp"
#endif

namespace tevro {
namespace {

constexpr const char* VERSION_TEXT = TEVRO_VERSION;

// Accepts only a complete run of decimal digits without a leading zero: "0" and "10" pass, "",
// "01" and "1x" fail. A false result may still have written to out.
bool parseNumber(std::string_view part, std::uint64_t& out) {
    if (part.empty() || (part.size() > 1 && part.front() == '0'))
        return false;
    const auto* end = part.data() + part.size();
    const auto [ptr, ec] = std::from_chars(part.data(), end, out);
    // The error code catches text that doesn't start with a digit, signs included, and values
    // beyond 64 bits; the pointer test catches characters left over after the digits.
    return ec == std::errc() && ptr == end;
}

// Checks dot-separated identifiers of ASCII letters, digits and hyphens. An empty identifier
// anywhere fails the whole list, so "rc.1" passes and "rc..1" doesn't.
bool isIdentifierList(std::string_view text) {
    if (text.empty())
        return false;
    std::size_t start = 0;
    // The bound includes text.size() so that a trailing dot is caught: for "a." the second round
    // starts at 2, finds an empty identifier and returns false.
    while (start <= text.size()) {
        const auto dot = text.find('.', start);
        const auto ident =
            text.substr(start, dot == std::string_view::npos ? text.npos : dot - start);
        if (ident.empty())
            return false;
        for (char c : ident) {
            const bool ok = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') ||
                            (c >= 'A' && c <= 'Z') || c == '-';
            if (!ok)
                return false;
        }
        if (dot == std::string_view::npos)
            break;
        start = dot + 1;
    }
    return true;
}

}  // namespace

// Writes the form parseSemVer() reads, adding each separator only when its part is present: 4, 1,
// 7 with "rc.1" and "b5" gives "4.1.7-rc.1+b5".
std::string SemVer::toString() const {
    std::string text =
        std::to_string(major) + "." + std::to_string(minor) + "." + std::to_string(patch);
    if (!preRelease.empty())
        text += "-" + preRelease;
    if (!build.empty())
        text += "+" + build;
    return text;
}

std::optional<SemVer> parseSemVer(const std::string& text) {
    std::string_view rest = text;
    SemVer version;
    // The build part is cut off before the hyphen search because it may itself hold hyphens: in
    // "1.0.0+a-b" the "-b" must not be taken for a pre-release.
    if (const auto plus = rest.find('+'); plus != std::string_view::npos) {
        version.build = std::string(rest.substr(plus + 1));
        if (!isIdentifierList(version.build))
            return std::nullopt;
        rest = rest.substr(0, plus);
    }
    // Only the first hyphen separates, so "1.0.0-a-b" has the pre-release "a-b".
    if (const auto dash = rest.find('-'); dash != std::string_view::npos) {
        version.preRelease = std::string(rest.substr(dash + 1));
        if (!isIdentifierList(version.preRelease))
            return std::nullopt;
        rest = rest.substr(0, dash);
    }
    const auto dot1 = rest.find('.');
    // With no first dot the search is skipped, as npos + 1 would wrap to 0 and start again at the
    // beginning.
    const auto dot2 = dot1 == std::string_view::npos ? dot1 : rest.find('.', dot1 + 1);
    if (dot2 == std::string_view::npos)
        return std::nullopt;
    // For "4.1.7" the dots are at 1 and 3, giving "4", "1" and "7". A fourth number stays in the
    // last piece, as "3.4", and is refused there.
    if (!parseNumber(rest.substr(0, dot1), version.major) ||
        !parseNumber(rest.substr(dot1 + 1, dot2 - dot1 - 1), version.minor) ||
        !parseNumber(rest.substr(dot2 + 1), version.patch)) {
        return std::nullopt;
    }
    return version;
}

ServiceBases serviceBases() {
    ServiceBases bases{TEVRO_SITE_BASE,        std::string("https://") + TEVRO_ASSET_HOST,
                       TEVRO_YOUTUBE_API_BASE, TEVRO_YOUTUBE_WEB_HOST,
                       TEVRO_YOUTUBE_API_KEY,  TEVRO_YOUTUBE_HOWTO_PLAYLIST_ID};
    // Callers append paths that begin with "/", so every trailing slash goes. The key and the
    // playlist id aren't addresses and stay as given.
    for (std::string* base : {&bases.siteBase, &bases.assetsBaseUrl, &bases.youtubeApiBase,
                              &bases.youtubeWebHost}) {
        while (!base->empty() && base->back() == '/') {
            base->pop_back();
        }
    }
    return bases;
}

PriceSearchHosts priceSearchHosts() {
    // The values are matched by position, so their order must follow that of the record.
    return {TEVRO_PRICE_SEARCH_GOOGLE_JP, TEVRO_PRICE_SEARCH_GOOGLE_COM, TEVRO_PRICE_SEARCH_AMAZON_JP,
            TEVRO_PRICE_SEARCH_AMAZON_COM, TEVRO_PRICE_SEARCH_RAKUTEN};
}

std::string updateEndpoint() {
    return serviceBases().assetsBaseUrl + "/data/updater.json";
}

const char* appVersionText() {
    return VERSION_TEXT;
}

AppConfig makeAppConfig() {
    // Checked before anything is filled in, because the configuration keeps the version as plain
    // text and would otherwise carry a malformed one onwards.
    if (!parseSemVer(VERSION_TEXT))
        throw std::runtime_error("invalid version text in the configuration");
    AppConfig config;
    config.productName = "Tevrona";
    config.identifier = "com.vanq.tevrona.desktop";
    config.version = VERSION_TEXT;
    config.windows.push_back(MainWindowConfig{});
    config.cli = programCliSettings();
    config.updater.endpoints.push_back(updateEndpoint());
    config.updater.pubkey = TEVRO_UPDATE_PUBKEY;
    config.updater.installMode = InstallMode::Passive;
    return config;
}

AppPackageInfo makePackageInfo() {
    // Parsed here as well, since the package facts hold the version as separate numbers rather
    // than as text.
    const auto version = parseSemVer(VERSION_TEXT);
    if (!version)
        throw std::runtime_error("invalid package version text");
    return AppPackageInfo{"Tevrona", *version, "VANQ", "Tevrona Desktop v4", "tevrona-desktop"};
}

}  // namespace tevro
