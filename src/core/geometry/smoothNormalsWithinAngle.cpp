/*
 * Rebuilds a mesh's normals so that gently meeting faces shade smoothly and sharp edges stay
 * sharp. The mesh is first unrolled so that each triangle owns three consecutive vertices. One
 * pass over the triangles then computes unit face normals and files each triangle under the grid
 * cell of its corners. A second pass sums, for each corner, the face normals filed under its cell
 * that lie close enough to its own. The first pass must finish before the second starts, or a
 * corner would miss neighbours that come later in the mesh.
 */
#include "core/geometry/smoothNormalsWithinAngle.h"

#include "core/geometry/Vec3d.h"

#include <array>
#include <cmath>
#include <numbers>
#include <unordered_map>

namespace tevro {
namespace {

struct CellKey {
    long long x, y, z;
    bool operator==(const CellKey&) const = default;
};

struct CellKeyHash {
    std::size_t operator()(const CellKey& k) const {
        // Multiplying before each xor makes the order of the coordinates count, so swapped x, y
        // and z tend to hash apart.
        std::size_t h = std::hash<long long>{}(k.x);
        h = h * 1000003u ^ std::hash<long long>{}(k.y);
        return h * 1000003u ^ std::hash<long long>{}(k.z);
    }
};

long long cellOf(float coordinate) {
    // Truncation goes towards zero: 0.256 gives 25, while 0.004 and -0.004 both give 0, so the
    // cell at zero is twice as wide as the others.
    const double scaled = static_cast<double>(coordinate) * 100.0 * (1.0 + 1e-10);
    // Positions are checked finite before anything is built; clamp keeps the cast defined.
    return static_cast<long long>(std::trunc(std::fmax(-9e15, std::fmin(9e15, scaled))));
}

Vec3d vertexAt(const std::vector<float>& positions, std::size_t vertex) {
    return {positions[vertex * 3], positions[vertex * 3 + 1], positions[vertex * 3 + 2]};
}

template <class T>
std::vector<T> gather(const std::vector<T>& values, const std::vector<std::uint32_t>& indices,
                      std::size_t width) {
    std::vector<T> out;
    if (values.empty()) {
        return out;
    }
    out.reserve(indices.size() * width);
    for (std::uint32_t i : indices) {
        for (std::size_t c = 0; c < width; ++c) {
            // With width 3, index 2 copies elements 6, 7 and 8.
            out.push_back(values[std::size_t{i} * width + c]);
        }
    }
    return out;
}

}  // namespace

MeshData toNonIndexed(const MeshData& mesh) {
    if (mesh.indices.empty()) {
        return mesh;
    }
    MeshData out;
    out.positions = gather(mesh.positions, mesh.indices, 3);
    out.normals = gather(mesh.normals, mesh.indices, 3);
    out.uvs = gather(mesh.uvs, mesh.indices, 2);
    out.groups = mesh.groups;
    return out;
}

void smoothNormalsWithinAngle(MeshData& mesh, double angleDeg) {
    if (mesh.positions.empty()) {
        return;
    }
    // Corner k of triangle t is vertex t * 3 + k from here on, and no index is left.
    mesh = toNonIndexed(mesh);
    const std::size_t triangles = mesh.vertexCount() / 3;
    // Cosines are compared instead of angles: a larger dot product means a flatter meeting. 30
    // degrees gives about 0.866, and the strict test below leaves out faces at exactly the limit.
    const double creaseDot = std::cos(angleDeg * std::numbers::pi / 180.0);

    std::vector<Vec3d> faceNormals(triangles);
    std::unordered_map<CellKey, std::vector<std::uint32_t>, CellKeyHash> trianglesByCell;
    std::vector<CellKey> keys(triangles * 3);
    for (std::size_t t = 0; t < triangles; ++t) {
        const Vec3d a = vertexAt(mesh.positions, t * 3);
        const Vec3d b = vertexAt(mesh.positions, t * 3 + 1);
        const Vec3d c = vertexAt(mesh.positions, t * 3 + 2);
        // Counter-clockwise corners give a normal towards the viewer. Normalising here keeps large
        // triangles from outweighing small ones in the sums.
        faceNormals[t] = normalized(cross(c - b, a - b));
        for (std::size_t corner = 0; corner < 3; ++corner) {
            const std::size_t v = t * 3 + corner;
            const CellKey key{cellOf(mesh.positions[v * 3]), cellOf(mesh.positions[v * 3 + 1]),
                              cellOf(mesh.positions[v * 3 + 2])};
            keys[v] = key;
            trianglesByCell[key].push_back(static_cast<std::uint32_t>(t));
        }
    }

    mesh.normals.assign(mesh.positions.size(), 0.0f);
    for (std::size_t t = 0; t < triangles; ++t) {
        const Vec3d own = faceNormals[t];
        for (std::size_t corner = 0; corner < 3; ++corner) {
            const std::size_t v = t * 3 + corner;
            Vec3d sum;
            for (std::uint32_t other : trianglesByCell[keys[v]]) {
                if (dot(own, faceNormals[other]) > creaseDot) {
                    sum += faceNormals[other];
                }
            }
            // A sliver with no usable neighbour keeps its own (possibly zero) normal.
            const Vec3d n = length(sum) > 0 ? normalized(sum) : own;
            mesh.normals[v * 3] = static_cast<float>(n.x);
            mesh.normals[v * 3 + 1] = static_cast<float>(n.y);
            mesh.normals[v * 3 + 2] = static_cast<float>(n.z);
        }
    }
}

}  // namespace tevro
