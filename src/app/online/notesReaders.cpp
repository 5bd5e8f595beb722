// Lenient where the maker's files may grow (extra fields, non-text entries are
// skipped), strict where a wrong shape would mean wrong notes.
#include "app/online/notesReaders.h"

#include <algorithm>
#include <cctype>

namespace tevro {
namespace {

using NotesJson = OrderedJson;

// Tells real text from blank text; an empty string counts as blank. The unsigned char parameter
// matters because isspace is undefined for negative values, which UTF-8 bytes can be where char is
// signed.
bool holdsText(const std::string& text) {
    return std::any_of(text.begin(), text.end(), [](unsigned char c) { return !std::isspace(c); });
}

}  // namespace

// Entries that are not text are skipped without failing the rest: {"ja": "x", "en": 5} keeps only
// "ja". An empty object gives an empty list, which differs from the nothing returned for a
// non-object.
std::optional<NotesByLanguage> notesFromJson(const NotesJson& value) {
    if (!value.is_object()) {
        return std::nullopt;
    }
    NotesByLanguage notes;
    for (const auto& [language, text] : value.items()) {
        if (text.is_string()) {
            notes.emplace_back(language, text.get<std::string>());
        }
    }
    return notes;
}

std::optional<std::string> pickNotesForLanguage(const std::optional<NotesByLanguage>& notes,
                                                const std::string& language) {
    if (!notes) {
        return std::nullopt;
    }
    // A blank entry is passed over like a missing one. With "en" wanted, a blank "en", no "ja" and
    // a filled "fr", both rounds fail and the search below returns "fr".
    for (const std::string& wanted : {language, std::string("ja")}) {
        const auto it = std::find_if(notes->begin(), notes->end(),
                                     [&](const auto& entry) { return entry.first == wanted; });
        if (it != notes->end() && holdsText(it->second)) {
            return it->second;
        }
    }
    const auto first = std::find_if(notes->begin(), notes->end(),
                                    [](const auto& entry) { return holdsText(entry.second); });
    return first != notes->end() ? std::optional(first->second) : std::nullopt;
}

std::optional<ChangeNotesRecord> readChangeNotesRecord(std::string_view text, std::string& error) {
    // The last argument turns exceptions off, so malformed text comes back as a discarded value.
    const NotesJson json = NotesJson::parse(text.begin(), text.end(), nullptr, false);
    if (json.is_discarded()) {
        error = "the stored change notes are not JSON";
        return std::nullopt;
    }
    // Each contains() test must precede its lookup, because [] on a const object requires the key
    // to exist.
    if (!json.is_object() || !json.contains("version") || !json["version"].is_string() ||
        !json.contains("notes") || !json["notes"].is_object()) {
        error = "the stored change notes are not a change-notes record";
        return std::nullopt;
    }
    ChangeNotesRecord record;
    record.version = json["version"].get<std::string>();
    // Dereferencing is fine here because the check above has made sure that "notes" is an object.
    record.notes = *notesFromJson(json["notes"]);
    // The save time is optional; when missing or not text it stays empty and the record is still
    // accepted.
    if (json.contains("savedAt") && json["savedAt"].is_string()) {
        record.savedAt = json["savedAt"].get<std::string>();
    }
    return record;
}

std::optional<NotesByLanguage> readReleaseNotes(const NotesJson& answer) {
    if (!answer.is_object() || !answer.contains("notes")) {
        return std::nullopt;
    }
    return notesFromJson(answer["notes"]);
}

bool anyNotes(const NotesByLanguage& notes) {
    return std::any_of(notes.begin(), notes.end(), [](const auto& entry) { return holdsText(entry.second); });
}

}  // namespace tevro
