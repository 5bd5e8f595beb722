// Checks the compiled text tables against the key inventory of the interface:
// both languages hold exactly the inventory's keys, with the same placeholders,
// and the plural pairs are complete.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <set>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "core/base/i18n/I18n.h"

namespace tevro {
namespace {

// Reads a data file into its non-empty lines, in file order. A file that cannot be opened gives an
// empty vector and no error, so the caller has to check for that.
std::vector<std::string> readLines(const std::string& name) {
    std::ifstream in(std::string(TEVRO_TEST_DIR) + "/../data/" + name);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
        if (!line.empty()) {
            lines.push_back(line);
        }
    }
    return lines;
}

std::set<std::string> keysOf(const I18n& texts, const char* language) {
    std::set<std::string> keys;
    for (const auto& [key, entry] : texts.table(language)) {
        keys.insert(key);
    }
    return keys;
}

// Collects the placeholder names used in an entry. The items of a list are joined first, so a list
// yields one set for all its items. Being a set, the result ignores order and repetition: a
// translation may move a placeholder or use it twice and still compare equal.
std::set<std::string> placeholders(const I18n::Entry& entry) {
    std::string text;
    if (const auto* single = std::get_if<std::string>(&entry)) {
        text = *single;
    } else {
        for (const std::string& item : std::get<std::vector<std::string>>(entry)) {
            text += item;
        }
    }
    // Spaces inside the braces are allowed, and the captured group is the bare name: "{{ count }}"
    // and "{{count}}" both give "count". It is static because compiling a regex on each call would
    // be slow.
    static const std::regex PLACEHOLDER(R"(\{\{\s*(\w+)\s*\}\})");
    std::set<std::string> names;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), PLACEHOLDER);
         it != std::sregex_iterator(); ++it) {
        names.insert((*it)[1]);
    }
    return names;
}

TEST(textTables, BothLanguagesHoldTheSameKeys) {
    I18n texts;
    EXPECT_EQ(keysOf(texts, "ja"), keysOf(texts, "en"));
}

TEST(textTables, EveryKeyHasTheSamePlaceholdersInBothLanguages) {
    I18n texts;
    for (const auto& [key, entry] : texts.table("en")) {
        const auto ja = texts.table("ja").find(key);
        // Stops the test at the first missing key, because the lines below dereference the
        // iterator.
        ASSERT_NE(ja, texts.table("ja").end()) << key;
        EXPECT_EQ(placeholders(entry), placeholders(ja->second)) << key;
        // The index tells which kind the variant holds, so a key that is a single text in one
        // language cannot be a list in the other.
        EXPECT_EQ(entry.index(), ja->second.index()) << key;
    }
}

TEST(textTables, PluralPairsAreComplete) {
    I18n texts;
    const auto& en = texts.table("en");
    for (const auto& [key, entry] : en) {
        // Finding either suffix demands the whole trio: for "x_one", the last four characters are
        // cut off and "x", "x_one" and "x_other" must all exist. The plain key is required as well
        // as the two forms.
        for (const std::string suffix : {"_one", "_other"}) {
            if (key.ends_with(suffix)) {
                const std::string base = key.substr(0, key.size() - suffix.size());
                EXPECT_TRUE(en.count(base)) << key;
                EXPECT_TRUE(en.count(base + "_one")) << key;
                EXPECT_TRUE(en.count(base + "_other")) << key;
            }
        }
    }
}

TEST(textTables, KeysMatchTheInventory) {
    I18n texts;
    const std::vector<std::string> inventory = readLines("textKeys.txt");
    // An inventory that failed to read would make the comparison below say only "empty".
    ASSERT_FALSE(inventory.empty()) << "textKeys.txt could not be read";
    const std::set<std::string> expected(inventory.begin(), inventory.end());
    // The set drops duplicates, so a smaller size than the vector's means a repeated line.
    EXPECT_EQ(expected.size(), inventory.size()) << "the inventory lists a key twice";
    // Comparing the Japanese table is enough here: BothLanguagesHoldTheSameKeys ties the English
    // keys to it.
    EXPECT_EQ(keysOf(texts, "ja"), expected);
}

TEST(textTables, PluralAndListKeysAreTheKnownOnes) {
    I18n texts;
    std::set<std::string> plurals;
    std::set<std::string> lists;
    for (const auto& [key, entry] : texts.table("ja")) {
        if (key.ends_with("_one")) {
            // 4 is the length of "_one"; what remains is the key that callers pass to t().
            plurals.insert(key.substr(0, key.size() - 4));
        }
        if (std::holds_alternative<std::vector<std::string>>(entry)) {
            lists.insert(key);
            EXPECT_EQ(std::get<std::vector<std::string>>(entry).size(), 3u) << key;
        }
    }
    // A new plural key has to be added to this list, and a new list key to the one below, or the
    // test fails.
    EXPECT_EQ(plurals, (std::set<std::string>{"panel.layer.deleteFolderCountFolders",
                                              "panel.layer.deleteFolderCountObjects",
                                              "panel.property.selectionCountValue"}));
    EXPECT_EQ(lists, (std::set<std::string>{
                         "welcome.subtitles.season.spring", "welcome.subtitles.season.summer",
                         "welcome.subtitles.season.autumn", "welcome.subtitles.season.winter"}));
    EXPECT_EQ(texts.tList("welcome.subtitles.season.winter").size(), 3u);
}

TEST(textTables, NoTextIsEmpty) {
    I18n texts;
    for (const char* language : SUPPORTED_LANGUAGES) {
        for (const auto& [key, entry] : texts.table(language)) {
            // List entries are passed over here; this looks at single texts.
            if (const auto* text = std::get_if<std::string>(&entry)) {
                EXPECT_FALSE(text->empty()) << language << " " << key;
            }
        }
    }
}

// Captions shown side by side must differ: the view toolbar read "表示 表示",
// its row label followed by the draw-style control's caption.
TEST(textTables, NeighbouringCaptionsDiffer) {
    const std::pair<const char*, const char*> neighbours[] = {
        {"view.barLabel.display", "view.style"},
        {"view.barLabel.align", "view.section.fb"},
    };
    I18n texts;
    for (const char* language : SUPPORTED_LANGUAGES) {
        const auto& table = texts.table(language);
        for (const auto& [first, second] : neighbours) {
            // Checked first because at() below would throw on a missing key without naming the
            // pair. The get calls also need both entries to be single texts, not lists.
            ASSERT_TRUE(table.count(first) && table.count(second)) << first << " " << second;
            EXPECT_NE(std::get<std::string>(table.at(first)), std::get<std::string>(table.at(second)))
                << language << ": " << first << " and " << second;
        }
    }
}

}  // namespace
}  // namespace tevro
