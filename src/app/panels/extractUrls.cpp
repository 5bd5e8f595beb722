// Links in a text, read code point by code point so that Japanese punctuation
// right after a link ends it.
#include "app/panels/extractUrls.h"

#include <algorithm>
#include <array>

namespace tevro {
namespace {

// The code point at `at` and its length in bytes; a broken sequence counts as one byte.
std::pair<char32_t, std::size_t> codePointAt(std::string_view text, std::size_t at) {
    const auto lead = static_cast<unsigned char>(text[at]);
    std::size_t length = 1;
    char32_t cp = lead;
    if (lead >= 0xF0) {
        length = 4;
        cp = lead & 0x07u;
    } else if (lead >= 0xE0) {
        length = 3;
        cp = lead & 0x0Fu;
    } else if (lead >= 0xC0) {
        length = 2;
        cp = lead & 0x1Fu;
    }
    if (length == 1 || at + length > text.size()) {
        return {lead, 1};
    }
    for (std::size_t i = 1; i < length; ++i) {
        cp = (cp << 6) | (static_cast<unsigned char>(text[at + i]) & 0x3Fu);
    }
    return {cp, length};
}

bool endsLink(char32_t cp) {
    static constexpr std::array<char32_t, 16> STOPS{
        U'\u3000', U'<', U'>', U'"', U'\'', U'`', U'\u3001', U'\u3002',
        U'\u300D', U'\u300F', U'\uFF09', U')', U']', U'\u3011', U'\u0085', U'\u00A0'};
    if (cp <= U' ' || cp == 0x7F) {
        return true;
    }
    if (cp == 0x2028 || cp == 0x2029 || (cp >= 0x2000 && cp <= 0x200A) || cp == 0x1680 ||
        cp == 0x202F || cp == 0x205F || cp == 0xFEFF) {
        return true;
    }
    return std::find(STOPS.begin(), STOPS.end(), cp) != STOPS.end();
}

// The length of the scheme and "://" starting at `at`, or 0.
std::size_t schemeLength(std::string_view text, std::size_t at) {
    for (std::string_view scheme : {std::string_view("https://"), std::string_view("http://")}) {
        if (text.substr(at, scheme.size()) == scheme) {
            return scheme.size();
        }
    }
    return 0;
}

}  // namespace

std::vector<std::string> extractUrls(std::string_view text) {
    std::vector<std::string> out;
    std::size_t at = 0;
    while ((at = text.find("http", at)) != std::string_view::npos) {
        const std::size_t scheme = schemeLength(text, at);
        if (scheme == 0) {
            at += 4;
            continue;
        }
        std::size_t end = at + scheme;
        while (end < text.size()) {
            const auto [cp, length] = codePointAt(text, end);
            if (endsLink(cp)) {
                break;
            }
            end += length;
        }
        if (end > at + scheme) {
            std::string url(text.substr(at, end - at));
            if (std::find(out.begin(), out.end(), url) == out.end()) {
                out.push_back(std::move(url));
            }
        }
        at = end;
    }
    return out;
}

}  // namespace tevro
