// Loading a 2,000-part design into the 3D view: the time from handing the parts
// to the document to the first frame on screen, then the steady frame time of
// the render loop (outline on, shadows on, pixel ratio 1). Needs a display:
// run it under xvfb-run. Prints one line per measure.
#include <QApplication>
#include <QElapsedTimer>
#include <QWindow>

#include <cstdio>
#include <random>
#include <vector>

#include "app/scene/SceneController.h"
#include "app/scene/Viewport.h"
#include "core/base/LocalStorage.h"
#include "core/base/prefs/AnnotationTextSizeStore.h"
#include "core/base/prefs/SettingsStore.h"
#include "core/model/DesignStores.h"
#include "core/records/recordFactories.h"

using namespace tevro;

namespace {

constexpr int PARTS = 2000;
constexpr int STEADY_FRAMES = 120;

std::vector<ObjectRecord> furniture() {
    std::mt19937 random(7);
    std::uniform_real_distribution<double> size(0.05, 0.9);
    std::vector<ObjectRecord> records;
    // Cabinets of 40 boards on a 10 x 5 grid, 1.2 m apart.
    for (int i = 0; i < PARTS; ++i) {
        const int cabinet = i / 40;
        const double x = (cabinet % 10) * 1.2 - 6 + size(random) * 0.3;
        const double z = (cabinet / 10) * 1.2 - 3 + size(random) * 0.3;
        records.push_back(createBoardRecord(
            Json{{"position", {{"x", x}, {"y", size(random)}, {"z", z}}},
                 {"size", {{"x", size(random)}, {"y", 0.018}, {"z", size(random)}}},
                 {"textureId", 0}}));
    }
    return records;
}

bool waitFor(const std::function<bool()>& done, int timeoutMs) {
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < timeoutMs) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    }
    return done();
}

}  // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    LocalStorage storage;
    SettingsStore settings(storage, SettingsEnvironment{"en", "en", 1.0});
    settings.setOutlineEnabled(true);
    settings.setGraphicsQuality(GraphicsQuality::Manual);
    settings.setManualPixelRatioStep(1);
    AnnotationTextSizeStore textSize;
    scene::SceneController& view = scene::SceneController::getInstance();
    {
        DesignStores stores(storage, view);
        view.connectStores({&stores.objects, &stores.editor, &stores.layers, &stores.appMode,
                            &settings, &textSize});
        QWidget window;
        window.resize(1280, 720);
        auto* viewport = new scene::Viewport(&window);
        viewport->setGeometry(0, 0, 1280, 720);
        window.show();
        if (!waitFor([&] { return view.framesRendered() >= 2; }, 20000)) {
            std::fprintf(stderr, "no frames: is there a display with OpenGL 3.3?\n");
            return 1;
        }
        const std::vector<ObjectRecord> records = furniture();
        view.restoreCamera(QVector3D(9, 7, 9), QVector3D(0, 0, 0));

        QElapsedTimer timer;
        timer.start();
        stores.objects.restoreSnapshot(records, {});
        const double builtMs = double(timer.nsecsElapsed()) / 1e6;
        const std::uint64_t before = view.framesRendered();
        waitFor([&] { return view.framesRendered() > before; }, 60000);
        const double firstFrameMs = double(timer.nsecsElapsed()) / 1e6;

        const std::uint64_t start = view.framesRendered();
        timer.restart();
        waitFor([&] { return view.framesRendered() >= start + STEADY_FRAMES; }, 120000);
        const double frames = double(view.framesRendered() - start);
        const double steadyMs = frames > 0 ? double(timer.nsecsElapsed()) / 1e6 / frames : 0;

        std::printf("parts                 %d\n", PARTS);
        std::printf("meshes built (ms)     %.1f\n", builtMs);
        std::printf("time to first frame   %.1f ms\n", firstFrameMs);
        std::printf("steady frame time     %.2f ms (%.0f frames)\n", steadyMs, frames);
        std::fflush(stdout);
        scene::SceneController::resetInstance();
    }
    return 0;
}
