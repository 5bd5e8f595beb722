// The manual's addresses.
#include "app/online/manualUrl.h"

#include <array>
#include <cstdint>
#include <limits>
#include <optional>
#include <vector>

#include "config/AppConfig.h"
#include "core/base/i18n/I18n.h"
#include "core/base/textScan.h"

namespace tevro {
namespace {

// The number formed by a part's leading digits after an optional sign; far
// too many digits count as the largest number, so the comparison stays right.
std::optional<std::int64_t> leadingNumber(std::string_view part) {
    std::size_t i = 0;
    bool negative = false;
    if (i < part.size() && (part[i] == '+' || part[i] == '-')) {
        negative = part[i] == '-';
        ++i;
    }
    if (i >= part.size() || !isAsciiDigit(part[i])) {
        return std::nullopt;
    }
    // Below this limit another digit cannot overflow: the largest such value times ten plus nine
    // still fits in 64 bits.
    constexpr std::int64_t LIMIT = std::numeric_limits<std::int64_t>::max() / 10 - 9;
    std::int64_t value = 0;
    for (; i < part.size() && isAsciiDigit(part[i]); ++i) {
        value = value < LIMIT ? value * 10 + (part[i] - '0') : LIMIT;
    }
    return negative ? -value : value;
}

}  // namespace

std::string manualVersionSegment(std::string_view version) {
    const std::string fallback = "v4";
    std::vector<std::int64_t> numbers;
    std::size_t start = 0;
    while (true) {
        const std::size_t dot = version.find('.', start);
        // Each part between dots must begin with a number: "4.1.5-beta" passes with 5 as its third
        // part, while "v4.1.5", "4..5" and an empty version give the fallback.
        const std::optional<std::int64_t> number =
            leadingNumber(version.substr(start, dot == std::string_view::npos ? dot : dot - start));
        if (!number) {
            return fallback;
        }
        numbers.push_back(*number);
        if (dot == std::string_view::npos) {
            break;
        }
        start = dot + 1;
    }
    // Further parts must be numeric too, but they are not compared.
    if (numbers.size() < 3) {
        return fallback;
    }
    constexpr std::array<std::int64_t, 3> FIRST_OWN_EDITION = {4, 1, 5};
    // The first differing part decides, compared as numbers: 4.2.0 wins at the second part, 4.1.10
    // at the third, and 4.1.4 falls back. An exact 4.1.5 leaves the loop undecided and counts as
    // new enough.
    for (std::size_t i = 0; i < FIRST_OWN_EDITION.size(); ++i) {
        if (numbers[i] > FIRST_OWN_EDITION[i]) {
            return std::string(version);
        }
        if (numbers[i] < FIRST_OWN_EDITION[i]) {
            return fallback;
        }
    }
    return std::string(version);
}

// The parts are joined without escaping, so page and language must already fit in a URL path. An
// old version gives a path like /manual/v4/en/guide/index.html.
std::string manualUrl(std::string_view page, std::string_view language) {
    const std::string lang = language.empty() ? currentLanguage() : std::string(language);
    return serviceBases().assetsBaseUrl + "/manual/" +
           manualVersionSegment(makeAppConfig().version) + "/" + lang + "/" + std::string(page) +
           "/index.html";
}

}  // namespace tevro
