#include "core/geometry/MeshData.h"

#include <cmath>

namespace tevro {

std::string meshDataProblem(const MeshData& mesh) {
    if (mesh.positions.size() % 3 != 0) {
        return "positions are not a multiple of 3";
    }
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
        if (std::uint64_t{g.start} + g.count > elements) {
            return "a material group runs past the last element";
        }
    }
    return {};
}

}  // namespace tevro
