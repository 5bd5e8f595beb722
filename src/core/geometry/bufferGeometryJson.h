// The stored form of a merged solid's mesh: the scene-graph renderer's
// buffer-geometry document (metadata, uuid, attributes, bounding sphere).
#pragma once

#include "core/geometry/MeshData.h"

#include <nlohmann/json_fwd.hpp>

#include <string>

namespace tevro {

// Positions and normals (three per vertex, no index) with the bounding sphere.
nlohmann::ordered_json toBufferGeometryJson(const MeshData& mesh, const std::string& uuid);

// Reads position, normal and uv attributes, an index and groups; members it does
// not know are skipped. Throws std::invalid_argument naming what is wrong.
MeshData fromBufferGeometryJson(const nlohmann::ordered_json& document);

}  // namespace tevro
