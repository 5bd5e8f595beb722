// The property panel's update with every part of a 2,000-part design selected:
// the summary of count, weight and price, and the sections of the primary.
// Target: under 50 ms per update.
#include <benchmark/benchmark.h>

#include <QApplication>

#include "app/panels/PropertyPanel.h"
#include "core/base/LocalStorage.h"
#include "core/base/prefs/LeftPanelStore.h"
#include "core/base/prefs/SettingsStore.h"
#include "core/model/DesignStores.h"
#include "core/records/readObjectRecord.h"
#include "support/qt/PlaceholderSceneSink.h"

namespace {

using namespace tevro;

constexpr int PART_COUNT = 2000;

// Part i stands in column i % 50 and row i / 50, an integer division, so 2,000 parts fill 50
// columns by 40 rows. Part 123 lands at x 2.3 and z 0.2, with a price of 300 + 123 % 7 = 304.
std::vector<ObjectRecord> design() {
    std::vector<ObjectRecord> out;
    for (int i = 0; i < PART_COUNT; ++i) {
        const char* type = i % 3 == 0 ? "board" : "lumber";
        Json plain{{"id", "p" + std::to_string(i)},
                   {"type", type},
                   {"name", "part"},
                   {"position", {{"x", (i % 50) * 0.1}, {"y", 0}, {"z", (i / 50) * 0.1}}},
                   {"size", {{"x", 0.09}, {"y", 0.04}, {"z", 1.8}}},
                   {"unitPrice", 300 + i % 7},
                   {"specificGravity", 0.45}};
        // Each part goes through the record reader as plain JSON, so the panel gets records of the
        // form the reader produces.
        out.push_back(readObjectRecord(plain).record.value());
    }
    return out;
}

void BM_PanelUpdateWithEverythingSelected(benchmark::State& state) {
    LocalStorage storage;
    PlaceholderSceneSink scene;
    DesignStores stores(storage, scene);
    LeftPanelStore leftPanel(storage);
    SettingsStore settings(storage, SettingsEnvironment{"en", "en", 1.0});
    const std::vector<ObjectRecord> records = design();
    std::vector<std::string> ids;
    for (const ObjectRecord& r : records) {
        ids.push_back(r.id);
    }
    // The parts must be in the store before their ids are selected, and the panel is built last,
    // on a design that is already complete.
    stores.objects.restoreSnapshot(records, {});
    stores.editor.selectObjects(ids);
    PropertyPanel panel(stores, scene, leftPanel, settings);
    for (auto _ : state) {
        panel.renderNow();
        // No event loop runs here, so widgets given to deleteLater would pile up from one update
        // to the next. Their deletion counts in the measured time.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    state.SetLabel("2000 parts selected; target under 50 ms");
}
BENCHMARK(BM_PanelUpdateWithEverythingSelected)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    // Qt chooses its platform plugin while QApplication is constructed, so this has to come first.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
