// Joining vertices that lie at the same place, so that a triangle soup becomes
// an indexed mesh whose neighbouring triangles share their corners.
#pragma once

#include "core/geometry/MeshData.h"

namespace tevro {

inline constexpr double MERGE_TOLERANCE = 1e-6;

// Positions and index only (normals and uvs are left out); every coordinate
// becomes the key trunc(c / tolerance + 0.5), vertices with three equal keys are
// one, the first met keeps its exact position. Material groups are kept.
MeshData mergeVertices(const MeshData& mesh, double tolerance = MERGE_TOLERANCE);

}  // namespace tevro
