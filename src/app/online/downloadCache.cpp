// Download caches of sample and community projects.
#include "app/online/downloadCache.h"

#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QStandardPaths>
#include <QTimer>

#include "core/base/consoleLog.h"

namespace tevro {
namespace {

// Maps a project id to one file in the sample or community folder and downloads it only when that
// file is absent. The ensure methods look at the disk first and report a hit or a folder error
// themselves; otherwise they call the matching download method, which works out the same path
// again and hands it to the HttpClient. The download methods neither look for a kept file nor
// create the folder themselves.
bool isKeptInCacheName(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
           c == '.' || c == '_' || c == '-';
}

}  // namespace

std::string cachedProjectFileName(std::string_view id) {
    // "%" is never kept, so no two ids can meet in one name ("a/b" and "a_b"
    // shared one file when every other character became "_").
    static constexpr char HEX[] = "0123456789ABCDEF";
    std::string name;
    // Seven is the length of ".tevro4". The reserve is exact when no byte is escaped; each escaped
    // byte needs two characters more, and the string then grows by itself.
    name.reserve(id.size() + 7);
    for (const char c : id) {
        if (isKeptInCacheName(c)) {
            name += c;
        } else {
            // Plain char may be signed, so a byte above 0x7F could give a negative index without
            // the cast. For "a/b" the slash is 0x2F, its halves 2 and 15 pick "2" and "F", and the
            // name becomes "a%2Fb.tevro4".
            const auto byte = static_cast<unsigned char>(c);
            name += {'%', HEX[byte >> 4], HEX[byte & 0xF]};
        }
    }
    return name + ".tevro4";
}

DownloadCache::DownloadCache(HttpClient& client, QString appDataFolder)
    : _client(client), _appDataFolder(std::move(appDataFolder)) {
    if (_appDataFolder.isEmpty()) {
        _appDataFolder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    }
}

QString DownloadCache::samplePath(const std::string& sampleId) const {
    return _appDataFolder + QStringLiteral("/samples-cache/") +
           QString::fromStdString(cachedProjectFileName(sampleId));
}

QString DownloadCache::postPath(const std::string& postId) const {
    return _appDataFolder + QStringLiteral("/community-cache/") +
           QString::fromStdString(cachedProjectFileName(postId));
}

// Has three outcomes: a set error when the folder cannot be made, a set path when the file is
// there, and nullopt when the folder is ready but a download is needed. Though const, it creates
// the folder on disk.
std::optional<CachedPath> DownloadCache::existingOrFolderError(const QString& path) const {
    const QFileInfo info(path);
    if (!QDir().mkpath(info.absolutePath())) {
        return CachedPath{{}, FetchError{"cannot create the folder " + info.absolutePath().toStdString()}};
    }
    // Only the presence of a regular file counts; its size and content are not looked at.
    if (info.isFile()) {
        return CachedPath{path, std::nullopt};
    }
    return std::nullopt;
}

void DownloadCache::ensureSampleCached(const std::string& sampleId, const std::string& fileUrl,
                                       QObject* context, HttpClient::Progress progress, Done done) {
    if (std::optional<CachedPath> known = existingOrFolderError(samplePath(sampleId))) {
        // The zero timer delivers the answer from the event loop, so `done` never runs inside this
        // call. Tying it to `context` drops the callback if that object is destroyed first; the
        // client stands in when none was given.
        QTimer::singleShot(0, context ? context : &_client, [done = std::move(done), known = *known] { done(known); });
        return;
    }
    downloadSampleToCache(sampleId, fileUrl, context, std::move(progress), std::move(done));
}

void DownloadCache::ensurePostCached(const std::string& postId, const std::string& fileUrl,
                                     const std::string& directFileUrl, QObject* context,
                                     HttpClient::Progress progress, Done done) {
    if (std::optional<CachedPath> known = existingOrFolderError(postPath(postId))) {
        // Deferred as for samples, so a hit and a download both answer after the call has
        // returned.
        QTimer::singleShot(0, context ? context : &_client, [done = std::move(done), known = *known] { done(known); });
        return;
    }
    downloadPostToCache(postId, fileUrl, directFileUrl, context, std::move(progress),
                        std::move(done));
}

void DownloadCache::downloadSampleToCache(const std::string& sampleId, const std::string& fileUrl,
                                          QObject* context, HttpClient::Progress progress,
                                          Done done) {
    const QString path = samplePath(sampleId);
    _client.download(fileUrl, path, context, std::move(progress),
                     [path, done = std::move(done)](std::optional<FetchError> error) {
                         done(error ? CachedPath{{}, std::move(error)} : CachedPath{path, {}});
                     });
}

void DownloadCache::downloadPostToCache(const std::string& postId, const std::string& fileUrl,
                                        const std::string& directFileUrl, QObject* context,
                                        HttpClient::Progress progress, Done done) {
    const QString path = postPath(postId);
    // An empty or identical second address would only repeat the failed request.
    const bool hasFallback = !directFileUrl.empty() && directFileUrl != fileUrl;
    QPointer<QObject> caller(context);
    // `progress` is copied here, not moved, because a second attempt reports through it too. The
    // callback is mutable so that it can move `done` and the error onward.
    _client.download(
        fileUrl, path, context, progress,
        [this, path, fileUrl, directFileUrl, hasFallback, caller, progress,
         done = std::move(done)](std::optional<FetchError> first) mutable {
            if (!first) {
                done(CachedPath{path, {}});
                return;
            }
            if (!hasFallback || !caller) {
                done(CachedPath{{}, std::move(first)});
                return;
            }
            // The warning has to be built before `first` is moved into the next callback, as the
            // move may leave its message empty.
            consoleWarn(_client.safeText(
                "[communityCache] fileUrl failed, falling back to directFileUrl: " + fileUrl +
                " (" + first->message + ")"));
            _client.download(directFileUrl, path, caller, progress,
                             [path, first = std::move(*first),
                              done = std::move(done)](std::optional<FetchError> second) {
                                 done(second ? CachedPath{{}, first} : CachedPath{path, {}});
                             });
        });
}

}  // namespace tevro
