// Base64: the standard vectors both ways, padding left off, white space
// skipped, and every malformed text refused.
#include "core/base/base64.h"

#include <gtest/gtest.h>

namespace tevro {
namespace {

std::vector<std::uint8_t> bytesOf(std::string_view text) {
    return {text.begin(), text.end()};
}

TEST(Base64, EncodesTheStandardVectorsAndReadsThemBack) {
    const std::pair<const char*, const char*> cases[] = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="},
        {"fooba", "Zm9vYmE="},
        {"foobar", "Zm9vYmFy"},
    };
    for (const auto& [plain, encoded] : cases) {
        EXPECT_EQ(encodeBase64(bytesOf(plain)), encoded) << plain;
        EXPECT_EQ(decodeBase64(encoded), bytesOf(plain)) << encoded;
    }
    std::vector<std::uint8_t> all(256);
    for (int i = 0; i < 256; ++i) {
        all[i] = std::uint8_t(i);
    }
    const std::string text = encodeBase64(all);
    EXPECT_EQ(
        text.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/="),
        std::string::npos);
    EXPECT_EQ(decodeBase64(text), all);
}

TEST(Base64, AcceptsMissingPaddingAndWhiteSpace) {
    const std::pair<const char*, const char*> cases[] = {
        {"Zg", "f"},
        {"Zm8", "fo"},
        {"Zm9vYmE", "fooba"},
        {"Zm9v\nYmE=", "fooba"},
        {" Zm9v\r\n\tYg =\f=\v", "foob"},
        {"  \n", ""},
    };
    for (const auto& [encoded, plain] : cases) {
        EXPECT_EQ(decodeBase64(encoded), bytesOf(plain)) << encoded;
    }
}

TEST(Base64, RefusesMalformedText) {
    const char* cases[] = {
        "Zm9v*",     // a character outside the alphabet
        "Zm9v-_",    // the URL-safe alphabet is another format
        "Zm9v\x80",  // no byte beyond ASCII
        "Zm=9",      // data after the padding
        "Zg==Zg==",  // two groups joined after their padding
        "Z",         // a lone last character carries no byte
        "Zm9vY",     // the same after whole groups
        "Zg=",       // padding that does not complete its group
        "Zm9v=",     // padding after a complete group
        "Z===",      // more than two pads
        "==",        // padding alone
        "====",
    };
    for (const char* text : cases) {
        EXPECT_FALSE(decodeBase64(text)) << text;
    }
    EXPECT_FALSE(decodeBase64(std::string_view("Zm9v\0Yg==", 9))) << "an embedded NUL";
}

}  // namespace
}  // namespace tevro
