/*
 * Rebuilds a mesh's normals from its current positions in two passes: triangles add their
 * unnormalised cross products to their three corners, then the sums are scaled to unit length and
 * replace the old normals.
 */
#include "core/geometry/vertexNormals.h"

#include "core/records/vectorMath.h"

#include <vector>

namespace tevro {

void computeVertexNormals(MeshData& mesh) {
    const std::size_t vertices = mesh.vertexCount();
    std::vector<Vec3> sums(vertices);
    const auto at = [&](std::size_t v) {
        return Vec3{mesh.positions[v * 3], mesh.positions[v * 3 + 1], mesh.positions[v * 3 + 2]};
    };
    for (std::size_t t = 0; t < mesh.triangleCount(); ++t) {
        std::size_t c[3];
        for (std::size_t k = 0; k < 3; ++k) {
            // Without indices, three vertices in a row form a triangle that shares none of them,
            // so its corners all get the face normal.
            c[k] = mesh.indices.empty() ? t * 3 + k : mesh.indices[t * 3 + k];
        }
        const Vec3 a = at(c[0]), b = at(c[1]), d = at(c[2]);
        const Vec3 n = cross(d - b, a - b);  // twice the area, outward for CCW
        for (std::size_t v : c) {
            sums[v] += n;
        }
    }
    mesh.normals.resize(vertices * 3);
    for (std::size_t v = 0; v < vertices; ++v) {
        const Vec3 n = normalized(sums[v]);
        mesh.normals[v * 3] = static_cast<float>(n.x);
        mesh.normals[v * 3 + 1] = static_cast<float>(n.y);
        mesh.normals[v * 3 + 2] = static_cast<float>(n.z);
    }
}

}  // namespace tevro
