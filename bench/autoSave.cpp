// How long one autosave of a 2,000-part design holds the interface thread
// (target: under 20 ms), beside the whole run, and the run as it was when it
// did everything on the interface thread. The interface copies the design out
// of the stores and takes a drawn thumbnail (drawing it is the renderer's
// benchmark); the fingerprint, the thumbnail's encoding, the text, the write
// and the pruning run on workers.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QImage>

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <unistd.h>

#include "app/project/BackgroundAutoSave.h"
#include "app/project/ProjectThumbnailRenderer.h"
#include "core/base/LocalStorage.h"
#include "core/model/DesignStores.h"
#include "largeDesign.h"
#include "support/qt/PlaceholderSceneSink.h"

namespace {

using namespace tevro;

// Counts the time the interface thread spends handling events while asked to.
class TimedApplication : public QCoreApplication {
  public:
    using QCoreApplication::QCoreApplication;
    bool notify(QObject* receiver, QEvent* event) override {
        if (!counting) {
            return QCoreApplication::notify(receiver, event);
        }
        QElapsedTimer clock;
        clock.start();
        const bool handled = QCoreApplication::notify(receiver, event);
        busyNs += clock.nsecsElapsed();
        return handled;
    }
    bool counting = false;
    qint64 busyNs = 0;
};

TimedApplication* application() {
    return static_cast<TimedApplication*>(QCoreApplication::instance());
}

// A picture with the detail of a real view, so that encoding it costs what it does.
QImage drawnThumbnail() {
    QImage image(THUMBNAIL_SIZE_PX, THUMBNAIL_SIZE_PX, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            line[x] = qRgb((x * 7 + y) % 256, (x ^ y) % 256, (x * y / 64) % 256);
        }
    }
    return image;
}

// The design in the stores, as the program holds it, and a backup folder of its own.
struct World {
    LocalStorage storage;
    PlaceholderSceneSink scene;
    DesignStores stores{storage, scene};
    std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("tevro-bench-autosave-" + std::to_string(getpid()));
    const QImage picture = drawnThumbnail();
    qint64 copyNs = 0;  // of the blocked time: copying the design out of the stores

    World() { stores.objects.restoreSnapshot(bench::largeDesign().records, {}); }
    ~World() { std::filesystem::remove_all(folder); }

    ProjectContent content() const {
        ProjectContent c;
        c.records = stores.objects.plainRecords();
        c.layers = stores.layers.state().layers;
        return c;
    }
    AutoSaveSource source() {
        AutoSaveSource s;
        s.content = [this] {
            QElapsedTimer clock;
            clock.start();
            ProjectContent copy = content();
            copyNs += clock.nsecsElapsed();
            return copy;
        };
        s.dirty = [] { return true; };
        s.boundPath = [] { return std::optional<std::string>("/designs/workshop.tevro4"); };
        s.camera = [] { return ProjectCamera{}; };
        s.thumbnail = [this] { return [image = picture] { return thumbnailDataUrl(image); }; };
        return s;
    }
};

World& world() {
    static World w;
    return w;
}

void BM_autoSaveInBackground(benchmark::State& state) {
    World& w = world();
    BackgroundAutoSave backups(std::make_shared<DiskFileSystem>(), w.folder, w.source());
    TimedApplication* app = application();
    double blockedMs = 0;
    double totalMs = 0;
    std::int64_t now = 1;
    w.copyNs = 0;
    for (auto _ : state) {
        std::optional<AutoSaveResult> result;
        AutoSaveRequest request;
        request.nowMs = now++;
        QElapsedTimer clock;
        clock.start();
        app->busyNs = 0;
        app->counting = true;
        backups.run(request, [&](AutoSaveResult r) { result = std::move(r); });
        const qint64 startNs = clock.nsecsElapsed();
        while (!result) {
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        }
        app->counting = false;
        const double total = double(clock.nsecsElapsed()) / 1e6;
        const double blocked = double(startNs + app->busyNs) / 1e6;
        if (!result->error.empty()) {
            state.SkipWithError(result->error.c_str());
            break;
        }
        state.SetIterationTime(total / 1000);
        blockedMs += blocked;
        totalMs += total;
    }
    const double runs = double(std::max<std::int64_t>(1, state.iterations()));
    state.counters["blockedMs"] = blockedMs / runs;
    state.counters["totalMs"] = totalMs / runs;
    state.counters["copyMs"] = double(w.copyNs) / 1e6 / runs;
}
BENCHMARK(BM_autoSaveInBackground)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2);

// Everything on the interface thread, as autosave used to run.
void BM_autoSaveOnTheInterfaceThread(benchmark::State& state) {
    World& w = world();
    DiskFileSystem disk;
    std::int64_t now = 1'000'000;
    for (auto _ : state) {
        const ProjectContent content = w.content();
        AutoSaveDocument document;
        document.content = &content;
        document.dirty = true;
        document.boundPath = "/designs/workshop.tevro4";
        document.renderThumbnail = [&w] { return thumbnailDataUrl(w.picture); };
        const AutoSaveResult result =
            runAutoSave(AutoSaveFolder(disk, w.folder), document, now++, {}, std::nullopt);
        if (!result.error.empty()) {
            state.SkipWithError(result.error.c_str());
            break;
        }
    }
}
BENCHMARK(BM_autoSaveOnTheInterfaceThread)->Unit(benchmark::kMillisecond)->MinTime(2);

}  // namespace

int main(int argc, char** argv) {
    TimedApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
