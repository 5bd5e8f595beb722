// The id makers of user sets and standards.
#include "core/catalog/standardIds.h"

#include <chrono>
#include <cmath>
#include <random>

namespace tevro {
namespace {

// Builds ids from a random fraction and the clock, both written in base 36. setIdSource swaps the
// one shared source held by installed(), and idSuffix reads it afresh for each id, falling back to
// the system for an empty member. The public makers differ only in what they put before that
// suffix.
IdSource& installed() {
    static IdSource source;
    return source;
}

double systemRandom() {
    static std::mt19937_64 engine{std::random_device{}()};
    return std::uniform_real_distribution<double>(0.0, 1.0)(engine);
}

std::int64_t systemNowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

constexpr char DIGITS[] = "0123456789abcdefghijklmnopqrstuvwxyz";

// Puts each remainder in front of the earlier ones, so 9999 gives "7pr". Zero needs its own case,
// as the loop would leave the text empty; a negative value does leave it empty.
std::string base36Whole(std::int64_t value) {
    if (value == 0) {
        return "0";
    }
    std::string out;
    while (value > 0) {
        out.insert(out.begin(), DIGITS[value % 36]);
        value /= 36;
    }
    return out;
}

std::string idSuffix() {
    const IdSource& source = installed();
    const double random = source.random ? source.random() : systemRandom();
    const std::int64_t now = source.nowMs ? source.nowMs() : systemNowMs();
    // The "0." of the base-36 text is skipped: its 3rd to 8th characters.
    const std::string random36 = base36Fraction(random).substr(0, 6);
    // The second remainder lifts a negative clock value into 0 to 9999: -1 becomes 9999.
    const std::int64_t salt = ((now % 10000) + 10000) % 10000;
    return random36 + base36Whole(salt);
}

}  // namespace

IdSource setIdSource(IdSource source) {
    IdSource previous = std::move(installed());
    installed() = std::move(source);
    return previous;
}

// 0.5 gives "i": 0.5 * 36 is digit 18 with nothing left, so the loop ends after one character.
std::string base36Fraction(double value) {
    std::string out;
    double rest = value - std::floor(value);
    for (int i = 0; i < 20 && rest > 0; ++i) {
        rest *= 36;
        const int digit = static_cast<int>(std::floor(rest));
        out += DIGITS[digit];
        rest -= digit;
    }
    return out;
}

std::string newUserSetId() { return "user." + idSuffix(); }

std::string newUserStandardId(std::string_view category, std::string_view targetType) {
    return "user." + std::string(category) + "." + std::string(targetType) + "." + idSuffix();
}

}  // namespace tevro
