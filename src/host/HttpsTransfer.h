// One HTTPS request with our own deadline (Qt's time-out only counts silence),
// a size cap and https-only addresses. The application's feeds and the
// updater's manifest and packages all travel this way.
#pragma once

#include <QByteArray>
#include <QObject>

#include <functional>
#include <memory>
#include <optional>
#include <string>

class QNetworkAccessManager;
class QNetworkReply;
class QNetworkRequest;

namespace tevro {

struct FetchError {
    FetchError() = default;
    explicit FetchError(std::string text, std::optional<int> httpStatus = std::nullopt)
        : message(std::move(text)), status(httpStatus) {}

    std::string message;
    // Set for an ApiError: the server answered with a status outside 200..299.
    std::optional<int> status;
    bool isApiError() const { return status.has_value(); }
};

struct HttpsTransferSpec {
    std::string url;
    std::string failurePrefix = "Fetch failed";
    int timeoutMs = 10000;
    qint64 maxBytes = 0;
    // When it is destroyed first, the request is aborted and onEnd never runs.
    QObject* context = nullptr;
    std::function<bool(const QByteArray&)> onChunk;  // false: the bytes could not be kept
    std::function<void(qint64 received, qint64 total)> onProgress;  // total -1: unknown
    std::function<void(std::optional<FetchError>)> onEnd;
    // Cleans a text before it is logged or handed on (an address holding a key).
    std::function<std::string(std::string)> safeText;
};

bool isHttpsAddress(const std::string& url);

// Starts `request` for spec.url on `network`; onEnd runs later on the main
// thread, never inside the call. An address that is not https is refused
// before anything is sent.
void startHttpsTransfer(QNetworkAccessManager& network, QNetworkRequest request,
                        HttpsTransferSpec spec);

// Keeps the body in memory until the whole of it is here.
std::function<bool(const QByteArray&)> collectInto(std::shared_ptr<QByteArray> body);

}  // namespace tevro
