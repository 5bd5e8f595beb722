// Feeds, pictures and downloads over the host's HTTPS transfer, with the
// HTTP cache and the caps of the application.
#include "app/online/HttpClient.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <QNetworkAccessManager>
#include <QNetworkDiskCache>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSaveFile>
#include <QSslConfiguration>
#include <QStandardPaths>

#include "core/base/consoleLog.h"

namespace tevro {
// Turns each kind of request into one TransferSpec and passes it through start(), which adds the
// TLS and cache settings and hands it to startHttpsTransfer. The public methods differ in their
// byte cap, in where onChunk puts the data and in what onEnd makes of it: parsed JSON, a decoded
// picture, raw bytes or a file on disk. Buffers and files are held by shared pointers, because
// onChunk and onEnd both need them after the method has returned. The two flags added here are
// read by start() and become cache attributes of the request.
struct HttpClient::TransferSpec : HttpsTransferSpec {
    bool revalidate = false;
    bool keepInHttpCache = true;
};

HttpClient::HttpClient(ServiceBases bases, QString cacheFolder, QObject* parent)
    : QObject(parent), _endpoints(std::move(bases)), _network(new QNetworkAccessManager(this)) {
    if (cacheFolder.isEmpty()) {
        cacheFolder = QStandardPaths::writableLocation(QStandardPaths::CacheLocation) +
                      QStringLiteral("/http");
    }
    // The manager is a child of this client and takes ownership of the cache in setCache, so
    // neither is deleted by hand.
    auto* cache = new QNetworkDiskCache(_network);
    cache->setCacheDirectory(cacheFolder);
    _network->setCache(cache);
}

HttpClient::~HttpClient() = default;

void HttpClient::addCaCertificate(const QSslCertificate& certificate) {
    _extraCertificates.append(certificate);
}

std::string HttpClient::safeText(std::string text) const {
    return withoutApiKey(std::move(text), bases());
}

// The TLS settings are built anew for each request, so a certificate added later counts from the
// next request on. The default configuration is copied and extended, which leaves the process-wide
// default as it was.
void HttpClient::start(TransferSpec spec) {
    QNetworkRequest request;
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.addCaCertificates(_extraCertificates);
    request.setSslConfiguration(tls);
    // Asking the network first is all revalidation needs: Qt then sends
    // "Cache-Control: no-cache" and still keeps the fresh answer.
    if (spec.revalidate) {
        request.setAttribute(QNetworkRequest::CacheLoadControlAttribute,
                             QNetworkRequest::AlwaysNetwork);
    }
    // Load and save are separate controls: AlwaysNetwork alone would still store the answer. Both
    // are needed to keep a body out of the disk cache altogether.
    if (!spec.keepInHttpCache) {
        request.setAttribute(QNetworkRequest::CacheLoadControlAttribute,
                             QNetworkRequest::AlwaysNetwork);
        request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    }
    spec.safeText = [this](std::string text) { return safeText(std::move(text)); };
    startHttpsTransfer(*_network, std::move(request), std::move(spec));
}

void HttpClient::fetchJson(const std::string& url, QObject* context, JsonDone done,
                           FetchOptions options) {
    auto body = std::make_shared<QByteArray>();
    TransferSpec spec;
    spec.url = url;
    spec.timeoutMs = options.timeoutMs;
    spec.maxBytes = _limits.jsonBytes;
    spec.revalidate = options.revalidate;
    spec.context = context;
    spec.onChunk = collectInto(body);
    spec.onEnd = [this, url, body, done = std::move(done)](std::optional<FetchError> error) {
        JsonReply reply;
        if (!error) {
            // Parsed only once the whole body is here.
            reply.value = FeedJson::parse(body->cbegin(), body->cend(), nullptr, false);
            // Parsing runs with exceptions off, so a malformed body comes back as a discarded
            // value. It is replaced by null and an error is set, so a caller that checks `error`
            // first never meets a discarded value.
            if (reply.value.is_discarded()) {
                reply.value = nullptr;
                error = FetchError{safeText("Fetch failed: " + url + " (the answer is not JSON)")};
                consoleWarn("[fetch] " + error->message);
            }
        }
        reply.error = std::move(error);
        done(std::move(reply));
    };
    start(std::move(spec));
}

void HttpClient::fetchPicture(const std::string& url, QObject* context, PictureDone done,
                              int timeoutMs) {
    auto body = std::make_shared<QByteArray>();
    TransferSpec spec;
    spec.url = url;
    spec.timeoutMs = timeoutMs;
    // This caps the encoded bytes only. The decoded size is limited separately in onEnd by
    // pictureSide, since a small file can hold a very large picture.
    spec.maxBytes = _limits.pictureBytes;
    spec.context = context;
    spec.onChunk = collectInto(body);
    spec.onEnd = [this, url, body, done = std::move(done)](std::optional<FetchError> error) {
        if (error) {
            done({}, std::move(error));
            return;
        }
        QBuffer buffer(body.get());
        buffer.open(QIODevice::ReadOnly);
        QImageReader reader(&buffer);
        // The limit is inclusive: with 8192, a side of 8192 passes and 8193 is refused. A format
        // that cannot tell its size without decoding gives an invalid size and is refused too.
        const QSize size = reader.size();
        // The size is read from the header, before any pixel is decoded.
        if (!size.isValid() || size.width() > _limits.pictureSide ||
            size.height() > _limits.pictureSide) {
            done({}, FetchError{safeText("Fetch failed: " + url + " (no picture of a shown size)")});
            return;
        }
        QImage picture = reader.read();
        if (picture.isNull()) {
            done({}, FetchError{safeText("Fetch failed: " + url + " (not a picture)")});
            return;
        }
        done(std::move(picture), std::nullopt);
    };
    start(std::move(spec));
}

void HttpClient::fetchModelBytes(const std::string& url, QObject* context, Progress progress,
                                 BytesDone done, DownloadOptions options) {
    auto body = std::make_shared<QByteArray>();
    TransferSpec spec;
    spec.url = url;
    spec.failurePrefix = options.failurePrefix;
    spec.timeoutMs = options.timeoutMs;
    spec.maxBytes = _limits.modelBytes;
    spec.context = context;
    spec.onChunk = collectInto(body);
    spec.onProgress = std::move(progress);
    spec.onEnd = [body, done = std::move(done)](std::optional<FetchError> error) {
        // On success the collected bytes are moved out rather than copied; on failure the caller
        // gets an empty array, never a partial body.
        done(error ? QByteArray() : std::move(*body), std::move(error));
    };
    start(std::move(spec));
}

void HttpClient::download(const std::string& url, const QString& targetPath, QObject* context,
                          Progress progress, DownloadDone done, DownloadOptions options) {
    // The file is written beside its place and moved there once whole.
    auto file = std::make_shared<QSaveFile>(targetPath);
    TransferSpec spec;
    spec.url = url;
    spec.failurePrefix = options.failurePrefix;
    spec.timeoutMs = options.timeoutMs;
    spec.maxBytes = _limits.projectBytes;
    // Project files go to their target path, so a second copy in the HTTP cache is neither stored
    // nor looked up.
    spec.keepInHttpCache = false;
    spec.context = context;
    spec.onProgress = std::move(progress);
    spec.onChunk = [file](const QByteArray& chunk) {
        // Opened at the first chunk, so a transfer that fails before any data arrives creates no
        // file. Returning false reports a failed open or a short write to the transfer.
        if (!file->isOpen() && !file->open(QIODevice::WriteOnly)) {
            return false;
        }
        return file->write(chunk) == chunk.size();
    };
    spec.onEnd = [this, url, file, done = std::move(done)](std::optional<FetchError> error) {
        if (!error) {
            // An answer without a body never reached onChunk, so the file is opened here and
            // committed empty. A failed commit becomes the error that the caller receives.
            const bool written = (file->isOpen() || file->open(QIODevice::WriteOnly)) && file->commit();
            if (!written) {
                error = FetchError{safeText(url + ": " + file->errorString().toStdString())};
            }
        }
        if (error && file->isOpen()) {
            // After cancelWriting, commit discards the temporary file instead of renaming it, so a
            // file already at the target path stays untouched.
            file->cancelWriting();
            file->commit();
        }
        done(std::move(error));
    };
    start(std::move(spec));
}

}  // namespace tevro
