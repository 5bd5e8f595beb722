// The world-space bounding box of a scene object's whole tree.
#pragma once

#include <optional>

#include "core/geometry/BoundingBox.h"
#include "core/geometry/SceneObject.h"

namespace tevro {

// The world box of a mesh and everything under it.
BoundingBox worldBoxOf(const SceneObject& mesh);

// The box around each node's own geometry box carried into world space (its
// eight corners), as the renderer bounds the copy it draws of this tree: looser
// than `worldBoxOf` for a turned part. None when the tree holds a text, whose
// glyphs only the renderer's copy has.
std::optional<BoundingBox> geometryBoxesInWorld(const SceneObject& mesh);

}  // namespace tevro
