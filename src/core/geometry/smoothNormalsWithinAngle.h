// Creased normals for built solids: smooth across faces that meet flatter than
// the crease angle, sharp elsewhere, matching vertices on a centimetre grid.
#pragma once

#include "core/geometry/MeshData.h"

namespace tevro {

// The same triangles with three vertices of their own each (material groups keep
// their ranges, which count elements either way).
MeshData toNonIndexed(const MeshData& mesh);

// Makes the mesh non-indexed and gives every corner the normalised sum of the unit
// normals of the triangles around its position cell whose normal lies within
// angleDeg of the corner's own triangle. Cells are whole multiples of 1 cm in
// metres (coordinate x 100 x (1 + 1e-10), truncated), so meshes in centimetres
// match to 0.1 mm. An empty mesh is left alone.
void smoothNormalsWithinAngle(MeshData& mesh, double angleDeg);

}  // namespace tevro
