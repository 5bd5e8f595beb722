// The record is JSON text under one key; every failure is logged and means no notes.
#include "app/online/changeNotesStore.h"

#include <QDateTime>

#include "core/base/LocalStorage.h"
#include "core/base/consoleLog.h"

namespace tevro {
namespace {

using NotesJson = OrderedJson;

// Keeps a single record of change notes, with its version and time of saving, as JSON text in
// local storage. Saving replaces the whole record, so the notes of an earlier version are gone.
// Loading hands the text to a reader that can reject it, and picks a language only after the
// version has matched.
NotesJson notesToJson(const NotesByLanguage& notes) {
    NotesJson object = NotesJson::object();
    for (const auto& [language, text] : notes) {
        object[language] = text;
    }
    return object;
}

}  // namespace

void saveChangeNotes(LocalStorage& storage, const std::string& version, const NotesByLanguage& notes,
                     std::string savedAt) {
    if (!anyNotes(notes)) {
        return;
    }
    if (savedAt.empty()) {
        // UTC, so the stored time does not depend on the machine's time zone.
        savedAt = QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs).toStdString();
    }
    const NotesJson record = {{"version", version}, {"notes", notesToJson(notes)}, {"savedAt", savedAt}};
    if (!storage.setItem(CHANGE_NOTES_KEY, record.dump())) {
        consoleWarn("[changeNotesStore] saveChangeNotes failed (silent): " + storage.writeProblem());
    }
}

std::optional<std::string> loadChangeNotes(const LocalStorage& storage, const std::string& version,
                                           const std::string& language) {
    const std::optional<std::string> stored = storage.getItem(CHANGE_NOTES_KEY);
    // Having no record is an ordinary case and is not logged, unlike a record that cannot be read.
    if (!stored) {
        return std::nullopt;
    }
    std::string error;
    const std::optional<ChangeNotesRecord> record = readChangeNotesRecord(*stored, error);
    if (!record) {
        consoleWarn("[changeNotesStore] loadChangeNotes failed (silent): " + error);
        return std::nullopt;
    }
    return record->version == version ? pickNotesForLanguage(record->notes, language) : std::nullopt;
}

}  // namespace tevro
