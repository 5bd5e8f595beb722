// Turning a 3D model file (STL, OBJ, glTF, GLB) into a part model in
// centimetres: the scene flattened into one vertex list and triangle faces,
// glTF materials with their textures as PNG data URLs, centred on the origin,
// then converted from the file's unit and up axis. Nothing is kept between calls.
#pragma once

#include "core/catalog/DmeshData.h"

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tevro {

enum class MeshFormat { Stl, Obj, Gltf };

// "stl", "obj", "gltf" (glTF text and GLB share it).
std::string_view meshFormatText(MeshFormat format);
// By the text after the last "." of the name, in any case; nothing for others.
std::optional<MeshFormat> meshFormatFromFileName(std::string_view fileName);

struct MeshImportOptions {
    std::string unit = "mm";  // "mm", "cm", "m", "inch"; any other text counts as "cm"
    std::string upAxis = "y";  // "y" or "z"
};

using MeshBytes = std::vector<std::uint8_t>;
// The companion files of a glTF text by their URIs as written; nothing for a
// URI that could not be had.
using MeshSidecars = std::map<std::string, std::optional<MeshBytes>>;
// Answers the bytes of a companion file, later or at once, or nothing.
using MeshSidecarResolver =
    std::function<void(const std::string& uri, std::function<void(std::optional<MeshBytes>)>)>;

struct MeshImport {
    std::optional<DmeshData> data;
    std::string error;  // "meshImporter: ..." or the reader's own, when there is no data
};

// The external URIs of a glTF text that must be asked for, buffers then images,
// without "data:" ones and repeats; none for GLB, STL, OBJ or text that is not JSON.
std::vector<std::string> meshSidecarUris(const MeshBytes& bytes, MeshFormat format);

// The model in its own units, centred, y as the file has it. A glTF text's
// external URIs are served from `sidecars` only; one missing there fails.
MeshImport extractMeshData(const MeshBytes& bytes, MeshFormat format,
                           const MeshSidecars* sidecars = nullptr);
// A copy with new vertices in centimetres with y up; faces and materials unchanged.
DmeshData applyMeshUnits(const DmeshData& mesh, const MeshImportOptions& options);
// Asks the resolver for each external URI of a glTF text, one after another,
// then extracts and converts; `done` hears the result.
void importMeshFile(MeshBytes bytes, MeshFormat format, MeshImportOptions options,
                    MeshSidecarResolver resolver, std::function<void(MeshImport)> done);

// Maximum minus minimum of the vertex coordinates on each axis; zero without vertices.
Vec3 dmeshBoundsSize(const DmeshData& mesh);

}  // namespace tevro
