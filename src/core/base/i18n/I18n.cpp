/*
 * Turns the two JSON texts into flat tables once, when the I18n object is built, and answers
 * lookups from them. A lookup runs from t through tIn and findText to find, tries the asked
 * language and then the fallback, and ends in fillPlaceholders. The language is shared state:
 * start sets it quietly, while setLanguage also notifies listeners and writes to the storage. That
 * storage is borrowed, so releaseStorage has to be called before it is destroyed.
 */
#include "core/base/i18n/I18n.h"

#include <cctype>

#include <nlohmann/json.hpp>

#include "core/base/i18n/textTables.h"
#include "core/base/prefText.h"

namespace tevro {

namespace {

using Table = std::unordered_map<std::string, I18n::Entry>;

// Walks the groups recursively and joins their names with dots: {"common":{"ok":"OK"}} gives the
// key "common.ok" with the text "OK". If two paths flatten to the same key, emplace keeps the
// first.
void flatten(const nlohmann::json& node, const std::string& prefix, Table& out) {
    for (const auto& [name, value] : node.items()) {
        const std::string key = prefix.empty() ? name : prefix + "." + name;
        if (value.is_object()) {
            flatten(value, key, out);
        } else if (value.is_string()) {
            out.emplace(key, value.get<std::string>());
        } else if (value.is_array()) {
            std::vector<std::string> list;
            for (const nlohmann::json& item : value) {
                if (item.is_string()) {
                    list.push_back(item.get<std::string>());
                }
            }
            out.emplace(key, std::move(list));
        }
        // Null and other values count as missing.
    }
}

Table loadTable(std::string_view json) {
    Table table;
    // With exceptions turned off, malformed JSON yields a discarded value that is not an object,
    // so the table stays empty and lookups fall through to the key itself.
    const nlohmann::json parsed = nlohmann::json::parse(json, nullptr, false);
    if (parsed.is_object()) {
        flatten(parsed, "", table);
    }
    return table;
}

std::string lowerTwo(std::string_view text) {
    std::string code(text.substr(0, 2));
    for (char& c : code) {
        // tolower is undefined for negative values, hence the cast through unsigned char.
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return code;
}

bool isSupported(std::string_view language) {
    return language == "ja" || language == "en";
}

// English has "one" for exactly 1; Japanese knows only "other".
const char* pluralSuffix(std::string_view language, double count) {
    return language == "en" && count == 1 ? "_one" : "_other";
}

}  // namespace

std::string_view languageDisplayName(std::string_view language) {
    if (language == "ja") {
        return "日本語";
    }
    if (language == "en") {
        return "English";
    }
    return {};
}

TextValue::TextValue(double number) : _text(numberToText(number)), _number(number) {}

std::string detectInitialLanguage(const LocalStorage* storage, std::string_view systemLanguage) {
    if (storage != nullptr) {
        const auto stored = storage->getItem(LANGUAGE_KEY);
        // The stored text must match exactly, so "EN" is passed over; the system language is
        // shortened and lowered first, so "en-GB" counts as "en" and "de-DE" ends as "ja".
        if (stored && isSupported(*stored)) {
            return *stored;
        }
    }
    const std::string system = lowerTwo(systemLanguage);
    return isSupported(system) ? system : std::string(FALLBACK_LANGUAGE);
}

std::string fillPlaceholders(std::string_view text, const TextValues& values) {
    std::string out;
    out.reserve(text.size());
    std::size_t pos = 0;
    while (pos < text.size()) {
        // With n given as 3, "Saved {{ n }} files" appends "Saved ", then "3", and goes on behind
        // the closing braces. An opening "{{" without a "}}" ends the loop and is copied as it
        // stands with the rest.
        const std::size_t open = text.find("{{", pos);
        if (open == std::string_view::npos) {
            break;
        }
        const std::size_t close = text.find("}}", open + 2);
        if (close == std::string_view::npos) {
            break;
        }
        out.append(text.substr(pos, open - pos));
        std::string_view name = text.substr(open + 2, close - open - 2);
        while (!name.empty() && name.front() == ' ') {
            name.remove_prefix(1);
        }
        while (!name.empty() && name.back() == ' ') {
            name.remove_suffix(1);
        }
        // The first value with the name wins if it is given twice.
        for (const auto& [valueName, value] : values) {
            if (valueName == name) {
                out.append(value.text());
                break;
            }
        }
        pos = close + 2;
    }
    out.append(text.substr(pos));
    return out;
}

I18n& I18n::getInstance() {
    static I18n instance;
    return instance;
}

I18n::I18n() : _ja(loadTable(TEXTS_JA_JSON)), _en(loadTable(TEXTS_EN_JSON)) {}

void I18n::start(LocalStorage* storage, std::string_view systemLanguage) {
    _storage = storage;
    _language = detectInitialLanguage(storage, systemLanguage);
}

void I18n::releaseStorage(const LocalStorage* storage) {
    // Only the storage in use is dropped, so releasing an earlier one does not detach its
    // successor.
    if (_storage == storage) {
        _storage = nullptr;
    }
}

std::string I18n::currentLanguage() const {
    return isSupported(_language) ? _language : std::string(FALLBACK_LANGUAGE);
}

// Any text is accepted here, which is why currentLanguage checks again. The language changes
// before the listeners run, so texts they look up are already in the new one.
void I18n::setLanguage(std::string_view language) {
    _language = std::string(language);
    _languageChanged.notify(_language);
    if (_storage != nullptr) {
        _storage->setItem(LANGUAGE_KEY, _language);
    }
}

Subscription I18n::subscribeLanguageChanged(std::function<void(const std::string&)> listener) {
    return _languageChanged.subscribe(std::move(listener));
}

const Table& I18n::table(std::string_view language) const {
    // Everything but "en" gets the Japanese table; find therefore rejects unsupported languages
    // before it calls this.
    return language == "en" ? _en : _ja;
}

// The returned pointer leads into tables that do not change after construction, so it stays valid
// as long as this object.
const I18n::Entry* I18n::find(std::string_view language, const std::string& key) const {
    if (!isSupported(language)) {
        return nullptr;
    }
    const Table& t = table(language);
    const auto it = t.find(key);
    return it == t.end() ? nullptr : &it->second;
}

// For key "files" and count 1, English tries "files_one" and then plain "files", but not
// "files_other". A list under the key counts as missing.
const std::string* I18n::findText(std::string_view language, std::string_view key,
                                  const std::optional<double>& count) const {
    if (count) {
        const Entry* plural = find(language, std::string(key) + pluralSuffix(language, *count));
        if (plural != nullptr && std::holds_alternative<std::string>(*plural)) {
            return &std::get<std::string>(*plural);
        }
    }
    const Entry* entry = find(language, std::string(key));
    return entry != nullptr && std::holds_alternative<std::string>(*entry)
               ? &std::get<std::string>(*entry)
               : nullptr;
}

std::string I18n::tIn(std::string_view language, std::string_view key,
                      const TextValues& values) const {
    std::optional<double> count;
    for (const auto& [name, value] : values) {
        if (name == "count") {
            // If "count" is given more than once the last one decides, and a text value there
            // turns plural selection off.
            count = value.number();
        }
    }
    const std::string* text = findText(language, key, count);
    if (text == nullptr) {
        // The fallback applies the plural rule of its own language, so a count of 1 looks for
        // "_other" here.
        text = findText(FALLBACK_LANGUAGE, key, count);
    }
    if (text == nullptr) {
        return std::string(key);
    }
    return fillPlaceholders(*text, values);
}

std::string I18n::t(std::string_view key, const TextValues& values) const {
    return tIn(_language, key, values);
}

std::vector<std::string> I18n::tList(std::string_view key) const {
    for (std::string_view language : {std::string_view(_language), std::string_view("ja")}) {
        const Entry* entry = find(language, std::string(key));
        // An empty list in the current language counts as found and stops the fallback to
        // Japanese.
        if (entry != nullptr && std::holds_alternative<std::vector<std::string>>(*entry)) {
            return std::get<std::vector<std::string>>(*entry);
        }
    }
    return {};
}

std::string t(std::string_view key, const TextValues& values) {
    return I18n::getInstance().t(key, values);
}

std::string currentLanguage() {
    return I18n::getInstance().currentLanguage();
}

std::string localeForLanguage(std::optional<std::string_view> language) {
    const std::string chosen = language ? std::string(*language) : I18n::getInstance().language();
    // Any language not beginning with "en" gets "ja-JP", even an unsupported one such as "fr".
    return lowerTwo(chosen) == "en" ? "en-US" : "ja-JP";
}

}  // namespace tevro
