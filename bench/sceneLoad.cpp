// Loading a 2,000-part design into the 3D view: the time from handing the parts
// to the document to the first frame on screen; then what an idle second draws
// and what an orbit frame costs (outline on, shadows on, pixel ratio 1, 1280 x 720):
// wall time, draw and GL calls per frame, CPU of the interface thread and of the
// process; then the orbit again with the automatic quality (on a software
// renderer, fewer pixels while moving). Last, a freshly opened 2,000-part
// design of mixed kinds (boards and lumber with cuts, catalogue parts, screws,
// dimensions, pictures): its time to first frame with the meshes built on one
// thread and on the build pool (the best of three opens each), and what that
// first frame rendered and uploaded. Needs a display: run it under xvfb-run.
// Prints one line per measure.
#include <QApplication>

#include <memory>
#include <QElapsedTimer>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QWindow>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "app/render/GlView.h"
#include "app/render/Renderer.h"
#include "app/scene/OrbitControls.h"
#include "app/scene/SceneController.h"
#include "app/scene/meshBuildPool.h"
#include "core/base/LocalStorage.h"
#include "core/base/prefs/AnnotationTextSizeStore.h"
#include "core/base/prefs/SettingsStore.h"
#include "core/model/DesignStores.h"
#include "core/records/recordFactories.h"
#include "largeDesign.h"
#include "ownMeasure.h"
#include "viewBench.h"

using namespace tevro;

using bench::cpuMs;
using bench::loadAverage;
using bench::waitFor;

namespace {

constexpr int PARTS = bench::SCENE_LOAD_PARTS;
constexpr int ORBIT_FRAMES = 60;
constexpr int MIXED_ROUNDS = 3;

std::string glRenderer(render::GlView& canvas) {
    canvas.makeCurrent();
    const auto* name = canvas.context() ? reinterpret_cast<const char*>(
                                              canvas.context()->functions()->glGetString(GL_RENDERER))
                                        : nullptr;
    return name ? name : "?";
}

int measure(int argc, char* argv[]) {
    QApplication app(argc, argv);
    LocalStorage storage;
    SettingsStore settings(storage, SettingsEnvironment{"en", "en", 1.0});
    settings.setOutlineEnabled(true);
    settings.setGraphicsQuality(GraphicsQuality::Manual);
    settings.setManualPixelRatioStep(1);
    AnnotationTextSizeStore textSize;
    auto owner = std::make_unique<scene::SceneController>();
    scene::SceneController& view = *owner;
    {
        DesignStores stores(storage, view);
        QWidget window;
        if (!bench::mountDesignView(stores, settings, textSize, window, owner, 1280, 720)) {
            return 1;
        }
        const std::vector<ObjectRecord> records = bench::sceneLoadFurniture();
        view.restoreCamera(QVector3D(9, 7, 9), QVector3D(0, 0, 0));

        QElapsedTimer timer;
        timer.start();
        stores.objects.restoreSnapshot(records, {});
        const double builtMs = double(timer.nsecsElapsed()) / 1e6;
        const std::uint64_t before = view.framesRendered();
        waitFor([&] { return view.framesRendered() > before; }, 60000);
        const double firstFrameMs = double(timer.nsecsElapsed()) / 1e6;

        // Let the view come to rest, then count what an idle second draws.
        waitFor([] { return false; }, 500);
        const std::uint64_t idleStart = view.framesRendered();
        waitFor([] { return false; }, 1000);
        const std::uint64_t idleFrames = view.framesRendered() - idleStart;

        // Orbit: each frame turns the view a little, as a drag does; `each` runs after each frame.
        render::Renderer& renderer = *view.getRenderer();
        const QSizeF size(1280, 720);
        const auto orbit = [&](const std::function<void()>& each) {
            int frames = 0;
            for (int i = 0; i < ORBIT_FRAMES; ++i) {
                view.controls()->rotateByPixels(QPointF(6, 0), size);
                view.canvas()->frames().wake();
                const std::uint64_t at = view.framesRendered();
                if (!waitFor([&] { return view.framesRendered() > at; }, 60000)) {
                    break;
                }
                each();
                ++frames;
            }
            return frames;
        };
        long long draws = 0, glCalls = 0, uploadBytes = 0;
        int uploadingFrames = 0;
        long long byKind[render::GL_CALL_KINDS] = {};
        long long byPass[render::RENDER_PASSES] = {};
        double passMs[render::RENDER_PASSES] = {};
        double prepareMs = 0;
        const double threadStart = cpuMs(CLOCK_THREAD_CPUTIME_ID);
        const double processStart = cpuMs(CLOCK_PROCESS_CPUTIME_ID);
        timer.restart();
        const int frames = orbit([&] {
            const render::FrameCounters& c = renderer.frameCounters();
            draws += c.totalDraws();
            glCalls += c.totalGlCalls();
            uploadBytes += c.uploadBytes;
            uploadingFrames += c.uploadBytes > 0 ? 1 : 0;
            for (int k = 0; k < render::GL_CALL_KINDS; ++k) {
                byKind[k] += c.glCalls[k];
            }
            for (int p = 0; p < render::RENDER_PASSES; ++p) {
                byPass[p] += c.drawCalls[p];
                passMs[p] += c.passMs[p];
            }
            prepareMs += c.prepareMs;
        });
        const double wallMs = double(timer.nsecsElapsed()) / 1e6;
        const double threadMs = cpuMs(CLOCK_THREAD_CPUTIME_ID) - threadStart;
        const double processMs = cpuMs(CLOCK_PROCESS_CPUTIME_ID) - processStart;
        const double n = frames > 0 ? frames : 1;
        const float manualRatio = renderer.pixelRatio();

        // The same orbit with the automatic quality, which may draw fewer pixels
        // while moving on a software renderer.
        // Rest: no frame drawn for half a second (the damping of the last orbit ends first).
        const auto settle = [&] {
            for (int i = 0; i < 60; ++i) {
                const std::uint64_t at = view.framesRendered();
                waitFor([] { return false; }, 500);
                if (view.framesRendered() == at) {
                    return;
                }
            }
        };
        settle();
        settings.setGraphicsQuality(GraphicsQuality::Auto);
        settle();
        float lowest = renderer.pixelRatio(), highest = lowest;
        timer.restart();
        // How quickly the ratio goes down: the frames drawn before the first at the lowest.
        std::vector<float> autoRatios;
        const int autoFrames = orbit([&] {
            lowest = std::min(lowest, renderer.pixelRatio());
            highest = std::max(highest, renderer.pixelRatio());
            autoRatios.push_back(renderer.pixelRatio());
        });
        const auto firstLowest = std::find(autoRatios.begin(), autoRatios.end(), lowest);
        const long framesAtLowest = std::count(autoRatios.begin(), autoRatios.end(), lowest);
        const double autoWallMs = double(timer.nsecsElapsed()) / 1e6;
        settle();
        const float restRatio = renderer.pixelRatio();

        // The mixed design opened into an empty view, its meshes built with `threads`.
        const std::vector<ObjectRecord> mixed = bench::largeDesign().records;
        struct Opened {
            double builtMs = 1e300;
            double firstFrameMs = 1e300;
            render::FrameCounters first;  // what the first frame's renders did
        };
        const auto openMixed = [&](int threads) {
            stores.objects.restoreSnapshot({}, {});
            settle();
            scene::setMeshBuildThreads(threads);
            timer.restart();
            stores.objects.restoreSnapshot(mixed, {});
            Opened opened;
            opened.builtMs = double(timer.nsecsElapsed()) / 1e6;
            const std::uint64_t at = view.framesRendered();
            waitFor([&] { return view.framesRendered() > at; }, 60000);
            opened.firstFrameMs = double(timer.nsecsElapsed()) / 1e6;
            opened.first = renderer.frameCounters();
            scene::setMeshBuildThreads(0);
            return opened;
        };
        const auto best = [](const Opened& a, const Opened& b) {
            return a.firstFrameMs <= b.firstFrameMs ? a : b;
        };
        openMixed(0);  // first uses: textures, fonts
        Opened serial, pooled;
        for (int round = 0; round < MIXED_ROUNDS; ++round) {
            serial = best(serial, openMixed(1));
            pooled = best(pooled, openMixed(0));
        }

        const char* threads = std::getenv("LP_NUM_THREADS");
        std::printf("GL_RENDERER           %s\n", glRenderer(*view.canvas()).c_str());
        std::printf("LP_NUM_THREADS        %s\n", threads ? threads : "(unset)");
        std::printf("samples               %d\n", renderer.samples());
        std::printf("pixel ratio           %.2f\n", double(manualRatio));
        std::printf("load (1 min)          %s\n", loadAverage().c_str());
        std::printf("parts                 %d\n", PARTS);
        std::printf("meshes built (ms)     %.1f\n", builtMs);
        std::printf("time to first frame   %.1f ms\n", firstFrameMs);
        std::printf("idle second           %llu frames\n", (unsigned long long)idleFrames);
        std::printf("orbit frame time      %.2f ms (%d frames)\n", wallMs / n, frames);
        std::printf("draw calls / frame    %.0f (shadow %.0f, opaque %.0f, transparent %.0f, "
                    "overlay %.0f)\n",
                    double(draws) / n, double(byPass[0]) / n, double(byPass[1]) / n,
                    double(byPass[2]) / n, double(byPass[3]) / n);
        std::printf("GL calls / frame      %.0f (program %.0f, uniform %.0f, texture %.0f, "
                    "buffer/VAO %.0f, state %.0f, upload %.0f, draw %.0f, other %.0f)\n",
                    double(glCalls) / n, double(byKind[0]) / n, double(byKind[1]) / n,
                    double(byKind[2]) / n, double(byKind[3]) / n, double(byKind[4]) / n,
                    double(byKind[5]) / n, double(byKind[6]) / n, double(byKind[7]) / n);
        // Parts seen for the first time take slots (and may grow a batch's stores).
        std::printf("uploads / frame       %.0f bytes (%d of %d frames upload)\n",
                    double(uploadBytes) / n, uploadingFrames, frames);
        std::printf("UI thread CPU / frame %.2f ms\n", threadMs / n);
        std::printf("  of it in render()    %.2f ms (prepare %.2f, shadow %.2f, opaque %.2f, "
                    "transparent %.2f, overlay %.2f)\n",
                    (prepareMs + passMs[0] + passMs[1] + passMs[2] + passMs[3]) / n,
                    prepareMs / n, passMs[0] / n, passMs[1] / n, passMs[2] / n, passMs[3] / n);
        std::printf("process CPU / frame   %.2f ms\n", processMs / n);
        std::printf("software path         %s\n", view.isSoftwarePathActive() ? "yes" : "no");
        std::printf("orbit, auto quality   %.2f ms (%d frames, pixel ratio %.2f-%.2f, "
                    "at rest %.2f)\n",
                    autoWallMs / (autoFrames > 0 ? autoFrames : 1), autoFrames, double(lowest),
                    double(highest), double(restRatio));
        std::printf("  lowest ratio from    frame %ld on, %ld of %d frames at it\n",
                    long(firstLowest - autoRatios.begin()) + 1, framesAtLowest, autoFrames);
        std::printf("mixed design          %zu parts, best of %d opens each\n", mixed.size(),
                    MIXED_ROUNDS);
        std::printf("mesh build threads    %d\n", scene::meshBuildThreads());
        std::printf("  serial build         meshes %.1f ms, time to first frame %.1f ms\n",
                    serial.builtMs, serial.firstFrameMs);
        std::printf("  pooled build         meshes %.1f ms, time to first frame %.1f ms\n",
                    pooled.builtMs, pooled.firstFrameMs);
        const render::FrameCounters& f = pooled.first;
        std::printf("  its first frame      %d renders, prepare %.1f ms, passes %.1f ms, "
                    "uploads %.1f MB\n",
                    f.renders, f.prepareMs, f.passMs[0] + f.passMs[1] + f.passMs[2] + f.passMs[3],
                    double(f.uploadBytes) / 1e6);
        std::fflush(stdout);
        owner.reset();
    }
    return 0;
}

}  // namespace

int main(int argc, char* argv[]) {
    return bench::runOwnMeasure(argc, argv, "sceneLoad", measure);
}
