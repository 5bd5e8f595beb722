// The summary's aggregates, which follow every edit in cut-list mode: the
// paints with their face areas and cans, the screws, the purchased parts and
// the stock prices, over a painted design of 1,000 parts (target under 20 ms).
#include <benchmark/benchmark.h>

#include "core/cutlist/CutListSummary.h"
#include "core/cutlist/cutListAggregates.h"
#include "cutListDesign.h"

namespace tevro {
namespace {

std::vector<Paint> shelf() {
    std::vector<Paint> out;
    for (int i = 0; i < 12; ++i) {
        Paint p;
        p.id = "paint" + std::to_string(i);
        p.name = "Paint " + std::to_string(i);
        p.specs = {{946.353, 11, 24.98}, {3785.412, 44, 39.98}};
        out.push_back(p);
    }
    return out;
}

// Stock parts painted one paint each with one face of another, plus screws and hinges.
std::vector<std::unique_ptr<BaseModel>> paintedDesign(int count) {
    std::vector<std::unique_ptr<BaseModel>> out;
    int i = 0;
    for (auto& model : cutListDesign(count * 8 / 10)) {
        ObjectRecord r = model->record();
        r.defaultPaintId = "paint" + std::to_string(i % 12);
        r.faceOverrides = FaceOverrides{{"+Y", "paint" + std::to_string((i + 5) % 12)}};
        out.push_back(modelFromPlain(r));
        ++i;
    }
    for (; i < count; ++i) {
        ObjectRecord r = newObjectRecord(i % 2 ? ObjectType::Screw : ObjectType::Polygon);
        r.id = "x" + std::to_string(i);
        r.name = "Hinge " + std::to_string(i % 4);
        r.size = {0.03, 0.02, 0.002};
        if (auto* polygon = r.tryAs<PolygonRecord>()) {
            polygon->unitPrice = 120;
        }
        out.push_back(modelFromPlain(r));
    }
    return out;
}

void BM_SummaryAggregates(benchmark::State& state) {
    const auto objects = paintedDesign(int(state.range(0)));
    const ListedPaints paints(shelf());
    CutListDiagram diagram;
    diagram.CreateItemList(objects, PackingMode::Guillotine, 3);
    double total = 0;
    for (auto _ : state) {
        const PaintAggregate paint = aggregatePaint(objects, paints);
        const ScrewAggregate screws = aggregateScrews(objects);
        const PartsAggregate parts = aggregatePurchasedParts(objects);
        const CutListSummary stock = Summarize(diagram, objects, 30, std::nullopt);
        total = paint.grandTotalCost + screws.grandTotalCount + parts.grandTotalPrice.value_or(0) +
                stock.totalPriceYen.value_or(0);
        benchmark::DoNotOptimize(total);
    }
    state.counters["objects"] = double(objects.size());
}
BENCHMARK(BM_SummaryAggregates)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tevro

BENCHMARK_MAIN();
