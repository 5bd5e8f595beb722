/*
 * Checks the choice of interface language and the lookup of texts in it. The language comes from a
 * stored choice or else from the system's, and setLanguage() writes a new choice back to the
 * storage given to start(). That storage is borrowed, so it must be released before it is
 * destroyed. Lookups go from the current language to Japanese and then to the key itself, with
 * plural forms and placeholders filled from the arguments. Most tests use an I18n of their own;
 * the free functions work on the shared instance.
 */
#include "core/base/i18n/I18n.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tevro {
namespace {

TEST(I18n, InitialLanguageFromStoredChoiceThenSystem) {
    // A stored value counts only if it is exactly a supported code, while the system's is matched
    // by its language part in any case. Stored "fr" is passed over and system "EN-us" gives "en";
    // stored "EN" is passed over too, and "de" then ends at the default "ja".
    const struct {
        const char* stored;
        const char* system;
        const char* expected;
    } cases[] = {
        {nullptr, "en-GB", "en"}, {nullptr, "de-DE", "ja"}, {nullptr, "zh-CN", "ja"},
        {"en", "ja-JP", "en"},    {"fr", "EN-us", "en"},    {nullptr, "", "ja"},
        {"ja", "en-US", "ja"},    {"EN", "de", "ja"},
    };
    for (const auto& c : cases) {
        LocalStorage storage;
        if (c.stored) {
            storage.setItem(LANGUAGE_KEY, c.stored);
        }
        EXPECT_EQ(detectInitialLanguage(&storage, c.system), c.expected)
            << (c.stored ? c.stored : "-") << " / " << c.system;
    }
    EXPECT_EQ(detectInitialLanguage(nullptr, "en"), "en");
}

TEST(I18n, ChosenLanguageLastsAcrossRuns) {
    LocalStorage storage;
    {
        I18n texts;
        texts.start(&storage, "ja-JP");
        EXPECT_EQ(texts.language(), "ja");
        texts.setLanguage("en");
    }
    EXPECT_EQ(storage.getItem(LANGUAGE_KEY), "en");
    // A second object on the same storage stands for the next run: the stored "en" must win over
    // the system's "ja-JP".
    I18n again;
    again.start(&storage, "ja-JP");
    EXPECT_EQ(again.language(), "en");
    EXPECT_EQ(again.t("common.cancel"), "Cancel");
}

// The program's front end let its storage go while the texts still wrote to it.
TEST(I18n, AReleasedStorageIsNoLongerWritten) {
    I18n texts;
    {
        LocalStorage other;
        texts.start(&other, "ja-JP");
        texts.releaseStorage(nullptr);  // not the one held: kept
        texts.setLanguage("en");
        EXPECT_EQ(other.getItem(LANGUAGE_KEY), "en");
        texts.releaseStorage(&other);
    }
    texts.setLanguage("ja");  // the storage is gone: nothing to write to
    EXPECT_EQ(texts.language(), "ja");
}

TEST(I18n, ListenersHearTheSwitchInSubscriptionOrder) {
    I18n texts;
    std::vector<std::string> heard;
    Subscription a =
        texts.subscribeLanguageChanged([&](const std::string& l) { heard.push_back("a:" + l); });
    // Looks up a text inside the callback, which shows that the new language is already in force
    // when listeners are called.
    Subscription b = texts.subscribeLanguageChanged(
        [&](const std::string& l) { heard.push_back("b:" + l + ":" + texts.t("common.close")); });
    texts.setLanguage("en");
    a.reset();
    texts.setLanguage("ja");
    EXPECT_EQ(heard, (std::vector<std::string>{"a:en", "b:en:Close", "b:ja:閉じる"}));
}

TEST(I18n, LookupFallsBackToJapaneseThenToTheKey) {
    I18n texts;
    texts.setLanguage("en");
    EXPECT_EQ(texts.t("app.mode.cutlist"), "Cut List");
    EXPECT_EQ(texts.t("no.such.key"), "no.such.key");
    // An unsupported code selects Japanese instead of keeping the English set before.
    texts.setLanguage("de");
    EXPECT_EQ(texts.currentLanguage(), "ja");
    EXPECT_EQ(texts.t("app.mode.cutlist"), "材料取り図");
}

TEST(I18n, PluralFormsFollowTheCount) {
    I18n texts;
    texts.setLanguage("en");
    const char* key = "panel.layer.deleteFolderCountFolders";
    EXPECT_EQ(texts.t(key, {{"count", 1}}), "1 folder");
    EXPECT_EQ(texts.t(key, {{"count", 0}}), "0 folders");
    // Only exactly 1 takes the singular; zero and fractions take the other form.
    EXPECT_EQ(texts.t(key, {{"count", 2.5}}), "2.5 folders");
    EXPECT_EQ(texts.t("panel.property.selectionCountValue", {{"count", 1}}), "1 item");
    texts.setLanguage("ja");
    EXPECT_EQ(texts.t(key, {{"count", 1}}), "フォルダ 1 個");
    EXPECT_EQ(texts.t(key, {{"count", 3}}), "フォルダ 3 個");
}

TEST(I18n, PlaceholderValuesAreInsertedAsPlainTextInOnePass) {
    EXPECT_EQ(fillPlaceholders("{{name}} and {{ name }}, {{n}}", {{"name", "<b>x</b>"}, {"n", 3}}),
              "<b>x</b> and <b>x</b>, 3");
    // A value holding a placeholder is not filled again.
    EXPECT_EQ(fillPlaceholders("{{a}}", {{"a", "{{b}}"}, {"b", "no"}}), "{{b}}");
    EXPECT_EQ(fillPlaceholders("missing: {{gone}}.", {}), "missing: .");
    // An opening without its closing braces is left as it stands, unlike a complete placeholder
    // with no value, which becomes empty.
    EXPECT_EQ(fillPlaceholders("open {{ end", {}), "open {{ end");
    EXPECT_EQ(fillPlaceholders("{{pct}}%", {{"pct", 12.5}}), "12.5%");
}

TEST(I18n, LocaleForLanguage) {
    EXPECT_EQ(localeForLanguage("EN"), "en-US");
    EXPECT_EQ(localeForLanguage("en-GB"), "en-US");
    EXPECT_EQ(localeForLanguage("ja"), "ja-JP");
    EXPECT_EQ(localeForLanguage("fr"), "ja-JP");
    // The calls without a language argument read the shared instance, so its language is set here
    // instead of relying on what ran earlier in the process.
    I18n::getInstance().setLanguage("ja");
    EXPECT_EQ(localeForLanguage(), "ja-JP");
    EXPECT_EQ(t("common.close"), "閉じる");
    EXPECT_EQ(languageDisplayName("ja"), "日本語");
    EXPECT_EQ(languageDisplayName("en"), "English");
}

TEST(I18n, TextsKeepTheirLineBreaksAndSpaces) {
    I18n texts;
    texts.setLanguage("en");
    EXPECT_EQ(texts.t("common.listSeparator"), ", ");
    EXPECT_NE(texts.t("settings.localFontPicker.unsupported").find('\n'), std::string::npos);
    // Reads the Japanese text while English stays the current language.
    EXPECT_EQ(texts.tIn("ja", "common.listSeparator"), "、");
}

}  // namespace
}  // namespace tevro
