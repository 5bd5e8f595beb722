#include "core/cutlist/currencyFormat.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <string_view>

#include "core/records/ModelEnvironment.h"

namespace tevro {

namespace {

struct Currency {
    const char* symbol;
    int decimals;
};

constexpr Currency YEN{"\u00a5", 0};
constexpr Currency DOLLAR{"$", 2};
// More digits than a double holds change nothing but the length of the text.
constexpr int MAX_DECIMALS = 20;

const Currency& currencyOf(const std::optional<std::string>& region) {
    return region.value_or(activeStandardRegion()) == "en-US" ? DOLLAR : YEN;
}

// The shortest decimal text that reads back as the same double, so 1.005 is
// rounded as the 1.005 the user typed, not as 1.00499999999999989...
std::string shortestFixedDigits(double magnitude) {
    std::array<char, 400> buffer{};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), magnitude,
                                      std::chars_format::fixed);
    return std::string(buffer.data(), result.ptr);
}

// Adds one to the last digit of a digit string, carrying leftwards.
void incrementDigits(std::string& digits) {
    for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
        if (*it != '9') {
            ++*it;
            return;
        }
        *it = '0';
    }
    digits.insert(digits.begin(), '1');
}

// The magnitude with exactly `decimals` fraction digits, half away from zero.
void roundHalfAway(double magnitude, int decimals, std::string& whole, std::string& fraction) {
    const std::string text = shortestFixedDigits(magnitude);
    const std::size_t point = text.find('.');
    whole = text.substr(0, point);
    fraction = point == std::string::npos ? std::string() : text.substr(point + 1);
    const bool roundUp =
        fraction.size() > static_cast<std::size_t>(decimals) && fraction[decimals] >= '5';
    fraction.resize(decimals, '0');
    if (!roundUp) {
        return;
    }
    std::string digits = whole + fraction;
    incrementDigits(digits);
    whole = digits.substr(0, digits.size() - decimals);
    fraction = digits.substr(digits.size() - decimals);
}

bool onlyZeros(std::string_view digits) {
    return std::all_of(digits.begin(), digits.end(), [](char c) { return c == '0'; });
}

std::string groupThousands(std::string_view whole) {
    std::string grouped;
    for (std::size_t i = 0; i < whole.size(); ++i) {
        if (i > 0 && (whole.size() - i) % 3 == 0) {
            grouped += ',';
        }
        grouped += whole[i];
    }
    return grouped;
}

}  // namespace

std::string formatCurrency(double amount, const CurrencyFormatOptions& options) {
    if (!std::isfinite(amount)) {
        return "\u2014";
    }
    const Currency& currency = currencyOf(options.region);
    const int decimals = std::clamp(options.decimals.value_or(currency.decimals), 0, MAX_DECIMALS);
    std::string whole;
    std::string fraction;
    roundHalfAway(std::fabs(amount), decimals, whole, fraction);
    std::string number = groupThousands(whole);
    if (decimals > 0) {
        number += '.' + fraction;
    }
    // A price that rounds to nothing has no sign: "¥0", not "-¥0".
    const bool roundsToZero = onlyZeros(whole) && onlyZeros(fraction);
    const std::string sign = amount < 0 && !roundsToZero ? "-" : "";
    return sign + (options.withSymbol ? currency.symbol : "") + number;
}

std::string currencySymbol(const std::optional<std::string>& region) {
    return currencyOf(region).symbol;
}

int currencyDecimals(const std::optional<std::string>& region) {
    return currencyOf(region).decimals;
}

}  // namespace tevro
