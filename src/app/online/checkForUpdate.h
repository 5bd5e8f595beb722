// The once-per-run update check of the desktop program: it keeps the change
// notes of the running version, asks the host's updater whether a newer
// version is published, and gathers what the update dialog shows. Every
// failure is logged and offers nothing.
#pragma once

#include <QObject>

#include <functional>
#include <optional>
#include <string>

namespace tevro {

class HttpClient;
class LocalStorage;

enum class LocationIssue { Dmg, Translocated, NotWritable };

struct UpdateInfo {
    std::string version;
    std::optional<std::string> notes;  // markdown
    std::optional<std::string> pubDate;
    std::string currentVersion;
    std::optional<LocationIssue> locationIssue;
};

// The install location as a reason the program cannot replace itself: a
// reason the program does not know counts as "not writable"; a failed
// check counts as none.
void checkInstallLocation(std::function<void(std::optional<LocationIssue>)> done);
// The interface text of a location issue.
const char* locationIssueTextKey(LocationIssue issue);

struct UpdateCheckServices {
    HttpClient& client;
    LocalStorage& storage;
    std::function<std::string()> language;  // the interface language now
};

// Nothing without the host or on any failure; `done` runs later, unless
// `context` went first.
void checkForUpdate(UpdateCheckServices services, QObject* context,
                    std::function<void(std::optional<UpdateInfo>)> done);

// Downloads, verifies and installs. On Windows the program ends on success;
// when the call returns, `done` gets nothing, or the reason it failed.
void installAndRelaunch(std::function<void(std::optional<std::string> error)> done);

}  // namespace tevro
