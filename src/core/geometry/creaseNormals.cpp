// Creased normals by position cells and by shared vertex.
#include "core/geometry/creaseNormals.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <span>
#include <unordered_map>

#include "core/geometry/gridPointHash.h"

namespace tevro {

namespace {

struct Vec {
    double x = 0, y = 0, z = 0;
};

Vec corner(const MeshData& m, std::size_t vertex) {
    return {m.positions[vertex * 3], m.positions[vertex * 3 + 1], m.positions[vertex * 3 + 2]};
}

// (c - b) x (a - b), normalised; zero for a degenerate triangle.
Vec triangleNormal(const Vec& a, const Vec& b, const Vec& c) {
    // The direction follows the winding: for a = (0, 0, 0), b = (1, 0, 0), c = (0, 1, 0) the edges
    // are (-1, 1, 0) and (-1, 0, 0), giving (0, 0, 1), towards a viewer who sees the corners
    // counter-clockwise.
    const Vec u{c.x - b.x, c.y - b.y, c.z - b.z};
    const Vec v{a.x - b.x, a.y - b.y, a.z - b.z};
    Vec n{u.y * v.z - u.z * v.y, u.z * v.x - u.x * v.z, u.x * v.y - u.y * v.x};
    const double len = std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
    if (len > 0 && std::isfinite(len)) {
        n = {n.x / len, n.y / len, n.z / len};
    } else {
        n = {};
    }
    return n;
}

double dot(const Vec& a, const Vec& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

// Writes in place, so the normals must already have been sized to three values per vertex.
void putNormal(MeshData& m, std::size_t vertex, const Vec& n) {
    m.normals[vertex * 3] = static_cast<float>(n.x);
    m.normals[vertex * 3 + 1] = static_cast<float>(n.y);
    m.normals[vertex * 3 + 2] = static_cast<float>(n.z);
}

// The sum of the listed normals within the angle of `own` (which always counts);
// the own normal when the sum vanishes.
Vec creased(std::span<const Vec> shared, const Vec& own, double cosAngle) {
    // Each normal has unit length or is zero, so large and small triangles weigh the same. At 30
    // degrees the limit is about 0.866: a neighbour tilted by 20 degrees (0.940) is blended in,
    // one tilted by 45 degrees (0.707) is left out and the edge stays sharp.
    Vec sum;
    for (const Vec& n : shared) {
        if (dot(n, own) > cosAngle) {
            sum = {sum.x + n.x, sum.y + n.y, sum.z + n.z};
        }
    }
    const double len2 = dot(sum, sum);
    // Guards the division below. A degenerate triangle's zero normal can end here, as can opposite
    // normals that cancel under a wide angle.
    if (len2 < 1e-20) {
        return own;
    }
    const double len = std::sqrt(len2);
    return {sum.x / len, sum.y / len, sum.z / len};
}

using Cell = GridPoint;

// 1 cm cells at furniture scale; a part smaller than a metre gets cells of a
// hundredth of its size, so that a small sphere or screw does not crowd its
// corners into a few cells and compare each with all the others.
constexpr double LARGEST_CELL = 0.01;
constexpr double CELLS_ACROSS = 100;

double cellSizeOf(const MeshData& m) {
    // Starting from reversed infinities leaves an axis without finite values at hi < lo, and the
    // sum below then ignores it.
    double lo[3] = {INFINITY, INFINITY, INFINITY};
    double hi[3] = {-INFINITY, -INFINITY, -INFINITY};
    for (std::size_t i = 0; i + 2 < m.positions.size(); i += 3) {
        for (std::size_t k = 0; k < 3; ++k) {
            const double v = m.positions[i + k];
            if (std::isfinite(v)) {
                lo[k] = std::min(lo[k], v);
                hi[k] = std::max(hi[k], v);
            }
        }
    }
    double diagonal2 = 0;
    for (std::size_t k = 0; k < 3; ++k) {
        if (hi[k] > lo[k]) {
            diagonal2 += (hi[k] - lo[k]) * (hi[k] - lo[k]);
        }
    }
    const double cell = std::sqrt(diagonal2) / CELLS_ACROSS;
    // A diagonal of 0.5 gives cells of 0.005, while a diagonal of 2 would give 0.02 and is held at
    // 0.01. A mesh with no extent falls back to the largest cell, so cellOf does not divide by
    // zero.
    return cell > 1e-9 ? std::min(cell, LARGEST_CELL) : LARGEST_CELL;
}

Cell cellOf(const Vec& p, double cellSize) {
    auto c = [cellSize](double v) {
        // The tiny factor pushes quotients that fall just short of a whole number over it:
        // 2.9999999999999 becomes slightly more than 3 and lands in cell 3 with its equals.
        // Truncation goes towards zero, so cell 0 covers both sides of the origin.
        const double t = std::trunc(v / cellSize * (1 + 1e-10));
        // Casting a NaN or an out-of-range double to an integer is undefined, so such coordinates
        // go to cell 0. The limit lies just below 2^53, up to which doubles hold each whole number
        // exactly.
        return std::isfinite(t) && std::fabs(t) < 9e15 ? static_cast<std::int64_t>(t) : 0;
    };
    return {c(p.x), c(p.y), c(p.z)};
}

}  // namespace

// Corners count as shared when they fall into the same cell, whatever their vertex indices were,
// so faces that store separate copies of a corner can still be smoothed together.
MeshData creaseNormals(const MeshData& mesh, double angleDeg) {
    MeshData out = toNonIndexed(mesh);
    const std::size_t vertices = out.vertexCount();
    out.normals.assign(vertices * 3, 0.0f);
    const double cosAngle = std::cos(angleDeg * std::numbers::pi / 180);
    // Whole triangles only: one or two leftover vertices keep the zero normal assigned above.
    const std::size_t triangles = vertices / 3;
    const std::size_t corners = triangles * 3;
    std::vector<Vec> faceNormal(triangles);
    for (std::size_t t = 0; t < triangles; ++t) {
        const std::size_t v = t * 3;
        faceNormal[t] = triangleNormal(corner(out, v), corner(out, v + 1), corner(out, v + 2));
    }
    // Every corner's cell, the cells numbered in the order first met.
    std::unordered_map<Cell, std::size_t, GridPointHash> cellIds;
    cellIds.reserve(corners);
    std::vector<std::size_t> cellOfCorner(corners);
    std::vector<std::size_t> cornersInCell;
    const double cellSize = cellSizeOf(out);
    for (std::size_t v = 0; v < corners; ++v) {
        // The id offered is the current number of cells, so cornersInCell must grow by one exactly
        // when a new cell is added; otherwise ids and counts drift apart.
        const auto [it, added] =
            cellIds.try_emplace(cellOf(corner(out, v), cellSize), cornersInCell.size());
        if (added) {
            cornersInCell.push_back(0);
        }
        cellOfCorner[v] = it->second;
        ++cornersInCell[it->second];
    }
    // The face normals of cell c side by side in byCell[cellStart[c], cellStart[c + 1]),
    // in the order of the corners, so the sums add up in the same order every time.
    std::vector<std::size_t> cellStart(cornersInCell.size() + 1, 0);
    // Running totals turn counts into ranges: cells with 3, 1 and 2 corners start at 0, 3 and 4,
    // and the final entry 6 closes the last range.
    for (std::size_t c = 0; c < cornersInCell.size(); ++c) {
        cellStart[c + 1] = cellStart[c] + cornersInCell[c];
    }
    // A separate write position per cell, because cellStart itself is needed unchanged when the
    // ranges are read below.
    std::vector<std::size_t> next(cellStart.begin(), cellStart.end() - 1);
    std::vector<Vec> byCell(corners);
    for (std::size_t v = 0; v < corners; ++v) {
        byCell[next[cellOfCorner[v]]++] = faceNormal[v / 3];
    }
    // Each corner filters its cell against its own face normal, so two corners at the same spot on
    // either side of a sharp edge can end up with different normals.
    for (std::size_t v = 0; v < corners; ++v) {
        const std::size_t cell = cellOfCorner[v];
        const std::span<const Vec> shared(byCell.data() + cellStart[cell],
                                          cellStart[cell + 1] - cellStart[cell]);
        putNormal(out, v, creased(shared, faceNormal[v / 3], cosAngle));
    }
    return out;
}

// Sharing here follows the index, not the position: only triangles that name the same vertex are
// blended. A mesh without an index shares no vertices, so it gets flat face normals and the angle
// plays no part.
MeshData splitNormalsByAngle(const MeshData& mesh, double angleDeg) {
    if (mesh.indices.empty()) {
        MeshData flat = toNonIndexed(mesh);
        flat.normals.assign(flat.vertexCount() * 3, 0.0f);
        for (std::size_t v = 0; v + 2 < flat.vertexCount(); v += 3) {
            const Vec n = triangleNormal(corner(flat, v), corner(flat, v + 1), corner(flat, v + 2));
            for (std::size_t k = 0; k < 3; ++k) {
                putNormal(flat, v + k, n);
            }
        }
        return flat;
    }
    const double cosAngle = std::cos(angleDeg * std::numbers::pi / 180);
    const std::size_t vertices = mesh.vertexCount();
    const std::size_t triangles = mesh.indices.size() / 3;
    std::vector<Vec> faceNormal(triangles);
    std::vector<std::vector<Vec>> byVertex(vertices);
    for (std::size_t t = 0; t < triangles; ++t) {
        const std::uint32_t* i = &mesh.indices[t * 3];
        // A triangle with an index out of range is not read. Its face normal stays zero and it
        // adds nothing to its other vertices.
        if (i[0] >= vertices || i[1] >= vertices || i[2] >= vertices) {
            continue;
        }
        faceNormal[t] = triangleNormal(corner(mesh, i[0]), corner(mesh, i[1]), corner(mesh, i[2]));
        for (std::size_t k = 0; k < 3; ++k) {
            byVertex[i[k]].push_back(faceNormal[t]);
        }
    }
    MeshData out = toNonIndexed(mesh);
    out.normals.assign(out.vertexCount() * 3, 0.0f);
    // Output vertex t * 3 + k must be corner k of triangle t, so this relies on the expanded mesh
    // following the index order. The original vertex number is still needed to find the normals
    // collected for it.
    for (std::size_t t = 0; t < triangles; ++t) {
        for (std::size_t k = 0; k < 3; ++k) {
            const std::uint32_t vertex = mesh.indices[t * 3 + k];
            const Vec n = vertex < vertices ? creased(byVertex[vertex], faceNormal[t], cosAngle)
                                            : faceNormal[t];
            putNormal(out, t * 3 + k, n);
        }
    }
    return out;
}

}  // namespace tevro
