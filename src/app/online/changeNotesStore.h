// The change notes of the running version, kept in local storage by the update
// check and shown in the About dialog.
#pragma once

#include <optional>
#include <string>

#include "app/online/notesReaders.h"

namespace tevro {

class LocalStorage;

inline constexpr const char* CHANGE_NOTES_KEY = "tevrona:changeNotes:v2";

// Replaces the record unless every entry is blank; `savedAt` empty: now.
void saveChangeNotes(LocalStorage& storage, const std::string& version, const NotesByLanguage& notes,
                     std::string savedAt = {});
// The notes of `version` in `language`, or nothing when the record is of another version.
std::optional<std::string> loadChangeNotes(const LocalStorage& storage, const std::string& version,
                                           const std::string& language);

}  // namespace tevro
