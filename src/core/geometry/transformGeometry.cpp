// Vertex transforms of meshes.
#include "core/geometry/transformGeometry.h"

#include "core/records/poseMath.h"

namespace tevro {

namespace {

// Here v counts vertices, not floats: vertex 2 starts at element 6.
Vec3 readTriple(const std::vector<float>& data, std::size_t v) {
    return {data[v * 3], data[v * 3 + 1], data[v * 3 + 2]};
}

void writeTriple(std::vector<float>& data, std::size_t v, const Vec3& p) {
    data[v * 3] = static_cast<float>(p.x);
    data[v * 3 + 1] = static_cast<float>(p.y);
    data[v * 3 + 2] = static_cast<float>(p.z);
}

}  // namespace

void transformGeometry(MeshData& mesh, const Vec3& position, const Quat& quaternion,
                       const Vec3& scale) {
    for (std::size_t v = 0; v < mesh.vertexCount(); ++v) {
        writeTriple(mesh.positions, v,
                    localToWorld(readTriple(mesh.positions, v), position, quaternion, scale));
    }
    // A mesh whose normals do not match its positions in number gets only its positions moved.
    if (mesh.normals.size() == mesh.positions.size()) {
        // Normals follow the inverse scale so that they stay perpendicular.
        const Vec3 inverse{scale.x != 0 ? 1 / scale.x : 0, scale.y != 0 ? 1 / scale.y : 0,
                           scale.z != 0 ? 1 / scale.z : 0};
        // For a scale of (2, 1, 1), a normal along (1, 1, 0) becomes (0.5, 1, 0), tilting away
        // from the stretched axis. The inverse scale changes its length, so it is normalized again
        // after the turn. A scale of 0 uses the factor 0 instead of dividing by zero.
        for (std::size_t v = 0; v < mesh.vertexCount(); ++v) {
            const Vec3 n = rotate(quaternion, scaled(readTriple(mesh.normals, v), inverse));
            const Vec3 unit = normalized(Vec3(n));
            writeTriple(mesh.normals, v, {unit.x, unit.y, unit.z});
        }
    }
}

// Normals stay as they are, because a shift does not change directions.
void translateGeometry(MeshData& mesh, const Vec3& offset) {
    for (std::size_t v = 0; v < mesh.vertexCount(); ++v) {
        writeTriple(mesh.positions, v,
                    readTriple(mesh.positions, v) + Vec3{offset.x, offset.y, offset.z});
    }
}

// The scale keeps its default of 1, so normals are turned but not tilted.
void rotateGeometry(MeshData& mesh, const Quat& quaternion) {
    transformGeometry(mesh, {}, quaternion);
}

}  // namespace tevro
