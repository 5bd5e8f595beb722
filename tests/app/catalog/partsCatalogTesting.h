// Shared pieces of the online catalogue and import panel tests: the online
// tests' loopback client on the catalogue's bases, and model files.
#pragma once

#include <QByteArray>

#include <string>

#include "app/online/onlineTesting.h"
#include "core/catalog/meshFixtures.h"
#include "support/qt/LoopbackHttpsServer.h"

namespace tevro::test {

// The catalogue's bases on the loopback server; it needs no video key.
inline ServiceBases catalogBases(const LoopbackHttpsServer& server) {
    const std::string base = server.baseText();
    return {base, base + "/assets", base + "/yt", base + "/watch", "", ""};
}

struct CatalogClient : LoopbackClient {
    explicit CatalogClient(LoopbackHttpsServer& server) : LoopbackClient(server, catalogBases(server)) {}
};

inline QByteArray qbytes(const MeshBytes& raw) {
    return QByteArray(reinterpret_cast<const char*>(raw.data()), static_cast<qsizetype>(raw.size()));
}

// A cube of the edge in millimetres, as a binary STL.
inline QByteArray stlCube(double edgeMm) {
    return qbytes(binaryStl(cubeFacets(edgeMm)));
}

}  // namespace tevro::test
