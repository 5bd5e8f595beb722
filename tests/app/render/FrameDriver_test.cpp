// Frame driver: callbacks run once per frame at the clock's time, in order,
// survive a throwing neighbour, and may be cancelled; a waiting callback asks
// for no frame and runs after those that asked.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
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

TEST(FrameDriver, AWaitingCallbackAsksForNoFrameAndRunsAfterThoseThatAsked) {
    FrameDriver frames([] { return 0.0; });
    int requested = 0;
    frames.onFrameRequested = [&] { ++requested; };
    std::vector<std::string> order;
    int askedBefore = -1;
    frames.waitForFrame([&](double) {
        order.push_back("loop");
        askedBefore = frames.requestedRunThisFrame();
    });
    EXPECT_EQ(requested, 0) << "waiting wakes nobody";
    frames.requestFrame([&](double) { order.push_back("animation"); });
    EXPECT_EQ(requested, 1);
    frames.runFrame();
    EXPECT_EQ(order, (std::vector<std::string>{"animation", "loop"}));
    EXPECT_EQ(askedBefore, 1);

    // Waking asks once per frame; a frame run by waking alone counts no request.
    frames.waitForFrame([&](double) { askedBefore = frames.requestedRunThisFrame(); });
    frames.wake();
    frames.wake();
    EXPECT_EQ(requested, 2);
    frames.runFrame();
    EXPECT_EQ(askedBefore, 0);
    frames.wake();
    EXPECT_EQ(requested, 3) << "the next frame may be asked for again";
}

}  // namespace
}  // namespace tevro::render
