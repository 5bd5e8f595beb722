// The request in flight owns the reply, the deadline and the byte count.
#include "host/HttpsTransfer.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QTimer>
#include <QUrl>

#include "core/base/consoleLog.h"

namespace tevro {
namespace {

// Fetches one https address under a deadline and a size cap. startHttpsTransfer checks the
// address, sends the GET and attaches an HttpsTransfer to the reply, whose signals then drive
// everything. Body bytes of a 2xx answer go to onChunk as they arrive. A broken limit goes through
// stop(), which notes the reason and aborts; finish() turns that reason, the HTTP status or the
// network error into the result for onEnd.
bool isSuccessStatus(int status) {
    return status >= 200 && status <= 299;
}

// A child of its reply, so deleting the reply deletes this object, its timer callback and its
// connections with it.
class HttpsTransfer : public QObject {
  public:
    HttpsTransfer(HttpsTransferSpec spec, QNetworkReply* reply)
        : QObject(reply), _spec(std::move(spec)), _reply(reply), _context(_spec.context) {
        // Counts from the start of the transfer; arriving data does not extend it.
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

    // The first reason wins. It is stored before abort(), because aborting makes the reply emit
    // finished and outcome() reads _stop. Once the reply has finished, a late deadline changes
    // nothing.
    void stop(Stop reason) {
        if (_stop == Stop::None && _reply->isRunning()) {
            _stop = reason;
            _reply->abort();
        }
    }

    // Refuses early when the server announces too much: with maxBytes 1000, a length of 1001 stops
    // the transfer and 1000 passes. Without a length header, the count in takeBytes() has to catch
    // it.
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
        // Counted before the chunk is handed on: with maxBytes 1000 and chunks of 600 and 500
        // bytes, the second makes 1100 and never reaches onChunk, though the first already has.
        // The default maxBytes of 0 admits no body bytes.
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

    // The order matters. An abort leaves an error of its own on the reply, so the stop reason is
    // asked first. Qt also reports a 404 as a network error, so the status comes next and is kept
    // in FetchError, which makes isApiError() true.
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
            // Cleaned before both the log and onEnd see it; the status stays as it was.
            if (_spec.safeText) {
                error->message = _spec.safeText(error->message);
            }
            if (_stop != Stop::ContextGone) {
                consoleWarn("[fetch] " + error->message);
            }
        }
        // Deletion waits for the event loop, so this object, the reply's child, is still alive
        // while onEnd runs below.
        _reply->deleteLater();
        // A caller that went away gets nothing, late or not.
        if (_context && _stop != Stop::ContextGone && _spec.onEnd) {
            _spec.onEnd(std::move(error));
        }
    }

    // Must stay declared before _context, whose initializer reads _spec.context after the
    // parameter has been moved from.
    HttpsTransferSpec _spec;
    QNetworkReply* _reply;
    // Turns null when the context is destroyed, where the raw pointer in _spec would dangle.
    QPointer<QObject> _context;
    Stop _stop = Stop::None;
    qint64 _received = 0;
};

}  // namespace

bool isHttpsAddress(const std::string& url) {
    const QUrl parsed(QString::fromStdString(url), QUrl::StrictMode);
    return parsed.isValid() && parsed.scheme().toLower() == QLatin1String("https") &&
           !parsed.host().isEmpty();
}

// Shares the buffer with the caller, who can read it once the transfer ends. It accepts every
// chunk, so only maxBytes bounds its growth.
std::function<bool(const QByteArray&)> collectInto(std::shared_ptr<QByteArray> body) {
    return [body = std::move(body)](const QByteArray& chunk) {
        body->append(chunk);
        return true;
    };
}

void startHttpsTransfer(QNetworkAccessManager& network, QNetworkRequest request,
                        HttpsTransferSpec spec) {
    if (!isHttpsAddress(spec.url)) {
        std::string message = spec.failurePrefix + ": " + spec.url + " (only https addresses are fetched)";
        if (spec.safeText) {
            message = spec.safeText(message);
        }
        consoleWarn("[fetch] " + message);
        QObject* context = spec.context ? spec.context : &network;
        // The zero timer puts the refusal off to the event loop, so onEnd does not run inside this
        // call. It is dropped if the context goes first.
        QTimer::singleShot(0, context, [end = std::move(spec.onEnd), message] {
            if (end) {
                end(FetchError{message});
            }
        });
        return;
    }
    // Overrides any address already in the request, so the one checked above is the one fetched;
    // the caller's headers stay.
    request.setUrl(QUrl(QString::fromStdString(spec.url), QUrl::StrictMode));
    QNetworkReply* reply = network.get(request);
    new HttpsTransfer(std::move(spec), reply);
}

}  // namespace tevro
