// The cut list rebuilt and its drawing brought up to date after a kerf change,
// for a design of 1,000 parts on lumber and sheets of five stock kinds: a held
// kerf stepper must keep up (target under 100 ms). The packers alone are timed
// in bench_cutListPacking.
#include <benchmark/benchmark.h>


#include "app/cutlist/CutListDrawingMirror.h"
#include "core/cutlist/CutListDiagram.h"
#include "cutListDesign.h"

namespace tevro {
namespace {

// What the view does on a kerf change: the list packed again (the parts kept,
// their objects unchanged), the items' drawings brought up to date and copied
// into renderer nodes (the GL upload itself is not in the figure).
void BM_RebuildAfterKerfChange(benchmark::State& state) {
    const auto objects = cutListDesign(int(state.range(0)));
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
    const auto objects = cutListDesign(int(state.range(0)));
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
    floats += double(o.geometry->positions.size() + o.geometry->normals.size() +
                     o.geometry->uvs.size() + o.geometry->indices.size());
    for (const SceneObject& c : o.children) {
        countNodes(c, nodes, floats);
    }
}

void BM_DrawingOnly(benchmark::State& state) {
    const auto objects = cutListDesign(int(state.range(0)));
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
    const auto objects = cutListDesign(int(state.range(0)));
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
