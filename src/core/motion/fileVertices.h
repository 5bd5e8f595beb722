// What the flat writers share: a mesh's vertices and normals in file
// coordinates and its triangles' corner indices.
#pragma once

#include "core/motion/exportScene.h"
#include "core/records/vectorMath.h"

#include <array>
#include <vector>

namespace tevro::fileVertices {

inline std::vector<float> positions(const MeshData& mesh, const Affine3& root) {
    std::vector<float> out(mesh.positions.size());
    for (std::size_t v = 0; v < mesh.vertexCount(); ++v) {
        const Vec3 p = root.apply({mesh.positions[v * 3], mesh.positions[v * 3 + 1],
                                   mesh.positions[v * 3 + 2]});
        out[v * 3] = float(p.x);
        out[v * 3 + 1] = float(p.y);
        out[v * 3 + 2] = float(p.z);
    }
    return out;
}

// Turned by the root (its scale is uniform, so a turn is all normals need).
inline std::vector<float> normals(const MeshData& mesh, const Quat& rotation) {
    if (mesh.normals.size() != mesh.positions.size()) {
        return {};
    }
    std::vector<float> out(mesh.normals.size());
    for (std::size_t v = 0; v < mesh.vertexCount(); ++v) {
        const Vec3 n = normalized(rotate(rotation, {mesh.normals[v * 3], mesh.normals[v * 3 + 1],
                                                    mesh.normals[v * 3 + 2]}));
        out[v * 3] = float(n.x);
        out[v * 3 + 1] = float(n.y);
        out[v * 3 + 2] = float(n.z);
    }
    return out;
}

inline std::vector<std::array<std::uint32_t, 3>> triangles(const MeshData& mesh) {
    std::vector<std::array<std::uint32_t, 3>> out;
    out.reserve(mesh.triangleCount());
    for (std::size_t t = 0; t < mesh.triangleCount(); ++t) {
        std::array<std::uint32_t, 3> corner{};
        if (triangleAt(mesh, t, corner)) {
            out.push_back(corner);
        }
    }
    return out;
}

}  // namespace tevro::fileVertices
