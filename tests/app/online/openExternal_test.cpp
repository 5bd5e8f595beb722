// Only web addresses reach the system's browser.
#include <gtest/gtest.h>

#include <vector>

#include "app/online/openExternal.h"
#include "core/base/consoleLog.h"

namespace tevro {
namespace {

// Replaces the address opener and the console sink while it lives, so that no browser starts and
// each hand-over or refusal can be counted. The earlier handlers are kept on construction and put
// back on destruction. Both replacements capture the object itself, so it must stay in place until
// then.
struct RecordedOpener {
    RecordedOpener() {
        previous = setAddressOpener([this](const std::string& url) { opened.push_back(url); });
        previousSink = setLogSink([this](LogLevel, const std::string& line) { log.push_back(line); });
    }
    ~RecordedOpener() {
        setAddressOpener(previous);
        setLogSink(previousSink);
    }
    std::vector<std::string> opened;
    std::vector<std::string> log;
    AddressOpener previous;
    LogSink previousSink;
};

TEST(OpenExternal, HandsOverOnlyHttpAndHttpsAddresses) {
    struct Case {
        const char* url;
        bool opened;
    };
    const Case cases[] = {
        {"https://tevrona.example/news/1", true},
        {"http://tevrona.example/a?b=c", true},
        {"HTTPS://tevrona.example/", true},
        {"file:///etc/passwd", false},
        {"mailto:someone@example.com", false},
        {"tel:+81300000000", false},
        {"tevro4://open?file=x", false},
        {"javascript:alert(1)", false},
        {"/news/1", false},
        {"https://", false},
        {"", false},
        {"not an address", false},
    };
    for (const Case& c : cases) {
        // A new recorder for each address starts both lists empty, so the counts below belong to
        // this address alone.
        RecordedOpener opener;
        EXPECT_EQ(openExternal(c.url), c.opened) << c.url;
        EXPECT_EQ(opener.opened.size(), c.opened ? 1u : 0u) << c.url;
        // A refusal is said on the console, a hand-over is not.
        EXPECT_EQ(opener.log.size(), c.opened ? 0u : 1u) << c.url;
    }
}

}  // namespace
}  // namespace tevro
