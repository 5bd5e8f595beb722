// Collecting the export scene from the 3D view's meshes: the objects of the
// scope that are visible through their folders, each copied with its world
// transform baked in; with the selection tint switched off for the kinds
// that keep the view's materials. Then the five exports, collect and write.
#pragma once

#include <functional>

#include "core/motion/modelExport.h"

namespace tevro {

class EditorStore;
class LayerStore;
class ObjectStore;
class SceneSink;

struct ExportSources {
    ObjectStore& objects;
    EditorStore& editor;
    LayerStore& layers;
    SceneSink& scene;
};

CollectedExport collectExportGroup(const ModelExportOptions& options, bool keepMaterials,
                                   const ExportSources& sources, bool splitByMaterial = false);

// Runs `work` while selected objects show no selection tint; the tint comes
// back afterwards, also when `work` throws.
void withSelectionHighlightSuppressed(const ExportSources& sources,
                                      const std::function<void()>& work);

// The collection each kind needs: materials kept (tint off) for GLB, USDZ and
// PLY; USDZ split, merged and put straight under the root.
CollectedExport collectForKind(ModelExportKind kind, const ModelExportOptions& options,
                               const ExportSources& sources);

ModelExportResult exportStl(const ModelExportOptions& options, const ExportSources& sources);
ModelExportResult exportGltf(const ModelExportOptions& options, const ExportSources& sources,
                             bool glb = true);
ModelExportResult exportUsdz(const ModelExportOptions& options, const ExportSources& sources);
ModelExportResult exportObj(const ModelExportOptions& options, const ExportSources& sources);
ModelExportResult exportPly(const ModelExportOptions& options, const ExportSources& sources,
                            bool binary = true);

}  // namespace tevro
