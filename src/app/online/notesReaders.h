// The readers of the notes the maker publishes and the program keeps: a notes
// object (language code to markdown), a release-notes answer, the stored
// change-notes record, and the choice of one language's notes.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/base/orderedJson.h"

namespace tevro {

// Markdown by language code, in the order the source gave them.
using NotesByLanguage = std::vector<std::pair<std::string, std::string>>;

// The text entries of a notes object; nothing when `value` is not an object.
std::optional<NotesByLanguage> notesFromJson(const OrderedJson& value);

// The notes of a release-notes answer ({"notes": {...}}); nothing for any other shape.
std::optional<NotesByLanguage> readReleaseNotes(const OrderedJson& answer);

// The entry for `language`, else "ja", else the first that is not blank; each
// only when it holds more than white space.
std::optional<std::string> pickNotesForLanguage(const std::optional<NotesByLanguage>& notes,
                                                const std::string& language);

// True when any entry holds more than white space.
bool anyNotes(const NotesByLanguage& notes);

struct ChangeNotesRecord {
    std::string version;
    NotesByLanguage notes;
    std::string savedAt;
};

// The stored record; nothing with `error` set for any other shape.
std::optional<ChangeNotesRecord> readChangeNotesRecord(std::string_view text, std::string& error);

}  // namespace tevro
