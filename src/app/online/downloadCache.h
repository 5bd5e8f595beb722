// The two folders where sample and community projects fetched from the
// network are kept. A kept file is never refreshed: once it exists for an id,
// it is opened as it is, also offline.
#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <optional>
#include <string>

#include "app/online/HttpClient.h"

namespace tevro {

// The id with every byte but A-Z, a-z, 0-9, ".", "_" and "-" written as "%"
// and two upper-case hex digits, and ".tevro4" after it: one name per id.
std::string cachedProjectFileName(std::string_view id);

struct CachedPath {
    QString path;  // set on success
    std::optional<FetchError> error;
};

class DownloadCache {
  public:
    // `appDataFolder` holds "samples-cache" and "community-cache"; empty: the
    // per-user application-data folder.
    explicit DownloadCache(HttpClient& client, QString appDataFolder = {});

    using Done = std::function<void(CachedPath)>;
    // Callbacks run later; when `context` goes first the download is aborted
    // and leaves no file.
    void ensureSampleCached(const std::string& sampleId, const std::string& fileUrl,
                            QObject* context, HttpClient::Progress progress, Done done);
    void ensurePostCached(const std::string& postId, const std::string& fileUrl,
                          const std::string& directFileUrl, QObject* context,
                          HttpClient::Progress progress, Done done);

    void downloadSampleToCache(const std::string& sampleId, const std::string& fileUrl,
                               QObject* context, HttpClient::Progress progress, Done done);
    // On any failure of fileUrl, a different directFileUrl is tried; the first
    // error is the one reported when both fail.
    void downloadPostToCache(const std::string& postId, const std::string& fileUrl,
                             const std::string& directFileUrl, QObject* context,
                             HttpClient::Progress progress, Done done);

    QString samplePath(const std::string& sampleId) const;
    QString postPath(const std::string& postId) const;

  private:
    std::optional<CachedPath> existingOrFolderError(const QString& path) const;

    HttpClient& _client;
    QString _appDataFolder;
};

}  // namespace tevro
