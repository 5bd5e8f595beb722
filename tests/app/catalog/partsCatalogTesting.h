// Shared pieces of the online catalogue and import panel tests: a client
// trusting the loopback server, waiting for callbacks, and model files. The
// online tests' own helper header clashes with the mesh fixtures in one unit.
#pragma once

#include <QByteArray>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <functional>

#include "app/online/HttpClient.h"
#include "core/catalog/meshFixtures.h"
#include "support/qt/LoopbackHttpsServer.h"

namespace tevro::test {

inline bool waitUntil(const std::function<bool()>& condition, int timeoutMs = 10000) {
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

struct CatalogClient {
    explicit CatalogClient(LoopbackHttpsServer& server)
        : client(ServiceBases{server.baseText(), server.baseText() + "/assets", server.baseText() + "/yt",
                              server.baseText() + "/watch", "", ""},
                 cacheFolder.path()) {
        client.addCaCertificate(server.certificate());
    }
    QTemporaryDir cacheFolder;
    HttpClient client;
};

inline QByteArray qbytes(const MeshBytes& raw) {
    return QByteArray(reinterpret_cast<const char*>(raw.data()), static_cast<qsizetype>(raw.size()));
}

// A cube of the edge in millimetres, as a binary STL.
inline QByteArray stlCube(double edgeMm) {
    return qbytes(binaryStl(cubeFacets(edgeMm)));
}

}  // namespace tevro::test
