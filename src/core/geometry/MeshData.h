// The renderer-neutral mesh every builder produces and the renderer uploads:
// flat float arrays, an optional index and material groups over the index.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tevro {

// A run of the index (or of the vertices, without an index) drawn with one material.
struct MaterialGroup {
    std::uint32_t start = 0;
    std::uint32_t count = 0;
    std::uint32_t materialIndex = 0;
};

struct MeshData {
    std::vector<float> positions;  // x, y, z per vertex, metres
    std::vector<float> normals;    // empty or one per vertex
    std::vector<float> uvs;        // empty or u, v per vertex
    std::vector<std::uint32_t> indices;  // empty: every three vertices are a triangle
    std::vector<MaterialGroup> groups;   // empty: one group over everything

    std::size_t vertexCount() const { return positions.size() / 3; }
    std::size_t elementCount() const { return indices.empty() ? vertexCount() : indices.size(); }
    std::size_t triangleCount() const { return elementCount() / 3; }
};

// Empty when the arrays agree with each other; otherwise what is wrong. Meshes
// read from files go through this before anything draws or cuts them.
std::string meshDataProblem(const MeshData& mesh);

}  // namespace tevro
