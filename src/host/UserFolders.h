// The per-user folders the host resolves once at start-up: the identifier's
// data, configuration and cache folders and the user's own folders.
#pragma once

#include <QString>

#include <map>
#include <optional>
#include <string>

namespace tevro {

struct UserFolders {
    QString appData;
    QString appConfig;
    QString appLocalData;
    QString appCache;
    QString document;
    QString desktop;
    QString download;
    QString home;
    QString temp;
    QString picture;
    QString video;
    QString audio;

    // From QStandardPaths, with the identifier as the folder name.
    static UserFolders forIdentifier(const QString& identifier);
    // Everything under one root: for tests and portable runs.
    static UserFolders underRoot(const QString& root, const QString& identifier);

    // By the names the path commands take: "appData", "document", ...
    std::optional<QString> byName(const std::string& name) const;
    // The variables of the file-system scope: APPDATA, APPCONFIG, DOCUMENT, ...
    std::map<std::string, std::string> scopeVariables() const;
};

}  // namespace tevro
