// The lines drawn along a solid's edges: where two neighbouring triangles meet
// at more than a threshold angle, and where a triangle has no neighbour.
#pragma once

#include "core/geometry/MeshData.h"

namespace tevro {

inline constexpr double EDGE_LINE_ANGLE_DEG = 35;

// A line list (two vertices per segment, positions only). Corners are matched
// on a 1e-4 grid, so the triangles need not share vertices; degenerate
// triangles are skipped.
MeshData featureEdges(const MeshData& mesh, double thresholdDeg = EDGE_LINE_ANGLE_DEG);

}  // namespace tevro
