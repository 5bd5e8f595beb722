// Basic shapes the view builds for itself (floor plane, gizmo cubes, test
// scenes), as core mesh data centred on the origin.
#pragma once

#include "core/geometry/MeshData.h"

namespace tevro::render {

// Indexed box with one material group per face in the order +x, -x, +y, -y, +z, -z.
MeshData boxMeshData(float width, float height, float depth);
// A plane in x/y facing +z (lay it down with a quarter turn about x).
MeshData planeMeshData(float width, float height);

}  // namespace tevro::render
