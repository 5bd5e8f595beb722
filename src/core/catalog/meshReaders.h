// The model readers behind the mesh importer, each over one library (Assimp
// for STL and OBJ, tinygltf for glTF), giving the scene as world-space
// geometries. Internal to the catalog.
#pragma once

#include "core/catalog/meshImporter.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tevro::mesh {

struct Geometry {
    std::vector<Vec3> positions;  // world space, the file's units
    std::optional<std::vector<std::uint32_t>> indices;  // triangles, three by three
    std::optional<std::vector<FaceUv>> uvs;            // one per position
    std::optional<int> materialIndex;
};

struct SceneRead {
    std::vector<Geometry> geometries;
    std::optional<ColorRgb> color;
    std::optional<std::vector<PolygonMaterial>> materials;
    std::string error;  // set when the reader failed
};

SceneRead readWithAssimp(const MeshBytes& bytes, MeshFormat format);
SceneRead readGltf(const MeshBytes& bytes, const MeshSidecars* sidecars);
// The URIs of a glTF text's buffers and images to be asked for.
std::vector<std::string> gltfExternalUris(const MeshBytes& bytes);

// Textures larger than this on either side are dropped.
inline constexpr int MAX_TEXTURE_SIDE = 8192;
// Pixels one import may decode over all its pictures (the largest single
// texture's worth, 256 MiB as RGBA); pictures past it are dropped.
inline constexpr std::uint64_t MAX_IMPORT_TEXTURE_PIXELS =
    std::uint64_t{MAX_TEXTURE_SIDE} * MAX_TEXTURE_SIDE;
// RGBA pixels as "data:image/png;base64,..."; nothing with why when it cannot.
std::optional<std::string> pngDataUrl(const std::vector<unsigned char>& rgba, int width,
                                      int height, std::string* problem);

}  // namespace tevro::mesh
