// Time per pick: one ray through a 2,000-part furniture-like scene (boxes with six
// face materials and an edge-line child each), cast triangle by triangle the way
// the view picks: the parts alone, and recursively with their edge lines.
#include <benchmark/benchmark.h>

#include <random>

#include "app/render/Raycaster.h"
#include "furnitureScene.h"

namespace {

using tevro::render::Raycaster;
using tevro::render::bench::FurnitureScene;
using tevro::render::bench::PARTS;

void pick(benchmark::State& state, bool recursive) {
    static FurnitureScene f;
    std::mt19937 random(11);
    std::uniform_real_distribution<float> ndc(-0.6f, 0.6f);
    Raycaster ray;
    ray.lineThreshold = 0.005f;
    std::size_t hits = 0;
    for (auto _ : state) {
        ray.setFromCamera(QVector2D(ndc(random), ndc(random)), f.camera);
        const auto found = ray.intersectObjects(f.parts, recursive);
        hits += found.size();
        benchmark::DoNotOptimize(found.data());
    }
    state.counters["hits_per_pick"] = double(hits) / double(state.iterations());
    state.SetLabel(std::to_string(PARTS) + " parts");
}

void BM_pickParts(benchmark::State& state) {
    pick(state, false);
}
void BM_pickPartsWithEdgeLines(benchmark::State& state) {
    pick(state, true);
}

}  // namespace

BENCHMARK(BM_pickParts)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_pickPartsWithEdgeLines)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
