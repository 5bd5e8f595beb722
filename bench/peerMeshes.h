// Mesh cases shared with the peer harnesses ("peer-meshes" 1 files): closed
// meshes in millimetres, float32 positions, with the volumes they should give.
#pragma once

#include "core/geometry/Solid.h"

#include <nlohmann/json.hpp>

#include <fstream>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace tevro::bench {

struct PeerMesh {
    std::string name;
    double volume = 0;
    SolidMesh mesh;
};

struct PeerMeshCase {
    std::string name;
    std::vector<PeerMesh> meshes;
    std::map<std::string, double> expectedVolumes;
};

inline PeerMeshCase readPeerMeshes(const std::string& path) {
    std::ifstream in(path);
    if (!in) {
        throw std::runtime_error(path + ": cannot be read");
    }
    const nlohmann::json doc = nlohmann::json::parse(in);
    if (doc.value("format", "") != "peer-meshes" || doc.value("version", 0) != 1) {
        throw std::runtime_error(path + ": not a peer-meshes 1 file");
    }
    PeerMeshCase out;
    out.name = doc.at("name").get<std::string>();
    for (const auto& m : doc.at("meshes")) {
        PeerMesh& mesh = out.meshes.emplace_back();
        mesh.name = m.at("name").get<std::string>();
        mesh.volume = m.at("volume").get<double>();
        // Written so that the double read back is the float32 value exactly.
        for (const auto& c : m.at("positions")) {
            mesh.mesh.vertProperties.push_back(static_cast<float>(c.get<double>()));
        }
        mesh.mesh.triVerts = m.at("triangles").get<std::vector<std::uint32_t>>();
    }
    if (doc.contains("expectedVolumes")) {
        for (const auto& [key, value] : doc.at("expectedVolumes").items()) {
            out.expectedVolumes[key] = value.get<double>();
        }
    }
    return out;
}

}  // namespace tevro::bench
