// What the fuzz targets check of meshes: the validator passes, and the mesh is
// then safe to index in full (each index, each group's range, every attribute
// of every vertex read); a built mesh has finite normals too.
#pragma once

#include "core/geometry/MeshData.h"
#include "core/geometry/SceneObject.h"

#include <cmath>

#include "require.h"

namespace tevro::fuzz {

// Reads what a renderer would read; the sanitizer reports any stray access.
inline void requireSafeToIndex(const MeshData& m) {
    require(meshDataProblem(m).empty());
    const std::size_t vertices = m.vertexCount();
    require(m.normals.empty() || m.normals.size() == m.positions.size());
    float sum = 0;
    auto readVertex = [&](std::size_t v) {
        require(v < vertices);
        sum += m.positions[v * 3] + m.positions[v * 3 + 1] + m.positions[v * 3 + 2];
        if (!m.normals.empty()) {
            sum += m.normals[v * 3] + m.normals[v * 3 + 1] + m.normals[v * 3 + 2];
        }
        if (!m.uvs.empty()) {
            require(m.uvs.size() >= (v + 1) * 2);
            sum += m.uvs[v * 2] + m.uvs[v * 2 + 1];
        }
    };
    const std::size_t drawn = m.indices.empty() ? vertices : m.indices.size();
    for (std::size_t i = 0; i < drawn; ++i) {
        readVertex(m.indices.empty() ? i : m.indices[i]);
    }
    for (const MaterialGroup& g : m.groups) {
        require(std::size_t{g.start} + g.count <= drawn);
    }
    (void)sum;
}

// A mesh a builder made: safe to index, and lit by finite normals.
inline void requireBuilt(const MeshData& m) {
    requireSafeToIndex(m);
    for (float f : m.normals) {
        require(std::isfinite(f));
    }
}

// Edge lines: pairs of finite points, not indexed.
inline void requireLines(const MeshData& m) {
    require(m.vertexCount() % 2 == 0 && m.indices.empty());
    for (float f : m.positions) {
        require(std::isfinite(f));
    }
}

inline void requireSceneTree(const SceneObject& o) {
    if (o.kind == SceneObjectKind::LineSegments) {
        requireLines(o.geometry);
    } else {
        requireBuilt(o.geometry);
    }
    for (const SceneObject& c : o.children) {
        requireSceneTree(c);
    }
    for (const SceneObject& c : o.overlayChildren) {
        requireSceneTree(c);
    }
}

}  // namespace tevro::fuzz
