// The five model writers. Each writes every mesh of the export scene with the
// root's transform: STL, OBJ and PLY bake it into flat vertex lists, glTF/GLB
// and USDZ keep it as a root node above meshes in scene metres.
#pragma once

#include "core/motion/exportScene.h"

#include <string>

namespace tevro {

// Binary: an 80-byte header, the triangle count, 50 bytes per triangle.
std::string writeStl(const ExportScene& scene, bool binary, const ExportProgress& progress = {});
std::string writeObj(const ExportScene& scene, const ExportProgress& progress = {});
// Binary is big-endian. Empty when there is no triangle.
std::string writePly(const ExportScene& scene, bool binary, const ExportProgress& progress = {});
// One file: GLB with its BIN chunk, or glTF text (2-space indent) with data URIs.
std::string writeGltf(const ExportScene& scene, bool binary, const ExportProgress& progress = {});
// A zip of stored entries, the USDA first, every entry's data 64-byte aligned.
// Meshes must carry standard materials.
std::string writeUsdz(const ExportScene& scene, const ExportProgress& progress = {});

}  // namespace tevro
