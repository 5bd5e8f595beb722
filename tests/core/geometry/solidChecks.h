// Checks that a built mesh is a closed, consistently wound solid, and its volume.
// Corners are matched by their exact stored coordinates: builders that share a
// corner between faces must write the very same floats.
#pragma once

#include "core/geometry/MeshData.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <map>
#include <sstream>
#include <string>
#include <tuple>

namespace tevro::test {

using Corner = std::array<float, 3>;

inline std::array<std::uint32_t, 3> triangleCorners(const MeshData& m, std::size_t t) {
    if (m.indices.empty()) {
        const auto i = static_cast<std::uint32_t>(t * 3);
        return {i, i + 1, i + 2};
    }
    return {m.indices[t * 3], m.indices[t * 3 + 1], m.indices[t * 3 + 2]};
}

inline Corner cornerAt(const MeshData& m, std::uint32_t v) {
    return {m.positions[v * 3], m.positions[v * 3 + 1], m.positions[v * 3 + 2]};
}

// Empty when every edge is used by exactly two triangles in opposite directions.
inline std::string watertightProblem(const MeshData& m) {
    if (m.triangleCount() == 0) {
        return "no triangles";
    }
    std::map<Corner, int> ids;
    const auto idOf = [&](const Corner& c) {
        return ids.emplace(c, static_cast<int>(ids.size())).first->second;
    };
    std::map<std::pair<int, int>, int> directed;
    for (std::size_t t = 0; t < m.triangleCount(); ++t) {
        const auto c = triangleCorners(m, t);
        const int a = idOf(cornerAt(m, c[0])), b = idOf(cornerAt(m, c[1])),
                  d = idOf(cornerAt(m, c[2]));
        if (a == b || b == d || a == d) {
            return "triangle " + std::to_string(t) + " has two equal corners";
        }
        ++directed[{a, b}];
        ++directed[{b, d}];
        ++directed[{d, a}];
    }
    for (const auto& [edge, count] : directed) {
        const auto back = directed.find({edge.second, edge.first});
        if (count != 1 || back == directed.end() || back->second != 1) {
            std::ostringstream out;
            out << "edge " << edge.first << "-" << edge.second << " used " << count
                << " times, reverse " << (back == directed.end() ? 0 : back->second);
            return out.str();
        }
    }
    return {};
}

// Signed volume from the divergence theorem; positive for outward winding.
inline double signedVolume(const MeshData& m) {
    double sum = 0;
    for (std::size_t t = 0; t < m.triangleCount(); ++t) {
        const auto c = triangleCorners(m, t);
        const Corner a = cornerAt(m, c[0]), b = cornerAt(m, c[1]), d = cornerAt(m, c[2]);
        const double ax = a[0], ay = a[1], az = a[2], bx = b[0], by = b[1], bz = b[2];
        const double dx = d[0], dy = d[1], dz = d[2];
        sum += ax * (by * dz - bz * dy) - ay * (bx * dz - bz * dx) + az * (bx * dy - by * dx);
    }
    return sum / 6.0;
}

inline std::size_t distinctCorners(const MeshData& m) {
    std::map<Corner, int> ids;
    for (std::size_t v = 0; v < m.vertexCount(); ++v) {
        ids.emplace(cornerAt(m, static_cast<std::uint32_t>(v)), 0);
    }
    return ids.size();
}

inline bool allFinite(const MeshData& m) {
    for (float f : m.positions) {
        if (!std::isfinite(f))
            return false;
    }
    for (float f : m.normals) {
        if (!std::isfinite(f))
            return false;
    }
    for (float f : m.uvs) {
        if (!std::isfinite(f))
            return false;
    }
    return true;
}

}  // namespace tevro::test

#include "core/geometry/SceneObject.h"

namespace tevro::test {

// The surface of a finished part as one mesh: every mesh in the tree, with the
// triangles of back-side materials (a tube's inner wall) turned round.
inline void appendSurface(const SceneObject& object, MeshData& out) {
    if (object.kind == SceneObjectKind::Mesh && !object.tags.isAabbContainer) {
        const bool back =
            !object.materials.empty() && object.materials[0].side == MaterialSide::Back;
        const auto base = static_cast<std::uint32_t>(out.vertexCount());
        out.positions.insert(out.positions.end(), object.geometry.positions.begin(),
                             object.geometry.positions.end());
        for (std::size_t t = 0; t < object.geometry.triangleCount(); ++t) {
            auto c = triangleCorners(object.geometry, t);
            if (back) {
                std::swap(c[1], c[2]);
            }
            out.indices.insert(out.indices.end(), {base + c[0], base + c[1], base + c[2]});
        }
    }
    for (const SceneObject& child : object.children) {
        appendSurface(child, out);
    }
}

inline MeshData surfaceOf(const SceneObject& object) {
    MeshData out;
    appendSurface(object, out);
    return out;
}

}  // namespace tevro::test
