// Feature edges of a triangle mesh: the edges where the two faces beside them
// turn by more than a threshold angle, and every edge with one face only.
// Vertices at the same place (to 1e-4) count as one, so split normals and
// uv seams do not make edges.
#pragma once

#include <vector>

#include "core/geometry/MeshData.h"

namespace tevro::render {

// Segment end points, x y z per point, two points per edge.
std::vector<float> featureEdges(const MeshData& mesh, float thresholdDegrees);

struct MeshEdges {
    std::vector<float> features;  // as featureEdges gives them
    // Every edge has exactly two faces, which run it in opposite directions: the
    // faces turned towards any viewer alone cover the mesh's silhouette.
    bool closed = false;
};
MeshEdges meshEdges(const MeshData& mesh, float thresholdDegrees);

}  // namespace tevro::render
