// Shared pieces of the online tests: a client that trusts the loopback
// server, bases pointing at it, and waiting for a callback.
#pragma once

#include <QBuffer>
#include <QCoreApplication>
#include <QImage>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <functional>

#include "app/online/HttpClient.h"
#include "support/qt/LoopbackHttpsServer.h"

namespace tevro::test {

inline bool waitFor(const std::function<bool()>& condition, int timeoutMs = 10000) {
    QElapsedTimer clock;
    clock.start();
    while (!condition()) {
        if (clock.elapsed() > timeoutMs) {
            return false;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}

// A plain picture as PNG bytes, as a server would send it.
inline QByteArray pngPicture(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Every base on the loopback server; the key a made-up 39-character one.
inline ServiceBases loopbackBases(const LoopbackHttpsServer& server) {
    const std::string base = server.baseText();
    return {base, base + "/assets", base + "/youtube/v3", base + "/watch-host",
            "Zx9Yw8Xv7Wu6Vt5Us4Tr3Sq2Rp1Qo0PnOmNlMkL", "PLtest0000001"};
}

struct LoopbackClient {
    explicit LoopbackClient(LoopbackHttpsServer& server, ServiceBases bases)
        : client(std::move(bases), cacheFolder.path()) {
        client.addCaCertificate(server.certificate());
    }
    explicit LoopbackClient(LoopbackHttpsServer& server)
        : LoopbackClient(server, loopbackBases(server)) {}
    QTemporaryDir cacheFolder;
    HttpClient client;
};

}  // namespace tevro::test
