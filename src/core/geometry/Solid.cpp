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
#include <CGAL/boost/graph/Euler_operations.h>
#include <CGAL/Surface_mesh.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <optional>
#include <set>
#include <span>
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

#include "core/geometry/solidFlatFaces.inc"

#include "core/geometry/solidAxisBoxes.inc"

#include "core/geometry/solidTriangleTree.inc"

#include "core/geometry/solidSelfIntersection.inc"

}  // namespace

// Holds the CGAL mesh out of sight of the header. The mesh has either no faces at all, which is
// the empty solid, or the closed, outward-facing triangles that fromMesh checks for.
struct Solid::Impl {
    Mesh mesh;
};

Solid::Solid() : _impl(std::make_unique<Impl>()) {}
// Defaulted here rather than in the class because destroying the unique_ptr needs the complete
// Impl. A moved-from solid has no Impl left, so it may only be assigned to or destroyed.
Solid::~Solid() = default;
Solid::Solid(Solid&&) noexcept = default;
Solid& Solid::operator=(Solid&&) noexcept = default;
Solid::Solid(std::unique_ptr<Impl> impl) : _impl(std::move(impl)) {}

// Builds the mesh in steps that each rely on the one before: finite vertices, valid indices,
// manifold edges, closed surface, no self-intersection, and last the orientation. Any failure
// throws SolidError, and the half-built mesh is freed with its Impl. No triangles at all is valid
// input and gives the empty solid.
Solid Solid::fromMesh(const SolidMesh& input) {
    if (input.numProp < 3) {
        throw SolidError("Solid: numProp must be at least 3");
    }
    // Each vertex takes numProp floats, of which only the first three, the position, are read.
    // With numProp 5, 20 floats make 4 vertices and vertex 2 starts at float 10.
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
    const std::size_t faceCount = input.triVerts.size() / 3;
    // In a closed triangle mesh each triangle has three edges and each edge belongs to two
    // triangles, so edges number 3/2 of the faces: a box of 12 triangles has 18.
    mesh.reserve(vertexCount, faceCount * 3 / 2, faceCount);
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
        // Checked before the indices are used, since they address the vertices array directly.
        if (a >= vertexCount || b >= vertexCount || c >= vertexCount) {
            throw SolidError("Solid: triangle " + std::to_string(t / 3) +
                             " points past the last vertex");
        }
        // CGAL refuses a face whose directed edge is already taken, so two neighbours must run
        // along their common edge in opposite directions.
        if (mesh.add_face(vertices[a], vertices[b], vertices[c]) == Mesh::null_face()) {
            throw SolidError("Solid: not manifold (triangle " + std::to_string(t / 3) +
                             " shares an edge with two others or is wound against them)");
        }
    }
    // Triangles are joined by vertex index, not by position. A box whose sides each bring their
    // own copies of the corners therefore counts as open here, even though the sides touch.
    if (!CGAL::is_closed(mesh)) {
        throw SolidError("Solid: not manifold (the mesh has open edges)");
    }
    if (selfIntersects(mesh)) {
        throw SolidError("Solid: the mesh intersects itself");
    }
    // Comes last because the orientation test is only defined for a closed mesh that does not
    // cross itself.
    if (!PMP::does_bound_a_volume(mesh)) {
        throw SolidError("Solid: the mesh does not bound a volume (inverted or nested shells)");
    }
    return Solid(std::move(impl));
}

namespace {

using Op = BooleanOperation;

void shiftMesh(Mesh& mesh, const Vector& shift) {
    for (const VertexIndex v : mesh.vertices()) {
        mesh.point(v) = mesh.point(v) + shift;
    }
}

// Corefinement refines both inputs in place, so it works on copies; a union or
// difference is written over the first copy, which is quicker than building a
// third mesh where most of it is kept.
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
        case Op::Intersection: {
            // What is kept is small: copied out rather than the rest cut away.
            Mesh common;
            ok = PMP::corefine_and_compute_intersection(left, right, common);
            left = std::move(common);
            break;
        }
    }
    // Corefinement reports false when the result cannot be stored as a manifold mesh, for instance
    // when two solids would touch along a single edge after the operation.
    if (!ok) {
        throw SolidError("Solid: the boolean result is not a closed solid");
    }
    mergeFlatFaces(left);
    // Surface_mesh only marks removed elements and leaves their slots in place. Compacting them
    // makes the indices run without gaps again and frees the memory.
    if (left.has_garbage()) {
        left.collect_garbage();
    }
    return left;
}

}  // namespace

namespace {

// Two boxes along the axes go by the grid, anything else by corefinement.
Mesh combineSolids(const Mesh& a, const Mesh& b, Op op) {
    // The second mesh is examined only when the first is a box, since one that is not already
    // rules the grid out. The grid may also decline, and then the general route below takes over.
    const std::optional<AxisBox> boxA = axisBoxOf(a);
    const std::optional<AxisBox> boxB = boxA ? axisBoxOf(b) : std::nullopt;
    if (boxB) {
        if (std::optional<Mesh> grid = gridBoolean({*boxA, *boxB}, op)) {
            return std::move(*grid);
        }
    }
    return combine(a, b, op);
}

// The volume two solids share. Only the volume is wanted, so the flat faces are
// left as cut, and the smaller mesh takes the result: the corefinement then
// removes the larger one's faces outside the other from neither copy.
double commonVolume(Mesh moved, const Mesh& fixed) {
    // An intersection without faces is a normal outcome and counts as 0.
    const auto volumeOf = [](const Mesh& mesh) {
        return mesh.number_of_faces() == 0 ? 0.0 : CGAL::to_double(PMP::volume(mesh));
    };
    const std::optional<AxisBox> boxA = axisBoxOf(moved);
    const std::optional<AxisBox> boxB = boxA ? axisBoxOf(fixed) : std::nullopt;
    if (boxB) {
        if (const std::optional<Mesh> grid = gridBoolean({*boxA, *boxB}, Op::Intersection)) {
            return volumeOf(*grid);
        }
    }
    // The fixed mesh is copied only now, so the grid route above gets by without the copy. The
    // moved mesh came by value and can be refined directly.
    Mesh other = fixed;
    // With 12 faces in one mesh and 5000 in the other, the result is written over the one with 12.
    // On a tie the moved mesh takes it.
    const bool movedSmaller = moved.number_of_faces() <= other.number_of_faces();
    Mesh& small = movedSmaller ? moved : other;
    Mesh& large = movedSmaller ? other : moved;
    if (!PMP::corefine_and_compute_intersection(small, large, small)) {
        throw SolidError("Solid: the boolean result is not a closed solid");
    }
    return volumeOf(small);
}

}  // namespace

Solid Solid::add(const Solid& other) const {
    auto impl = std::make_unique<Impl>();
    // An empty operand never reaches the boolean code: the union is then simply a copy of the
    // other solid.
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
    // Nothing taken away leaves this solid as it is, and taking from an empty solid leaves it
    // empty, so both cases are a plain copy.
    if (isEmpty() || other.isEmpty()) {
        impl->mesh = _impl->mesh;
    } else {
        impl->mesh = combineSolids(_impl->mesh, other._impl->mesh, Op::Difference);
    }
    return Solid(std::move(impl));
}

Solid Solid::intersect(const Solid& other) const {
    auto impl = std::make_unique<Impl>();
    // With either operand empty the new Impl stays as created, which is the empty solid.
    if (!isEmpty() && !other.isEmpty()) {
        impl->mesh = combineSolids(_impl->mesh, other._impl->mesh, Op::Intersection);
    }
    return Solid(std::move(impl));
}

// Combines a whole list of boxes in one grid step instead of pair by pair. Nothing is returned as
// soon as one solid is not a box along the axes, or when the grid declines, and the caller then
// has to combine them another way. The boxes are passed on in list order.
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
    // An empty list is a valid request with an empty result, unlike the "cannot do it" answer
    // above.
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

// Appends the other mesh without cutting either one. The caller must know that the two do not
// overlap: two unit cubes sharing half their space would report a volume of 2, not 1.5, and the
// result would cross itself.
Solid Solid::addApart(const Solid& other) const {
    auto impl = std::make_unique<Impl>();
    impl->mesh = _impl->mesh;
    impl->mesh += other._impl->mesh;
    return Solid(std::move(impl));
}

// Shifts a copy, so this solid keeps its place.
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

// Grows the box over the vertices, which suffices because flat triangles never reach beyond their
// corners. Without vertices the box is returned as it was constructed.
BoundingBox Solid::bounds() const {
    BoundingBox box;
    for (const auto v : _impl->mesh.vertices()) {
        const Point& p = _impl->mesh.point(v);
        box.expandByPoint({p.x(), p.y(), p.z()});
    }
    return box;
}

// Writes three floats per vertex and three indices per triangle, keeping each face's winding. The
// coordinates are rounded from double to float, so vertices that lie extremely close together can
// come out equal.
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

// Keeps what can be prepared once and reused for many shifts. The mesh pointers refer to the
// solids given to the constructor, which must stay alive and unchanged as long as the test is
// used. The mutable members are filled by const methods without a lock, so one test belongs to one
// thread at a time.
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
    // The parts of the moving solids that can reach the fixed ones for drops
    // from cropLo to cropHi (none where the whole solid serves).
    mutable std::vector<std::optional<Mesh>> cropped;
    // The low end above the high end means nothing has been cropped yet, so no drop falls into the
    // range.
    mutable double cropLo = 0;
    mutable double cropHi = -1;

    // Whether two triangles share a point (touching counts).
    bool surfacesMeet(const std::array<Point, 3>& a, const std::array<Point, 3>& b) const;
    bool inside(const Point& p, std::size_t solid, bool ofMoving) const;
};

namespace {

Point shifted(const Point& p, const std::array<double, 3>& offset) {
    return Point(p.x() + offset[0], p.y() + offset[1], p.z() + offset[2]);
}

// Counts the corners of t strictly below and strictly above the plane; corners on it count for
// neither. The orientation predicate is exact, so {3, 0} or {0, 3} proves that t misses the plane,
// while {2, 0} means that one corner touches it.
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

// Flood-fills along the edges from each vertex not yet seen and records the start, which gives one
// corner per connected shell. One is enough where surfaces do not meet, because such a shell then
// lies entirely inside or entirely outside the other.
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
    // Two triangles are apart if either lies wholly on one side of the other's plane. These checks
    // spare the full intersection test for such pairs.
    const auto apart = [](const std::array<Point, 3>& plane, const std::array<Point, 3>& t) {
        const std::array<int, 2> sides = sidesOf(plane, t);
        return sides[0] == 3 || sides[1] == 3;
    };
    return !apart(b, a) && !apart(a, b) &&
           CGAL::do_intersect(Kernel::Triangle_3(a[0], a[1], a[2]),
                              Kernel::Triangle_3(b[0], b[1], b[2]));
}

// The tester is built on the first question about a solid and then kept. It knows the mesh in its
// unshifted position, so p must be given in that solid's own frame. A point exactly on the surface
// is not inside.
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
    // Fills the three lists in step, so that one index names the same solid in the meshes, boxes
    // and shells. The trees below are built from the mesh lists and must come after this.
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
    impl.cropped.resize(impl.moving.size());
    impl.fixedInside.resize(impl.fixed.size());
    impl.movingTree = std::make_unique<TriangleTree>(impl.moving);
    impl.fixedTree = std::make_unique<TriangleTree>(impl.fixed);
}

SolidOverlapTest::~SolidOverlapTest() = default;

// Works in three stages: pairs of solids whose surfaces meet are gathered from the trees, then
// pairs where one holds the other, and only for those is the common volume computed. The costly
// booleans thus run only for pairs that may really overlap.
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
            const std::array<Point, 3> moving = a.corners(ta);
            // One meeting pair of triangles settles a pair of solids, so later triangles of the
            // same two skip the test.
            if (meeting.count(pair) == 0 &&
                impl.surfacesMeet({shifted(moving[0], offset), shifted(moving[1], offset),
                                   shifted(moving[2], offset)},
                                  b.corners(tb))) {
                meeting.insert(pair);
            }
            // True once each moving solid is known to meet each fixed one, when further triangles
            // can add nothing.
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
            // Asked both ways, since either solid may be the inner one. Moving corners are shifted
            // forward; fixed corners are shifted back into the moving solid's own frame. With a
            // shift of -5 in y, a fixed corner at y 2 is tested at y 7.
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
    const bool cropsServe =
        offset[0] == 0 && offset[2] == 0 && -offset[1] >= impl.cropLo && -offset[1] <= impl.cropHi;
    double common = 0;
    for (const auto& [i, j] : meeting) {
        Mesh moved = cropsServe && impl.cropped[i] ? *impl.cropped[i] : *impl.moving[i];
        shiftMesh(moved, Vector(offset[0], offset[1], offset[2]));
        // Volumes add up over all pairs, so overlaps that are each below the limit can exceed it
        // together: with a limit of 0.001, two of 0.0006 count as an overlap. The sum must be
        // greater than the limit, not equal to it.
        common += commonVolume(std::move(moved), *impl.fixed[j]);
        if (common > impl.emptyVolume) {
            return true;
        }
    }
    return false;
}

namespace {

constexpr double CROP_MARGIN = 1e-3;

// Part of `mesh` inside `box`, when that leaves out at least half its faces.
std::optional<Mesh> cropToBox(const Mesh& mesh, const Box3& box) {
    std::size_t inside = 0;
    const std::array<double, 3> still{0, 0, 0};
    for (const FaceIndex f : mesh.faces()) {
        Box3 faceBox;
        for (const Point& p : cornersOf(mesh, f)) {
            faceBox.add(p);
        }
        // Adds 1 for a face whose bounding box meets the crop box, even if the face itself passes
        // by, so the count can only be too high.
        inside += boxesMeet(faceBox, still, box);
    }
    // With 100 faces, 50 near the box still lead to a crop and 51 do not, as the cut would then
    // save too little.
    if (2 * inside > mesh.number_of_faces()) {
        return std::nullopt;
    }
    // The grid turns the single box into a mesh, which then receives the intersection. The source
    // is copied because corefinement would cut into it. If either step fails, the caller goes on
    // with the mesh it had.
    std::optional<Mesh> crop = gridBoolean({AxisBox{box.lo, box.hi}}, Op::Union);
    Mesh copy = mesh;
    if (!crop || !PMP::corefine_and_compute_intersection(*crop, copy, *crop)) {
        return std::nullopt;
    }
    crop->collect_garbage();
    return crop;
}

}  // namespace

// Prepares smaller meshes for a coming series of overlapsAt calls with drops from lo to hi;
// without it the answers come from the whole solids. A new crop starts from the previous one, so
// later ranges must lie within the earlier. After a crop for 0 to 8, a range of 0 to 5 changes
// nothing, while 2 to 6 crops again.
void SolidOverlapTest::expectDropsBetween(double lo, double hi) const {
    const Impl& impl = *_impl;
    // Cropped again once the range is down to half of the last crop's.
    if (impl.fixed.empty() || lo > hi ||
        (impl.cropLo <= impl.cropHi && hi - lo > 0.5 * (impl.cropHi - impl.cropLo))) {
        return;
    }
    // In the moving solids' own frame the fixed ones rise by the drop.
    Box3 reach;
    for (const Box3& box : impl.fixedBoxes) {
        reach.add(box);
    }
    // The margin keeps the cut faces of a crop clear of the fixed solids' outermost faces.
    for (std::size_t a = 0; a < 3; ++a) {
        reach.lo[a] -= CROP_MARGIN;
        reach.hi[a] += CROP_MARGIN;
    }
    // Covers the fixed solids at every drop in the range: if they span y 0 to 3 and the drops run
    // from 5 to 9, the reach is y 5 to 12, plus the margin.
    reach.lo[1] += lo;
    reach.hi[1] += hi;
    for (std::size_t i = 0; i < impl.moving.size(); ++i) {
        const Mesh& source = impl.cropped[i] ? *impl.cropped[i] : *impl.moving[i];
        // A solid that is not worth cropping keeps its earlier crop or stays whole. Either still
        // contains everything within reach.
        if (std::optional<Mesh> crop = cropToBox(source, reach)) {
            impl.cropped[i] = std::move(crop);
        }
    }
    impl.cropLo = lo;
    impl.cropHi = hi;
}

// Gives a drop that the moving solids can fall before any triangle boxes meet. As boxes enclose
// their triangles, real contact may come later but not sooner. The result is infinity when nothing
// lies below.
double SolidOverlapTest::freeFallBound() const {
    const TriangleTree& a = *_impl->movingTree;
    const TriangleTree& b = *_impl->fixedTree;
    double best = std::numeric_limits<double>::infinity();
    const std::array<double, 3> still{0, 0, 0};
    // The drop at which two boxes that share x and z start to share y.
    const auto meetsAfter = [&](const Box3& p, const Box3& q) {
        // A box already wholly below the other only gets farther away as it falls. Otherwise the
        // gap counts: a box from y 10 to 12 above one from 0 to 3 meets it after 7, and boxes that
        // already overlap give 0.
        if (!boxesMeet(p, still, q, {0, 2}) || p.hi[1] < q.lo[1]) {
            return std::numeric_limits<double>::infinity();
        }
        return std::max(0.0, p.lo[1] - q.hi[1]);
    };
    walkPairs(
        a, b, [&](const Box3& p, const Box3& q) { return meetsAfter(p, q) < best; },
        [&](std::size_t ta, std::size_t tb) {
            best = std::min(best, meetsAfter(a.boxes[ta], b.boxes[tb]));
            // No drop can be smaller than 0, so the search is finished there.
            return best <= 0;
        });
    return best;
}

}  // namespace tevro
