// Release notes over the feed fetch, with its 10 s deadline.
#include "app/online/releaseNotesSource.h"

#include "core/base/consoleLog.h"

namespace tevro {

void fetchReleaseNotes(HttpClient& client, const std::string& version, QObject* context,
                       std::function<void(std::optional<NotesByLanguage>)> done) {
    // The callback owns `done` by move, so the caller's function lives as long as the pending
    // request does and not just for this call.
    client.fetchJson(client.endpoints().releaseNotes(version), context,
                     [done = std::move(done)](JsonReply reply) {
                         // Returning here keeps `done` to one call per reply: nothing after an
                         // error, otherwise whatever readReleaseNotes makes of the JSON.
                         if (reply.error) {
                             consoleWarn("[releaseNotesSource] fetchReleaseNotes failed (silent): " +
                                         reply.error->message);
                             return done(std::nullopt);
                         }
                         done(readReleaseNotes(reply.value));
                     });
}

}  // namespace tevro
