// The solid kernel: CGAL surface meshes with corefinement booleans, the clean-up
// of flat faces after them and the overlap test of moved solids. The only file
// that includes CGAL, because one such file takes over a minute to build.
#include "core/geometry/Solid.h"

#include "core/geometry/triangulatePolygon.h"

#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <CGAL/Polygon_mesh_processing/corefinement.h>
#include <CGAL/Polygon_mesh_processing/measure.h>
#include <CGAL/Polygon_mesh_processing/orientation.h>
#include <CGAL/Polygon_mesh_processing/self_intersections.h>
#include <CGAL/Side_of_triangle_mesh.h>
#include <CGAL/Surface_mesh.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <optional>
#include <set>
#include <string>
#include <utility>

namespace tevro {

namespace {

using Kernel = CGAL::Exact_predicates_inexact_constructions_kernel;
using Point = Kernel::Point_3;
using Vector = Kernel::Vector_3;
using Mesh = CGAL::Surface_mesh<Point>;
using VertexIndex = Mesh::Vertex_index;
using HalfedgeIndex = Mesh::Halfedge_index;
using FaceIndex = Mesh::Face_index;
namespace PMP = CGAL::Polygon_mesh_processing;

}  // namespace

struct Solid::Impl {
    Mesh mesh;
};

Solid::Solid() : _impl(std::make_unique<Impl>()) {}
Solid::~Solid() = default;
Solid::Solid(Solid&&) noexcept = default;
Solid& Solid::operator=(Solid&&) noexcept = default;
Solid::Solid(std::unique_ptr<Impl> impl) : _impl(std::move(impl)) {}

Solid Solid::fromMesh(const SolidMesh& input) {
    if (input.numProp < 3) {
        throw SolidError("Solid: numProp must be at least 3");
    }
    const std::size_t stride = static_cast<std::size_t>(input.numProp);
    const std::size_t vertexCount = input.vertProperties.size() / stride;
    auto impl = std::make_unique<Impl>();
    Mesh& mesh = impl->mesh;
    if (input.triVerts.empty()) {
        return Solid(std::move(impl));
    }
    if (input.triVerts.size() % 3 != 0) {
        throw SolidError("Solid: triangle index count is not a multiple of 3");
    }
    std::vector<Mesh::Vertex_index> vertices;
    vertices.reserve(vertexCount);
    for (std::size_t v = 0; v < vertexCount; ++v) {
        const float* p = &input.vertProperties[v * stride];
        if (!std::isfinite(p[0]) || !std::isfinite(p[1]) || !std::isfinite(p[2])) {
            throw SolidError("Solid: vertex " + std::to_string(v) + " is not finite");
        }
        vertices.push_back(mesh.add_vertex(Point(p[0], p[1], p[2])));
    }
    for (std::size_t t = 0; t < input.triVerts.size(); t += 3) {
        const std::uint32_t a = input.triVerts[t], b = input.triVerts[t + 1],
                            c = input.triVerts[t + 2];
        if (a >= vertexCount || b >= vertexCount || c >= vertexCount) {
            throw SolidError("Solid: triangle " + std::to_string(t / 3) +
                             " points past the last vertex");
        }
        if (mesh.add_face(vertices[a], vertices[b], vertices[c]) == Mesh::null_face()) {
            throw SolidError("Solid: not manifold (triangle " + std::to_string(t / 3) +
                             " shares an edge with two others or is wound against them)");
        }
    }
    if (!CGAL::is_closed(mesh)) {
        throw SolidError("Solid: not manifold (the mesh has open edges)");
    }
    if (PMP::does_self_intersect(mesh)) {
        throw SolidError("Solid: the mesh intersects itself");
    }
    if (!PMP::does_bound_a_volume(mesh)) {
        throw SolidError("Solid: the mesh does not bound a volume (inverted or nested shells)");
    }
    return Solid(std::move(impl));
}

namespace {

// Flat faces after a boolean: the corefinement leaves every input face cut into
// many triangles. Groups of edge neighbours whose corners lie exactly in one
// plane (exact predicates) and that face the same way are one patch; a patch
// is filled anew from its border loops. Corners inside a patch go, and so does
// a corner on a straight stretch of border between exactly two patches, which
// both drop it: no T-junction appears.
struct FlatPatches {
    std::vector<int> patchOf;  // by face index
    std::vector<std::vector<FaceIndex>> faces;
    std::vector<Vector> normals;
};

std::array<Point, 3> cornersOf(const Mesh& mesh, FaceIndex f) {
    const HalfedgeIndex h = mesh.halfedge(f);
    return {mesh.point(mesh.source(h)), mesh.point(mesh.target(h)),
            mesh.point(mesh.target(mesh.next(h)))};
}

bool isSliver(const std::array<Point, 3>& c) {
    return CGAL::collinear(c[0], c[1], c[2]);
}

void growPatch(const Mesh& mesh, FaceIndex seed, FlatPatches& out) {
    const int id = static_cast<int>(out.faces.size());
    const std::array<Point, 3> plane = cornersOf(mesh, seed);
    const Vector normal = CGAL::cross_product(plane[1] - plane[0], plane[2] - plane[0]);
    out.faces.push_back({seed});
    out.normals.push_back(normal);
    out.patchOf[seed.idx()] = id;
    if (isSliver(plane)) {
        return;  // no plane to grow in
    }
    std::vector<FaceIndex> open{seed};
    while (!open.empty()) {
        const FaceIndex f = open.back();
        open.pop_back();
        for (const HalfedgeIndex h : CGAL::halfedges_around_face(mesh.halfedge(f), mesh)) {
            const FaceIndex g = mesh.face(mesh.opposite(h));
            if (g == Mesh::null_face() || out.patchOf[g.idx()] >= 0) {
                continue;
            }
            const Point& far = mesh.point(mesh.target(mesh.next(mesh.opposite(h))));
            if (CGAL::orientation(plane[0], plane[1], plane[2], far) != CGAL::COPLANAR) {
                continue;
            }
            const std::array<Point, 3> c = cornersOf(mesh, g);
            if (!isSliver(c) && CGAL::cross_product(c[1] - c[0], c[2] - c[0]) * normal <= 0) {
                continue;  // the same plane, facing the other way
            }
            out.patchOf[g.idx()] = id;
            out.faces.back().push_back(g);
            open.push_back(g);
        }
    }
}

FlatPatches findFlatPatches(const Mesh& mesh) {
    FlatPatches out;
    out.patchOf.assign(mesh.num_faces(), -1);
    // Slivers seed last, so that they join the patch they lie in.
    for (const bool slivers : {false, true}) {
        for (const FaceIndex f : mesh.faces()) {
            if (out.patchOf[f.idx()] < 0 && isSliver(cornersOf(mesh, f)) == slivers) {
                growPatch(mesh, f, out);
            }
        }
    }
    return out;
}

bool isPatchBorder(const Mesh& mesh, const FlatPatches& patches, HalfedgeIndex h) {
    return patches.patchOf[mesh.face(h).idx()] !=
           patches.patchOf[mesh.face(mesh.opposite(h)).idx()];
}

// Corners on a straight stretch between two patches; pinned ones always stay.
std::vector<char> droppableCorners(const Mesh& mesh, const FlatPatches& patches,
                                   const std::vector<char>& pinned) {
    std::vector<char> droppable(mesh.num_vertices(), 0);
    for (const VertexIndex v : mesh.vertices()) {
        if (pinned[v.idx()]) {
            continue;
        }
        int borders = 0;
        std::array<VertexIndex, 2> ends{};
        for (const HalfedgeIndex h : CGAL::halfedges_around_target(mesh.halfedge(v), mesh)) {
            if (isPatchBorder(mesh, patches, h)) {
                if (borders < 2) {
                    ends[static_cast<std::size_t>(borders)] = mesh.source(h);
                }
                ++borders;
            }
        }
        droppable[v.idx()] =
            borders == 2 && CGAL::collinear(mesh.point(ends[0]), mesh.point(v), mesh.point(ends[1]));
    }
    return droppable;
}

using Loop = std::vector<VertexIndex>;

// The patch's border loops of kept corners; nothing when the patch touches
// itself at a corner or a loop has too few corners left.
std::optional<std::vector<Loop>> patchLoops(const Mesh& mesh, const FlatPatches& patches, int id,
                                            const std::vector<char>& droppable,
                                            std::vector<char>& seenHalfedge) {
    std::vector<Loop> loops;
    std::set<VertexIndex> corners;
    std::vector<HalfedgeIndex> walked;
    bool pinched = false;
    for (const FaceIndex f : patches.faces[static_cast<std::size_t>(id)]) {
        for (const HalfedgeIndex start : CGAL::halfedges_around_face(mesh.halfedge(f), mesh)) {
            if (seenHalfedge[start.idx()] || !isPatchBorder(mesh, patches, start)) {
                continue;
            }
            Loop loop;
            HalfedgeIndex h = start;
            do {
                seenHalfedge[h.idx()] = 1;
                walked.push_back(h);
                const VertexIndex v = mesh.target(h);
                if (!droppable[v.idx()]) {
                    loop.push_back(v);
                    pinched = pinched || !corners.insert(v).second;
                }
                // Turn about v inside the patch to the next border edge.
                HalfedgeIndex next = mesh.next(h);
                while (!isPatchBorder(mesh, patches, next)) {
                    next = mesh.next(mesh.opposite(next));
                }
                h = next;
            } while (h != start && !seenHalfedge[h.idx()]);
            pinched = pinched || h != start || loop.size() < 3;
            loops.push_back(std::move(loop));
        }
    }
    for (const HalfedgeIndex h : walked) {
        seenHalfedge[h.idx()] = 0;
    }
    if (pinched) {
        return std::nullopt;
    }
    return loops;
}

using Fill = std::vector<std::array<VertexIndex, 3>>;

// The tessellator may join three corners of one straight stretch into a sliver.
// Its middle corner then lies on the long side, which the triangle beyond shares:
// that triangle is split at the corner and the sliver goes. False when a sliver
// stays.
bool splitSlivers(const Mesh& mesh, Fill& fill) {
    const auto at = [&](VertexIndex v) -> const Point& { return mesh.point(v); };
    for (std::size_t round = 0; round <= fill.size(); ++round) {
        const auto sliver = std::find_if(fill.begin(), fill.end(), [&](const auto& t) {
            return isSliver({at(t[0]), at(t[1]), at(t[2])});
        });
        if (sliver == fill.end()) {
            return true;
        }
        const std::array<VertexIndex, 3> t = *sliver;
        int m = 0;
        while (m < 3 && !CGAL::collinear_are_strictly_ordered_along_line(
                            at(t[(m + 1) % 3]), at(t[m]), at(t[(m + 2) % 3]))) {
            ++m;
        }
        if (m == 3) {
            return false;  // two corners in one place
        }
        const VertexIndex middle = t[m], p = t[(m + 1) % 3], q = t[(m + 2) % 3];
        // The triangle beyond runs q -> p.
        const auto beyond = std::find_if(fill.begin(), fill.end(), [&](const auto& u) {
            for (int e = 0; e < 3; ++e) {
                if (u[e] == q && u[(e + 1) % 3] == p) {
                    return true;
                }
            }
            return false;
        });
        if (beyond == fill.end()) {
            return false;
        }
        int e = 0;
        while ((*beyond)[e] != q) {
            ++e;
        }
        const VertexIndex d = (*beyond)[(e + 2) % 3];
        *beyond = {q, middle, d};
        *sliver = {middle, p, d};
    }
    return false;
}

// The loops filled in the plane the patch faces most; nothing when the
// triangulation needs new points, misses triangles or makes a sliver.
std::optional<Fill> fillLoops(const Mesh& mesh, const std::vector<Loop>& loops,
                              const Vector& normal) {
    const std::array<double, 3> n{std::fabs(normal.x()), std::fabs(normal.y()),
                                  std::fabs(normal.z())};
    const int k = static_cast<int>(std::max_element(n.begin(), n.end()) - n.begin());
    int i = (k + 1) % 3;
    int j = (k + 2) % 3;
    if (normal[k] < 0) {
        std::swap(i, j);
    }
    std::vector<Loop2> flat;
    std::vector<VertexIndex> byIndex;
    for (const Loop& loop : loops) {
        Loop2& out = flat.emplace_back();
        for (const VertexIndex v : loop) {
            const Point& p = mesh.point(v);
            out.push_back({p[i], p[j]});
            byIndex.push_back(v);
        }
    }
    const Loop2 outer = std::move(flat.front());
    flat.erase(flat.begin());
    const Triangulation t = triangulatePolygon(outer, flat);
    const std::size_t expected = byIndex.size() + 2 * flat.size() - 2;
    if (!t.ok || t.points.size() != byIndex.size() || t.indices.size() != 3 * expected) {
        return std::nullopt;
    }
    Fill fill;
    for (std::size_t c = 0; c < t.indices.size(); c += 3) {
        fill.push_back({byIndex[t.indices[c]], byIndex[t.indices[c + 1]], byIndex[t.indices[c + 2]]});
    }
    if (!splitSlivers(mesh, fill)) {
        return std::nullopt;
    }
    return fill;
}

// New fills for the patches that change; a patch that cannot be filled keeps
// its triangles and pins its corners, and the rest are done again.
std::vector<std::optional<Fill>> fillPatches(const Mesh& mesh, const FlatPatches& patches) {
    const std::size_t count = patches.faces.size();
    std::vector<std::optional<Fill>> fills(count);
    std::vector<char> failed(count, 0);
    std::vector<char> pinned(mesh.num_vertices(), 0);
    std::vector<char> seenHalfedge(mesh.num_halfedges(), 0);
    for (bool again = true; again;) {
        again = false;
        const std::vector<char> droppable = droppableCorners(mesh, patches, pinned);
        for (std::size_t id = 0; id < count; ++id) {
            fills[id].reset();
            const std::vector<FaceIndex>& faces = patches.faces[id];
            bool changes = faces.size() > 1;
            for (std::size_t f = 0; f < faces.size() && !changes; ++f) {
                for (const VertexIndex v : CGAL::vertices_around_face(mesh.halfedge(faces[f]), mesh)) {
                    changes = changes || droppable[v.idx()];
                }
            }
            if (failed[id] || !changes) {
                continue;
            }
            const auto loops =
                patchLoops(mesh, patches, static_cast<int>(id), droppable, seenHalfedge);
            if (loops) {
                fills[id] = fillLoops(mesh, *loops, patches.normals[id]);
            }
            if (!fills[id]) {
                failed[id] = 1;
                for (const FaceIndex f : faces) {
                    for (const VertexIndex v : CGAL::vertices_around_face(mesh.halfedge(f), mesh)) {
                        again = again || !pinned[v.idx()];
                        pinned[v.idx()] = 1;
                    }
                }
            }
        }
    }
    return fills;
}

// Leaves the mesh as it was unless the new one is closed.
void mergeFlatFaces(Mesh& mesh) {
    const FlatPatches patches = findFlatPatches(mesh);
    const std::vector<std::optional<Fill>> fills = fillPatches(mesh, patches);
    if (std::none_of(fills.begin(), fills.end(), [](const auto& f) { return f.has_value(); })) {
        return;
    }
    Mesh out;
    std::vector<VertexIndex> renumbered(mesh.num_vertices(), Mesh::null_vertex());
    const auto vertexOf = [&](VertexIndex v) {
        VertexIndex& n = renumbered[v.idx()];
        if (n == Mesh::null_vertex()) {
            n = out.add_vertex(mesh.point(v));
        }
        return n;
    };
    const auto addTriangle = [&](VertexIndex a, VertexIndex b, VertexIndex c) {
        return out.add_face(vertexOf(a), vertexOf(b), vertexOf(c)) != Mesh::null_face();
    };
    for (std::size_t id = 0; id < fills.size(); ++id) {
        if (fills[id]) {
            for (const auto& t : *fills[id]) {
                if (!addTriangle(t[0], t[1], t[2])) {
                    return;
                }
            }
            continue;
        }
        for (const FaceIndex f : patches.faces[id]) {
            const HalfedgeIndex h = mesh.halfedge(f);
            if (!addTriangle(mesh.source(h), mesh.target(h), mesh.target(mesh.next(h)))) {
                return;
            }
        }
    }
    if (CGAL::is_closed(out)) {
        mesh = std::move(out);
    }
}


// --- booleans of boxes along the axes -------------------------------------------

using AxisBox = std::array<std::array<double, 3>, 2>;  // min, max

// The box when the mesh is one: 8 corners at the extremes, 12 triangles each in
// a face of the box.
std::optional<AxisBox> axisBoxOf(const Mesh& mesh) {
    if (mesh.number_of_vertices() != 8 || mesh.number_of_faces() != 12) {
        return std::nullopt;
    }
    AxisBox box{{{mesh.point(*mesh.vertices().begin()).x(), 0, 0}, {0, 0, 0}}};
    for (int a = 0; a < 3; ++a) {
        box[0][a] = std::numeric_limits<double>::infinity();
        box[1][a] = -std::numeric_limits<double>::infinity();
        for (const VertexIndex v : mesh.vertices()) {
            box[0][a] = std::min(box[0][a], mesh.point(v)[a]);
            box[1][a] = std::max(box[1][a], mesh.point(v)[a]);
        }
    }
    std::set<int> corners;
    for (const VertexIndex v : mesh.vertices()) {
        int corner = 0;
        for (int a = 0; a < 3; ++a) {
            const double c = mesh.point(v)[a];
            if (c != box[0][a] && c != box[1][a]) {
                return std::nullopt;
            }
            corner |= (c == box[1][a]) << a;
        }
        corners.insert(corner);
    }
    if (corners.size() != 8) {
        return std::nullopt;  // also a flat box
    }
    for (const FaceIndex f : mesh.faces()) {
        const std::array<Point, 3> c = cornersOf(mesh, f);
        const Vector n = CGAL::cross_product(c[1] - c[0], c[2] - c[0]);
        bool onFace = false;
        for (int a = 0; a < 3 && !onFace; ++a) {
            const bool same = c[0][a] == c[1][a] && c[1][a] == c[2][a];
            onFace = same && (c[0][a] == box[1][a] ? n[a] > 0 : n[a] < 0);
        }
        if (!onFace) {
            return std::nullopt;
        }
    }
    return box;
}

constexpr std::size_t AXIS_GRID_MAX_CELLS = 1u << 21;

// The cells of the grid through all box coordinates that the operation keeps,
// and the faces between kept and dropped cells as a closed mesh, or nothing
// when the grid is too large or the cells meet only along an edge or a corner.
std::optional<Mesh> gridBoolean(const std::vector<AxisBox>& boxes, BooleanOperation op) {
    std::array<std::vector<double>, 3> lines;
    for (const AxisBox& b : boxes) {
        for (int a = 0; a < 3; ++a) {
            lines[a].insert(lines[a].end(), {b[0][a], b[1][a]});
        }
    }
    std::array<std::size_t, 3> n{};
    for (int a = 0; a < 3; ++a) {
        std::sort(lines[a].begin(), lines[a].end());
        lines[a].erase(std::unique(lines[a].begin(), lines[a].end()), lines[a].end());
        n[a] = lines[a].size() - 1;
    }
    if (n[0] * n[1] * n[2] > AXIS_GRID_MAX_CELLS) {
        return std::nullopt;
    }
    const auto cellIndex = [&](std::size_t i, std::size_t j, std::size_t k) {
        return (k * n[1] + j) * n[0] + i;
    };
    // How many boxes cover a cell; for a difference the first box counts apart.
    std::vector<std::uint16_t> cover(n[0] * n[1] * n[2], 0);
    std::vector<char> inFirst(cover.size(), 0);
    for (std::size_t b = 0; b < boxes.size(); ++b) {
        std::array<std::size_t, 2> range[3];
        for (int a = 0; a < 3; ++a) {
            for (int e = 0; e < 2; ++e) {
                range[a][e] = static_cast<std::size_t>(
                    std::lower_bound(lines[a].begin(), lines[a].end(), boxes[b][e][a]) -
                    lines[a].begin());
            }
        }
        for (std::size_t k = range[2][0]; k < range[2][1]; ++k) {
            for (std::size_t j = range[1][0]; j < range[1][1]; ++j) {
                for (std::size_t i = range[0][0]; i < range[0][1]; ++i) {
                    if (b == 0) {
                        inFirst[cellIndex(i, j, k)] = 1;
                    } else {
                        ++cover[cellIndex(i, j, k)];
                    }
                }
            }
        }
    }
    const auto kept = [&](long i, long j, long k) {
        if (i < 0 || j < 0 || k < 0 || i >= static_cast<long>(n[0]) ||
            j >= static_cast<long>(n[1]) || k >= static_cast<long>(n[2])) {
            return false;
        }
        const std::size_t c = cellIndex(static_cast<std::size_t>(i), static_cast<std::size_t>(j),
                                        static_cast<std::size_t>(k));
        switch (op) {
            case BooleanOperation::Union:
                return inFirst[c] || cover[c] > 0;
            case BooleanOperation::Difference:
                return inFirst[c] && cover[c] == 0;
            case BooleanOperation::Intersection:
                return inFirst[c] && cover[c] + 1u == boxes.size();
        }
        return false;
    };
    Mesh mesh;
    std::vector<VertexIndex> vertexAt((n[0] + 1) * (n[1] + 1) * (n[2] + 1), Mesh::null_vertex());
    const auto vertexOf = [&](std::array<std::size_t, 3> g) {
        VertexIndex& v = vertexAt[(g[2] * (n[1] + 1) + g[1]) * (n[0] + 1) + g[0]];
        if (v == Mesh::null_vertex()) {
            v = mesh.add_vertex(Point(lines[0][g[0]], lines[1][g[1]], lines[2][g[2]]));
        }
        return v;
    };
    bool manifold = true;
    for (int a = 0; a < 3 && manifold; ++a) {
        const int b = (a + 1) % 3;
        const int c = (a + 2) % 3;
        // Walk every wall between two cells along axis a (and the outer walls).
        std::array<std::size_t, 3> g{};
        for (g[a] = 0; g[a] <= n[a]; ++g[a]) {
            for (g[b] = 0; g[b] < n[b]; ++g[b]) {
                for (g[c] = 0; g[c] < n[c]; ++g[c]) {
                    std::array<long, 3> before{static_cast<long>(g[0]), static_cast<long>(g[1]),
                                               static_cast<long>(g[2])};
                    before[a] -= 1;
                    const bool low = kept(before[0], before[1], before[2]);
                    const bool high = kept(static_cast<long>(g[0]), static_cast<long>(g[1]),
                                           static_cast<long>(g[2]));
                    if (low == high) {
                        continue;
                    }
                    std::array<std::size_t, 3> p0 = g, p1 = g, p2 = g, p3 = g;
                    p1[b] += 1;
                    p2[b] += 1;
                    p2[c] += 1;
                    p3[c] += 1;
                    // Counter-clockwise seen from the dropped side.
                    std::array<VertexIndex, 4> q{vertexOf(p0), vertexOf(p1), vertexOf(p2),
                                                 vertexOf(p3)};
                    if (high) {
                        std::swap(q[1], q[3]);
                    }
                    manifold = manifold && mesh.add_face(q[0], q[1], q[2]) != Mesh::null_face() &&
                               mesh.add_face(q[0], q[2], q[3]) != Mesh::null_face();
                }
            }
        }
    }
    if (!manifold || !CGAL::is_closed(mesh)) {
        return std::nullopt;
    }
    // A corner where cells meet only at a point has two fans: not a solid's surface.
    std::size_t aroundCorners = 0;
    for (const VertexIndex v : mesh.vertices()) {
        aroundCorners += CGAL::halfedges_around_target(mesh.halfedge(v), mesh).size();
    }
    if (aroundCorners != mesh.number_of_halfedges()) {
        return std::nullopt;
    }
    mergeFlatFaces(mesh);
    return mesh;
}

using Op = BooleanOperation;

void shiftMesh(Mesh& mesh, const Vector& shift) {
    for (const VertexIndex v : mesh.vertices()) {
        mesh.point(v) = mesh.point(v) + shift;
    }
}

// Corefinement refines both inputs in place, so it works on copies; the result
// is written over the first copy, which is quicker than building a third mesh.
Mesh combine(const Mesh& a, const Mesh& b, Op op) {
    Mesh left = a;
    Mesh right = b;
    bool ok = false;
    switch (op) {
        case Op::Union:
            ok = PMP::corefine_and_compute_union(left, right, left);
            break;
        case Op::Difference:
            ok = PMP::corefine_and_compute_difference(left, right, left);
            break;
        case Op::Intersection:
            ok = PMP::corefine_and_compute_intersection(left, right, left);
            break;
    }
    if (!ok) {
        throw SolidError("Solid: the boolean result is not a closed solid");
    }
    left.collect_garbage();
    mergeFlatFaces(left);
    return left;
}

}  // namespace

namespace {

// Two boxes along the axes go by the grid, anything else by corefinement.
Mesh combineSolids(const Mesh& a, const Mesh& b, Op op) {
    const std::optional<AxisBox> boxA = axisBoxOf(a);
    const std::optional<AxisBox> boxB = boxA ? axisBoxOf(b) : std::nullopt;
    if (boxB) {
        if (std::optional<Mesh> grid = gridBoolean({*boxA, *boxB}, op)) {
            return std::move(*grid);
        }
    }
    return combine(a, b, op);
}

}  // namespace

Solid Solid::add(const Solid& other) const {
    auto impl = std::make_unique<Impl>();
    if (isEmpty()) {
        impl->mesh = other._impl->mesh;
    } else if (other.isEmpty()) {
        impl->mesh = _impl->mesh;
    } else {
        impl->mesh = combineSolids(_impl->mesh, other._impl->mesh, Op::Union);
    }
    return Solid(std::move(impl));
}

Solid Solid::subtract(const Solid& other) const {
    auto impl = std::make_unique<Impl>();
    if (isEmpty() || other.isEmpty()) {
        impl->mesh = _impl->mesh;
    } else {
        impl->mesh = combineSolids(_impl->mesh, other._impl->mesh, Op::Difference);
    }
    return Solid(std::move(impl));
}

Solid Solid::intersect(const Solid& other) const {
    auto impl = std::make_unique<Impl>();
    if (!isEmpty() && !other.isEmpty()) {
        impl->mesh = combineSolids(_impl->mesh, other._impl->mesh, Op::Intersection);
    }
    return Solid(std::move(impl));
}

std::optional<Solid> Solid::ofAxisBoxes(const std::vector<const Solid*>& solids,
                                        BooleanOperation operation) {
    std::vector<AxisBox> boxes;
    for (const Solid* solid : solids) {
        const std::optional<AxisBox> box = axisBoxOf(solid->_impl->mesh);
        if (!box) {
            return std::nullopt;
        }
        boxes.push_back(*box);
    }
    if (boxes.empty()) {
        return Solid();
    }
    std::optional<Mesh> grid = gridBoolean(boxes, operation);
    if (!grid) {
        return std::nullopt;
    }
    auto impl = std::make_unique<Impl>();
    impl->mesh = std::move(*grid);
    return Solid(std::move(impl));
}

Solid Solid::addApart(const Solid& other) const {
    auto impl = std::make_unique<Impl>();
    impl->mesh = _impl->mesh;
    impl->mesh += other._impl->mesh;
    return Solid(std::move(impl));
}

Solid Solid::translate(const Vec3& offset) const {
    auto impl = std::make_unique<Impl>();
    impl->mesh = _impl->mesh;
    shiftMesh(impl->mesh, Vector(offset.x, offset.y, offset.z));
    return Solid(std::move(impl));
}

double Solid::volume() const {
    return isEmpty() ? 0.0 : CGAL::to_double(PMP::volume(_impl->mesh));
}

bool Solid::isEmpty() const {
    return _impl->mesh.number_of_faces() == 0;
}

std::size_t Solid::triangleCount() const {
    return _impl->mesh.number_of_faces();
}

BoundingBox Solid::bounds() const {
    BoundingBox box;
    for (const auto v : _impl->mesh.vertices()) {
        const Point& p = _impl->mesh.point(v);
        box.expandByPoint({p.x(), p.y(), p.z()});
    }
    return box;
}

SolidMesh Solid::getMesh() const {
    const Mesh& mesh = _impl->mesh;
    SolidMesh out;
    // Indices of removed elements may leave gaps: number the live vertices anew.
    std::vector<std::uint32_t> number(mesh.num_vertices());
    out.vertProperties.reserve(mesh.number_of_vertices() * 3);
    std::uint32_t next = 0;
    for (const auto v : mesh.vertices()) {
        const Point& p = mesh.point(v);
        out.vertProperties.push_back(static_cast<float>(p.x()));
        out.vertProperties.push_back(static_cast<float>(p.y()));
        out.vertProperties.push_back(static_cast<float>(p.z()));
        number[v.idx()] = next++;
    }
    out.triVerts.reserve(mesh.number_of_faces() * 3);
    for (const auto f : mesh.faces()) {
        for (const auto v : CGAL::vertices_around_face(mesh.halfedge(f), mesh)) {
            out.triVerts.push_back(number[v.idx()]);
        }
    }
    return out;
}

namespace {

struct Box3 {
    std::array<double, 3> lo{std::numeric_limits<double>::infinity(),
                             std::numeric_limits<double>::infinity(),
                             std::numeric_limits<double>::infinity()};
    std::array<double, 3> hi{-std::numeric_limits<double>::infinity(),
                             -std::numeric_limits<double>::infinity(),
                             -std::numeric_limits<double>::infinity()};

    void add(const Point& p) {
        for (int a = 0; a < 3; ++a) {
            lo[static_cast<std::size_t>(a)] = std::min(lo[static_cast<std::size_t>(a)], p[a]);
            hi[static_cast<std::size_t>(a)] = std::max(hi[static_cast<std::size_t>(a)], p[a]);
        }
    }
    void add(const Box3& b) {
        for (std::size_t a = 0; a < 3; ++a) {
            lo[a] = std::min(lo[a], b.lo[a]);
            hi[a] = std::max(hi[a], b.hi[a]);
        }
    }
};

// Whether `moving` shifted by `offset` meets `fixed` on the axes in `axes`;
// boxes that touch meet. Rounding is monotonic, so a shifted corner never
// leaves the shifted box.
bool boxesMeet(const Box3& moving, const std::array<double, 3>& offset, const Box3& fixed,
               std::initializer_list<std::size_t> axes = {0, 1, 2}) {
    for (const std::size_t a : axes) {
        if (moving.lo[a] + offset[a] > fixed.hi[a] || moving.hi[a] + offset[a] < fixed.lo[a]) {
            return false;
        }
    }
    return true;
}

// The triangles of some solids under a bounding-volume tree: leaves of a few
// triangles, split at the median of the longest side.
struct TriangleTree {
    struct Node {
        Box3 box;
        int first = 0;  // into `order`
        int count = 0;
        int left = -1;  // children; none for a leaf
        int right = -1;
    };
    std::vector<std::array<Point, 3>> corners;
    std::vector<Box3> boxes;
    std::vector<std::size_t> solidOf;
    std::vector<int> order;
    std::vector<Node> nodes;

    explicit TriangleTree(const std::vector<const Mesh*>& meshes);
    bool isLeaf(const Node& n) const { return n.left < 0; }

  private:
    int build(int first, int count);
};

constexpr int TREE_LEAF_SIZE = 4;

// Walks down the pairs of nodes whose boxes `meets` accepts and hands every
// pair of triangles so reached to `visit`; true as soon as `visit` says so.
template <class Meets, class Visit>
bool walkPairs(const TriangleTree& a, const TriangleTree& b, Meets meets, Visit visit) {
    if (a.nodes.empty() || b.nodes.empty()) {
        return false;
    }
    std::vector<std::pair<int, int>> open{{0, 0}};
    while (!open.empty()) {
        const auto [ia, ib] = open.back();
        open.pop_back();
        const TriangleTree::Node& na = a.nodes[static_cast<std::size_t>(ia)];
        const TriangleTree::Node& nb = b.nodes[static_cast<std::size_t>(ib)];
        if (!meets(na.box, nb.box)) {
            continue;
        }
        if (a.isLeaf(na) && b.isLeaf(nb)) {
            for (int i = na.first; i < na.first + na.count; ++i) {
                const auto ta = static_cast<std::size_t>(a.order[static_cast<std::size_t>(i)]);
                for (int j = nb.first; j < nb.first + nb.count; ++j) {
                    const auto tb = static_cast<std::size_t>(b.order[static_cast<std::size_t>(j)]);
                    if (meets(a.boxes[ta], b.boxes[tb]) && visit(ta, tb)) {
                        return true;
                    }
                }
            }
        } else if (b.isLeaf(nb) || (!a.isLeaf(na) && na.count >= nb.count)) {
            open.emplace_back(na.left, ib);
            open.emplace_back(na.right, ib);
        } else {
            open.emplace_back(ia, nb.left);
            open.emplace_back(ia, nb.right);
        }
    }
    return false;
}

TriangleTree::TriangleTree(const std::vector<const Mesh*>& meshes) {
    for (std::size_t s = 0; s < meshes.size(); ++s) {
        for (const FaceIndex f : meshes[s]->faces()) {
            const std::array<Point, 3> c = cornersOf(*meshes[s], f);
            Box3 box;
            for (const Point& p : c) {
                box.add(p);
            }
            corners.push_back(c);
            boxes.push_back(box);
            solidOf.push_back(s);
        }
    }
    order.resize(corners.size());
    for (std::size_t i = 0; i < order.size(); ++i) {
        order[i] = static_cast<int>(i);
    }
    nodes.reserve(2 * corners.size() / TREE_LEAF_SIZE + 1);
    if (!corners.empty()) {
        build(0, static_cast<int>(corners.size()));
    }
}

int TriangleTree::build(int first, int count) {
    Node node;
    node.first = first;
    node.count = count;
    Box3 centres;
    for (int i = first; i < first + count; ++i) {
        const Box3& b = boxes[static_cast<std::size_t>(order[static_cast<std::size_t>(i)])];
        node.box.add(b);
        centres.add(Point((b.lo[0] + b.hi[0]) / 2, (b.lo[1] + b.hi[1]) / 2, (b.lo[2] + b.hi[2]) / 2));
    }
    const int id = static_cast<int>(nodes.size());
    nodes.push_back(node);
    if (count <= TREE_LEAF_SIZE) {
        return id;
    }
    std::size_t axis = 0;
    for (std::size_t a = 1; a < 3; ++a) {
        if (centres.hi[a] - centres.lo[a] > centres.hi[axis] - centres.lo[axis]) {
            axis = a;
        }
    }
    const auto begin = order.begin() + first;
    const auto middle = begin + count / 2;
    std::nth_element(begin, middle, begin + count, [&](int a, int b) {
        const Box3& p = boxes[static_cast<std::size_t>(a)];
        const Box3& q = boxes[static_cast<std::size_t>(b)];
        return p.lo[axis] + p.hi[axis] < q.lo[axis] + q.hi[axis];
    });
    const int left = build(first, count / 2);
    const int right = build(first + count / 2, count - count / 2);
    nodes[static_cast<std::size_t>(id)].left = left;
    nodes[static_cast<std::size_t>(id)].right = right;
    return id;
}

}  // namespace

struct SolidOverlapTest::Impl {
    std::vector<const Mesh*> moving;
    std::vector<const Mesh*> fixed;
    double emptyVolume = 0;
    std::unique_ptr<TriangleTree> movingTree;
    std::unique_ptr<TriangleTree> fixedTree;
    std::vector<Box3> movingBoxes;
    std::vector<Box3> fixedBoxes;
    // One corner of every connected shell, for the inside test.
    std::vector<std::vector<Point>> movingShellCorners;
    std::vector<std::vector<Point>> fixedShellCorners;
    mutable std::vector<std::unique_ptr<CGAL::Side_of_triangle_mesh<Mesh, Kernel>>> movingInside;
    mutable std::vector<std::unique_ptr<CGAL::Side_of_triangle_mesh<Mesh, Kernel>>> fixedInside;

    // Whether two triangles share a point (touching counts).
    bool surfacesMeet(const std::array<Point, 3>& a, const std::array<Point, 3>& b) const;
    bool inside(const Point& p, std::size_t solid, bool ofMoving) const;
};

namespace {

Point shifted(const Point& p, const std::array<double, 3>& offset) {
    return Point(p.x() + offset[0], p.y() + offset[1], p.z() + offset[2]);
}

std::array<int, 2> sidesOf(const std::array<Point, 3>& plane, const std::array<Point, 3>& t) {
    std::array<int, 2> sides{0, 0};  // below, above
    for (const Point& p : t) {
        const CGAL::Orientation o = CGAL::orientation(plane[0], plane[1], plane[2], p);
        if (o == CGAL::NEGATIVE) {
            ++sides[0];
        } else if (o == CGAL::POSITIVE) {
            ++sides[1];
        }
    }
    return sides;
}

std::vector<Point> shellCorners(const Mesh& mesh) {
    std::vector<Point> corners;
    std::vector<char> seen(mesh.num_vertices(), 0);
    for (const VertexIndex start : mesh.vertices()) {
        if (seen[start.idx()]) {
            continue;
        }
        corners.push_back(mesh.point(start));
        std::vector<VertexIndex> open{start};
        seen[start.idx()] = 1;
        while (!open.empty()) {
            const VertexIndex v = open.back();
            open.pop_back();
            for (const VertexIndex w : CGAL::vertices_around_target(mesh.halfedge(v), mesh)) {
                if (!seen[w.idx()]) {
                    seen[w.idx()] = 1;
                    open.push_back(w);
                }
            }
        }
    }
    return corners;
}

}  // namespace

bool SolidOverlapTest::Impl::surfacesMeet(const std::array<Point, 3>& a,
                                          const std::array<Point, 3>& b) const {
    const auto apart = [](const std::array<Point, 3>& plane, const std::array<Point, 3>& t) {
        const std::array<int, 2> sides = sidesOf(plane, t);
        return sides[0] == 3 || sides[1] == 3;
    };
    return !apart(b, a) && !apart(a, b) &&
           CGAL::do_intersect(Kernel::Triangle_3(a[0], a[1], a[2]),
                              Kernel::Triangle_3(b[0], b[1], b[2]));
}

bool SolidOverlapTest::Impl::inside(const Point& p, std::size_t solid, bool ofMoving) const {
    auto& testers = ofMoving ? movingInside : fixedInside;
    auto& tester = testers[solid];
    if (!tester) {
        const Mesh& mesh = *(ofMoving ? moving : fixed)[solid];
        tester = std::make_unique<CGAL::Side_of_triangle_mesh<Mesh, Kernel>>(mesh);
    }
    return (*tester)(p) == CGAL::ON_BOUNDED_SIDE;
}

SolidOverlapTest::SolidOverlapTest(const std::vector<const Solid*>& moving,
                                   const std::vector<const Solid*>& fixed, double emptyVolume)
    : _impl(std::make_unique<Impl>()) {
    Impl& impl = *_impl;
    impl.emptyVolume = emptyVolume;
    const auto collect = [](const std::vector<const Solid*>& solids, std::vector<const Mesh*>& meshes,
                            std::vector<Box3>& boxes, std::vector<std::vector<Point>>& shells) {
        for (const Solid* solid : solids) {
            const Mesh& mesh = solid->_impl->mesh;
            meshes.push_back(&mesh);
            Box3& box = boxes.emplace_back();
            for (const VertexIndex v : mesh.vertices()) {
                box.add(mesh.point(v));
            }
            shells.push_back(shellCorners(mesh));
        }
    };
    collect(moving, impl.moving, impl.movingBoxes, impl.movingShellCorners);
    collect(fixed, impl.fixed, impl.fixedBoxes, impl.fixedShellCorners);
    impl.movingInside.resize(impl.moving.size());
    impl.fixedInside.resize(impl.fixed.size());
    impl.movingTree = std::make_unique<TriangleTree>(impl.moving);
    impl.fixedTree = std::make_unique<TriangleTree>(impl.fixed);
}

SolidOverlapTest::~SolidOverlapTest() = default;

bool SolidOverlapTest::overlapsAt(const Vec3& shift) const {
    const Impl& impl = *_impl;
    const TriangleTree& a = *impl.movingTree;
    const TriangleTree& b = *impl.fixedTree;
    const std::array<double, 3> offset{shift.x, shift.y, shift.z};
    std::set<std::pair<std::size_t, std::size_t>> meeting;  // moving solid, fixed solid
    walkPairs(
        a, b, [&](const Box3& p, const Box3& q) { return boxesMeet(p, offset, q); },
        [&](std::size_t ta, std::size_t tb) {
            const std::pair pair{a.solidOf[ta], b.solidOf[tb]};
            if (meeting.count(pair) == 0 &&
                impl.surfacesMeet({shifted(a.corners[ta][0], offset),
                                   shifted(a.corners[ta][1], offset),
                                   shifted(a.corners[ta][2], offset)},
                                  b.corners[tb])) {
                meeting.insert(pair);
            }
            return meeting.size() == impl.moving.size() * impl.fixed.size();
        });
    // Surfaces that never meet overlap only when one shell holds the other.
    const std::array<double, 3> back{-offset[0], -offset[1], -offset[2]};
    for (std::size_t i = 0; i < impl.moving.size(); ++i) {
        for (std::size_t j = 0; j < impl.fixed.size(); ++j) {
            if (meeting.count({i, j}) != 0 ||
                !boxesMeet(impl.movingBoxes[i], offset, impl.fixedBoxes[j])) {
                continue;
            }
            const bool holds =
                std::any_of(impl.movingShellCorners[i].begin(), impl.movingShellCorners[i].end(),
                            [&](const Point& p) { return impl.inside(shifted(p, offset), j, false); }) ||
                std::any_of(impl.fixedShellCorners[j].begin(), impl.fixedShellCorners[j].end(),
                            [&](const Point& p) { return impl.inside(shifted(p, back), i, true); });
            if (holds) {
                meeting.insert({i, j});
            }
        }
    }
    // Where they meet, the common volume decides (faces that only touch have none).
    double common = 0;
    for (const auto& [i, j] : meeting) {
        Mesh moved = *impl.moving[i];
        shiftMesh(moved, Vector(offset[0], offset[1], offset[2]));
        const Mesh both = combineSolids(moved, *impl.fixed[j], Op::Intersection);
        common += both.number_of_faces() == 0 ? 0.0 : CGAL::to_double(PMP::volume(both));
        if (common > impl.emptyVolume) {
            return true;
        }
    }
    return false;
}

double SolidOverlapTest::freeFallBound() const {
    const TriangleTree& a = *_impl->movingTree;
    const TriangleTree& b = *_impl->fixedTree;
    double best = std::numeric_limits<double>::infinity();
    const std::array<double, 3> still{0, 0, 0};
    // The drop at which two boxes that share x and z start to share y.
    const auto meetsAfter = [&](const Box3& p, const Box3& q) {
        if (!boxesMeet(p, still, q, {0, 2}) || p.hi[1] < q.lo[1]) {
            return std::numeric_limits<double>::infinity();
        }
        return std::max(0.0, p.lo[1] - q.hi[1]);
    };
    walkPairs(
        a, b, [&](const Box3& p, const Box3& q) { return meetsAfter(p, q) < best; },
        [&](std::size_t ta, std::size_t tb) {
            best = std::min(best, meetsAfter(a.boxes[ta], b.boxes[tb]));
            return best <= 0;
        });
    return best;
}

}  // namespace tevro
