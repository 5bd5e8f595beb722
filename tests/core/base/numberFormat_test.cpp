// Locale-free number texts: the same bytes as the C library in the "C" locale
// (this program never leaves it), and literals read as strtod reads them.
#include "core/base/numberFormat.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>

namespace tevro {
namespace {

// Gives the C library's text to compare with; format must take a precision through ".*" and then a
// double. The longest text here is a value near 1.7e308 with 60 decimals: 309 digits, a point and
// 60 more, well within the buffer.
std::string printed(const char* format, int precision, double value) {
    char text[1024];
    std::snprintf(text, sizeof text, format, precision, value);
    return text;
}

constexpr double INF = std::numeric_limits<double>::infinity();
// Includes signed zero, the smallest subnormal, infinities and values that round away: -0.00004 at
// four decimals is "-0.0000", sign kept.
const double VALUES[] = {0,       -0.0,    0.5,      2.5,     -2.5,    0.125, 12.34505,
                         1e-7,    123.456, 1e21,     -1e300,  1.0 / 3, 0.1,   5e-324,
                         1.7e308, 99.995,  -0.00004, 1234567, INF,     -INF};

TEST(NumberFormat, FixedAndGeneralTextsAreThoseOfTheCLocale) {
    for (double value : VALUES) {
        for (int precision : {0, 1, 4, 6, 17, 60}) {
            EXPECT_EQ(formatFixed(value, precision), printed("%.*f", precision, value))
                << value << " at " << precision;
            EXPECT_EQ(formatGeneral(value, precision), printed("%.*g", precision, value))
                << value << " at " << precision;
        }
    }
    EXPECT_EQ(formatFixed(0.5, 4), "0.5000");
    EXPECT_EQ(formatFixed(std::nan(""), 2), "nan");
}

TEST(NumberFormat, LiteralsReadAsStrtodReadsThem) {
    // The exponent alone does not decide the range: "0.001e310" is 1e307 and finite, while
    // "1000e-330" is 1e-327 and underflows to zero.
    const char* literals[] = {"0",         "-0",
                              "+1.5",      "-2e3",
                              ".5",        "5.",
                              "1e400",     "-1e400",
                              "1e-400",    "-1e-400",
                              "0.001e310", "1000e-330",
                              "4.9e-324",  "12.3456789012345678901234567890",
                              "1E+2",      "007"};
    for (const char* literal : literals) {
        const double expected = std::strtod(literal, nullptr);
        const double read = decimalLiteralValue(literal);
        // Compares the bytes, since == would take -0 and 0 as equal and miss a lost sign in "-0"
        // or "-1e-400".
        EXPECT_EQ(std::memcmp(&read, &expected, sizeof read), 0)
            << literal << ": " << read << " instead of " << expected;
    }
    const std::string huge = "1" + std::string(400, '0');
    EXPECT_EQ(decimalLiteralValue(huge), std::numeric_limits<double>::infinity());
    EXPECT_EQ(decimalLiteralValue("0." + std::string(400, '0') + "1"), 0.0);
}

TEST(NumberFormat, TextThatIsNoLiteralIsNotANumber) {
    // Stricter than strtod, which would skip the space in " 1" and read "1,5" as 1: here the whole
    // text must be a literal.
    for (const char* text : {"", "+", "-", "+-1", "--1", "1,5", "1.5x", " 1", "e5"}) {
        EXPECT_TRUE(std::isnan(decimalLiteralValue(text))) << '"' << text << '"';
    }
}

}  // namespace
}  // namespace tevro
