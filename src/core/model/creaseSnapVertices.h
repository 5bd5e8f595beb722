// Snap points of solids without a box shape: the corners where faces meet at
// a crease.
#pragma once

#include "core/geometry/SceneObject.h"

#include <vector>

namespace tevro {

// World positions of the mesh's vertices where two triangle normals differ by
// more than 35 degrees, in the order first met (positions matched on 1e-4).
std::vector<Vec3> creaseSnapVertices(const SceneObject& mesh);

}  // namespace tevro
