// Frame driver: callbacks run once per frame at the clock's time, in order,
// survive a throwing neighbour, and may be cancelled.
#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "app/render/FrameDriver.h"

namespace tevro::render {
namespace {

TEST(FrameDriver, RunsPendingCallbacksOnceAtTheClockTime) {
    double now = 100;
    FrameDriver frames([&] { return now; });
    int requested = 0;
    frames.onFrameRequested = [&] { ++requested; };
    std::vector<double> times;
    frames.requestFrame([&](double t) { times.push_back(t); });
    frames.requestFrame([&](double t) { times.push_back(t + 0.5); });
    EXPECT_EQ(requested, 1);  // one repaint asked for per frame
    now = 116.5;
    frames.runFrame();
    EXPECT_EQ(times, (std::vector<double>{116.5, 117.0}));
    frames.runFrame();
    EXPECT_EQ(times.size(), 2u);
    EXPECT_FALSE(frames.hasPendingFrames());
}

TEST(FrameDriver, ALoopAsksForItsNextFrameFirst) {
    double now = 0;
    FrameDriver frames([&] { return now; });
    int frameCount = 0;
    std::function<void(double)> loop = [&](double) {
        frames.requestFrame(loop);
        ++frameCount;
        throw std::runtime_error("a failing step");
    };
    frames.requestFrame(loop);
    for (int i = 0; i < 3; ++i) {
        now += 16;
        frames.runFrame();
    }
    EXPECT_EQ(frameCount, 3);
    EXPECT_TRUE(frames.hasPendingFrames());
}

TEST(FrameDriver, CancelledCallbacksDoNotRun) {
    FrameDriver frames([] { return 0.0; });
    int ran = 0;
    const int a = frames.requestFrame([&](double) { ++ran; });
    int b = 0;
    frames.requestFrame([&](double) { frames.cancelFrame(b); });
    b = frames.requestFrame([&](double) { ran += 10; });
    frames.cancelFrame(a);
    frames.runFrame();
    EXPECT_EQ(ran, 0);
}

}  // namespace
}  // namespace tevro::render
