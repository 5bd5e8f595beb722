// Conversions between meshes and solids and the boolean preparations.
#include "core/geometry/solidBooleans.h"

#include "core/geometry/creaseNormals.h"
#include "core/geometry/mergeVertices.h"
#include "core/geometry/vertexNormals.h"

#include <algorithm>
#include <cmath>

namespace tevro {

// The match is exact and case-sensitive, so "Union" gives nothing.
std::optional<BooleanOperation> parseBooleanOperation(std::string_view text) {
    if (text == "union") {
        return BooleanOperation::Union;
    }
    if (text == "difference") {
        return BooleanOperation::Difference;
    }
    if (text == "intersection") {
        return BooleanOperation::Intersection;
    }
    return std::nullopt;
}

std::string_view booleanOperationName(BooleanOperation operation) {
    switch (operation) {
        case BooleanOperation::Union:
            return "union";
        case BooleanOperation::Difference:
            return "difference";
        case BooleanOperation::Intersection:
            return "intersection";
    }
    return "union";
}

namespace {

// Positions and index only, merged: what both conversions and the inflate start from.
MeshData mergedPositions(const MeshData& geometry) {
    // Normals and uvs are left behind so that they cannot keep two corners at the same place
    // apart.
    MeshData positionsOnly;
    positionsOnly.positions = geometry.positions;
    positionsOnly.indices = geometry.indices;
    return mergeVertices(positionsOnly);
}

// The triangles whose three corners are still three different vertices.
std::vector<std::uint32_t> withoutCollapsedTriangles(const std::vector<std::uint32_t>& indices) {
    std::vector<std::uint32_t> kept;
    kept.reserve(indices.size());
    // The t + 2 bound ignores an incomplete last triple: seven indices are read as two triangles.
    for (std::size_t t = 0; t + 2 < indices.size(); t += 3) {
        const std::uint32_t a = indices[t], b = indices[t + 1], c = indices[t + 2];
        if (a != b && b != c && a != c) {
            kept.insert(kept.end(), {a, b, c});
        }
    }
    return kept;
}

}  // namespace

// The checks run from the cheapest cause to the last, so each message names the step that left
// nothing. The merged positions are passed on whole, even those that only dropped triangles used.
Solid threeGeometryToManifold(const MeshData& geometry) {
    if (geometry.positions.empty()) {
        throw SolidError("threeGeometryToManifold: geometry has no position attribute");
    }
    const MeshData merged = mergedPositions(geometry);
    if (merged.indices.empty()) {
        throw SolidError("threeGeometryToManifold: mergeVertices did not produce an index");
    }
    if (merged.vertexCount() == 0) {
        throw SolidError("threeGeometryToManifold: empty geometry (no vertices)");
    }
    SolidMesh mesh;
    mesh.vertProperties = merged.positions;
    mesh.triVerts = withoutCollapsedTriangles(merged.indices);
    if (mesh.triVerts.empty()) {
        throw SolidError("threeGeometryToManifold: all triangles degenerate after merge");
    }
    return Solid::fromMesh(mesh);
}

MeshData manifoldToThreeGeometry(const Solid& solid) {
    const SolidMesh mesh = solid.getMesh();
    // Our kernel always hands out bare positions; read triples of whatever stride.
    const std::size_t stride = static_cast<std::size_t>(std::max(mesh.numProp, 3));
    MeshData indexed;
    const std::size_t vertices = mesh.vertProperties.size() / stride;
    indexed.positions.reserve(vertices * 3);
    // With a stride of 5, vertex 2 starts at element 10; its first three values are copied and the
    // other two skipped. Order and count of the vertices stay the same, so triVerts can serve as
    // the index unchanged.
    for (std::size_t v = 0; v < vertices; ++v) {
        const float* p = &mesh.vertProperties[v * stride];
        indexed.positions.insert(indexed.positions.end(), p, p + 3);
    }
    indexed.indices = mesh.triVerts;
    MeshData merged = mergeVertices(indexed);
    // The kernel's floating-point cuts can leave slivers thinner than the merge
    // grid; collapsed they have no area and would only be seams in the surface.
    merged.indices = withoutCollapsedTriangles(merged.indices);
    return splitNormalsByAngle(merged, SOLID_CREASE_ANGLE_DEG);
}

// Merging first gives the faces around a corner one shared vertex and one normal, so they move
// together and the surface does not open at its edges. A negative distance shrinks the mesh.
MeshData inflateGeometry(const MeshData& geometry, double distance) {
    MeshData out = mergedPositions(geometry);
    computeVertexNormals(out);
    // All normals are computed before the first position moves, so the positions can be
    // overwritten in place.
    for (std::size_t i = 0; i < out.positions.size(); ++i) {
        out.positions[i] = static_cast<float>(out.positions[i] + out.normals[i] * distance);
    }
    return out;
}

// Compares each pair of boxes once, axis by axis. Two faces count as touching when their planes
// lie within the tolerance and the boxes overlap by more than the tolerance on both other axes, so
// contact along an edge or at a corner is left out. Boxes spanning 0..1 and 1..2 on x, with equal
// y and z, give {0, 0, 1} and {1, 0, -1}.
std::vector<TouchingFace> findTouchingBoxFaces(const std::vector<BoundingBox>& boxes,
                                               double tolerance) {
    std::vector<TouchingFace> found;
    // A face that touches several boxes is listed once.
    const auto record = [&](int unit, int axis, int dir) {
        const TouchingFace face{unit, axis, dir};
        if (std::find(found.begin(), found.end(), face) == found.end()) {
            found.push_back(face);
        }
    };
    // The shared length on one axis, negative for a gap: 0..1 against 3..4 gives 1 - 3 = -2.
    const auto overlap = [](const BoundingBox& p, const BoundingBox& q, int axis) {
        return std::min(p.max[axis], q.max[axis]) - std::max(p.min[axis], q.min[axis]);
    };
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        for (std::size_t j = i + 1; j < boxes.size(); ++j) {
            const BoundingBox& bi = boxes[i];
            const BoundingBox& bj = boxes[j];
            for (int a = 0; a < 3; ++a) {
                const int b = (a + 1) % 3;
                const int c = (a + 2) % 3;
                if (overlap(bi, bj, b) <= tolerance || overlap(bi, bj, c) <= tolerance) {
                    continue;
                }
                const int ui = static_cast<int>(i);
                const int uj = static_cast<int>(j);
                if (std::fabs(bj.min[a] - bi.max[a]) <= tolerance) {
                    record(ui, a, 1);
                    record(uj, a, -1);
                } else if (std::fabs(bi.min[a] - bj.max[a]) <= tolerance) {
                    record(uj, a, 1);
                    record(ui, a, -1);
                }
            }
        }
    }
    return found;
}

// The axis must be 0, 1 or 2. The sign of dir picks the face and its value also scales the step,
// so it is meant to be 1 or -1.
void nudgeBoxFace(MeshData& geometry, int axis, int dir, double distance) {
    const std::size_t vertices = geometry.vertexCount();
    if (vertices == 0) {
        return;
    }
    const auto a = static_cast<std::size_t>(axis);
    double lo = geometry.positions[a];
    double hi = lo;
    for (std::size_t v = 0; v < vertices; ++v) {
        lo = std::min(lo, static_cast<double>(geometry.positions[v * 3 + a]));
        hi = std::max(hi, static_cast<double>(geometry.positions[v * 3 + a]));
    }
    const double plane = dir > 0 ? hi : lo;
    // One percent of the extent counts as near the face, but at least 1e-6 so that a flat mesh
    // still matches. For a mesh from 0 to 2 and dir 1, vertices from about 1.98 upwards move.
    // Plane and reach are fixed before the loop, so moved vertices do not shift them.
    const double reach = std::max(0.01 * (hi - lo), 1e-6);
    for (std::size_t v = 0; v < vertices; ++v) {
        float& c = geometry.positions[v * 3 + a];
        if (std::fabs(c - plane) <= reach) {
            c = static_cast<float>(c + dir * distance);
        }
    }
}

Solid applyBooleanOp(const Solid& a, const Solid& b, BooleanOperation operation) {
    switch (operation) {
        case BooleanOperation::Union:
            return a.add(b);
        case BooleanOperation::Difference:
            return a.subtract(b);
        case BooleanOperation::Intersection:
            return a.intersect(b);
    }
    // Reached only for a value outside the three enumerators, which is treated as a union, in line
    // with the name booleanOperationName falls back to.
    return a.add(b);
}

namespace {

// A gap on a single axis is enough to separate two boxes. The comparisons are strict, so 0..1 and
// 1..2 do touch; an empty box touches nothing.
bool boxesTouch(const BoundingBox& a, const BoundingBox& b) {
    for (int axis = 0; axis < 3; ++axis) {
        if (a.min[axis] > b.max[axis] || b.min[axis] > a.max[axis]) {
            return false;
        }
    }
    return !a.isEmpty() && !b.isEmpty();
}

// Keeps the box beside its solid so that the pairing rounds can test boxes without asking for the
// bounds again.
struct BoxedSolid {
    Solid solid;
    BoundingBox box;
};

std::vector<BoxedSolid> boxed(std::vector<Solid> solids) {
    std::vector<BoxedSolid> out;
    out.reserve(solids.size());
    for (Solid& solid : solids) {
        // The bounds must be read before the solid is moved away on the next line.
        const BoundingBox box = solid.bounds();
        out.push_back({std::move(solid), box});
    }
    return out;
}

// One round of the tree: every part is combined with the next unpaired part
// its box touches; parts with no such partner wait for the next round.
// Returns false when no pair touched.
template <class Combine>
bool combineTouchingPairs(std::vector<BoxedSolid>& parts, Combine combine) {
    std::vector<BoxedSolid> next;
    std::vector<char> used(parts.size(), 0);
    bool paired = false;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (used[i]) {
            continue;
        }
        // Parts before i are already placed, so the search for a partner starts after it. Five
        // parts that all touch become three, then two, then one over successive rounds.
        used[i] = 1;
        std::size_t j = i + 1;
        while (j < parts.size() && (used[j] || !boxesTouch(parts[i].box, parts[j].box))) {
            ++j;
        }
        if (j == parts.size()) {
            next.push_back(std::move(parts[i]));
            continue;
        }
        used[j] = 1;
        paired = true;
        // The combine step only reads its two parts; they are dropped when the new list replaces
        // the old one.
        next.push_back(combine(parts[i], parts[j]));
    }
    parts = std::move(next);
    return paired;
}

Solid unionOfAll(std::vector<BoxedSolid> parts) {
    const auto unite = [](const BoxedSolid& a, const BoxedSolid& b) {
        // The box of a union is the union of the boxes, so no new bounds are needed. The grown box
        // may touch parts that neither half touched, which is why the rounds go on until no pair
        // is found.
        BoundingBox box = a.box;
        box.unite(b.box);
        return BoxedSolid{a.solid.add(b.solid), box};
    };
    // Each round that pairs something shortens the list, so the loop ends.
    while (parts.size() > 1 && combineTouchingPairs(parts, unite)) {
    }
    // What is left lies apart, box from box.
    Solid out;
    for (const BoxedSolid& part : parts) {
        out = out.addApart(part.solid);
    }
    return out;
}

// Expects at least one part, because the end takes the front one; applyBooleanOpToAll returns
// early for an empty list. A single part skips the loop and comes back as it is.
Solid intersectionOfAll(std::vector<BoxedSolid> parts) {
    bool apart = false;
    const auto meet = [&](const BoxedSolid& a, const BoxedSolid& b) {
        Solid common = a.solid.intersect(b.solid);
        // An intersection can be smaller than either box suggests, so its bounds are read afresh
        // for the next round.
        const BoundingBox box = common.bounds();
        // One empty intersection settles the whole result, so the flag stops further rounds.
        apart = apart || common.isEmpty();
        return BoxedSolid{std::move(common), box};
    };
    while (parts.size() > 1 && !apart) {
        if (!combineTouchingPairs(parts, meet)) {
            return Solid();  // two parts that do not meet leave nothing
        }
    }
    return apart ? Solid() : std::move(parts.front().solid);
}

}  // namespace

Solid applyBooleanOpToAll(std::vector<Solid> solids, BooleanOperation operation) {
    if (solids.empty()) {
        return Solid();
    }
    // These pointers refer into solids, so they are used before any solid is moved out below.
    std::vector<const Solid*> all;
    for (const Solid& solid : solids) {
        all.push_back(&solid);
    }
    if (std::optional<Solid> boxes = Solid::ofAxisBoxes(all, operation)) {
        return std::move(*boxes);
    }
    if (operation == BooleanOperation::Union) {
        return unionOfAll(boxed(std::move(solids)));
    }
    if (operation == BooleanOperation::Intersection) {
        return intersectionOfAll(boxed(std::move(solids)));
    }
    // Taking away the cutters one after another equals taking away their union, a - b - c = a - (b
    // + c), so the cutters are joined first and a single subtraction follows.
    Solid first = std::move(solids.front());
    const BoundingBox box = first.bounds();
    std::vector<BoxedSolid> cutters;
    for (BoxedSolid& cutter : boxed(std::vector<Solid>(std::make_move_iterator(solids.begin() + 1),
                                                       std::make_move_iterator(solids.end())))) {
        // A cutter whose box misses the first solid cannot change it and is left out. If none
        // remain, the first solid is returned without a boolean.
        if (boxesTouch(box, cutter.box)) {
            cutters.push_back(std::move(cutter));
        }
    }
    if (cutters.empty()) {
        return first;
    }
    return first.subtract(unionOfAll(std::move(cutters)));
}

}  // namespace tevro
