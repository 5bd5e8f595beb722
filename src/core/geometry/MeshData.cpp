/*
 * Implements copy-on-write sharing of meshes and the checks and conversions on their flat arrays.
 * Readers of a SharedMeshData get the held mesh or one common empty one, while edit() gives the
 * writer a mesh of its own. meshDataProblem() tests whether the arrays fit together; triangleAt()
 * and toNonIndexed() check vertex indices themselves, so they also cope with an index that points
 * too far.
 */
#include "core/geometry/MeshData.h"

#include <cmath>

namespace tevro {

SharedMeshData::SharedMeshData(MeshData data)
    : _data(std::make_shared<MeshData>(std::move(data))) {}

// Writes go through edit(), which never writes a mesh another holder has.
SharedMeshData::SharedMeshData(std::shared_ptr<const MeshData> data)
    : _data(std::const_pointer_cast<MeshData>(std::move(data))) {}

// The returned reference is for immediate use: once this object is copied, writing through an old
// reference would change the copy too, so call edit() again.
MeshData& SharedMeshData::edit() {
    if (!_data) {
        _data = std::make_shared<MeshData>();
    } else if (_data.use_count() > 1) {
        _data = std::make_shared<MeshData>(*_data);
    }
    return *_data;
}

const MeshData& SharedMeshData::none() {
    static const MeshData empty;
    return empty;
}

std::string meshDataProblem(const MeshData& mesh) {
    if (mesh.positions.size() % 3 != 0) {
        return "positions are not a multiple of 3";
    }
    // vertexCount() rounds down, so it is exact only after the multiple-of-3 test above.
    const std::size_t vertices = mesh.vertexCount();
    for (float v : mesh.positions) {
        if (!std::isfinite(v)) {
            return "a position is not a finite number";
        }
    }
    if (!mesh.normals.empty() && mesh.normals.size() != vertices * 3) {
        return "normals do not match the vertex count";
    }
    if (!mesh.uvs.empty() && mesh.uvs.size() != vertices * 2) {
        return "uvs do not match the vertex count";
    }
    for (std::uint32_t i : mesh.indices) {
        if (i >= vertices) {
            return "an index points past the last vertex";
        }
    }
    const std::size_t elements = mesh.elementCount();
    if (elements % 3 != 0) {
        return "the triangle list is not a multiple of 3";
    }
    for (const MaterialGroup& g : mesh.groups) {
        // Added in 64 bits because a 32-bit sum could wrap: start 4294967295 with count 2 would
        // become 1 and pass.
        if (std::uint64_t{g.start} + g.count > elements) {
            return "a material group runs past the last element";
        }
    }
    return {};
}

// With an index, triangle must be below triangleCount(), because the index read is not
// range-checked. Triangle 2 reads elements 6, 7 and 8. On false, out may be partly filled.
bool triangleAt(const MeshData& mesh, std::size_t triangle, std::array<std::uint32_t, 3>& out) {
    const std::size_t vertices = mesh.vertexCount();
    for (std::size_t k = 0; k < 3; ++k) {
        const std::size_t element = triangle * 3 + k;
        out[k] = mesh.indices.empty() ? static_cast<std::uint32_t>(element) : mesh.indices[element];
        if (out[k] >= vertices) {
            return false;
        }
    }
    return true;
}

MeshData toNonIndexed(const MeshData& mesh) {
    if (mesh.indices.empty()) {
        return mesh;
    }
    MeshData out;
    // Groups stay correct unchanged: element n of the index becomes vertex n, so every start and
    // count keeps its meaning.
    out.groups = mesh.groups;
    const std::size_t vertices = mesh.vertexCount();
    const bool normals = mesh.normals.size() == vertices * 3;
    const bool uvs = mesh.uvs.size() == vertices * 2;
    out.positions.reserve(mesh.indices.size() * 3);
    for (std::uint32_t i : mesh.indices) {
        // A bad index yields a zero vertex instead of being skipped, which would shift all later
        // triangles and groups.
        const bool valid = i < vertices;
        for (std::size_t k = 0; k < 3; ++k) {
            out.positions.push_back(valid ? mesh.positions[i * 3 + k] : 0.0f);
            if (normals) {
                out.normals.push_back(valid ? mesh.normals[i * 3 + k] : 0.0f);
            }
        }
        if (uvs) {
            out.uvs.push_back(valid ? mesh.uvs[i * 2] : 0.0f);
            out.uvs.push_back(valid ? mesh.uvs[i * 2 + 1] : 0.0f);
        }
    }
    return out;
}

}  // namespace tevro
