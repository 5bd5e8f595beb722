// How long saving and opening a large design take: 2,000 parts (boards and
// lumber with cuts, copies of ten catalogue parts of 600 vertices each, screws,
// dimensions and pictures sharing their images), written and read as a
// ".tevro4" text, and the autosave fingerprint of the same design.
#include "core/project/buildProjectJson.h"
#include "core/project/parseProjectJson.h"
#include "largeDesign.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

using namespace tevro;
using tevro::bench::largeDesign;
using tevro::bench::PART_COUNT;

const ProjectContent& design() {
    static const ProjectContent content = largeDesign();
    return content;
}

void BM_saveProject(benchmark::State& state) {
    design();  // built once, outside the timing
    std::size_t bytes = 0;
    for (auto _ : state) {
        const ProjectJson saved = buildProjectJson(design(), ProjectCamera{}, "");
        bytes = saved.json.size();
        benchmark::DoNotOptimize(saved.json.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
    state.counters["fileMB"] = static_cast<double>(bytes) / (1 << 20);
}
BENCHMARK(BM_saveProject)->Unit(benchmark::kMillisecond);

void BM_openProject(benchmark::State& state) {
    const std::string text = buildProjectJson(design(), ProjectCamera{}, "").json;
    for (auto _ : state) {
        auto read = parseProjectJson(text);
        if (!read || read.project->objects.size() != PART_COUNT) {
            state.SkipWithError(read.error.c_str());
            break;
        }
        benchmark::DoNotOptimize(read.project->objects.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_openProject)->Unit(benchmark::kMillisecond);

void BM_fingerprint(benchmark::State& state) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(projectFingerprint(design()));
    }
}
BENCHMARK(BM_fingerprint)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
