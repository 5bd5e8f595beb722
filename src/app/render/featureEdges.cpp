// Feature-edge extraction by welded vertex positions and face normals.
#include "app/render/featureEdges.h"

#include <QVector3D>

#include <cmath>
#include <cstdint>
#include <map>
#include <numbers>
#include <tuple>
#include <unordered_map>

namespace tevro::render {

namespace {

using PositionKey = std::tuple<long long, long long, long long>;

// The first triangle to run an edge in a given direction leaves one of these in the open map; a
// neighbour running it the other way sets matched. Both ends are welded ids, so split vertices
// still meet.
struct EdgeSide {
    std::uint32_t from, to;  // vertex indices in the first face's order
    QVector3D normal;        // that face's normal
    bool matched = false;
};

}  // namespace

std::vector<float> featureEdges(const MeshData& mesh, float thresholdDegrees) {
    return meshEdges(mesh, thresholdDegrees).features;
}

MeshEdges meshEdges(const MeshData& mesh, float thresholdDegrees) {
    MeshEdges result;
    bool closed = mesh.elementCount() >= 3;
    const std::size_t vertices = mesh.vertexCount();
    // Cosine falls as the angle grows, so a dot product at or below this means a bend of at least
    // the threshold: 30 degrees gives about 0.866, and coplanar neighbours score 1.
    const float thresholdDot = std::cos(thresholdDegrees * std::numbers::pi_v<float> / 180);
    // Weld by position: each vertex gets the id of the first vertex at its place.
    std::map<PositionKey, std::uint32_t> welded;
    std::vector<std::uint32_t> weldId(vertices);
    auto position = [&](std::uint32_t i) {
        return QVector3D(mesh.positions[i * 3], mesh.positions[i * 3 + 1],
                         mesh.positions[i * 3 + 2]);
    };
    for (std::uint32_t i = 0; i < vertices; ++i) {
        const QVector3D p = position(i);
        // Rounds to a grid of 0.0001: 0.12341 and 0.12344 both become 1234 and weld, but 0.12346
        // becomes 1235 and stays apart.
        const PositionKey key{std::llround(double(p.x()) * 1e4), std::llround(double(p.y()) * 1e4),
                              std::llround(double(p.z()) * 1e4)};
        weldId[i] = welded.emplace(key, i).first->second;
    }

    // The key keeps direction: (1, 2) and (2, 1) differ, which lets a lookup of the reversed edge
    // find the neighbouring face.
    auto edgeKey = [](std::uint32_t a, std::uint32_t b) { return (std::uint64_t(a) << 32) | b; };
    std::unordered_map<std::uint64_t, EdgeSide> open;
    std::vector<float>& out = result.features;
    auto emit = [&](std::uint32_t a, std::uint32_t b) {
        const QVector3D pa = position(a), pb = position(b);
        out.insert(out.end(), {pa.x(), pa.y(), pa.z(), pb.x(), pb.y(), pb.z()});
    };
    std::vector<std::uint64_t> order;  // boundary edges come out in a stable order
    // Drops a trailing partial triangle, so 8 elements are read as 6.
    const std::size_t elements = mesh.elementCount() / 3 * 3;
    for (std::size_t t = 0; t < elements; t += 3) {
        std::uint32_t v[3];
        for (int k = 0; k < 3; ++k) {
            v[k] = mesh.indices.empty() ? std::uint32_t(t + k) : mesh.indices[t + k];
        }
        // Must come before the weldId and position reads, which do no range check.
        if (v[0] >= vertices || v[1] >= vertices || v[2] >= vertices) {
            closed = false;
            continue;
        }
        const std::uint32_t w[3] = {weldId[v[0]], weldId[v[1]], weldId[v[2]]};
        if (w[0] == w[1] || w[1] == w[2] || w[2] == w[0]) {
            continue;  // degenerate
        }
        const QVector3D normal = QVector3D::crossProduct(position(v[1]) - position(v[0]),
                                                         position(v[2]) - position(v[0]))
                                     .normalized();
        for (int k = 0; k < 3; ++k) {
            const std::uint32_t a = w[k], b = w[(k + 1) % 3];
            // Faces wound alike run their shared edge in opposite directions, so the partner is
            // stored under (b, a).
            auto reverse = open.find(edgeKey(b, a));
            if (reverse != open.end() && !reverse->second.matched) {
                if (QVector3D::dotProduct(normal, reverse->second.normal) <= thresholdDot) {
                    emit(a, b);
                }
                // The entry stays in the map, so a later face running the edge as the first did
                // reaches the last branch instead of opening it anew.
                reverse->second.matched = true;
            } else if (!open.count(edgeKey(a, b))) {
                open.emplace(edgeKey(a, b), EdgeSide{a, b, normal});
                order.push_back(edgeKey(a, b));
            } else {
                closed = false;  // a third face, or two running the edge the same way
            }
        }
    }
    // Edges still without a partner are borders and are emitted whatever the threshold.
    for (std::uint64_t key : order) {
        const EdgeSide& side = open.at(key);
        if (!side.matched) {
            emit(side.from, side.to);
            closed = false;
        }
    }
    result.closed = closed;
    return result;
}

}  // namespace tevro::render
