// Ids of user standard sets and user standards: "user." and a short random,
// time-salted suffix. The random source and the clock can be replaced in tests.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace tevro {

struct IdSource {
    std::function<double()> random;        // uniform in [0, 1)
    std::function<std::int64_t()> nowMs;   // milliseconds since the epoch
};

// Installs the source the id makers use and returns the previous one; an
// empty member falls back to the system's.
IdSource setIdSource(IdSource source);

// The base-36 digits of a number in [0, 1) after "0.", as many as a double
// holds (at most 20), without trailing zeros.
std::string base36Fraction(double value);

// "user." + six random base-36 characters + the time in ms mod 10000 in base 36.
std::string newUserSetId();
// "user." + category + "." + targetType + "." + the same suffix.
std::string newUserStandardId(std::string_view category, std::string_view targetType);

}  // namespace tevro
