// The manual's edition for a version, its page addresses, and opening an
// address through the desktop host's shell command.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QUrl>

#include "app/online/manualUrl.h"
#include "app/online/openAddress.h"
#include "config/AppConfig.h"
#include "core/base/consoleLog.h"
#include "core/base/i18n/I18n.h"
#include "host/CommandBridge.h"
#include "host/HostChannel.h"
#include "config/MainWindowCapability.h"
#include "host/OpenerService.h"

namespace tevro {
namespace {

// Checks which manual edition a version gets, how page addresses are put together, and that
// opening an address passes through the host. Versions from 4.1.5 on name their own edition;
// earlier ones and those that cannot be read as at least three numbers share "v4". The last test
// replaces the browser with a recorder and the console with a list of warnings, then turns the
// event loop until both have something.
TEST(ManualVersionSegment, FromTheFirstOwnEditionOnTheVersionNamesIt) {
    // Parts compare as numbers from the left: 4.0.10 stays on "v4" because 0 is below 1 in the
    // second part, whatever the third says. A version with its own edition keeps its text
    // unchanged, including a plus sign or a number too long for an integer type.
    const std::pair<const char*, const char*> cases[] = {
        {"4.1.5", "4.1.5"},
        {"4.2.0", "4.2.0"},
        {"5.0.0", "5.0.0"},
        {"4.1.7-rc.1", "4.1.7-rc.1"},  // "7-rc" reads 7, "1" reads 1
        {"+4.1.5", "+4.1.5"},
        {"4.1.4", "v4"},
        {"3.9.9", "v4"},
        {"4.0.10", "v4"},
        {"4.1", "v4"},
        {"4.1.x", "v4"},
        {"4.1.5.beta", "v4"},  // a later part without digits counts too
        {"-4.1.5", "v4"},
        {"", "v4"},
        {"99999999999999999999999.0.0", "99999999999999999999999.0.0"},
    };
    for (const auto& [version, segment] : cases) {
        EXPECT_EQ(manualVersionSegment(version), segment) << version;
    }
}

TEST(ManualUrl, PagesInTheGivenOrTheInterfaceLanguage) {
    // Built from the running configuration, so a new application version does not break the test;
    // only the language, page and file name are spelled out.
    const std::string base = serviceBases().assetsBaseUrl + "/manual/" +
                             manualVersionSegment(makeAppConfig().version);
    EXPECT_EQ(manualUrl("quickstart", "ja"), base + "/ja/quickstart/index.html");
    // Without a language argument the interface language counts at the time of the call, so
    // switching it changes the next address.
    I18n::getInstance().setLanguage("en");
    EXPECT_EQ(manualUrl("reference"), base + "/en/reference/index.html");
    I18n::getInstance().setLanguage("ja");
    EXPECT_EQ(manualUrl("guide"), base + "/ja/guide/index.html");
    EXPECT_TRUE(base.rfind("https://", 0) == 0) << base;
}

TEST(OpenAddress, GoesThroughTheHostsShellCommand) {
    MainWindowCapability capability;
    CommandBridge bridge(capability);
    std::vector<QUrl> opened;
    OpenerService opener([&](const QUrl& url) {
        opened.push_back(url);
        return true;
    });
    bridge.registerService(opener);
    HostChannel channel(bridge, "main");
    std::vector<std::string> warnings;
    // The sink captures a local list by reference. The previous one is put back before the first
    // ASSERT, which could otherwise leave the function with the sink still installed.
    const LogSink previous = setLogSink(
        [&](LogLevel level, const std::string& text) {
            if (level == LogLevel::Warning) {
                warnings.push_back(text);
            }
        });
    openAddress("https://example.org/manual/");
    openAddress("file:///etc/passwd");
    // Stops as soon as both outcomes have arrived, and after 20 rounds at the latest, so a missing
    // one fails below instead of hanging.
    for (int i = 0; i < 20 && (opened.empty() || warnings.empty()); ++i) {
        QCoreApplication::processEvents();
    }
    setLogSink(previous);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].toString(), "https://example.org/manual/");
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("file:///etc/passwd"), std::string::npos);
}

}  // namespace
}  // namespace tevro
