// The change notes kept between runs and the choice of one language's notes.
#include <gtest/gtest.h>

#include "app/online/changeNotesStore.h"
#include "app/online/releaseNotesSource.h"
#include "core/base/LocalStorage.h"
#include "support/core/capturedLog.h"

namespace tevro {
namespace {

TEST(PickNotesForLanguage, TakesTheLanguageThenJapaneseThenTheFirstNonBlank) {
    struct Case {
        const char* name;
        std::optional<NotesByLanguage> notes;
        std::string language;
        std::optional<std::string> picked;
    };
    // Blank means empty or whitespace alone, as " \n\t" shows. In the "de" case neither ja nor en
    // exists, so the entries are walked in their given order: "fr" is blank and "de" is taken
    // before "es".
    const std::vector<Case> cases = {
        {"the language's entry", NotesByLanguage{{"ja", "日本語"}, {"en", "English"}}, "en", "English"},
        {"blank language entry falls to ja", NotesByLanguage{{"en", " \n\t"}, {"ja", "日本語"}}, "en", "日本語"},
        {"only en in a Japanese interface", NotesByLanguage{{"en", "English"}}, "ja", "English"},
        {"first non-blank in order", NotesByLanguage{{"fr", " "}, {"de", "Deutsch"}, {"es", "Español"}}, "ja",
         "Deutsch"},
        {"all blank", NotesByLanguage{{"ja", ""}, {"en", "  "}}, "ja", std::nullopt},
        {"null notes", std::nullopt, "ja", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(pickNotesForLanguage(c.notes, c.language), c.picked);
    }
}

TEST(ChangeNotesStore, KeepsTheNotesOfOneVersionOnly) {
    LocalStorage storage;
    saveChangeNotes(storage, "4.1.7", {{"ja", "修正"}, {"en", "Fixes"}}, "2026-12-01T00:00:00.000Z");
    EXPECT_EQ(loadChangeNotes(storage, "4.1.7", "en"), "Fixes");
    EXPECT_EQ(loadChangeNotes(storage, "4.1.7", "ja"), "修正");
    // The stored version has to equal the one asked for, so the notes of 4.1.7 aren't handed out
    // for 4.1.8.
    EXPECT_EQ(loadChangeNotes(storage, "4.1.8", "ja"), std::nullopt);
    std::string error;
    // The raw record is read back because loadChangeNotes returns just the text and not the time
    // of saving.
    const auto record = readChangeNotesRecord(*storage.getItem(CHANGE_NOTES_KEY), error);
    ASSERT_TRUE(record);
    EXPECT_EQ(record->savedAt, "2026-12-01T00:00:00.000Z");
}

TEST(ChangeNotesStore, AnAllBlankRecordIsNeverSaved) {
    LocalStorage storage;
    // This record is there to be overwritten. The store has one key, so finding the 4.1.6 notes
    // afterwards proves that neither of the two later calls wrote anything.
    saveChangeNotes(storage, "4.1.6", {{"ja", "前の版"}});
    saveChangeNotes(storage, "4.1.7", {{"ja", "  "}, {"en", ""}});
    saveChangeNotes(storage, "4.1.7", {});
    EXPECT_EQ(loadChangeNotes(storage, "4.1.6", "ja"), "前の版");
    EXPECT_EQ(loadChangeNotes(storage, "4.1.7", "ja"), std::nullopt);
}

TEST(ChangeNotesStore, ARecordOfAnotherShapeIsLoggedAndMeansNoNotes) {
    // The four texts break at different points: unfinished JSON, an array in place of the object,
    // notes that are a string, and a missing version.
    for (const char* stored : {"{", "[]", R"({"version":"4.1.7","notes":"text"})", R"({"notes":{}})"}) {
        SCOPED_TRACE(stored);
        LocalStorage storage;
        // Written straight to the storage, because saveChangeNotes wouldn't produce these shapes.
        storage.setItem(CHANGE_NOTES_KEY, stored);
        // The capture has to exist before the load, or the logged line would be missed.
        test::CapturedLog log;
        EXPECT_EQ(loadChangeNotes(storage, "4.1.7", "ja"), std::nullopt);
        EXPECT_TRUE(log.saw("[changeNotesStore] loadChangeNotes failed (silent): "));
    }
}

TEST(ReadReleaseNotes, OnlyANotesObjectCounts) {
    // The entry "x" is dropped because its value is a number, and its neighbours survive. A
    // missing, null or mistyped "notes" gives nullopt, which is distinct from an empty map.
    EXPECT_EQ(readReleaseNotes(FeedJson::parse(R"({"notes":{"ja":"a","en":"b","x":3}})")),
              (NotesByLanguage{{"ja", "a"}, {"en", "b"}}));
    for (const char* other : {R"({})", R"({"notes":null})", R"({"notes":"a"})", R"([])", R"(null)"}) {
        SCOPED_TRACE(other);
        EXPECT_EQ(readReleaseNotes(FeedJson::parse(other)), std::nullopt);
    }
}

}  // namespace
}  // namespace tevro
