// Recording a turntable of the 3D view at 1280 x 720 into H.264: a 200-part
// fixture, whose target is 4 recorded frames per second or more, and the
// 2,000-part design, whose recording should reach 90 % or more of the frame
// rate of `renderOnce` alone over the same orbit (read-back, conversion and
// encoding overlap the next render). Needs a display: run it under xvfb-run
// with Mesa's software renderer. The machine is shared, so the 2,000-part
// measures alternate over a few rounds; each round compares its two runs, made
// close together, and the median round is the answer.
// Prints one line per measure.
#include <QApplication>

#include <memory>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <vector>

#include "app/motion/mp4ExportSettings.h"
#include "app/motion/videoRecorder.h"
#include "app/render/Camera.h"
#include "app/render/GlView.h"
#include "app/render/Renderer.h"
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
// The export dialog's defaults: 6 s at 60 fps and 8 Mbit/s, 360 frames a run,
// so that the codec's set-up and final flush weigh as much as in a real export.
const Mp4ExportSettings DEFAULTS;
const int FPS = DEFAULTS.fps;
const double SECONDS = DEFAULTS.durationSec();
constexpr int ROUNDS = 5;

void load(DesignStores& stores, scene::SceneController& view, int parts) {
    std::vector<ObjectRecord> records = bench::sceneLoadFurniture();
    records.resize(std::size_t(parts));
    view.restoreCamera(Vec3{0, 6, 11}, Vec3{0, 0, 0});
    stores.objects.restoreSnapshot(records, {});
    const std::uint64_t before = view.framesRendered();
    bench::waitFor([&] { return view.framesRendered() > before + 2; }, 60000);
}

// Lets the view's own frame loop draw what it was asked to (the camera put
// back after a recording asks for a frame), so that no frame of the loop
// falls into the next measure.
void settle(scene::SceneController& view) {
    std::uint64_t drawn = view.framesRendered();
    QElapsedTimer quiet;
    QElapsedTimer total;
    quiet.start();
    total.start();
    while (quiet.elapsed() < 300 && total.elapsed() < 10000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        if (view.framesRendered() != drawn) {
            drawn = view.framesRendered();
            quiet.restart();
        }
    }
}

struct RecordRate {
    double framesPerSecond = 0;
    int frames = 0;
    std::uint64_t liveFrames = 0;  // drawn meanwhile by the view's own frame loop
};

// Frames per second of the recorder over one turn.
RecordRate recordRate(scene::SceneController& view, const QString& scratch) {
    TurntableRecordOptions o;
    o.durationSec = SECONDS;
    o.fps = FPS;
    o.bitsPerSec = long(DEFAULTS.mbitPerSec) * 1000000;
    o.resolution = QSize(W, H);
    o.tempDirectory = scratch;
    const std::uint64_t liveBefore = view.framesRendered();
    QElapsedTimer timer;
    timer.start();
    const VideoRecordResult result = recordTurntableVideo(view, o);
    RecordRate rate;
    rate.framesPerSecond = result.frameCount / (double(timer.nsecsElapsed()) / 1e9);
    rate.frames = result.frameCount;
    rate.liveFrames = view.framesRendered() - liveBefore;
    return rate;
}

// Frames per second of `renderOnce` alone over the same orbit.
double renderRate(scene::SceneController& view) {
    render::Camera& camera = view.getActiveCamera();
    const QVector3D start = camera.position;
    const QQuaternion turn = camera.quaternion;
    const QVector3D centre = view.getCameraTarget();
    const QVector3D offset = start - centre;
    const double radius = std::hypot(offset.x(), offset.z());
    const int frames = int(std::lround(SECONDS * FPS));
    QElapsedTimer timer;
    timer.start();
    for (int n = 0; n < frames; ++n) {
        const double a = std::atan2(offset.x(), offset.z()) + 2 * std::numbers::pi * n / frames;
        camera.position = centre + QVector3D(float(radius * std::sin(a)), offset.y(),
                                             float(radius * std::cos(a)));
        camera.lookAt(centre);
        camera.updateWorldMatrix();
        view.renderOnce();
    }
    // One read-back without a further render: every frame sent is drawn.
    view.canvas()->makeCurrent();
    view.getRenderer()->readPixels();
    const double rate = frames / (double(timer.nsecsElapsed()) / 1e9);
    camera.position = start;
    camera.quaternion = turn;
    camera.updateWorldMatrix();
    return rate;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

int measure(int argc, char* argv[]) {
    QApplication app(argc, argv);
    LocalStorage storage;
    SettingsStore settings(storage, SettingsEnvironment{"en", "en", 1.0});
    settings.setGraphicsQuality(GraphicsQuality::Manual);
    AnnotationTextSizeStore textSize;
    QTemporaryDir scratch;
    auto owner = std::make_unique<scene::SceneController>();
    scene::SceneController& view = *owner;
    {
        DesignStores stores(storage, view);
        QWidget window;
        if (!bench::mountDesignView(stores, settings, textSize, window, owner, W, H)) {
            return 1;
        }
        std::printf("load (1 min)           %s\n", bench::loadAverage().c_str());
        load(stores, view, 200);
        settle(view);
        const RecordRate small = recordRate(view, scratch.path());
        std::printf("200 parts, recording   %.2f frames per second (target 4 or more)\n",
                    small.framesPerSecond);
        load(stores, view, bench::SCENE_LOAD_PARTS);
        std::vector<double> renderings;
        std::vector<double> recordings;
        std::vector<double> ratios;
        RecordRate recording;
        for (int round = 0; round < ROUNDS; ++round) {
            settle(view);
            renderings.push_back(renderRate(view));
            settle(view);
            recording = recordRate(view, scratch.path());
            recordings.push_back(recording.framesPerSecond);
            ratios.push_back(recordings.back() / renderings.back());
            std::printf("2000 parts, round %d    renderOnce %.2f, recording %.2f frames per second\n",
                        round + 1, renderings.back(), recordings.back());
        }
        const double rendering = median(renderings);
        std::printf("2000 parts, renderOnce %.2f frames per second (median)\n", rendering);
        std::printf("2000 parts, recording  %.2f frames per second (median)\n", median(recordings));
        std::printf("recording / rendering  %.0f %% (median round; target 90 %% or more)\n",
                    100 * median(ratios));
        std::printf("live frames meanwhile  %llu for %d recorded\n",
                    static_cast<unsigned long long>(recording.liveFrames), recording.frames);
        std::fflush(stdout);
        owner.reset();
    }
    return 0;
}

}  // namespace

int main(int argc, char* argv[]) {
    return bench::runOwnMeasure(argc, argv, "videoTurntable", measure);
}
