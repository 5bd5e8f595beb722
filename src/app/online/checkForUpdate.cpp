// The check as a chain of steps on the main thread; each step hands on or ends it.
#include "app/online/checkForUpdate.h"

#include <QPointer>

#include <memory>

#include "app/online/HttpClient.h"
#include "app/online/changeNotesStore.h"
#include "app/online/hostInfo.h"
#include "app/online/releaseNotesSource.h"
#include "core/base/consoleLog.h"
#include "host/HostChannel.h"
#include "host/isDesktopShell.h"

namespace tevro {
namespace {

// Runs the update check as a chain of asynchronous steps: the running version, its change notes,
// the updater's answer, the new version's notes, then the install location. One shared CheckRun
// carries the services, the result so far and the caller's callback, and lives as long as a
// pending step holds it. Missing notes do not stop the chain, while a failure to learn the version
// or to ask the updater ends it with no update. Installing is a separate call that shares no state
// with the check.
constexpr const char* CHECK_FAILED = "[appUpdate] checkForUpdate failed (silent): ";
constexpr const char* NOTES_FAILED = "[appUpdate] updater.json fetch (for change notes) failed (silent): ";

using UpdateDone = std::function<void(std::optional<UpdateInfo>)>;

// The context stands for the caller's lifetime: once it is destroyed, `done` must not run, so
// steps test alive() before calling it. The services hold references, so the client and the
// storage must outlive the run.
struct CheckRun {
    UpdateCheckServices services;
    QPointer<QObject> context;
    UpdateDone done;
    UpdateInfo info;

    bool alive() const { return !context.isNull(); }
    void fail(const std::string& error) {
        consoleWarn(CHECK_FAILED + error);
        if (alive()) {
            done(std::nullopt);
        }
    }
};
using CheckRunPtr = std::shared_ptr<CheckRun>;

// A missing field and one of another type both give nothing, where a direct get would throw.
std::optional<std::string> textField(const Json& object, const char* field) {
    if (object.is_object() && object.contains(field) && object[field].is_string()) {
        return object[field].get<std::string>();
    }
    return std::nullopt;
}

// A manifest naming the running version: its release notes, else its own notes as "ja".
void keepChangeNotes(const CheckRunPtr& run, std::function<void()> next) {
    // Each branch of the reply goes on to `next`, so trouble with the notes does not keep the
    // updater from being asked.
    run->services.client.fetchJson(run->services.client.endpoints().updater(), run->context,
                                   [run, next](JsonReply reply) {
        if (reply.error) {
            consoleWarn(NOTES_FAILED + reply.error->message);
            return next();
        }
        const std::optional<std::string> version = textField(reply.value, "version");
        if (!version) {
            consoleWarn(std::string(NOTES_FAILED) + "the manifest has no version text");
            return next();
        }
        // A manifest for another version says nothing about the running one, so the stored record
        // is left alone.
        if (*version != run->info.currentVersion) {
            return next();
        }
        const std::string manifestNotes = textField(reply.value, "notes").value_or("");
        fetchReleaseNotes(run->services.client, *version, run->context,
                          [run, next, version, manifestNotes](std::optional<NotesByLanguage> notes) {
            saveChangeNotes(run->services.storage, *version,
                            notes ? *notes : NotesByLanguage{{"ja", manifestNotes}});
            next();
        });
    });
}

// A location issue travels with the offer and does not withdraw it.
void finishWithLocation(const CheckRunPtr& run) {
    checkInstallLocation([run](std::optional<LocationIssue> issue) {
        run->info.locationIssue = issue;
        if (run->alive()) {
            run->done(run->info);
        }
    });
}

void askUpdater(const CheckRunPtr& run) {
    HostChannel::installed()->invoke("plugin:updater|check", Json::object(), [run](CommandReply reply) {
        // The host call is not given the context, so its end has to be noticed here.
        if (!run->alive()) {
            return;
        }
        if (reply.isError()) {
            return run->fail(reply.error());
        }
        const Json& update = reply.json();
        // Null means that there is no update to offer, which is not a failure and is not logged.
        if (update.is_null()) {
            return run->done(std::nullopt);
        }
        const std::optional<std::string> version = textField(update, "version");
        if (!version) {
            return run->fail("the updater's answer has no version");
        }
        run->info.version = *version;
        run->info.pubDate = textField(update, "date");
        const std::optional<std::string> body = textField(update, "body");
        fetchReleaseNotes(run->services.client, *version, run->context,
                          [run, body](std::optional<NotesByLanguage> notes) {
            // The language is asked for only now, so a change made during the check counts. If no
            // fetched notes can be picked, the updater's own body stands in.
            run->info.notes = pickNotesForLanguage(notes, run->services.language());
            if (!run->info.notes) {
                run->info.notes = body;
            }
            finishWithLocation(run);
        });
    });
}

}  // namespace

const char* locationIssueTextKey(LocationIssue issue) {
    switch (issue) {
    case LocationIssue::Dmg:
        return "appUpdate.locationWarningDmg";
    case LocationIssue::Translocated:
        return "appUpdate.locationWarningTranslocated";
    case LocationIssue::NotWritable:
        break;
    }
    // Outside the switch, so that a value without a case still gets a text.
    return "appUpdate.locationWarningNotWritable";
}

void checkInstallLocation(std::function<void(std::optional<LocationIssue>)> done) {
    checkAppLocation([done](std::optional<AppLocationStatus> status, std::string error) {
        if (!status) {
            consoleWarn("[appUpdate] check_app_location failed (treated as ok): " + error);
            return done(std::nullopt);
        }
        if (status->ok) {
            return done(std::nullopt);
        }
        // An answer that is not ok and gives no reason becomes an empty text, and so ends as
        // NotWritable.
        const std::string reason = status->reason.value_or("");
        done(reason == "dmg"            ? LocationIssue::Dmg
             : reason == "translocated" ? LocationIssue::Translocated
                                        : LocationIssue::NotWritable);
    });
}

void checkForUpdate(UpdateCheckServices services, QObject* context, UpdateDone done) {
    auto run = std::make_shared<CheckRun>(CheckRun{std::move(services), context, std::move(done), {}});
    if (!isDesktopShell()) {
        // Queued, so that `done` does not run before this function has returned; Qt drops the call
        // if the context is destroyed first.
        QMetaObject::invokeMethod(context, [run] { run->done(std::nullopt); }, Qt::QueuedConnection);
        return;
    }
    HostChannel::installed()->invoke("plugin:app|version", Json::object(), [run](CommandReply reply) {
        if (reply.isError() || !reply.json().is_string()) {
            return run->fail(reply.isError() ? reply.error() : "the version is not a text");
        }
        run->info.currentVersion = reply.json().get<std::string>();
        keepChangeNotes(run, [run] { askUpdater(run); });
    });
}

void installAndRelaunch(std::function<void(std::optional<std::string>)> done) {
    if (!isDesktopShell()) {
        // Here `done` runs before the function returns, unlike in checkForUpdate.
        return done(std::string("the desktop host is not running"));
    }
    HostChannel::installed()->invoke("plugin:updater|download_and_install", Json::object(),
                                     [done](CommandReply reply) {
        if (reply.isError()) {
            return done(reply.error());
        }
#ifdef Q_OS_MACOS
        // The installed bundle starts only when this run starts it.
        HostChannel::installed()->invoke("plugin:process|restart", Json::object(), [](CommandReply) {});
#endif
        // Reports the installation alone; on macOS the reply to the restart is ignored.
        done(std::nullopt);
    });
}

}  // namespace tevro
