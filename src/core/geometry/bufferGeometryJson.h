// The stored form of a merged solid's mesh: the scene-graph renderer's
// buffer-geometry document (metadata, uuid, attributes, bounding sphere).
#pragma once

#include "core/geometry/MeshData.h"

#include "core/base/orderedJson.h"

#include <string>

namespace tevro {

// Positions and normals (three per vertex, no index) with the bounding sphere.
OrderedJson toBufferGeometryJson(const MeshData& mesh, const std::string& uuid);

// Reads position, normal and uv attributes, an index and groups; members it does
// not know are skipped. Throws std::invalid_argument naming what is wrong.
MeshData fromBufferGeometryJson(const OrderedJson& document);

}  // namespace tevro
