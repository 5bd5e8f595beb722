// Vertex merge on an integer grid of the tolerance.
#include "core/geometry/mergeVertices.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <unordered_map>

namespace tevro {

namespace {

using Key = std::array<std::int64_t, 3>;

// Mixes whole coordinates by xor and multiply in the manner of FNV. A collision costs only time,
// because the map still compares all three numbers of the key.
struct KeyHash {
    std::size_t operator()(const Key& k) const {
        std::uint64_t h = 1469598103934665603ull;
        for (std::int64_t v : k) {
            h = (h ^ static_cast<std::uint64_t>(v)) * 1099511628211ull;
        }
        return static_cast<std::size_t>(h);
    }
};

// Coordinates beyond this many grid steps, or not finite, are never merged.
constexpr double MAX_GRID = 9.0e15;

bool gridKey(const float* p, double scale, Key& key) {
    for (int i = 0; i < 3; ++i) {
        // With 1e6 steps per unit, 2.4 steps becomes key 2 and 2.6 becomes 3. The cut goes towards
        // zero, so -1.2 steps gives trunc(-0.7) = 0.
        const double g = std::trunc(static_cast<double>(p[i]) * scale + 0.5);
        // Tested before the cast, which is undefined for NaN or a value outside int64. Up to this
        // limit a double also still holds every whole number exactly.
        if (!std::isfinite(g) || std::fabs(g) > MAX_GRID) {
            return false;
        }
        key[static_cast<std::size_t>(i)] = static_cast<std::int64_t>(g);
    }
    return true;
}

}  // namespace

// One pass builds remap, from old vertex number to new, and the index list is then rewritten
// through it: corners A, B, A give remap 0, 1, 0.
MeshData mergeVertices(const MeshData& mesh, double tolerance) {
    MeshData out;
    out.groups = mesh.groups;
    // Rounding takes out any error of the division, so the grid has a whole number of steps per
    // unit.
    const double scale = std::round(1.0 / tolerance);
    const std::size_t vertices = mesh.vertexCount();
    std::unordered_map<Key, std::uint32_t, KeyHash> seen;
    std::vector<std::uint32_t> remap(vertices);
    for (std::size_t v = 0; v < vertices; ++v) {
        const float* p = &mesh.positions[v * 3];
        Key key;
        const bool mergeable = gridKey(p, scale, key);
        if (mergeable) {
            auto it = seen.find(key);
            if (it != seen.end()) {
                remap[v] = it->second;
                continue;
            }
        }
        // Read before the insert, so it is the number the new vertex is about to get. A vertex
        // without a key also gets its own number but is not entered in seen.
        const auto index = static_cast<std::uint32_t>(out.vertexCount());
        out.positions.insert(out.positions.end(), p, p + 3);
        remap[v] = index;
        if (mergeable) {
            seen.emplace(key, index);
        }
    }
    if (mesh.indices.empty()) {
        out.indices = remap;
    } else {
        out.indices.reserve(mesh.indices.size());
        for (std::uint32_t i : mesh.indices) {
            // An index past the vertices becomes 0 instead of being dropped, so the list keeps its
            // length and the copied group ranges still fit it.
            out.indices.push_back(i < vertices ? remap[i] : 0);
        }
    }
    return out;
}

}  // namespace tevro
