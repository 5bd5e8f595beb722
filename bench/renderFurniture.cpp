// Frames per second and draw calls per frame for a 2,000-part furniture scene
// rendered offscreen (1280 x 720, 4x multisampling) with the 2048 shadow map,
// the room environment and reduced-saturation standard materials. Needs a GL
// 3.3 context: run it on a display (or under xvfb-run).
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QOffscreenSurface>
#include <QOpenGLContext>

#include <cstdio>

#include "app/render/Environment.h"
#include "app/render/Renderer.h"
#include "app/render/glFormat.h"
#include "furnitureScene.h"

namespace {

using namespace tevro::render;

void renderFrames(benchmark::State& state, bool shadows) {
    QOpenGLContext context;
    context.setFormat(tevro::defaultSurfaceFormat());
    QOffscreenSurface surface;
    if (!context.create() || (surface.setFormat(context.format()), surface.create(), false) ||
        !context.makeCurrent(&surface)) {
        state.SkipWithError("no OpenGL 3.3 context");
        return;
    }
    Renderer renderer;
    renderer.initialize();
    static bench::FurnitureScene f;
    f.scene.environment = makeRoomEnvironment();
    f.scene.environmentIntensity = 0.25f;
    RenderTarget target(QSize(1280, 720), 4);
    renderer.setRenderTarget(&target);
    renderer.shadowsEnabled = shadows;
    renderer.render(f.scene, f.camera);  // uploads and compiles outside the timing
    renderer.readPixels();
    int drawCalls = 0;
    for (auto _ : state) {
        renderer.render(f.scene, f.camera);
        drawCalls = renderer.info().drawCalls;
        // Waits for the frame, as a capture or video frame would.
        benchmark::DoNotOptimize(renderer.readPixels().constBits());
    }
    state.counters["draw_calls_per_frame"] = drawCalls;
    state.counters["fps"] =
        benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    renderer.setRenderTarget(nullptr);
    target.dispose();
    f.scene.environment.reset();
    renderer.releaseGlObjects();
    context.doneCurrent();
}

void BM_renderWithShadows(benchmark::State& state) {
    renderFrames(state, true);
}
void BM_renderWithoutShadows(benchmark::State& state) {
    renderFrames(state, false);
}

}  // namespace

BENCHMARK(BM_renderWithShadows)->Unit(benchmark::kMillisecond)->MinTime(3)->UseRealTime();
BENCHMARK(BM_renderWithoutShadows)->Unit(benchmark::kMillisecond)->MinTime(3)->UseRealTime();

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
