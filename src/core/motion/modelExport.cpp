// Writing a collected export scene in one of the five kinds.
#include "core/motion/modelExport.h"
#include "core/base/numberFormat.h"

#include "core/motion/exportMaterials.h"
#include "core/motion/modelWriters.h"

#include <cmath>
#include <cstdio>

namespace tevro {

// Holds the rules that differ between export kinds and passes a collected scene to the matching
// writer. The scene comes in already collected; writeCollectedExport takes it as const and does
// not flatten it, so flattenForUsdz has to run beforehand where its layout is wanted. The binary
// flag picks the sub-format of STL, GLB and PLY in both the writer and the file type, so both
// calls need the same value. The remaining functions turn units, scales and titles into numbers
// and text.
bool kindKeepsMaterials(ModelExportKind kind) {
    return kind == ModelExportKind::Glb || kind == ModelExportKind::Usdz ||
           kind == ModelExportKind::Ply;
}

bool kindSplitsByMaterial(ModelExportKind kind) {
    return kind == ModelExportKind::Usdz;
}

// Meshes are gathered from all nodes before merging, so equal looks are joined across nodes. They
// are moved out, which is why the old nodes are cleared and one new node is built per merged mesh,
// under the mesh's name.
void flattenForUsdz(ExportScene& scene) {
    std::vector<ExportMesh> meshes;
    for (ExportNode& node : scene.nodes) {
        for (ExportMesh& mesh : node.meshes) {
            meshes.push_back(std::move(mesh));
        }
    }
    scene.nodes.clear();
    for (ExportMesh& mesh : mergeMeshesByMaterial(std::move(meshes))) {
        ExportNode node;
        node.name = mesh.name;
        node.meshes.push_back(std::move(mesh));
        scene.nodes.push_back(std::move(node));
    }
}

ModelExportResult writeCollectedExport(ModelExportKind kind, bool binary,
                                       const CollectedExport& collected,
                                       const ExportProgress& progress) {
    ModelExportResult result;
    result.triangleCount = collected.triangleCount;
    result.meshCount = collected.meshCount;
    const ExportScene& scene = collected.scene;
    switch (kind) {
        case ModelExportKind::Stl:
            result.data = writeStl(scene, binary, progress);
            result.isText = !binary;
            result.format = binary ? "binary" : "ascii";
            break;
        case ModelExportKind::Glb:
            result.data = writeGltf(scene, binary, progress);
            result.isText = !binary;
            result.format = binary ? "glb" : "gltf";
            break;
        // USDZ sets neither isText nor format, so both keep the defaults of the result.
        case ModelExportKind::Usdz: result.data = writeUsdz(scene, progress); break;
        case ModelExportKind::Obj:
            result.data = writeObj(scene, progress);
            result.isText = true;
            break;
        case ModelExportKind::Ply:
            result.data = writePly(scene, binary, progress);
            result.isText = !binary;
            result.format = binary ? "binary" : "ascii";
            // An empty PLY is reported as text with zero counts, overriding the numbers copied
            // from the collection above.
            if (result.data.empty()) {
                result.isText = true;
                result.triangleCount = 0;
                result.meshCount = 0;
            }
            break;
    }
    return result;
}

ModelExportFileType modelExportFileType(ModelExportKind kind, bool binary) {
    switch (kind) {
        case ModelExportKind::Stl:
            return binary ? ModelExportFileType{"stl", "dialog.fileFilterStl"}
                          : ModelExportFileType{"stl", "dialog.fileFilterStlAscii"};
        case ModelExportKind::Glb:
            return binary ? ModelExportFileType{"glb", "dialog.fileFilterGlb"}
                          : ModelExportFileType{"gltf", "dialog.fileFilterGltf"};
        case ModelExportKind::Usdz: return {"usdz", "dialog.fileFilterUsdz"};
        case ModelExportKind::Obj: return {"obj", "dialog.fileFilterObj"};
        case ModelExportKind::Ply:
            return binary ? ModelExportFileType{"ply", "dialog.fileFilterPly"}
                          : ModelExportFileType{"ply", "dialog.fileFilterPlyAscii"};
    }
    // Reached only by a value outside the enumeration, since each kind returns above.
    return {"stl", "dialog.fileFilterStl"};
}

double exportUnitScale(std::string_view unit) {
    if (unit == "mm") {
        return 1000;
    }
    if (unit == "cm") {
        return 100;
    }
    if (unit == "inch") {
        // An inch is 25.4 mm, so one metre gives about 39.37.
        return 1000 / 25.4;
    }
    return 1;
}

std::string formatExportScale(double scale) {
    // The upper bound also keeps infinity out, which equals its own floor. A scale of 20 prints
    // without decimals, 39.3700787 with two and 0.05 with four.
    if (scale >= 1 && scale == std::floor(scale) && scale < 1e15) {
        return formatFixed(scale, 0);
    }
    return formatFixed(scale, scale >= 1 ? 2 : 4);
}

int exportBoundsDecimals(std::string_view unit) {
    if (unit == "mm") {
        return 1;
    }
    return unit == "m" ? 3 : 2;
}

std::string exportFileBaseName(std::string_view title) {
    const auto isSpace = [](char c) {
        return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
    };
    while (!title.empty() && isSpace(title.front())) {
        title.remove_prefix(1);
    }
    while (!title.empty() && isSpace(title.back())) {
        title.remove_suffix(1);
    }
    // This is tested before the replacement, so a title of "/" becomes "_" and not "untitled".
    if (title.empty()) {
        return "untitled";
    }
    std::string out(title);
    for (char& c : out) {
        if (std::string_view("\\/:*?\"<>|").find(c) != std::string_view::npos) {
            c = '_';
        }
    }
    return out;
}

}  // namespace tevro
