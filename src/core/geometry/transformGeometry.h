// Moving and turning a mesh's vertices (and normals) in place.
#pragma once

#include "core/geometry/MeshData.h"
#include "core/records/vectorMath.h"

namespace tevro {

// Each vertex becomes position + quaternion applied to (vertex scaled by scale).
void transformGeometry(MeshData& mesh, const Vec3& position, const Quat& quaternion,
                       const Vec3& scale = {1, 1, 1});
void translateGeometry(MeshData& mesh, const Vec3& offset);
void rotateGeometry(MeshData& mesh, const Quat& quaternion);

}  // namespace tevro
