// What the edge lines and the creased normals of a solid cost on a large
// imported mesh: a 200k-triangle sphere, indexed and as loose triangles.
#include "core/geometry/creaseNormals.h"
#include "core/geometry/featureEdges.h"
#include "sphereMesh.h"

#include <benchmark/benchmark.h>

namespace {

using namespace tevro;

constexpr int SEGMENTS = 500;
constexpr int RINGS = 201;  // 2 x 500 x 200 = 200,000 triangles

const MeshData& largeSphere() {
    static const MeshData mesh = bench::sphere(1.0, SEGMENTS, RINGS);
    return mesh;
}

void BM_featureEdges200k(benchmark::State& state) {
    const MeshData& mesh = largeSphere();
    std::size_t segments = 0;
    for (auto _ : state) {
        const MeshData lines = featureEdges(mesh);
        segments = lines.vertexCount() / 2;
        benchmark::DoNotOptimize(lines.positions.data());
    }
    state.counters["segments"] = static_cast<double>(segments);
    state.SetItemsProcessed(state.iterations() * std::int64_t(mesh.triangleCount()));
}

void runNormals(benchmark::State& state, MeshData (*normals)(const MeshData&, double)) {
    const MeshData& mesh = largeSphere();
    for (auto _ : state) {
        const MeshData out = normals(mesh, SOLID_CREASE_ANGLE_DEG);
        benchmark::DoNotOptimize(out.normals.data());
    }
    state.SetItemsProcessed(state.iterations() * std::int64_t(mesh.triangleCount()));
}

// By position cells, as loose triangles are.
void BM_creaseNormals200k(benchmark::State& state) {
    runNormals(state, creaseNormals);
}

// By shared vertex, as the indexed sphere is.
void BM_splitNormalsByAngle200k(benchmark::State& state) {
    runNormals(state, splitNormalsByAngle);
}

}  // namespace

BENCHMARK(BM_featureEdges200k)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_creaseNormals200k)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_splitNormalsByAngle200k)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
