// Oriented boxes of scene meshes and their overlap test, shared by the drop
// test and vertex snapping.
#pragma once

#include "core/geometry/SceneObject.h"
#include "core/records/vectorMath.h"

#include <array>

namespace tevro {

// A mesh without a size tag counts as a 10 cm cube.
inline constexpr double DEFAULT_OBB_SIZE = 0.1;

struct OrientedBox {
    Vec3 center;
    Vec3 halfSize;
    // The box's own x, y and z axes in world coordinates (the rotation's columns).
    std::array<Vec3, 3> axes{Vec3{1, 0, 0}, Vec3{0, 1, 0}, Vec3{0, 0, 1}};
};

// Half of the mesh's size tag around its position, turned by its rotation.
OrientedBox meshToObb(const SceneObject& mesh);

// Separating-axis test over the 15 candidate axes; touching boxes overlap.
bool obbOverlaps(const OrientedBox& a, const OrientedBox& b);

OrientedBox expandObb(const OrientedBox& box, double margin);

}  // namespace tevro
