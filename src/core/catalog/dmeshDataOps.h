// Moving and joining part models: centring on the bounding box, merging
// several into one, and laying them out side by side for a preview.
#pragma once

#include "core/catalog/DmeshData.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tevro {

// Any material blended or masked.
bool meshHasTransparency(const DmeshData& mesh);

// The mesh moved so that its vertices' bounding box is centred on the origin;
// unchanged without vertices or when already centred (within 1e-6).
DmeshData centerDmeshData(const DmeshData& mesh);

// One mesh of all, in order; faces keep their meshes' vertices and materials.
// Throws std::invalid_argument "mergeDmeshData: empty list".
DmeshData mergeDmeshData(const std::vector<DmeshData>& meshes);

// The meshes side by side along x, `gap` centimetres apart, merged and centred.
// Throws std::invalid_argument "layoutDmeshDataRow: empty list".
DmeshData layoutDmeshDataRow(const std::vector<DmeshData>& meshes, double gap = 2);

// Drops the faces that name a vertex the mesh does not hold (a negative index,
// or one past the end): they would read outside its vertex list.
void dropFacesOutsideVertices(DmeshData& mesh);

// The part format of a model address by its extension ("mqo", "dmesh", "stl",
// "obj", "gltf" for .gltf and .glb), without its query and fragment; nothing for others.
std::optional<std::string> partFormatFromUrl(std::string_view url);
// The text after the last "/" of the address without query and fragment; the whole address when empty.
std::string fileNameFromUrl(std::string_view url);

}  // namespace tevro
