// The greeting on an injected clock.
#include <gtest/gtest.h>

#include <map>

#include "app/online/welcomeSubtitle.h"
#include "core/base/i18n/I18n.h"
#include "support/core/interfaceLanguage.h"

namespace tevro {
namespace {

// Checks the greeting, which joins a time of day text, a season line and a closing question with
// spaces, or falls back to the plain subtitle. The date comes in through at(), always on the 15th
// of a month in 2026, the texts through GreetingTexts, and the season line through an optional
// index picker. Two tests read the real translations, the last one a small hand-made set.
QDateTime at(int month, int hour, int minute) {
    return QDateTime(QDate(2026, month, 15), QTime(hour, minute));
}

TEST(WelcomeSubtitle, TimeOfDayAndSeasonFromTheClock) {
    test::InterfaceLanguage english("en");
    const auto springLines = I18n::getInstance().tList("welcome.subtitles.season.spring");
    const auto winterLines = I18n::getInstance().tList("welcome.subtitles.season.winter");
    // Index 1 of these lists is read below, so their size is asserted first.
    ASSERT_EQ(springLines.size(), 3u);
    ASSERT_EQ(winterLines.size(), 3u);
    struct Case {
        int month, hour, minute;
        const char* timeOfDay;
        std::string seasonLine;
    };
    // The times sit on the edges: 4:59 is still night and 5:00 morning, 10:59 morning and 11:00
    // "Hello.", with evening covered at 17:00 and night at 22:00.
    const Case cases[] = {
        {5, 10, 59, "Good morning.", springLines[1]},
        {12, 22, 0, "Working late?", winterLines[1]},
        {3, 5, 0, "Good morning.", springLines[1]},
        {8, 11, 0, "Hello.", I18n::getInstance().tList("welcome.subtitles.season.summer")[1]},
        {11, 17, 0, "Good evening.", I18n::getInstance().tList("welcome.subtitles.season.autumn")[1]},
        {2, 4, 59, "Working late?", winterLines[1]},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(welcomeSubtitle(interfaceGreetingTexts(), at(c.month, c.hour, c.minute),
                                  [](std::size_t) { return std::size_t(1); }),
                  std::string(c.timeOfDay) + " " + c.seasonLine +
                      " What would you like to make today?")
            << c.month << "/" << c.hour << ":" << c.minute;
    }
}

TEST(WelcomeSubtitle, EverySeasonLineCanBeChosen) {
    test::InterfaceLanguage japanese("ja");
    std::map<std::string, int> seen;
    // No picker is passed, so the choice varies by call. With three equally likely lines, 200
    // draws would miss one less than once in 10^34 runs.
    for (int i = 0; i < 200; ++i) {
        ++seen[welcomeSubtitle(interfaceGreetingTexts(), at(5, 10, 59))];
    }
    EXPECT_EQ(seen.size(), 3u);
    // rfind with position 0 can only match at the start, so this is a prefix test.
    EXPECT_EQ(seen.begin()->first.rfind("おはようございます。 ", 0), 0u);
}

TEST(WelcomeSubtitle, AMissingPieceGivesThePlainSubtitle) {
    const std::map<std::string, std::string> texts = {
        {"welcome.subtitle", "plain"},
        {"welcome.subtitles.timeOfDay.morning", "Morning."},
        {"welcome.subtitles.closing", "Closing?"},
        {"welcome.subtitles.timeOfDay.night", ""},
    };
    const GreetingTexts withoutSeasons{
        [&](const std::string& key) -> std::optional<std::string> {
            const auto it = texts.find(key);
            return it == texts.end() ? std::nullopt : std::optional(it->second);
        },
        [](const std::string& key) {
            // Only winter has a line, so just the December cases get past the season step.
            return key.ends_with(".winter") ? std::vector<std::string>{"Winter line."}
                                            : std::vector<std::string>{};
        }};
    EXPECT_EQ(welcomeSubtitle(withoutSeasons, at(5, 10, 59)), "plain");  // no spring list
    EXPECT_EQ(welcomeSubtitle(withoutSeasons, at(12, 22, 0)), "plain");  // empty night text
    EXPECT_EQ(welcomeSubtitle(withoutSeasons, at(12, 6, 0)), "Morning. Winter line. Closing?");
}

}  // namespace
}  // namespace tevro
