// The surfaces a tube is drawn with: a cylinder along z (closed or open) and the
// flat rings that close a hollow tube's ends. All share one set of angles, so a
// ring's edge meets its cylinders corner for corner.
#pragma once

#include "core/geometry/MeshData.h"

namespace tevro {

inline constexpr int TUBE_SEGMENTS = 32;

// A cylinder of that radius from z = -length/2 to +length/2, one segment along,
// radial normals on the side, outward winding; with caps it is a closed solid.
MeshData buildCylinderSurface(double radius, double length, int segments, bool withCaps);

// A flat ring in the plane at z, facing +z or -z.
MeshData buildFlatRing(double innerRadius, double outerRadius, int segments, double z,
                       bool facingPlusZ);

}  // namespace tevro
