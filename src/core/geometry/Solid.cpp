// The solid kernel: CGAL surface meshes with corefinement booleans. The only
// file that includes CGAL, because one such file takes over a minute to build.
#include "core/geometry/Solid.h"

#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <CGAL/Polygon_mesh_processing/corefinement.h>
#include <CGAL/Polygon_mesh_processing/measure.h>
#include <CGAL/Polygon_mesh_processing/orientation.h>
#include <CGAL/Polygon_mesh_processing/self_intersections.h>
#include <CGAL/Surface_mesh.h>

#include <cmath>
#include <string>

namespace tevro {

namespace {

using Kernel = CGAL::Exact_predicates_inexact_constructions_kernel;
using Point = Kernel::Point_3;
using Mesh = CGAL::Surface_mesh<Point>;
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

enum class Op { Union, Difference, Intersection };

// Corefinement refines both inputs in place, so it works on copies.
Mesh combine(const Mesh& a, const Mesh& b, Op op) {
    Mesh left = a;
    Mesh right = b;
    Mesh out;
    bool ok = false;
    switch (op) {
        case Op::Union:
            ok = PMP::corefine_and_compute_union(left, right, out);
            break;
        case Op::Difference:
            ok = PMP::corefine_and_compute_difference(left, right, out);
            break;
        case Op::Intersection:
            ok = PMP::corefine_and_compute_intersection(left, right, out);
            break;
    }
    if (!ok) {
        throw SolidError("Solid: the boolean result is not a closed solid");
    }
    return out;
}

}  // namespace

Solid Solid::add(const Solid& other) const {
    auto impl = std::make_unique<Impl>();
    if (isEmpty()) {
        impl->mesh = other._impl->mesh;
    } else if (other.isEmpty()) {
        impl->mesh = _impl->mesh;
    } else {
        impl->mesh = combine(_impl->mesh, other._impl->mesh, Op::Union);
    }
    return Solid(std::move(impl));
}

Solid Solid::subtract(const Solid& other) const {
    auto impl = std::make_unique<Impl>();
    if (isEmpty() || other.isEmpty()) {
        impl->mesh = _impl->mesh;
    } else {
        impl->mesh = combine(_impl->mesh, other._impl->mesh, Op::Difference);
    }
    return Solid(std::move(impl));
}

Solid Solid::intersect(const Solid& other) const {
    auto impl = std::make_unique<Impl>();
    if (!isEmpty() && !other.isEmpty()) {
        impl->mesh = combine(_impl->mesh, other._impl->mesh, Op::Intersection);
    }
    return Solid(std::move(impl));
}

Solid Solid::translate(const Vec3& offset) const {
    auto impl = std::make_unique<Impl>();
    impl->mesh = _impl->mesh;
    const Kernel::Vector_3 shift(offset.x, offset.y, offset.z);
    for (const auto v : impl->mesh.vertices()) {
        impl->mesh.point(v) = impl->mesh.point(v) + shift;
    }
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

}  // namespace tevro
