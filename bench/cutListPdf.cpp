// The cut-list PDF of a 200-part design exported whole: the drawing pages
// rendered offscreen, the tables drawn (materials and the design's paint, screw
// and part aggregates) and every page put into the document. Targets on Mesa's software renderer: the file within 15 s, no
// page over 2 s. Run under a display (xvfb-run) with LIBGL_ALWAYS_SOFTWARE=1.
#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QGuiApplication>

#include "../tests/core/geometry/debianFonts.h"
#include "app/cutlist/composeCutListPdf.h"
#include "app/cutlist/renderCutListPages.h"
#include "app/render/Environment.h"
#include "core/cutlist/CutListDiagram.h"
#include "core/cutlist/CutListSummary.h"
#include "core/cutlist/cutListAggregates.h"
#include "core/geometry/FontManager.h"
#include "cutListDesign.h"

namespace tevro {
namespace {

void BM_ExportCutListPdf(benchmark::State& state) {
    test::loadDebianFontsNow();
    const auto objects = cutListDesign(int(state.range(0)));
    CutListDiagram diagram;
    diagram.CreateItemList(objects, PackingMode::Guillotine, 3);
    const auto environment = render::makeRoomEnvironment();
    CutListSummary summary;
    for (const CutListBase* base : diagram.Bases()) {
        CutListSummaryGroup group;
        group.name = "Pine";
        group.sizeText = std::to_string(base->BaseID);
        summary.groups.push_back(group);
    }
    const PaintAggregate paint = aggregatePaint(objects, ListedPaints{});
    const ScrewAggregate screws = aggregateScrews(objects);
    const PartsAggregate parts = aggregatePurchasedParts(objects);
    double pages = 0;
    double composeMs = 0;
    double totalMs = 0;
    for (auto _ : state) {
        QElapsedTimer whole;
        whole.start();
        CutListPagesResult rendered = renderCutListPages(
            diagram, environment, PdfOrientation::Portrait, PaperSize::A4, "Bench");
        if (!rendered.pages) {
            state.SkipWithError(rendered.error.c_str());
            return;
        }
        QElapsedTimer clock;
        clock.start();
        CutListPdfInput input;
        input.pageImages = std::move(rendered.pages->images);
        input.lastPageBottomMm = rendered.pages->lastPageBottomMm;
        input.tables = cutListTables({&summary, &paint, &screws, &parts}, 190);
        pages = double(input.pageImages.size());
        benchmark::DoNotOptimize(composeCutListPdf(input).bytes.size());
        composeMs += double(clock.elapsed());
        totalMs += double(whole.elapsed());
    }
    state.counters["drawingPages"] = pages;
    const double runs = double(state.iterations());
    state.counters["msPerPage"] = pages > 0 ? totalMs / runs / pages : 0;
    state.counters["composeMs"] = composeMs / runs;
    state.counters["totalMs"] = totalMs / runs;
}
BENCHMARK(BM_ExportCutListPdf)->Arg(200)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();

}  // namespace
}  // namespace tevro

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
