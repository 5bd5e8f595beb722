// How long the mesh check takes on a large imported mesh (it runs on every file read).
#include "core/geometry/MeshData.h"

#include <benchmark/benchmark.h>

static void BM_meshDataProblem(benchmark::State& state) {
    tevro::MeshData mesh;
    const auto triangles = static_cast<std::uint32_t>(state.range(0));
    mesh.positions.assign(std::size_t{triangles} * 9, 0.5f);
    for (std::uint32_t i = 0; i < triangles * 3; ++i) {
        mesh.indices.push_back(i);
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(tevro::meshDataProblem(mesh));
    }
    state.SetItemsProcessed(state.iterations() * triangles);
}
BENCHMARK(BM_meshDataProblem)->Arg(10'000)->Arg(1'000'000);

BENCHMARK_MAIN();
