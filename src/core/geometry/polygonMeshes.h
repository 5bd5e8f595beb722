// The mesh-based parts: polygon part models (from the part catalogue, in
// centimetres, with imported materials), legacy processed solids and merged
// solids, and the texture-coordinate and material rules they share.
#pragma once

#include "core/geometry/SceneObject.h"
#include "core/records/ObjectRecord.h"

#include <cstddef>
#include <optional>
#include <vector>

namespace tevro {

inline constexpr double POLYGON_CREASE_ANGLE_DEG = 35;
inline constexpr double POLYGON_UNPAINTED_ROUGHNESS = 0.7;
// Logged with the error by the texture layer when an imported map fails to load.
inline constexpr const char* POLYGON_TEXTURE_FAILED_WARNING =
    "[meshFactory] テクスチャ画像のロードに失敗:";

// How many part-model geometries have been built since start: of parts that
// share their vertices, faces and materials, the first two build (the second
// keeps what it built for the rest).
std::size_t polygonGeometryBuilds();

// A physically based material of an imported model's material.
SceneMaterial importedPolygonMaterial(const PolygonMaterial& material);
// Unchanged when the opacity is missing or at least 1; otherwise see-through.
SceneMaterial withOpacity(SceneMaterial material, std::optional<double> opacity);

// Per triangle of a non-indexed position list, its corners projected on the
// plane of its dominant normal axis, in metres: (z, y) for x, (x, z) for y,
// (x, y) for z; ties go to x, then y.
std::vector<float> planarTriangleUVs(const std::vector<float>& positions);

// Texture coordinates of a non-indexed mesh across its bounding box, each
// triangle projected along its dominant normal axis (y first, then x).
void applyBoxProjectionUVs(MeshData& mesh);

}  // namespace tevro
