// Flat wire mesh: the picture and tile length of each kind, how often the
// picture repeats over a sheet, and the flat plan shape the picture is cut out on.
#pragma once

#include "core/geometry/MeshData.h"
#include "core/geometry/SceneObject.h"
#include "core/geometry/slantCut.h"
#include "core/records/ObjectRecord.h"

#include <optional>
#include <string_view>
#include <vector>

namespace tevro {

struct WireMeshKind {
    const char* subType;
    const char* imagePath;  // embedded RGBA picture, the wire in its alpha
    double tileSize;        // metres one picture covers each way
};

inline constexpr WireMeshKind WIRE_MESH_KINDS[] = {
    {"hex", "/textures/wire_mesh_hex.png", 0.2},
    {"square", "/textures/wire_mesh_square.png", 0.3},
    {"diamond", "/textures/wire_mesh_diamond.png", 0.25},
};

// The row of the kind; an unknown kind draws as "hex".
const WireMeshKind& wireMeshKind(std::string_view subType);

// A positive, finite cell size of the record replaces the kind's tile.
double wireMeshTileSize(std::string_view subType, std::optional<double> cellSize);

struct TextureRepeat {
    double u = 1;  // across (x)
    double v = 1;  // along (z)
};

TextureRepeat wireMeshRepeat(const Vec3& size, double tileSize);

// The cut plan outline, or the plain rectangle when there are no cuts or they
// leave fewer than three points.
std::vector<PlanPoint> wireMeshOutline(const Vec3& size, const std::vector<SlantCut>& clampedCuts);

// A fan from the first point in the plane y = 0, facing +y, uvs over the size.
MeshData buildWireMeshGeometry(const std::vector<PlanPoint>& outline, const Vec3& size);

// The flat sheet with the kind's picture as its colour and cut-out mask, under
// the invisible box of the record's size, placed and tagged. Throws
// std::invalid_argument beginning "createWireMeshMesh: " for a record of
// another type.
SceneObject createWireMeshMesh(const ObjectRecord& record);

}  // namespace tevro
