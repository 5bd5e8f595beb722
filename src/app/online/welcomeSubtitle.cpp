// The welcome screen's greeting.
#include "app/online/welcomeSubtitle.h"

#include <QRandomGenerator>

#include "core/base/i18n/I18n.h"

namespace tevro {
namespace {

// Each band includes its first hour and excludes its last: 10 is "morning", 11 is "day". Night is
// what remains, 22 to 4, which spares a test across midnight.
const char* timeOfDayOf(int hour) {
    if (hour >= 5 && hour < 11) return "morning";
    if (hour >= 11 && hour < 17) return "day";
    if (hour >= 17 && hour < 22) return "evening";
    return "night";
}

// December, January and February fall through to "winter".
const char* seasonOf(int month) {
    if (month >= 3 && month <= 5) return "spring";
    if (month >= 6 && month <= 8) return "summer";
    if (month >= 9 && month <= 11) return "autumn";
    return "winter";
}

// Looks the key up in the current language first, then in the fallback language. The first table
// that has the key wins whatever kind of entry it holds; the callers below check the kind and
// answer with nothing if it is not theirs.
const I18n::Entry* findGreetingEntry(const std::string& key) {
    const I18n& texts = I18n::getInstance();
    for (const std::string& language : {texts.currentLanguage(), std::string(FALLBACK_LANGUAGE)}) {
        const auto& table = texts.table(language);
        if (const auto it = table.find(key); it != table.end()) {
            return &it->second;
        }
    }
    return nullptr;
}

}  // namespace

// The functions capture nothing and look the language up at each call, so one GreetingTexts stays
// right after a language change.
GreetingTexts interfaceGreetingTexts() {
    return {[](const std::string& key) -> std::optional<std::string> {
                const I18n::Entry* entry = findGreetingEntry(key);
                if (entry && std::holds_alternative<std::string>(*entry)) {
                    return std::get<std::string>(*entry);
                }
                return std::nullopt;
            },
            [](const std::string& key) {
                const I18n::Entry* entry = findGreetingEntry(key);
                if (entry && std::holds_alternative<std::vector<std::string>>(*entry)) {
                    return std::get<std::vector<std::string>>(*entry);
                }
                return std::vector<std::string>{};
            }};
}

std::string welcomeSubtitle(const GreetingTexts& texts, const QDateTime& now,
                            const std::function<std::size_t(std::size_t)>& pick) {
    // If even the plain subtitle is missing, its key is shown, so the greeting is not left blank
    // for want of a text.
    const std::string fallback = texts.text("welcome.subtitle").value_or("welcome.subtitle");
    const std::optional<std::string> timeOfDay =
        texts.text(std::string("welcome.subtitles.timeOfDay.") + timeOfDayOf(now.time().hour()));
    const std::vector<std::string> seasonLines =
        texts.list(std::string("welcome.subtitles.season.") + seasonOf(now.date().month()));
    const std::optional<std::string> closing = texts.text("welcome.subtitles.closing");
    // An invalid date yields an hour and month outside the calendar, which the helpers above would
    // still turn into "night" and "winter"; it is refused here. The list must also be non-empty
    // before a line is drawn from it.
    if (!now.isValid() || !timeOfDay || timeOfDay->empty() || seasonLines.empty() || !closing ||
        closing->empty()) {
        return fallback;
    }
    const std::size_t index = pick ? pick(seasonLines.size())
                                   : QRandomGenerator::global()->bounded(quint32(seasonLines.size()));
    // A caller's `pick` may answer anything: with three lines, 3 is already out of range and gives
    // the plain subtitle.
    if (index >= seasonLines.size() || seasonLines[index].empty()) {
        return fallback;
    }
    return *timeOfDay + " " + seasonLines[index] + " " + *closing;
}

}  // namespace tevro
