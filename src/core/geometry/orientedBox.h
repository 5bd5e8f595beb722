// Oriented boxes of scene meshes and their overlap test, shared by the drop
// test and vertex snapping.
#pragma once

#include "core/geometry/SceneObject.h"
#include "core/geometry/Vec3d.h"

#include <array>

namespace tevro {

// A mesh without a size tag counts as a 10 cm cube.
inline constexpr double DEFAULT_OBB_SIZE = 0.1;

struct OrientedBox {
    Vec3d center;
    Vec3d halfSize;
    // The box's own x, y and z axes in world coordinates (the rotation's columns).
    std::array<Vec3d, 3> axes{Vec3d{1, 0, 0}, Vec3d{0, 1, 0}, Vec3d{0, 0, 1}};
};

// Half of the mesh's size tag around its position, turned by its rotation.
OrientedBox meshToObb(const SceneObject& mesh);

// Separating-axis test over the 15 candidate axes; touching boxes overlap.
bool obbOverlaps(const OrientedBox& a, const OrientedBox& b);

OrientedBox expandObb(const OrientedBox& box, double margin);

}  // namespace tevro
