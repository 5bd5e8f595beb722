// The plain box primitive: six faces of two triangles each, centred on the origin.
#pragma once

#include "core/geometry/MeshData.h"

namespace tevro {

// Indexed, with face normals and per-face uvs; one material group per face in
// the order +x, -x, +y, -y, +z, -z.
MeshData boxGeometry(const Vec3& size);

}  // namespace tevro
