// The per-frame annotation pass (screen-constant texts, markers and arrows,
// comment handles, edge-on hiding) over 250 dimensions and 250 comments in the
// view at 1280 x 720, in CPU time of the interface thread; the target is under
// 2 ms per frame. Needs a display: run it under xvfb-run. Prints one line per measure.
#include <QApplication>

#include <memory>

#include <algorithm>
#include <cstdio>

#include "app/scene/SceneController.h"
#include "core/base/LocalStorage.h"
#include "core/base/prefs/AnnotationTextSizeStore.h"
#include "core/base/prefs/SettingsStore.h"
#include "core/model/DesignStores.h"
#include "ownMeasure.h"
#include "viewBench.h"

using namespace tevro;

namespace {

constexpr int W = 1280;
constexpr int H = 720;
constexpr int EACH = 250;
constexpr int FRAMES = 200;

void addAnnotations(DesignStores& stores) {
    for (int i = 0; i < EACH; ++i) {
        const double x = (i % 25) * 0.2 - 2.5;
        const double z = (i / 25) * 0.2 - 1;
        stores.objects.addDimensionByPoints({x, 0.1, z}, {x + 0.15, 0.1, z});
        stores.objects.addComment("Note " + std::to_string(i),
                                  {{x, 0.3, z}, {x, 0.1, z}, IDENTITY_QUATERNION});
    }
}

int measure(int argc, char* argv[]) {
    QApplication app(argc, argv);
    LocalStorage storage;
    SettingsStore settings(storage, SettingsEnvironment{"en", "en", 1.0});
    AnnotationTextSizeStore textSize;
    auto owner = std::make_unique<scene::SceneController>();
    scene::SceneController& view = *owner;
    {
        DesignStores stores(storage, view);
        QWidget window;
        if (!bench::mountDesignView(stores, settings, textSize, window, owner, W, H)) {
            return 1;
        }
        addAnnotations(stores);
        view.restoreCamera(Vec3{0, 3, 4}, Vec3{0, 0, 0});
        bench::waitFor([&] { return view.framesRendered() >= 3; }, 20000);
        double total = 0;
        double worst = 0;
        for (int i = 0; i < FRAMES; ++i) {
            // A slightly different camera each time, as while orbiting.
            view.restoreCamera(Vec3{0.01 * i, 3, 4}, Vec3{0, 0, 0});
            const double start = bench::cpuMs(CLOCK_THREAD_CPUTIME_ID);
            view.applyAnnotationPass();
            const double ms = bench::cpuMs(CLOCK_THREAD_CPUTIME_ID) - start;
            total += ms;
            worst = std::max(worst, ms);
        }
        std::printf("load (1 min)           %s\n", bench::loadAverage().c_str());
        std::printf("annotations            %d dimensions, %d comments\n", EACH, EACH);
        std::printf("annotation pass        %.3f ms per frame (max %.3f)\n", total / FRAMES, worst);
        std::printf("target                 2 ms per frame\n");
        std::fflush(stdout);
        owner.reset();
    }
    return 0;
}

}  // namespace

int main(int argc, char* argv[]) {
    return bench::runOwnMeasure(argc, argv, "annotationPass", measure);
}
