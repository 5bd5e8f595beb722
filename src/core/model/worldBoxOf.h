// The world-space bounding box of a scene object's whole tree.
#pragma once

#include "core/geometry/BoundingBox.h"
#include "core/geometry/SceneObject.h"

namespace tevro {

// The world box of a mesh and everything under it.
BoundingBox worldBoxOf(const SceneObject& mesh);

}  // namespace tevro
