// Flat outlines with holes turned into closed solids: the caps triangulated
// with their holes and the walls stood up along every loop. Shared by outline
// text, freeform outlines and the flat shapes of extruded parts.
#pragma once

#include "core/geometry/MeshData.h"
#include "core/geometry/outlineLoops.h"

#include <vector>

namespace tevro {

// The outlines (outer counter-clockwise, holes clockwise) as a solid from
// z = 0 to z = depth, indexed, with flat normals and uvs in outline units:
// material group 0 the two caps, group 1 the walls. Empty when nothing fills.
MeshData extrudeOutlines(const std::vector<Outline>& outlines, double depth);

// Positions and normals scaled per axis (normals by the inverse, renormalised).
void scaleGeometry(MeshData& mesh, double sx, double sy, double sz);

// The min and max corner of the positions; false when there are none.
bool meshBounds(const MeshData& mesh, Vec3& min, Vec3& max);

}  // namespace tevro
