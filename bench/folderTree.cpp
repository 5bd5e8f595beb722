// The folder tree over a large design: 5,000 objects in 200 folders three
// levels deep. Building the rows with every folder open must stay under
// 100 ms, a search over every name under one frame (16 ms).
#include <benchmark/benchmark.h>

#include "app/panels/LayerTreeModel.h"

namespace tevro {
namespace {

constexpr int BENCH_FOLDERS = 200;
constexpr int BENCH_OBJECTS = 5000;

std::vector<LayerRecord> benchFolders() {
    std::vector<LayerRecord> out(1);
    out[0].name = "Root";
    for (int id = 1; id <= BENCH_FOLDERS; ++id) {
        LayerRecord l;
        l.id = id;
        l.name = "Folder " + std::to_string(id);
        // Ten top folders, each holding a chain of nested ones.
        l.parentId = id <= 10 ? 0 : id - 10;
        out.push_back(l);
    }
    return out;
}

std::vector<TreeObject> benchObjects() {
    std::vector<TreeObject> out;
    for (int i = 0; i < BENCH_OBJECTS; ++i) {
        out.push_back({"object-" + std::to_string(i), ObjectType::Board,
                       (i % 7 == 0 ? "Shelf board " : "Side panel ") + std::to_string(i),
                       i % (BENCH_FOLDERS + 1), false});
    }
    return out;
}

std::unordered_set<int> everyFolder() {
    std::unordered_set<int> all;
    for (int id = 0; id <= BENCH_FOLDERS; ++id) {
        all.insert(id);
    }
    return all;
}

void BM_BuildTreeModel(benchmark::State& state) {
    const std::vector<LayerRecord> folders = benchFolders();
    const std::vector<TreeObject> objects = benchObjects();
    const std::unordered_set<int> expanded = everyFolder();
    TreeSelectionState selection;
    selection.selectedObjectIds = {"object-17", "object-4000"};
    LayerTreeModel model;
    for (auto _ : state) {
        model.setContent(LayerTreeIndex(folders, objects), expanded, selection);
        benchmark::DoNotOptimize(model.rowCount());
    }
    state.counters["rows"] = model.rowCount();
}
BENCHMARK(BM_BuildTreeModel)->Unit(benchmark::kMillisecond);

void BM_SearchTree(benchmark::State& state) {
    const LayerTreeIndex index(benchFolders(), benchObjects());
    std::size_t found = 0;
    for (auto _ : state) {
        found = searchLayerTree(index, "SHELF board 4").size();
        benchmark::DoNotOptimize(found);
    }
    state.counters["matches"] = static_cast<double>(found);
}
BENCHMARK(BM_SearchTree)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tevro

BENCHMARK_MAIN();
