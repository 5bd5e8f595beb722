// Axis-aligned bounding boxes of meshes, in double precision.
#pragma once

#include "core/geometry/MeshData.h"
#include "core/geometry/Vec3d.h"

#include <algorithm>
#include <limits>

namespace tevro {

struct BoundingBox {
    Vec3d min{std::numeric_limits<double>::infinity(), std::numeric_limits<double>::infinity(),
              std::numeric_limits<double>::infinity()};
    Vec3d max{-std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
              -std::numeric_limits<double>::infinity()};

    bool isEmpty() const { return max.x < min.x || max.y < min.y || max.z < min.z; }
    Vec3d center() const { return (min + max) * 0.5; }
    Vec3d size() const { return isEmpty() ? Vec3d{} : max - min; }
    void expandByPoint(const Vec3d& p) {
        for (int a = 0; a < 3; ++a) {
            min[a] = std::min(min[a], p[a]);
            max[a] = std::max(max[a], p[a]);
        }
    }
    void unite(const BoundingBox& other) {
        if (!other.isEmpty()) {
            expandByPoint(other.min);
            expandByPoint(other.max);
        }
    }
};

inline BoundingBox boundingBoxOf(const MeshData& mesh) {
    BoundingBox box;
    for (std::size_t v = 0; v < mesh.vertexCount(); ++v) {
        box.expandByPoint(
            {mesh.positions[v * 3], mesh.positions[v * 3 + 1], mesh.positions[v * 3 + 2]});
    }
    return box;
}

}  // namespace tevro
