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
#include "core/geometry/roundGeometry.h"

#include <numbers>
#include <vector>

namespace tevro::test {

// Volume of an n-gon prism inscribed in a circle of radius r.
inline double ngonPrismVolume(double r, double length, int n) {
    return n / 2.0 * r * r * std::sin(2 * std::numbers::pi / n) * length;
}

// Volume of a profile revolved with n segments: each piece is an n-gon frustum.
inline double latheVolume(const std::vector<RoundProfilePoint>& profile, int n) {
    double integral = 0;
    for (std::size_t i = 0; i + 1 < profile.size(); ++i) {
        const auto& a = profile[i];
        const auto& b = profile[i + 1];
        integral += (a.z - b.z) * (a.r * a.r + a.r * b.r + b.r * b.r) / 3;
    }
    return n / 2.0 * std::sin(2 * std::numbers::pi / n) * integral;
}

// Adds the part's triangles to `out` (positions and index), turned round when asked.
inline void appendTriangles(MeshData& out, const MeshData& part, bool reversed) {
    const auto base = static_cast<std::uint32_t>(out.vertexCount());
    out.positions.insert(out.positions.end(), part.positions.begin(), part.positions.end());
    for (std::size_t t = 0; t < part.triangleCount(); ++t) {
        auto c = triangleCorners(part, t);
        if (reversed) {
            std::swap(c[1], c[2]);
        }
        out.indices.insert(out.indices.end(), {base + c[0], base + c[1], base + c[2]});
    }
}

// The surface of a finished part as one mesh: every mesh in the tree, with the
// triangles of back-side materials (a tube's inner wall) turned round.
inline void appendSurface(const SceneObject& object, MeshData& out) {
    if (object.kind == SceneObjectKind::Mesh && !object.tags.isAabbContainer) {
        const bool back =
            !object.materials.empty() && object.materials[0].side == MaterialSide::Back;
        appendTriangles(out, object.geometry, back);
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
