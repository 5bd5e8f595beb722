// Smooth vertex normals of an indexed mesh (or flat ones of a triangle soup), for
// meshes whose vertices were moved after they were built.
#pragma once

#include "core/geometry/MeshData.h"

namespace tevro {

// Each vertex gets the normalised, area-weighted sum of the normals of the
// triangles that use it; a vertex no triangle spans keeps (0, 0, 0).
void computeVertexNormals(MeshData& mesh);

}  // namespace tevro
