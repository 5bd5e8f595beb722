// Feature edges by matching each directed edge with its reverse.
#include "core/geometry/featureEdges.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <map>
#include <numbers>
#include <optional>

namespace tevro {

namespace {

using Corner = std::array<std::int64_t, 3>;
using Edge = std::pair<Corner, Corner>;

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
    const std::size_t vertices = mesh.vertexCount();
    const std::size_t elements = mesh.elementCount();
    std::map<Edge, OpenEdge> edges;
    std::vector<Edge> order;  // boundary edges come out in the order first met
    for (std::size_t t = 0; t + 2 < elements; t += 3) {
        std::array<std::uint32_t, 3> idx;
        bool valid = true;
        for (std::size_t k = 0; k < 3; ++k) {
            idx[k] = mesh.indices.empty() ? static_cast<std::uint32_t>(t + k) : mesh.indices[t + k];
            valid = valid && idx[k] < vertices;
        }
        if (!valid) {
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
        const Vec u{p[1].x - p[0].x, p[1].y - p[0].y, p[1].z - p[0].z};
        const Vec w{p[2].x - p[0].x, p[2].y - p[0].y, p[2].z - p[0].z};
        Vec n{u.y * w.z - u.z * w.y, u.z * w.x - u.x * w.z, u.x * w.y - u.y * w.x};
        const double len = std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
        if (len > 0) {
            n = {n.x / len, n.y / len, n.z / len};
        }
        for (std::size_t j = 0; j < 3; ++j) {
            const std::size_t next = (j + 1) % 3;
            const Edge forward{key[j], key[next]};
            const Edge reverse{key[next], key[j]};
            auto match = edges.find(reverse);
            if (match != edges.end() && match->second.open) {
                const Vec& m = match->second.normal;
                if (n.x * m.x + n.y * m.y + n.z * m.z <= thresholdDot) {
                    pushSegment(out, p[j], p[next]);
                }
                match->second.open = false;
            } else if (edges.find(forward) == edges.end()) {
                edges.emplace(forward, OpenEdge{p[j], p[next], n, true});
                order.push_back(forward);
            }
        }
    }
    for (const Edge& e : order) {
        const OpenEdge& edge = edges.at(e);
        if (edge.open) {
            pushSegment(out, edge.a, edge.b);
        }
    }
    return out;
}

}  // namespace tevro
