// The decimal literal scanner shared by the preference texts and the legacy
// value forms: what it takes, with and without a leading sign.
#include "core/base/textScan.h"

#include <gtest/gtest.h>

namespace tevro {
namespace {

TEST(DecimalLength, TakesTheLiteralAtTheStart) {
    struct Case {
        const char* text;
        std::size_t unsignedLength;
        std::size_t signedLength;
    };
    const Case cases[] = {
        {"", 0, 0},    {"12", 2, 2},   {"12.5mm", 4, 4}, {"5.", 2, 2},      {".5", 2, 2},
        {".", 0, 0},   {".e5", 0, 0},  {"1e5", 3, 3},    {"1.5E-3x", 6, 6}, {"2e", 1, 1},
        {"2e+", 1, 1}, {"2e+x", 1, 1}, {"-3.5", 0, 4},   {"+7", 0, 2},      {"-", 0, 0},
        {"+.", 0, 0},  {"--1", 0, 0},  {" 1", 0, 0},     {"1 2", 1, 1},     {"Infinity", 0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(decimalLength(c.text), c.unsignedLength) << c.text;
        EXPECT_EQ(decimalLength(c.text, LeadingSign::Allowed), c.signedLength) << c.text;
    }
}

}  // namespace
}  // namespace tevro
