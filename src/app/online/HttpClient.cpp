// Requests over QNetworkAccessManager with our own deadline (Qt's time-out only
// counts silence), size caps and https-only addresses.
#include "app/online/HttpClient.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <QNetworkAccessManager>
#include <QNetworkDiskCache>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QSaveFile>
#include <QSslConfiguration>
#include <QStandardPaths>
#include <QTimer>
#include <QUrl>

#include "core/base/consoleLog.h"

namespace tevro {
namespace {

bool isHttpsAddress(const std::string& url) {
    const QUrl parsed(QString::fromStdString(url), QUrl::StrictMode);
    return parsed.isValid() && parsed.scheme().toLower() == QLatin1String("https") &&
           !parsed.host().isEmpty();
}

bool isSuccessStatus(int status) {
    return status >= 200 && status <= 299;
}

// Keeps the body in memory until the whole of it is here.
std::function<bool(const QByteArray&)> collectInto(std::shared_ptr<QByteArray> body) {
    return [body = std::move(body)](const QByteArray& chunk) {
        body->append(chunk);
        return true;
    };
}

}  // namespace

struct HttpClient::TransferSpec {
    std::string url;
    std::string failurePrefix = "Fetch failed";
    int timeoutMs = FEED_TIMEOUT_MS;
    qint64 maxBytes = 0;
    bool revalidate = false;
    bool keepInHttpCache = true;
    QObject* context = nullptr;
    std::function<bool(const QByteArray&)> onChunk;  // false: the bytes could not be kept
    Progress onProgress;
    std::function<void(std::optional<FetchError>)> onEnd;
};

// One request in flight: it owns the reply, the deadline and the byte count.
class HttpClient::Transfer : public QObject {
  public:
    Transfer(TransferSpec spec, QNetworkReply* reply, const HttpClient& client)
        : QObject(reply), _spec(std::move(spec)), _reply(reply), _client(client),
          _context(_spec.context) {
        QTimer::singleShot(_spec.timeoutMs, this, [this] { stop(Stop::Timeout); });
        if (_spec.context) {
            connect(_spec.context, &QObject::destroyed, this, [this] { stop(Stop::ContextGone); });
        }
        connect(reply, &QNetworkReply::metaDataChanged, this, [this] { checkAnnouncedLength(); });
        connect(reply, &QNetworkReply::readyRead, this, [this] { takeBytes(); });
        connect(reply, &QNetworkReply::finished, this, [this] { finish(); });
    }

  private:
    enum class Stop { None, Timeout, TooLarge, NotKept, ContextGone };

    int status() const {
        return _reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    }

    void stop(Stop reason) {
        if (_stop == Stop::None && _reply->isRunning()) {
            _stop = reason;
            _reply->abort();
        }
    }

    void checkAnnouncedLength() {
        const QVariant length = _reply->header(QNetworkRequest::ContentLengthHeader);
        if (isSuccessStatus(status()) && length.isValid() && length.toLongLong() > _spec.maxBytes) {
            stop(Stop::TooLarge);
        }
    }

    void takeBytes() {
        const QByteArray chunk = _reply->readAll();
        // An error page's body is not the content asked for.
        if (!isSuccessStatus(status()) || _stop != Stop::None) {
            return;
        }
        _received += chunk.size();
        if (_received > _spec.maxBytes) {
            stop(Stop::TooLarge);
            return;
        }
        if (_spec.onChunk && !_spec.onChunk(chunk)) {
            stop(Stop::NotKept);
            return;
        }
        if (_spec.onProgress) {
            const QVariant length = _reply->header(QNetworkRequest::ContentLengthHeader);
            _spec.onProgress(_received, length.isValid() ? length.toLongLong() : -1);
        }
    }

    std::optional<FetchError> outcome() const {
        const std::string where = _spec.failurePrefix + ": " + _spec.url;
        switch (_stop) {
        case Stop::Timeout:
            return FetchError{where + " (aborted after " + std::to_string(_spec.timeoutMs) + " ms)"};
        case Stop::TooLarge:
            return FetchError{where + " (larger than " + std::to_string(_spec.maxBytes) + " bytes)"};
        case Stop::NotKept:
            return FetchError{where + " (the file could not be written)"};
        case Stop::ContextGone:
            return FetchError{where + " (cancelled)"};
        case Stop::None:
            break;
        }
        const QVariant code = _reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        if (code.isValid() && !isSuccessStatus(code.toInt())) {
            return FetchError{where + " (status " + std::to_string(code.toInt()) + ")", code.toInt()};
        }
        if (_reply->error() != QNetworkReply::NoError) {
            return FetchError{where + " (" + _reply->errorString().toStdString() + ")"};
        }
        return std::nullopt;
    }

    void finish() {
        if (_reply->bytesAvailable() > 0) {
            takeBytes();
        }
        std::optional<FetchError> error = outcome();
        if (error) {
            error->message = _client.safeText(error->message);
            if (_stop != Stop::ContextGone) {
                consoleWarn("[fetch] " + error->message);
            }
        }
        _reply->deleteLater();
        // A caller that went away gets nothing, late or not.
        if (_context && _stop != Stop::ContextGone && _spec.onEnd) {
            _spec.onEnd(std::move(error));
        }
    }

    TransferSpec _spec;
    QNetworkReply* _reply;
    const HttpClient& _client;
    QPointer<QObject> _context;
    Stop _stop = Stop::None;
    qint64 _received = 0;
};

HttpClient::HttpClient(ServiceBases bases, QString cacheFolder, QObject* parent)
    : QObject(parent), _endpoints(std::move(bases)), _network(new QNetworkAccessManager(this)) {
    if (cacheFolder.isEmpty()) {
        cacheFolder = QStandardPaths::writableLocation(QStandardPaths::CacheLocation) +
                      QStringLiteral("/http");
    }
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

void HttpClient::failLater(QObject* context, std::function<void()> fail) {
    QTimer::singleShot(0, context ? context : this, std::move(fail));
}

void HttpClient::start(TransferSpec spec) {
    if (!isHttpsAddress(spec.url)) {
        const std::string message =
            safeText(spec.failurePrefix + ": " + spec.url + " (only https addresses are fetched)");
        consoleWarn("[fetch] " + message);
        failLater(spec.context, [end = std::move(spec.onEnd), message] { end(FetchError{message}); });
        return;
    }
    QNetworkRequest request(QUrl(QString::fromStdString(spec.url), QUrl::StrictMode));
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.addCaCertificates(_extraCertificates);
    request.setSslConfiguration(tls);
    // Asking the network first is all revalidation needs: Qt then sends
    // "Cache-Control: no-cache" and still keeps the fresh answer.
    if (spec.revalidate) {
        request.setAttribute(QNetworkRequest::CacheLoadControlAttribute,
                             QNetworkRequest::AlwaysNetwork);
    }
    if (!spec.keepInHttpCache) {
        request.setAttribute(QNetworkRequest::CacheLoadControlAttribute,
                             QNetworkRequest::AlwaysNetwork);
        request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    }
    QNetworkReply* reply = _network->get(request);
    new Transfer(std::move(spec), reply, *this);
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

void HttpClient::fetchPicture(const std::string& url, QObject* context, PictureDone done) {
    auto body = std::make_shared<QByteArray>();
    TransferSpec spec;
    spec.url = url;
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

void HttpClient::download(const std::string& url, const QString& targetPath, QObject* context,
                          Progress progress, DownloadDone done, DownloadOptions options) {
    // The file is written beside its place and moved there once whole.
    auto file = std::make_shared<QSaveFile>(targetPath);
    TransferSpec spec;
    spec.url = url;
    spec.failurePrefix = options.failurePrefix;
    spec.timeoutMs = options.timeoutMs;
    spec.maxBytes = _limits.projectBytes;
    spec.keepInHttpCache = false;
    spec.context = context;
    spec.onProgress = std::move(progress);
    spec.onChunk = [file](const QByteArray& chunk) {
        if (!file->isOpen() && !file->open(QIODevice::WriteOnly)) {
            return false;
        }
        return file->write(chunk) == chunk.size();
    };
    spec.onEnd = [this, url, file, done = std::move(done)](std::optional<FetchError> error) {
        if (!error) {
            const bool written = (file->isOpen() || file->open(QIODevice::WriteOnly)) && file->commit();
            if (!written) {
                error = FetchError{safeText(url + ": " + file->errorString().toStdString())};
            }
        }
        if (error && file->isOpen()) {
            file->cancelWriting();
            file->commit();
        }
        done(std::move(error));
    };
    start(std::move(spec));
}

}  // namespace tevro
