// One walk-through frame over the 2,000-part design of the scene-load benchmark,
// in the view at 1280 x 720: the walk step, the five ground rays under the eye
// and the eased ground, in CPU time of the interface thread. The walker crosses
// the rows of cabinets with "Step on surfaces" on, so every frame casts its
// rays. The view draws between two steps, as in the frame loop. Target: under
// 1 ms a frame. Needs a display: run it under xvfb-run.
// Prints one line per measure.
#include <QApplication>

#include <memory>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <ctime>

#include "app/scene/SceneController.h"
#include "core/base/LocalStorage.h"
#include "core/base/prefs/AnnotationTextSizeStore.h"
#include "core/base/prefs/SettingsStore.h"
#include "core/model/DesignStores.h"
#include "core/model/WalkthroughStore.h"
#include "ownMeasure.h"
#include "viewBench.h"

using namespace tevro;

namespace {

constexpr int W = 1280;
constexpr int H = 720;
constexpr int FRAMES = 600;
constexpr double FRAME_MS = 1000.0 / 60;

int measure(int argc, char* argv[]) {
    QApplication app(argc, argv);
    LocalStorage storage;
    SettingsStore settings(storage, SettingsEnvironment{"en", "en", 1.0});
    AnnotationTextSizeStore textSize;
    auto owner = std::make_unique<scene::SceneController>();
    scene::SceneController& view = *owner;
    {
        DesignStores stores(storage, view);
        WalkthroughStore walk;
        QWidget window;
        if (!bench::mountDesignView(stores, settings, textSize, window, owner, W, H)) {
            return 1;
        }
        scene::SceneStores withWalk = view.stores();
        withWalk.walkthrough = &walk;
        view.connectStores(withWalk);
        // The walk-through subscription comes with a mount's listeners.
        QWidget* container = view.container();
        view.unmount();
        view.mount(container);
        bench::showFurniture(stores, view, QVector3D(9, 7, 9));

        // From the west end of the middle row, looking along +x.
        view.restoreCamera(Vec3{-7, 1.65, 0.1}, Vec3{0, 1.65, 0.1});
        walk.enter();
        double timeMs = 1000;
        view.setClock([&timeMs] { return timeMs; });
        view.updateWalkthrough(timeMs);
        view.walkthroughKeys().forward = true;

        double meanMs = 0;
        double maxMs = 0;
        double highest = 0;
        for (int i = 0; i < FRAMES; ++i) {
            // The view draws a frame between two steps, as the frame loop does; on
            // the held clock its own step stands still.
            const std::uint64_t drawn = view.framesRendered();
            view.requestRender();
            bench::waitFor([&] { return view.framesRendered() > drawn; }, 10000);
            timeMs += FRAME_MS;
            // Back and forth along the row, so the walker stays among the parts.
            if (i == FRAMES / 2) {
                view.walkthroughKeys().forward = false;
                view.walkthroughKeys().back = true;
            }
            const double start = bench::cpuMs(CLOCK_THREAD_CPUTIME_ID);
            view.updateWalkthrough(timeMs);
            const double ms = bench::cpuMs(CLOCK_THREAD_CPUTIME_ID) - start;
            meanMs += ms / FRAMES;
            maxMs = std::max(maxMs, ms);
            highest = std::max(highest, double(view.camera().position.y()) - 1.65);
        }
        walk.exit();

        std::printf("load (1 min)        %s\n", bench::loadAverage().c_str());
        std::printf("parts               %d\n", bench::SCENE_LOAD_PARTS);
        std::printf("walk-through frame  %.3f ms (max %.3f, %d frames, ground up to %.2f m)\n",
                    meanMs, maxMs, FRAMES, highest);
        std::printf("target              1 ms a frame\n");
        std::fflush(stdout);
        owner.reset();
    }
    return 0;
}

}  // namespace

int main(int argc, char* argv[]) {
    return bench::runOwnMeasure(argc, argv, "walkthroughFrame", measure);
}
