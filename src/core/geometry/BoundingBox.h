// Axis-aligned bounding boxes of meshes, in double precision.
#pragma once

#include "core/geometry/MeshData.h"
#include "core/records/vectorMath.h"

#include <algorithm>
#include <limits>

namespace tevro {

struct BoundingBox {
    Vec3 min{std::numeric_limits<double>::infinity(), std::numeric_limits<double>::infinity(),
             std::numeric_limits<double>::infinity()};
    Vec3 max{-std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
             -std::numeric_limits<double>::infinity()};

    bool isEmpty() const { return max.x < min.x || max.y < min.y || max.z < min.z; }
    Vec3 center() const { return (min + max) * 0.5; }
    Vec3 size() const { return isEmpty() ? Vec3{} : max - min; }
    void expandByPoint(const Vec3& p) {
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
    // In float, as the positions are: exact, and quick on large meshes. A
    // coordinate that is not a number is passed over, as expandByPoint does.
    constexpr float INF = std::numeric_limits<float>::infinity();
    float lo[3] = {INF, INF, INF};
    float hi[3] = {-INF, -INF, -INF};
    const float* p = mesh.positions.data();
    for (std::size_t v = 0; v < mesh.vertexCount(); ++v) {
        for (int a = 0; a < 3; ++a) {
            lo[a] = std::min(lo[a], p[v * 3 + a]);
            hi[a] = std::max(hi[a], p[v * 3 + a]);
        }
    }
    BoundingBox box;
    for (int a = 0; a < 3; ++a) {
        if (lo[a] <= hi[a]) {
            box.min[a] = lo[a];
            box.max[a] = hi[a];
        }
    }
    return box;
}

}  // namespace tevro
