/*
 * Turns amounts into price texts and checks the symbol, grouping, decimals and rounding for two
 * regions. The table passes its region explicitly through the options, while the last test leaves
 * it out and lets the installed ModelEnvironment supply it. That environment is shared state, so
 * the test that sets it puts an empty one back before it ends.
 */
#include "core/cutlist/currencyFormat.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/records/ModelEnvironment.h"

namespace tevro {
namespace {

// Without decimals the region decides: 1234.5 becomes 1,235 for ja-JP and 1,234.50 for en-US. A
// given count overrides the region, so ja-JP with 2 shows 1,234.50.
CurrencyFormatOptions in(const char* region, std::optional<int> decimals = std::nullopt,
                         bool withSymbol = true) {
    return {region, decimals, withSymbol};
}

struct CurrencyCase {
    double amount;
    CurrencyFormatOptions options;
    const char* expected;
};

TEST(FormatCurrency, ByRegionDecimalsAndSymbol) {
    // The double nearest to 1.005 lies just below it, so rounding the binary value would give
    // $1.00. An amount that rounds to zero also loses its minus sign, as -0.004 does.
    const CurrencyCase cases[] = {
        {1234.5, in("ja-JP"), "\u00a51,235"},
        {1234.5, in("en-US"), "$1,234.50"},
        {1234.5, in("ja-JP", std::nullopt, false), "1,235"},
        {1234.5, in("en-US", std::nullopt, false), "1,234.50"},
        {1234.5, in("ja-JP", 2), "\u00a51,234.50"},
        {1234.567, in("en-US", 0), "$1,235"},
        {0, in("ja-JP"), "\u00a50"},
        {999, in("ja-JP"), "\u00a5999"},
        {1000, in("ja-JP"), "\u00a51,000"},
        {1234567.891, in("en-US"), "$1,234,567.89"},
        {-1500, in("ja-JP"), "-\u00a51,500"},
        {-2.5, in("en-US"), "-$2.50"},
        // Half away from zero, on the decimal the value was written as.
        {1.005, in("en-US"), "$1.01"},
        {0.5, in("ja-JP"), "\u00a51"},
        {-0.5, in("ja-JP"), "-\u00a51"},
        {9999.995, in("en-US"), "$10,000.00"},
        {-0.004, in("en-US"), "$0.00"},
        {-0.0, in("ja-JP"), "\u00a50"},
        {1e21, in("ja-JP"), "\u00a51,000,000,000,000,000,000,000"},
    };
    for (const CurrencyCase& c : cases) {
        EXPECT_EQ(formatCurrency(c.amount, c.options), c.expected)
            << c.amount << " " << c.options.region.value_or("");
    }
}

TEST(FormatCurrency, NotAFiniteNumberGivesADash) {
    // The dash stands alone, with no currency symbol and no sign for negative infinity.
    for (double amount : {std::nan(""), std::numeric_limits<double>::infinity(),
                          -std::numeric_limits<double>::infinity()}) {
        EXPECT_EQ(formatCurrency(amount, in("en-US")), "\u2014");
    }
}

TEST(FormatCurrency, FollowsTheActiveStandardSetsRegion) {
    std::string region;
    ModelEnvironment environment;
    // The callback holds a reference to the local string, so assigning region later changes the
    // next call without installing the environment again.
    environment.activeStandardRegion = [&region] { return region; };
    setModelEnvironment(environment);

    EXPECT_EQ(formatCurrency(12), "\u00a512");  // no active set yet
    EXPECT_EQ(currencySymbol(), "\u00a5");
    EXPECT_EQ(currencyDecimals(), 0);
    region = "en-US";
    EXPECT_EQ(formatCurrency(12), "$12.00");
    EXPECT_EQ(currencySymbol(), "$");
    EXPECT_EQ(currencyDecimals(), 2);
    EXPECT_EQ(currencySymbol("ja-JP"), "\u00a5");
    EXPECT_EQ(currencyDecimals("ja-JP"), 0);
    EXPECT_EQ(formatCurrency(12, in("ja-JP")), "\u00a512");

    // Drops the callback before the string it refers to goes out of scope.
    setModelEnvironment({});
}

}  // namespace
}  // namespace tevro
