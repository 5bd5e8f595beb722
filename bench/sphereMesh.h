// A UV sphere for the geometry benchmarks: closed, indexed, with as many
// triangles as a benchmark asks for.
#pragma once

#include <cmath>
#include <numbers>

#include "core/geometry/MeshData.h"

namespace tevro::bench {

// 2 x segments x (rings - 1) triangles.
inline MeshData sphere(double radius, int segments, int rings) {
    MeshData mesh;
    const auto push = [&](double x, double y, double z) {
        mesh.positions.insert(mesh.positions.end(), {static_cast<float>(x), static_cast<float>(y),
                                                     static_cast<float>(z)});
    };
    push(0, radius, 0);
    // The poles stay out of this loop, so each is a single shared vertex, and each ring between
    // them holds `segments` vertices. With 8 segments and 4 rings that makes 2 + 3 x 8 = 26
    // vertices.
    for (int r = 1; r < rings; ++r) {
        const double phi = std::numbers::pi * r / rings;
        for (int s = 0; s < segments; ++s) {
            const double theta = 2 * std::numbers::pi * s / segments;
            push(radius * std::sin(phi) * std::cos(theta), radius * std::cos(phi),
                 radius * std::sin(phi) * std::sin(theta));
        }
    }
    push(0, -radius, 0);
    // Vertex index on ring r, offset by 1 because index 0 is the top pole. The modulo closes the
    // seam: with 8 segments, ring(2, 8) is 9, the same as ring(2, 0).
    const auto ring = [&](int r, int s) {
        return static_cast<std::uint32_t>(1 + (r - 1) * segments + (s % segments));
    };
    const auto bottom = static_cast<std::uint32_t>(mesh.vertexCount() - 1);
    for (int s = 0; s < segments; ++s) {
        // Corners run counter-clockwise seen from outside, here and in the bands below, so the
        // normals point outwards.
        mesh.indices.insert(mesh.indices.end(), {0, ring(1, s + 1), ring(1, s)});
        mesh.indices.insert(mesh.indices.end(),
                            {bottom, ring(rings - 1, s), ring(rings - 1, s + 1)});
    }
    // With 2 rings this adds nothing: both caps share the one ring.
    for (int r = 1; r + 1 < rings; ++r) {
        for (int s = 0; s < segments; ++s) {
            const std::uint32_t a = ring(r, s), b = ring(r, s + 1), c = ring(r + 1, s),
                                d = ring(r + 1, s + 1);
            mesh.indices.insert(mesh.indices.end(), {a, b, d, a, d, c});
        }
    }
    return mesh;
}

}  // namespace tevro::bench
