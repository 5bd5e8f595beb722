// Normals that are smooth across gentle bends and sharp at creases: a round
// edge or a cylinder's side looks round while a box keeps its edges.
#pragma once

#include "core/geometry/MeshData.h"

namespace tevro {

inline constexpr double SOLID_CREASE_ANGLE_DEG = 30;

// Non-indexed copy (groups and uvs kept) whose every vertex normal is the
// normalised sum of the normals of the triangles that share its position and
// lie within the angle of its own triangle. Positions are matched in cells of
// 1 cm (a hundredth of the mesh's size when that is smaller), so the triangles
// need not share vertices.
MeshData creaseNormals(const MeshData& mesh, double angleDeg = SOLID_CREASE_ANGLE_DEG);

// For an indexed mesh: corners share by vertex index instead of position. A mesh
// without an index gets flat triangle normals.
MeshData splitNormalsByAngle(const MeshData& mesh, double angleDeg = SOLID_CREASE_ANGLE_DEG);

}  // namespace tevro
