// The cut list rebuilt and its drawing brought up to date after a kerf change,
// for a design of 1,000 parts on lumber and sheets of five stock kinds: a held
// kerf stepper must keep up (target under 100 ms). The packers alone are timed
// in bench_cutListPacking.
#include <benchmark/benchmark.h>

#include <random>

#include "app/cutlist/CutListDrawingMirror.h"
#include "core/cutlist/CutListDiagram.h"
#include "../tests/core/cutlist/cutListFixtures.h"

namespace tevro {
namespace {

ObjectRecord part(ObjectType type, int i, Vec3 size, Vec3 stock, const char* name) {
    return cutlistTest::stockPart(type, "p" + std::to_string(i), size, stock, name);
}

std::vector<std::unique_ptr<BaseModel>> design(int count) {
    std::mt19937 random(7);
    std::uniform_real_distribution<double> unit(0.1, 0.9);
    const Vec3 lumber[3] = {{0.089, 0.038, 1.82}, {0.089, 0.019, 1.82}, {0.038, 0.038, 3.65}};
    const Vec3 sheets[2] = {{0.91, 0.012, 1.82}, {0.6, 0.009, 0.9}};
    std::vector<std::unique_ptr<BaseModel>> out;
    for (int i = 0; i < count; ++i) {
        const int kind = i % 5;
        if (kind < 3) {
            const Vec3 s = lumber[kind];
            out.push_back(modelFromPlain(
                part(ObjectType::Lumber, i, {s.x, s.y, s.z * unit(random)}, s, "Pine")));
        } else {
            const Vec3 s = sheets[kind - 3];
            out.push_back(modelFromPlain(part(ObjectType::Board, i,
                                              {s.x * unit(random) * 0.6, s.y, s.z * unit(random) * 0.6},
                                              s, "Ply")));
        }
    }
    return out;
}

// What the view does on a kerf change: the list packed again (the parts kept,
// their objects unchanged), the items' drawings brought up to date and copied
// into renderer nodes (the GL upload itself is not in the figure).
void BM_RebuildAfterKerfChange(benchmark::State& state) {
    const auto objects = design(int(state.range(0)));
    CutListDiagram diagram;
    CutListDrawingMirror mirror;
    diagram.CreateItemList(objects, PackingMode::Guillotine, 3);
    mirror.sync(diagram.ItemDrawings());
    int kerf = 3;
    const std::uint64_t copiesBefore = mirror.geometryChanges();
    for (auto _ : state) {
        kerf = kerf == 3 ? 4 : 3;
        diagram.CreateItemList(objects, PackingMode::Guillotine, kerf,
                               CutListRebuild::KeepUnchangedParts);
        mirror.sync(diagram.ItemDrawings());
    }
    state.counters["pieces"] = double(diagram.Bases().size());
    state.counters["copies/rebuild"] =
        double(mirror.geometryChanges() - copiesBefore) / double(state.iterations());
}
BENCHMARK(BM_RebuildAfterKerfChange)->Arg(200)->Arg(1000)->Unit(benchmark::kMillisecond);

// The two halves apart: the list packed again, and its drawing brought up to date.
void BM_ListOnly(benchmark::State& state) {
    const auto objects = design(int(state.range(0)));
    CutListDiagram diagram;
    diagram.CreateItemList(objects, PackingMode::Guillotine, 3);
    int kerf = 3;
    for (auto _ : state) {
        kerf = kerf == 3 ? 4 : 3;
        diagram.CreateItemList(objects, PackingMode::Guillotine, kerf,
                               CutListRebuild::KeepUnchangedParts);
    }
}
BENCHMARK(BM_ListOnly)->Arg(1000)->Unit(benchmark::kMillisecond);

void countNodes(const SceneObject& o, double& nodes, double& floats) {
    nodes += 1;
    floats += double(o.geometry.positions.size() + o.geometry.normals.size() +
                     o.geometry.uvs.size() + o.geometry.indices.size());
    for (const SceneObject& c : o.children) {
        countNodes(c, nodes, floats);
    }
}

void BM_DrawingOnly(benchmark::State& state) {
    const auto objects = design(int(state.range(0)));
    CutListDiagram diagram;
    CutListDrawingMirror mirror;
    diagram.CreateItemList(objects, PackingMode::Guillotine, 3);
    mirror.sync(diagram.ItemDrawings());
    int kerf = 3;
    for (auto _ : state) {
        state.PauseTiming();
        kerf = kerf == 3 ? 4 : 3;
        diagram.CreateItemList(objects, PackingMode::Guillotine, kerf,
                               CutListRebuild::KeepUnchangedParts);
        state.ResumeTiming();
        mirror.sync(diagram.ItemDrawings());
    }
    double nodes = 0;
    double floats = 0;
    for (const CutListItemDrawing& drawing : diagram.ItemDrawings()) {
        countNodes(*drawing.scene, nodes, floats);
    }
    state.counters["nodes"] = nodes;
    state.counters["values"] = floats;
}
BENCHMARK(BM_DrawingOnly)->Arg(1000)->Unit(benchmark::kMillisecond);

// Entering the mode: every part made afresh, drawn and copied.
void BM_FreshListAndDrawing(benchmark::State& state) {
    const auto objects = design(int(state.range(0)));
    CutListDiagram diagram;
    for (auto _ : state) {
        CutListDrawingMirror mirror;
        diagram.CreateItemList(objects, PackingMode::Guillotine, 3);
        mirror.sync(diagram.ItemDrawings());
    }
}
BENCHMARK(BM_FreshListAndDrawing)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tevro

BENCHMARK_MAIN();
