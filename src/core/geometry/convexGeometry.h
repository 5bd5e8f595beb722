// Convex solids as the intersection of half-spaces: the shape of every lumber and
// board part (box faces, tilted ends, edge cuts and the facets of rounded edges).
#pragma once

#include "core/geometry/MeshData.h"
#include "core/records/vectorMath.h"

#include <optional>
#include <string>
#include <vector>

namespace tevro {

// Points p with dot(normal, p) <= offset are inside; normal has unit length.
struct HalfSpacePlane {
    Vec3 normal;
    double offset = 0;
};

// Which faces take a texture and along which axis its grain runs.
struct TextureGroups {
    std::vector<std::string> textured;  // "xPlus" .. "zMinus", "other"
    char longAxis = 'z';                // 'x', 'y' or 'z'
};

struct ConvexGeometryOptions {
    std::optional<TextureGroups> textureGroups;  // set: UVs along the grain, face groups
    std::optional<double> smoothAngleDeg;        // set: non-indexed, creased normals
};

// Plane and vertex tolerance of the half-space intersection.
inline constexpr double CONVEX_EPSILON = 1e-7;
// Vertices closer than this are one corner of the solid.
inline constexpr double CONVEX_MERGE_DISTANCE = 1e-6;

// Material index of a face: the box face it most nearly faces ("xPlus" 0 ..
// "zMinus" 5), ties going to x, then y.
std::uint32_t faceMaterialIndex(const Vec3& normal);

// The closed, outward-wound solid of the planes, with normals and UVs in metres.
// No planes, or planes that enclose nothing, give an empty mesh.
MeshData buildConvexGeometryFromPlanes(const std::vector<HalfSpacePlane>& planes,
                                       const ConvexGeometryOptions& options = {});

}  // namespace tevro
