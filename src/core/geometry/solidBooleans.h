// The bridge between scene meshes and solids: conversions both ways, the
// preparations that make touching or flush parts combine cleanly, and the
// three booleans by name.
#pragma once

#include "core/geometry/BoundingBox.h"
#include "core/geometry/MeshData.h"
#include "core/geometry/Solid.h"

#include <optional>
#include <string_view>
#include <vector>

namespace tevro {

// "union", "difference", "intersection"; nothing for any other text.
std::optional<BooleanOperation> parseBooleanOperation(std::string_view text);
std::string_view booleanOperationName(BooleanOperation operation);

// How far touching faces are pushed and cutters inflated so that parts that only
// touch fuse and flush cutters cut through.
inline constexpr double BOOLEAN_INFLATE_DISTANCE = 1e-5;
inline constexpr double TOUCHING_FACE_TOLERANCE = 4 * BOOLEAN_INFLATE_DISTANCE;

// Vertices merged at 1e-6 m and collapsed triangles dropped; throws SolidError
// with a message beginning "threeGeometryToManifold:" for a mesh that has
// nothing left, or the kernel's message for one that is not a closed solid.
Solid threeGeometryToManifold(const MeshData& geometry);

// Non-indexed triangles with normals split at 30 degrees.
MeshData manifoldToThreeGeometry(const Solid& solid);

// Indexed copy (vertices merged) whose every vertex moved `distance` along its
// area-weighted normal.
MeshData inflateGeometry(const MeshData& geometry, double distance);

// One box face that touches another box's face: unit = index of the box, axis
// 0 x / 1 y / 2 z, dir +1 the box's maximum face on the axis, -1 its minimum.
struct TouchingFace {
    int unit = 0;
    int axis = 0;
    int dir = 1;
    friend bool operator==(const TouchingFace&, const TouchingFace&) = default;
};
std::vector<TouchingFace> findTouchingBoxFaces(const std::vector<BoundingBox>& boxes,
                                               double tolerance);

// Moves the vertices near one face of the mesh's bounding box by dir x distance.
void nudgeBoxFace(MeshData& geometry, int axis, int dir, double distance);

// union: a + b, difference: a - b, intersection: a and b.
Solid applyBooleanOp(const Solid& a, const Solid& b, BooleanOperation operation);

// The same solid as folding the operation over the list from the left (the
// first minus all others for a difference), formed as a balanced tree: parts
// are paired with a part their box touches, and parts whose boxes stay apart
// are joined without a boolean (a union) or dropped (cutters that miss). An
// empty list is the empty solid.
Solid applyBooleanOpToAll(std::vector<Solid> solids, BooleanOperation operation);

}  // namespace tevro
