// Feature edges by matching each directed edge with its reverse.
#include "core/geometry/featureEdges.h"

#include <array>
#include <climits>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <unordered_map>

#include "core/geometry/gridPointHash.h"

namespace tevro {

namespace {

using Corner = GridPoint;
constexpr std::uint32_t NO_EDGE = UINT32_MAX;

// The two directions of one edge between corners lo < hi (by corner number):
// the first edge met in each, as its index in the list of edges.
struct EdgePair {
    std::uint32_t fromLo = NO_EDGE;
    std::uint32_t fromHi = NO_EDGE;
};

std::uint64_t undirectedKey(std::uint32_t a, std::uint32_t b) {
    return a < b ? std::uint64_t(a) << 32 | b : std::uint64_t(b) << 32 | a;
}

struct Vec {
    double x, y, z;
};

Vec at(const MeshData& m, std::uint32_t i) {
    return {m.positions[i * 3], m.positions[i * 3 + 1], m.positions[i * 3 + 2]};
}

Corner cornerKey(const Vec& v) {
    // Half up, as the edge lines have always matched corners.
    return {static_cast<std::int64_t>(std::floor(v.x * 1e4 + 0.5)),
            static_cast<std::int64_t>(std::floor(v.y * 1e4 + 0.5)),
            static_cast<std::int64_t>(std::floor(v.z * 1e4 + 0.5))};
}

struct OpenEdge {
    Vec a, b;
    Vec normal;
    bool open = true;
};

void pushSegment(MeshData& out, const Vec& a, const Vec& b) {
    for (const Vec& v : {a, b}) {
        out.positions.push_back(static_cast<float>(v.x));
        out.positions.push_back(static_cast<float>(v.y));
        out.positions.push_back(static_cast<float>(v.z));
    }
}

bool finite(const Vec& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z) &&
           std::fabs(v.x) < 1e11 && std::fabs(v.y) < 1e11 && std::fabs(v.z) < 1e11;
}

}  // namespace

MeshData featureEdges(const MeshData& mesh, double thresholdDeg) {
    MeshData out;
    const double thresholdDot = std::cos(thresholdDeg * std::numbers::pi / 180);
    const std::size_t elements = mesh.elementCount();
    // Corners are numbered in the order first met; edges are found by the
    // numbers of their ends.
    std::unordered_map<Corner, std::uint32_t, GridPointHash> cornerIds;
    cornerIds.reserve(elements);
    std::unordered_map<std::uint64_t, EdgePair> edgeIds;
    edgeIds.reserve(elements);
    std::vector<OpenEdge> edges;  // in the order first met, as boundary edges come out
    for (std::size_t t = 0; t < elements / 3; ++t) {
        std::array<std::uint32_t, 3> idx;
        if (!triangleAt(mesh, t, idx)) {
            continue;
        }
        const std::array<Vec, 3> p{at(mesh, idx[0]), at(mesh, idx[1]), at(mesh, idx[2])};
        if (!finite(p[0]) || !finite(p[1]) || !finite(p[2])) {
            continue;
        }
        const std::array<Corner, 3> key{cornerKey(p[0]), cornerKey(p[1]), cornerKey(p[2])};
        if (key[0] == key[1] || key[1] == key[2] || key[2] == key[0]) {
            continue;
        }
        std::array<std::uint32_t, 3> id;
        for (std::size_t j = 0; j < 3; ++j) {
            id[j] = cornerIds.try_emplace(key[j], std::uint32_t(cornerIds.size())).first->second;
        }
        const Vec u{p[1].x - p[0].x, p[1].y - p[0].y, p[1].z - p[0].z};
        const Vec w{p[2].x - p[0].x, p[2].y - p[0].y, p[2].z - p[0].z};
        Vec n{u.y * w.z - u.z * w.y, u.z * w.x - u.x * w.z, u.x * w.y - u.y * w.x};
        const double len = std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
        if (len > 0) {
            n = {n.x / len, n.y / len, n.z / len};
        }
        for (std::size_t j = 0; j < 3; ++j) {
            const std::size_t next = (j + 1) % 3;
            EdgePair& pair = edgeIds[undirectedKey(id[j], id[next])];
            const bool fromLo = id[j] < id[next];
            std::uint32_t& forward = fromLo ? pair.fromLo : pair.fromHi;
            const std::uint32_t reverse = fromLo ? pair.fromHi : pair.fromLo;
            // The first open edge the other way closes; otherwise the first
            // edge this way stays open until one does.
            if (reverse != NO_EDGE && edges[reverse].open) {
                const Vec& m = edges[reverse].normal;
                if (n.x * m.x + n.y * m.y + n.z * m.z <= thresholdDot) {
                    pushSegment(out, p[j], p[next]);
                }
                edges[reverse].open = false;
            } else if (forward == NO_EDGE) {
                forward = std::uint32_t(edges.size());
                edges.push_back(OpenEdge{p[j], p[next], n, true});
            }
        }
    }
    for (const OpenEdge& edge : edges) {
        if (edge.open) {
            pushSegment(out, edge.a, edge.b);
        }
    }
    return out;
}

}  // namespace tevro
