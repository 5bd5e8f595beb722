// Encoding 300 synthetic frames of 1280 x 720 at 60 fps into a finished file,
// H.264 in MP4 and VP9 in WebM. Targets: 60 frames per second or more with
// H.264, 20 or more with VP9.
#include <benchmark/benchmark.h>

#include <QColor>
#include <QImage>
#include <QPainter>

#include <vector>

#include "app/motion/VideoEncoder.h"
#include "app/motion/videoCodec.h"

namespace {

using namespace tevro;

constexpr int FRAMES = 300;
constexpr int WIDTH = 1280;
constexpr int HEIGHT = 720;

// Thirty distinct pictures: the hue climbs from 0 to 203 and the square moves right 30 pixels at a
// time, ending at x = 870, still inside the width.
std::vector<QImage> frames() {
    std::vector<QImage> list;
    for (int i = 0; i < 30; ++i) {
        QImage image(WIDTH, HEIGHT, QImage::Format_RGB32);
        QPainter painter(&image);
        painter.fillRect(image.rect(), QColor::fromHsv(i * 7, 90, 235));
        painter.fillRect(i * 30, 200, 300, 300, QColor(120, 80, 40));
        list.push_back(image);
    }
    return list;
}

void encode(benchmark::State& state, bool preferMp4) {
    // Drawn before the timed loop, so painting does not count towards the encoding time.
    const std::vector<QImage> pictures = frames();
    const auto choice = selectVideoCodec(preferMp4, WIDTH, HEIGHT, 60);
    if (!choice) {
        state.SkipWithError("no encoder");
        return;
    }
    qsizetype bytes = 0;
    for (auto _ : state) {
        // A new encoder each iteration, so its set-up and finish() are timed along with the 300
        // frames, which go through the 30 pictures ten times.
        VideoEncoder encoder({*choice, WIDTH, HEIGHT, 60, 8000000, {}, {}});
        for (int i = 0; i < FRAMES; ++i) encoder.addFrame(pictures[std::size_t(i) % pictures.size()]);
        bytes = encoder.finish().size();
    }
    // kIsRate divides by the elapsed time, wall-clock here because of UseRealTime: 2 iterations
    // are 600 frames, so 10 seconds would give 60.
    state.counters["framesPerSecond"] =
        benchmark::Counter(double(FRAMES) * double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["fileMB"] = double(bytes) / 1e6;
}

BENCHMARK_CAPTURE(encode, h264Mp4, true)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();
BENCHMARK_CAPTURE(encode, vp9Webm, false)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
