// Writing a 2,000-part design (meshes already built, six face materials each)
// in every model kind: the time per write and the file size. Targets: GLB
// under 1 s, binary STL under 0.5 s, USDZ under 2 s.
#include <benchmark/benchmark.h>

#include <random>

#include "core/geometry/boxGeometry.h"
#include "core/motion/modelExport.h"

namespace {

using namespace tevro;

// Builds one design per export kind outside the timed loop, then times nothing but turning that
// finished scene into bytes. The kind decides the up axis, how materials are copied and whether
// the scene is flattened, so a design made for one kind must not be passed to the writer of
// another.
constexpr int PARTS = 2000;

CollectedExport design(ModelExportKind kind) {
    // The fixed seed gives each kind the same sizes, so their times and file sizes can be
    // compared.
    std::mt19937 random(7);
    std::uniform_real_distribution<double> size(0.02, 0.9);
    ModelExportOptions options;
    options.scale = 1000;
    options.upAxis = kind == ModelExportKind::Usdz ? ExportUpAxis::Y : ExportUpAxis::Z;
    CollectedExport out;
    out.scene = makeExportRoot(options);
    ExportCopyOptions copy{kindKeepsMaterials(kind), kindSplitsByMaterial(kind), {}};
    for (int i = 0; i < PARTS; ++i) {
        SceneObject part;
        part.geometry = boxGeometry({size(random), size(random), 0.018});
        for (int f = 0; f < 6; ++f) {
            SceneMaterial face;
            face.color = ColorRgb{0.78, 0.63, 0.44 + 0.01 * (i % 5)};
            face.roughness = 0.7;
            part.materials.push_back(face);
        }
        // Forty parts in a row share one x and z and differ in their random height. Part 1999 has
        // column 1999 / 40 % 10 = 9 and row 1999 / 400 = 4, so x is 10.8 and z is 4.8.
        part.position = {double(i / 40 % 10) * 1.2, size(random), double(i / 400) * 1.2};
        // Counted before the copy, so a part that yields no node still counts.
        ++out.meshCount;
        if (auto node = copyExportNode(part, Affine3{}, copy)) {
            out.scene.nodes.push_back(std::move(*node));
        }
    }
    // Taken before the USDZ flattening below, so the counter gives the triangles of the scene as
    // copied.
    out.triangleCount = int(out.scene.triangleTotal());
    if (kind == ModelExportKind::Usdz) {
        flattenForUsdz(out.scene);
    }
    return out;
}

void writeKind(benchmark::State& state, ModelExportKind kind, bool binary) {
    const CollectedExport collected = design(kind);
    std::size_t bytes = 0;
    for (auto _ : state) {
        const ModelExportResult result = writeCollectedExport(kind, binary, collected);
        bytes = result.data.size();
        benchmark::DoNotOptimize(result.data.data());
    }
    state.counters["fileMB"] = double(bytes) / 1e6;
    state.counters["triangles"] = collected.triangleCount;
}

BENCHMARK_CAPTURE(writeKind, stlBinary, ModelExportKind::Stl, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(writeKind, stlAscii, ModelExportKind::Stl, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(writeKind, glb, ModelExportKind::Glb, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(writeKind, gltf, ModelExportKind::Glb, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(writeKind, usdz, ModelExportKind::Usdz, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(writeKind, obj, ModelExportKind::Obj, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(writeKind, plyBinary, ModelExportKind::Ply, true)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
