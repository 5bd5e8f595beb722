// The published release notes of one version: a JSON file whose "notes" maps
// language codes to markdown.
#pragma once

#include <QObject>

#include <functional>
#include <optional>
#include <string>

#include "app/online/HttpClient.h"
#include "app/online/changeNotesStore.h"

namespace tevro {

// Never fails: a failure is logged and gives nothing.
void fetchReleaseNotes(HttpClient& client, const std::string& version, QObject* context,
                       std::function<void(std::optional<NotesByLanguage>)> done);

}  // namespace tevro
