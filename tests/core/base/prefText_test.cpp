/*
 * Checks the conversions between preference texts and numbers or booleans. numberFromText() needs
 * the whole text to be a number, while leadingNumber() and leadingInteger() accept whatever
 * follows a valid start. A failed read gives NaN for a double and nullopt for an optional, and the
 * rounding helper turns NaN into a fallback value.
 */
#include "core/base/prefText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace tevro {
namespace {

constexpr double NOTHING = std::numeric_limits<double>::quiet_NaN();
constexpr double INF = std::numeric_limits<double>::infinity();

// NaN never equals itself, so an expected NaN has to be tested with isnan.
void expectSame(double expected, double actual) {
    if (std::isnan(expected)) {
        EXPECT_TRUE(std::isnan(actual)) << actual;
    } else {
        EXPECT_EQ(expected, actual);
    }
}

TEST(prefText, NumberFromWholeText) {
    // Blank text reads as 0, not as a failure. A hexadecimal text takes no sign, and infinity must
    // be spelled "Infinity".
    const struct {
        const char* text;
        double expected;
    } cases[] = {
        {"12", 12},      {" 9000 ", 9000},   {"25.4", 25.4},     {"abc", NOTHING},
        {"", 0},         {"  ", 0},          {"1e3", 1000},      {".5", 0.5},
        {"5.", 5},       {"-1", -1},         {"+2", 2},          {"0x10", 16},
        {"0b101", 5},    {"12px", NOTHING},  {"Infinity", INF},  {"-Infinity", -INF},
        {"1e999", INF},  {"1e-999", 0},      {"1.2.3", NOTHING}, {"e5", NOTHING},
        {"0x", NOTHING}, {"-0x10", NOTHING}, {"1,5", NOTHING},   {"inf", NOTHING},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        expectSame(c.expected, numberFromText(c.text));
    }
}

TEST(prefText, LeadingNumberAndInteger) {
    // The integer reader stops at the first non-digit: "2e1x" is 20 as a number but 2 as an
    // integer, and ".5" has no integer at all.
    const struct {
        const char* text;
        double number;
        std::optional<double> integer;
    } cases[] = {
        {"1.10", 1.1, 1},
        {"300px", 300, 300},
        {"  -1", -1, -1},
        {"x", NOTHING, std::nullopt},
        {"", NOTHING, std::nullopt},
        {"2e1x", 20, 2},
        {".5", 0.5, std::nullopt},
        {"Infinity", INF, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        expectSame(c.number, leadingNumber(c.text));
        EXPECT_EQ(c.integer, leadingInteger(c.text));
    }
}

TEST(prefText, NumberTextIsShortestRoundTrip) {
    EXPECT_EQ(numberToText(1000), "1000");
    EXPECT_EQ(numberToText(25.4), "25.4");
    EXPECT_EQ(numberToText(0.55), "0.55");
    EXPECT_EQ(numberToText(-0.0), "0");
    EXPECT_EQ(numberToText(1.1), "1.1");
    EXPECT_EQ(numberFromText(numberToText(0.1 + 0.2)), 0.1 + 0.2);
}

TEST(prefText, BooleansAreExact) {
    EXPECT_EQ(boolFromText("true"), true);
    EXPECT_EQ(boolFromText("false"), false);
    EXPECT_EQ(boolFromText("True"), std::nullopt);
    EXPECT_EQ(boolFromText("1"), std::nullopt);
    EXPECT_EQ(boolFromText(std::nullopt), std::nullopt);
}

TEST(prefText, RoundingHalvesUp) {
    EXPECT_EQ(roundHalfUp(12.5), 13);
    // Halves go towards positive infinity, not away from zero.
    EXPECT_EQ(roundHalfUp(-2.5), -2);
    EXPECT_EQ(roundHalfUp(2.6), 3);
    // Adding 0.5 and taking the floor would give 1, because that sum rounds up to 1.0 in a double.
    EXPECT_EQ(roundHalfUp(0.49999999999999994), 0);
    // 45 is held to the upper bound 30; NaN below yields the last argument, 10.
    EXPECT_EQ(roundedClampedOr(45, 1, 30, 10), 30);
    EXPECT_EQ(roundedClampedOr(NOTHING, 1, 30, 10), 10);
}

}  // namespace
}  // namespace tevro
