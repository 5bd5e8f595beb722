// Tubes: a cylinder along z (closed or open) and the flat rings that close a
// hollow tube's ends, all on one set of angles so that a ring's edge meets its
// cylinders corner for corner; and the finished tube with its slanted ends.
#pragma once

#include "core/geometry/MeshData.h"
#include "core/geometry/SceneObject.h"
#include "core/records/ObjectRecord.h"

namespace tevro {

inline constexpr int TUBE_SEGMENTS = 32;

// A cylinder of that radius from z = -length/2 to +length/2, one segment along,
// radial normals on the side, outward winding; with caps it is a closed solid.
MeshData buildCylinderSurface(double radius, double length, int segments, bool withCaps);

// A flat ring in the plane at z, facing +z or -z.
MeshData buildFlatRing(double innerRadius, double outerRadius, int segments, double z,
                       bool facingPlusZ);

// Walls thinner than this, or within it of the radius, draw a solid tube.
inline constexpr double TUBE_WALL_EPSILON = 1e-6;

// Whether a tube of that radius and wall (taken as 0 when negative) draws hollow.
bool tubeDrawsHollow(double outerRadius, double wall);

// The area across a tube, square metres: its wall's ring, by the rule that
// draws it hollow, or the whole circle when it draws solid.
double tubeSectionArea(double outerDiameter, double wall);

// An invisible box of the record's size holding the visible cylinders (solid,
// or outer wall, inner wall and two end rings when hollow) and their hidden edge
// lines; the slant cuts are clamped first. Throws std::invalid_argument
// beginning "createTubeMesh: " for a record of another type.
SceneObject createTubeMesh(const ObjectRecord& record);

}  // namespace tevro
