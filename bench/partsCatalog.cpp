// The parts catalogue screens, offscreen, with their targets: a catalogue
// category of 300 entries laid out as tiles (under 200 ms), and the parts
// list with the 64 catalogue models and 300 user parts with thumbnails built
// (under 200 ms).
#include <QApplication>

#include <benchmark/benchmark.h>

#include "app/catalog/PartsCatalogTab.h"
#include "app/catalog/importPanelServices.h"
#include "app/panels/PartsListView.h"
#include "core/base/LocalStorage.h"
#include "core/base/prefs/LeftPanelStore.h"
#include "core/catalog/UserPartStore.h"
#include "core/model/DesignStores.h"
#include "support/qt/PlaceholderSceneSink.h"

namespace {

using namespace tevro;

// Builds each widget afresh inside the timed loop, from data prepared once before it, so a pass
// covers constructing, filling and destroying the screen. The widgets are sized but not shown, so
// painting on a display is not part of the figures. The application object must exist before the
// first widget, which is why main creates it ahead of running the benchmarks.
void targetLabel(benchmark::State& state, const char* target) {
    state.SetLabel(std::string("target ") + target);
}

PartsIndexFeed feedOf(int entries) {
    PartsIndexFeed feed;
    feed.categories.push_back({"hw", {"金具", "Hardware"}, 1});
    for (int i = 0; i < entries; ++i) {
        // Every seventh entry is a variant with a count of 3 instead of 1: 0, 7 and so on up to
        // 294, which makes 43 of 300.
        feed.items.push_back({"p" + std::to_string(i), "hw", i % 7 == 0 ? "variant" : "",
                              {"部品 " + std::to_string(i), ""}, "", i % 7 == 0 ? 3 : 1});
    }
    return feed;
}

void BM_CatalogueCategoryOf300Tiles(benchmark::State& state) {
    UserPartStore parts;
    ImportPanelServices hooks;
    const PartsIndexFeed feed = feedOf(300);
    for (auto _ : state) {
        PartsCatalogTab tab(parts, hooks);
        tab.resize(480, 700);
        tab.showIndex(feed);
        tab.chooseCategory("hw");
        // Asks for the last of the 300 entries, p299.
        benchmark::DoNotOptimize(tab.tile("p299"));
    }
    targetLabel(state, "< 200 ms");
}
BENCHMARK(BM_CatalogueCategoryOf300Tiles)->Unit(benchmark::kMillisecond);

void BM_PartsListWith300UserParts(benchmark::State& state) {
    LocalStorage storage;
    PlaceholderSceneSink sink;
    DesignStores design(storage, sink);
    LeftPanelStore leftPanel(storage);
    UserPartStore parts;
    std::vector<UserPart> mine;
    // 12,000 base64 characters stand for 9,000 bytes of picture data.
    const std::string thumbnail = "data:image/png;base64," + std::string(12000, 'A');
    for (int i = 0; i < 300; ++i) {
        UserPart p;
        p.id = "up_" + std::to_string(i);
        p.label = "部品 " + std::to_string(i);
        p.category = "自作 " + std::to_string(i % 5);
        p.createdAt = "2026-01-01T00:00:" + std::to_string(10 + i % 50) + ".000Z";
        p.mesh.vertices = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
        p.mesh.faces = {PolygonFace{{0, 1, 2}, std::nullopt, std::nullopt}};
        p.thumbnailDataUrl = thumbnail;
        mine.push_back(std::move(p));
    }
    parts.restoreParts(std::move(mine));
    PartsListServices hooks;
    // Builds the catalogue again on each call, so whenever the list asks for it that work falls
    // inside the timed loop. It refers to the local store, which outlives the lists made below.
    hooks.catalog = [&parts] { return dmeshCatalogWithUserParts(parts); };
    for (auto _ : state) {
        PartsListView list(design.objects, design.editor, leftPanel, parts, hooks);
        list.resize(300, 700);
        // The parts are spread over five categories by i % 5, so this one holds 60 of the 300.
        list.toggleCategory("user:自作 0");
        benchmark::DoNotOptimize(list.openCategory());
    }
    targetLabel(state, "< 200 ms");
}
BENCHMARK(BM_PartsListWith300UserParts)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Qt takes the arguments it knows out of argc and argv, and the benchmark library then parses
    // what is left.
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
