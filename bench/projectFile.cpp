// How long saving and opening a large design take: 2,000 parts (boards and
// lumber with cuts, copies of ten catalogue parts of 600 vertices each, screws,
// dimensions and pictures sharing their images), written and read as a
// ".tevro4" text, and the autosave fingerprint of the same design.
#include "core/project/buildProjectJson.h"
#include "core/project/parseProjectJson.h"
#include "core/records/recordFactories.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <string>

namespace {

using namespace tevro;

constexpr int PART_COUNT = 2000;

std::vector<Vec3> catalogueVertices(int model) {
    std::vector<Vec3> vertices;
    for (int i = 0; i < 600; ++i) {
        const double a = i * 0.0105 + model;
        vertices.push_back({std::cos(a) * 2.5, i * 0.01, std::sin(a) * 1.5});
    }
    return vertices;
}

std::vector<PolygonFace> catalogueFaces() {
    std::vector<PolygonFace> faces;
    for (int i = 0; i + 2 < 600; ++i) {
        faces.push_back({{double(i), double(i + 1), double(i + 2)}, std::nullopt, std::nullopt});
    }
    return faces;
}

ProjectContent largeDesign() {
    ProjectContent c;
    const std::string image(100'000, 'A');  // about 75 KB of picture data
    for (int i = 0; i < PART_COUNT; ++i) {
        const double x = (i % 50) * 0.15;
        const double z = (i / 50) * 0.15;
        ObjectRecord r;
        switch (i % 10) {
            case 0:
            case 1:
            case 2:
                r = createBoardRecord();
                r.as<BoardRecord>().edgeCuts = {{1, "chamfer45", 0.01, 0.01},
                                                {5, "round", 0.005, 0.005}};
                break;
            case 3:
            case 4:
            case 5:
                r = createLumberRecord();
                r.as<LumberRecord>().cutAngles[2] = 15;
                break;
            case 6:
            case 7: {
                const int model = (i / 10) % 10;
                r = createPolygonRecord("Hardware/part" + std::to_string(model) + ".dmesh",
                                        catalogueVertices(model), catalogueFaces());
                r.name = "Part " + std::to_string(model);
                break;
            }
            case 8:
                r = createScrewRecord();
                break;
            default:
                r = (i % 100 == 9)
                        ? createPictureRecord(image + std::to_string(i % 5), "image/png", 1.5)
                        : createDimensionRecord({x, 0, z}, {x + 0.3, 0, z});
        }
        r.id = "part-" + std::to_string(i);
        r.position = {x, 0.1, z};
        c.records.push_back(std::move(r));
    }
    LayerRecord root;
    root.name = "Workshop";
    c.layers = {root};
    c.cutList.packingMode = "adjacent";
    return c;
}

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
