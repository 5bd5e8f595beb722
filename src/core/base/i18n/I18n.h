// The interface texts: every text the user sees is looked up by key in the
// Japanese or the English table, with "{{name}}" placeholders, "_one"/"_other"
// plural forms and Japanese as the fallback; a key missing from both shows as
// the key. The chosen language is kept under "tevro4.lang".
#pragma once

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <variant>
#include <vector>

#include "core/base/Listeners.h"
#include "core/base/LocalStorage.h"

namespace tevro {

inline constexpr std::array<const char*, 2> SUPPORTED_LANGUAGES = {"ja", "en"};
inline constexpr const char* FALLBACK_LANGUAGE = "ja";
inline constexpr const char* LANGUAGE_KEY = "tevro4.lang";

// The language's own name ("日本語", "English"), the same in every interface language.
std::string_view languageDisplayName(std::string_view language);

// A value put into a placeholder: a text, or a number (which also picks the
// plural form when it is given as "count").
class TextValue {
  public:
    TextValue(std::string text) : _text(std::move(text)) {}
    TextValue(std::string_view text) : _text(text) {}
    TextValue(const char* text) : _text(text) {}
    TextValue(double number);
    TextValue(int number) : TextValue(static_cast<double>(number)) {}
    TextValue(long number) : TextValue(static_cast<double>(number)) {}
    TextValue(long long number) : TextValue(static_cast<double>(number)) {}
    TextValue(unsigned number) : TextValue(static_cast<double>(number)) {}
    TextValue(unsigned long number) : TextValue(static_cast<double>(number)) {}
    TextValue(unsigned long long number) : TextValue(static_cast<double>(number)) {}

    const std::string& text() const { return _text; }
    const std::optional<double>& number() const { return _number; }

  private:
    std::string _text;
    std::optional<double> _number;
};

using TextValues = std::vector<std::pair<std::string, TextValue>>;

// The stored language when it is "ja" or "en"; else the system language's
// first two letters when they are "ja" or "en"; else "ja".
std::string detectInitialLanguage(const LocalStorage* storage, std::string_view systemLanguage);

class I18n {
  public:
    // The program's one instance, in Japanese until `start` chooses.
    static I18n& getInstance();

    I18n();
    I18n(const I18n&) = delete;
    I18n& operator=(const I18n&) = delete;

    // Chooses the language at start-up and keeps `storage` for later choices.
    void start(LocalStorage* storage, std::string_view systemLanguage);
    // The storage is going away: later choices last for this run only.
    void releaseStorage(const LocalStorage* storage);

    const std::string& language() const { return _language; }
    // The language when it is "ja" or "en", else "ja".
    std::string currentLanguage() const;
    // Switches, tells the listeners in the order they subscribed, and stores
    // the choice (a failed write leaves the switch for this run).
    void setLanguage(std::string_view language);
    Subscription subscribeLanguageChanged(std::function<void(const std::string&)> listener);

    // The text of a key in the current language; values fill the placeholders
    // as plain text, and a number under "count" picks the plural form.
    std::string t(std::string_view key, const TextValues& values = {}) const;
    // A text in a given language, with the same rules.
    std::string tIn(std::string_view language, std::string_view key,
                    const TextValues& values = {}) const;
    // A key whose value is a list of texts (seasonal greetings); empty when none.
    std::vector<std::string> tList(std::string_view key) const;

    // Every key of a language's table, flattened with dots, and its raw value.
    using Entry = std::variant<std::string, std::vector<std::string>>;
    const std::unordered_map<std::string, Entry>& table(std::string_view language) const;

  private:
    const Entry* find(std::string_view language, const std::string& key) const;
    const std::string* findText(std::string_view language, std::string_view key,
                                const std::optional<double>& count) const;

    std::unordered_map<std::string, Entry> _ja;
    std::unordered_map<std::string, Entry> _en;
    std::string _language = FALLBACK_LANGUAGE;
    LocalStorage* _storage = nullptr;
    Listeners<const std::string&> _languageChanged;
};

// Lookups through the program's instance.
std::string t(std::string_view key, const TextValues& values = {});
std::string currentLanguage();
// "en-US" when the language (or, without one, the current language) begins
// with "en" in any case; else "ja-JP".
std::string localeForLanguage(std::optional<std::string_view> language = std::nullopt);

// Fills "{{name}}" placeholders in one pass; a placeholder without a value
// becomes empty, and a value is never read for placeholders of its own.
std::string fillPlaceholders(std::string_view text, const TextValues& values);

}  // namespace tevro
