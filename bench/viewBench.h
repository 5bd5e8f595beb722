// What the 3D-view benchmarks share: the 2,000-part design they load (cabinets
// of 40 boards on a 10 x 5 grid, 1.2 m apart, random sizes from a fixed seed),
// waiting on the event loop, the view mounted in a window, CPU clocks and the
// machine's load.
#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QWidget>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "app/scene/SceneController.h"
#include "app/scene/Viewport.h"
#include "core/base/prefs/AnnotationTextSizeStore.h"
#include "core/base/prefs/SettingsStore.h"
#include "core/model/DesignStores.h"
#include "core/records/recordFactories.h"

namespace tevro::bench {

inline bool waitFor(const std::function<bool()>& done, int timeoutMs) {
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < timeoutMs) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    }
    return done();
}

// The view filling `window` at width x height, once it has drawn its first frame;
// false (and said why) where no display gives it one.
inline bool mountView(QWidget& window, const std::unique_ptr<scene::SceneController>& owner,
                      int width, int height) {
    scene::SceneController& view = *owner;
    window.resize(width, height);
    // The viewport outlives the view in the benchmarks: it finds none then.
    auto* viewport = new scene::Viewport([&owner] { return owner.get(); }, &window);
    viewport->setGeometry(0, 0, width, height);
    window.show();
    if (!waitFor([&] { return view.framesRendered() >= 1; }, 20000)) {
        std::fprintf(stderr, "no frames: is there a display with OpenGL 3.3?\n");
        return false;
    }
    return true;
}

// The design's stores connected to the view, and the view mounted in `window`,
// as the program's frame does it; false where no display gives frames.
inline bool mountDesignView(DesignStores& stores, SettingsStore& settings,
                            AnnotationTextSizeStore& textSize, QWidget& window,
                            const std::unique_ptr<scene::SceneController>& owner, int width,
                            int height) {
    owner->connectStores({&stores.objects, &stores.editor, &stores.layers, &stores.appMode,
                          &settings, &textSize});
    return mountView(window, owner, width, height);
}

inline double cpuMs(clockid_t clock) {
    timespec t{};
    clock_gettime(clock, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

struct MoveTiming {
    double meanMs = 0;
    double maxMs = 0;
};

// The pointer sweeps the view along a diagonal, one call per position; the view
// draws a frame between two moves, as it does at 60 moves a second. Only the
// move is timed, in CPU time of this thread (the machine may be busy).
inline MoveTiming timePerMove(scene::SceneController& view, int width, int height, int moves,
                              const std::function<void(QPointF)>& move) {
    MoveTiming t;
    for (int i = 0; i < moves; ++i) {
        const std::uint64_t drawn = view.framesRendered();
        view.requestRender();
        waitFor([&] { return view.framesRendered() > drawn; }, 10000);
        const double f = (i + 0.5) / moves;
        const QPointF at(width * (0.1 + 0.8 * f), height * (0.2 + 0.6 * f));
        const double start = cpuMs(CLOCK_THREAD_CPUTIME_ID);
        move(at);
        const double ms = cpuMs(CLOCK_THREAD_CPUTIME_ID) - start;
        t.meanMs += ms / moves;
        t.maxMs = std::max(t.maxMs, ms);
    }
    return t;
}

inline std::string loadAverage() {
    std::ifstream in("/proc/loadavg");
    std::string one;
    in >> one;
    return one.empty() ? "?" : one;
}

inline constexpr int SCENE_LOAD_PARTS = 2000;

inline std::vector<ObjectRecord> sceneLoadFurniture() {
    std::mt19937 random(7);
    std::uniform_real_distribution<double> size(0.05, 0.9);
    std::vector<ObjectRecord> records;
    for (int i = 0; i < SCENE_LOAD_PARTS; ++i) {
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

// The 2,000-part design loaded and seen from `eye`, once the view has drawn it.
inline void showFurniture(DesignStores& stores, scene::SceneController& view, QVector3D eye) {
    view.restoreCamera(eye, QVector3D(0, 0, 0));
    stores.objects.restoreSnapshot(sceneLoadFurniture(), {});
    const std::uint64_t before = view.framesRendered();
    waitFor([&] { return view.framesRendered() > before; }, 60000);
}

}  // namespace tevro::bench
