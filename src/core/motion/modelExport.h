// The model export of the design: the kinds, what each asks of the collected
// scene, writing a collected scene in a kind, and the file base name rule the
// model and video exports share.
#pragma once

#include "core/motion/exportScene.h"

#include <array>
#include <string>
#include <string_view>

namespace tevro {

enum class ModelExportKind { Stl, Glb, Usdz, Obj, Ply };

// The kinds in the order of the kind list.
struct ModelExportKindInfo {
    ModelExportKind kind;
    const char* value;
    const char* label;
    const char* hintKey;
    bool hasSubFormat;
};
inline constexpr std::array<ModelExportKindInfo, 5> MODEL_EXPORT_KINDS{{
    {ModelExportKind::Stl, "stl", "STL", "export.stl.kindStlHint", true},
    {ModelExportKind::Glb, "glb", "GLB", "export.stl.kindGlbHint", true},
    {ModelExportKind::Usdz, "usdz", "USDZ", "export.stl.kindUsdzHint", false},
    {ModelExportKind::Obj, "obj", "OBJ", "export.stl.kindObjHint", false},
    {ModelExportKind::Ply, "ply", "PLY", "export.stl.kindPlyHint", true},
}};

// The saved file of a kind and sub-format (`binary`: binary STL or PLY, GLB).
struct ModelExportFileType {
    const char* extension;
    const char* filterKey;
};
ModelExportFileType modelExportFileType(ModelExportKind kind, bool binary);

// Scene metres to the output unit ("mm", "cm", "m", "inch"); 1 for anything else.
double exportUnitScale(std::string_view unit);
inline constexpr std::array<const char*, 4> EXPORT_UNITS{"mm", "cm", "m", "inch"};
inline constexpr std::array<int, 7> EXPORT_SCALE_RATIOS{1, 2, 5, 10, 20, 50, 100};
inline constexpr int EXPORT_CUSTOM_RATIO_MAX = 10000;

// 1 or more: as it is when whole, else 2 decimals; below 1: 4 decimals.
std::string formatExportScale(double scale);
// Decimals of the shown sizes: 1 for mm, 2 for cm and inch, 3 for m.
int exportBoundsDecimals(std::string_view unit);

// GLB, USDZ and PLY keep the view's materials (so the selection tint must be
// off while they are copied); USDZ also splits them one per mesh.
bool kindKeepsMaterials(ModelExportKind kind);
bool kindSplitsByMaterial(ModelExportKind kind);

// What the collection found: the scene and the number of objects taken.
struct CollectedExport {
    ExportScene scene;
    int triangleCount = 0;
    int meshCount = 0;
};

// USDZ: every mesh straight under the root, meshes of equal look merged.
void flattenForUsdz(ExportScene& scene);

// `binary`: binary STL or PLY, GLB rather than glTF text.
ModelExportResult writeCollectedExport(ModelExportKind kind, bool binary,
                                       const CollectedExport& collected,
                                       const ExportProgress& progress = {});

// The title without surrounding white space ("untitled" when nothing is left),
// with \ / : * ? " < > | each replaced by "_".
std::string exportFileBaseName(std::string_view title);

}  // namespace tevro
