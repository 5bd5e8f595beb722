// Resolution of the per-user folders.
#include "host/UserFolders.h"

#include <QDir>
#include <QStandardPaths>

namespace tevro {
namespace {

// Builds the set of per-user folders, either from the platform's standard locations or below one
// given root, and answers lookups on the result. Both factories fill the same twelve fields with
// plain strings; neither creates a folder nor checks that one exists. The lookups only read those
// fields, so a filled set can be copied and queried freely.
QString location(QStandardPaths::StandardLocation kind) {
    return QStandardPaths::writableLocation(kind);
}

}  // namespace

// The generic locations carry no application name, so the identifier is appended here. On Linux
// with default settings, "org.example.app" gives appData as ~/.local/share/org.example.app.
UserFolders UserFolders::forIdentifier(const QString& identifier) {
    UserFolders f;
    f.appData = location(QStandardPaths::GenericDataLocation) + "/" + identifier;
    f.appConfig = location(QStandardPaths::GenericConfigLocation) + "/" + identifier;
    f.appLocalData = f.appData;
    f.appCache = location(QStandardPaths::GenericCacheLocation) + "/" + identifier;
    f.document = location(QStandardPaths::DocumentsLocation);
    f.desktop = location(QStandardPaths::DesktopLocation);
    f.download = location(QStandardPaths::DownloadLocation);
    f.home = location(QStandardPaths::HomeLocation);
    f.temp = location(QStandardPaths::TempLocation);
    f.picture = location(QStandardPaths::PicturesLocation);
    f.video = location(QStandardPaths::MoviesLocation);
    f.audio = location(QStandardPaths::MusicLocation);
    return f;
}

UserFolders UserFolders::underRoot(const QString& root, const QString& identifier) {
    // cleanPath drops a trailing slash, so "/tmp/run/" becomes "/tmp/run" and appData reads
    // "/tmp/run/data/<identifier>" without a doubled separator.
    const QString base = QDir::cleanPath(root);
    UserFolders f;
    f.appData = base + "/data/" + identifier;
    f.appConfig = base + "/config/" + identifier;
    f.appLocalData = f.appData;
    f.appCache = base + "/cache/" + identifier;
    f.document = base + "/Documents";
    f.desktop = base + "/Desktop";
    f.download = base + "/Downloads";
    f.home = base;
    f.temp = base + "/tmp";
    f.picture = base + "/Pictures";
    f.video = base + "/Videos";
    f.audio = base + "/Music";
    return f;
}

std::optional<QString> UserFolders::byName(const std::string& name) const {
    // The table points at this object's own members, so it is built on each call; a static table
    // would keep pointing into the instance that first used it.
    const std::map<std::string, const QString*> table = {
        {"appData", &appData},   {"appConfig", &appConfig}, {"appLocalData", &appLocalData},
        {"appCache", &appCache}, {"document", &document},   {"desktop", &desktop},
        {"download", &download}, {"home", &home},           {"temp", &temp},
        {"picture", &picture},   {"video", &video},         {"audio", &audio},
    };
    const auto it = table.find(name);
    // A folder Qt could not determine is an empty string and is answered like an unknown name.
    if (it == table.end() || it->second->isEmpty())
        return std::nullopt;
    return *it->second;
}

std::map<std::string, std::string> UserFolders::scopeVariables() const {
    return {{"APPDATA", appData.toStdString()},   {"APPCONFIG", appConfig.toStdString()},
            {"DOCUMENT", document.toStdString()}, {"DESKTOP", desktop.toStdString()},
            {"DOWNLOAD", download.toStdString()}, {"HOME", home.toStdString()}};
}

}  // namespace tevro
