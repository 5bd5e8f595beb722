// The program's one road to the network: JSON feeds, pictures and project
// downloads over HTTPS, each with a total deadline and a size cap, each
// answered later on the main thread. Nothing is retried.
#pragma once

#include <QList>
#include <QObject>
#include <QSslCertificate>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "core/base/orderedJson.h"

#include "app/online/endpoints.h"
#include "host/HttpsTransfer.h"

class QImage;
class QNetworkAccessManager;
class QNetworkReply;
class QNetworkRequest;

namespace tevro {

using FeedJson = OrderedJson;

// Bodies larger than these are refused, by the announced length and while
// reading; tests lower them.
struct FetchLimits {
    qint64 jsonBytes = 8LL << 20;
    qint64 pictureBytes = 16LL << 20;
    qint64 projectBytes = 256LL << 20;
    qint64 modelBytes = 64LL << 20;  // one part-model file of the online catalogue
    int pictureSide = 8192;  // decoded pictures wider or higher are not shown
};

constexpr int FEED_TIMEOUT_MS = 10000;
constexpr int DOWNLOAD_TIMEOUT_MS = 60000;

struct JsonReply {
    FeedJson value;
    std::optional<FetchError> error;
};

struct FetchOptions {
    int timeoutMs = FEED_TIMEOUT_MS;
    // Network first: the server is asked even when a kept copy is fresh.
    bool revalidate = false;
};

struct DownloadOptions {
    int timeoutMs = DOWNLOAD_TIMEOUT_MS;
    // Lower-case "fetch failed" for downloads, as their messages are shown inside other texts.
    std::string failurePrefix = "fetch failed";
};

class HttpClient : public QObject {
  public:
    // `cacheFolder` holds the HTTP cache of the feeds; empty: the application's cache folder.
    explicit HttpClient(ServiceBases bases, QString cacheFolder = {}, QObject* parent = nullptr);
    ~HttpClient() override;

    const Endpoints& endpoints() const { return _endpoints; }
    const ServiceBases& bases() const { return _endpoints.bases(); }
    FetchLimits& limits() { return _limits; }
    // Trusted beside the system's authorities (tests' own servers).
    void addCaCertificate(const QSslCertificate& certificate);

    // Every callback runs later, on the main thread. When `context` is
    // destroyed first, the request is aborted and its callback never runs.
    using JsonDone = std::function<void(JsonReply)>;
    void fetchJson(const std::string& url, QObject* context, JsonDone done,
                   FetchOptions options = {});

    using PictureDone = std::function<void(QImage picture, std::optional<FetchError> error)>;
    void fetchPicture(const std::string& url, QObject* context, PictureDone done,
                      int timeoutMs = FEED_TIMEOUT_MS);

    // A part-model file kept in memory, capped at limits().modelBytes.
    using Progress = std::function<void(qint64 received, qint64 total)>;  // total -1: unknown
    using BytesDone = std::function<void(QByteArray body, std::optional<FetchError> error)>;
    void fetchModelBytes(const std::string& url, QObject* context, Progress progress,
                         BytesDone done, DownloadOptions options = {});

    // Streams the body into `targetPath`, which appears whole, or not at all.
    using DownloadDone = std::function<void(std::optional<FetchError> error)>;
    void download(const std::string& url, const QString& targetPath, QObject* context,
                  Progress progress, DownloadDone done, DownloadOptions options = {});

    // `text` without the video service's key, for every log line and shown error.
    std::string safeText(std::string text) const;

  private:
    struct TransferSpec;
    void start(TransferSpec spec);

    Endpoints _endpoints;
    FetchLimits _limits;
    QList<QSslCertificate> _extraCertificates;
    QNetworkAccessManager* _network;
};

}  // namespace tevro
