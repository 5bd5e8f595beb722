#include "core/base/prefs/AdaptivePixelRatio.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/base/prefs/AnnotationTextSizeStore.h"

namespace tevro {
namespace {

// Renders `fps` frames a second, evenly, for `seconds`; returns the ratios set.
std::vector<double> run(AdaptivePixelRatio& adaptive, double& clockMs, int fps, int seconds) {
    std::vector<double> set;
    const auto renderer = [&](double ratio) { set.push_back(ratio); };
    const double start = clockMs;
    for (int second = 0; second < seconds; ++second) {
        for (int frame = 1; frame <= fps; ++frame) {
            // The last frame of each second lands exactly on the second.
            clockMs = start + second * 1000.0 + frame * 1000.0 / fps;
            adaptive.update(renderer, clockMs);
        }
    }
    return set;
}

TEST(AdaptivePixelRatio, LowersOneStepAfterFiveSlowWindows) {
    double clock = 0;
    AdaptivePixelRatio adaptive(3, clock);
    std::vector<double> callbacks;
    adaptive.setOnStepChanged([&](double ratio) { callbacks.push_back(ratio); });
    const auto set = run(adaptive, clock, 29, 5);
    EXPECT_EQ(adaptive.step(), 2);
    EXPECT_EQ(set, std::vector<double>{1.25});
    EXPECT_EQ(callbacks, std::vector<double>{1.25});
    EXPECT_EQ(adaptive.lastMeasuredFps(), 29);
}

TEST(AdaptivePixelRatio, ThirtyFramesOrSteadySixtyKeepTheStep) {
    for (int fps : {30, 60}) {
        double clock = 0;
        AdaptivePixelRatio adaptive(3, clock);
        EXPECT_TRUE(run(adaptive, clock, fps, 20).empty()) << fps;
        EXPECT_EQ(adaptive.step(), 3);
    }
}

TEST(AdaptivePixelRatio, StepZeroNeverChangesAndNoRendererCountsNothing) {
    double clock = 0;
    AdaptivePixelRatio adaptive(0, clock);
    EXPECT_TRUE(run(adaptive, clock, 5, 30).empty());
    EXPECT_EQ(adaptive.pixelRatio(), 0.75);

    AdaptivePixelRatio idle(2, 0.0);
    EXPECT_FALSE(idle.update(nullptr, 5000));
    EXPECT_EQ(idle.lastMeasuredFps(), std::nullopt);
}

TEST(AdaptivePixelRatio, ResetClearsTheSamples) {
    double clock = 0;
    AdaptivePixelRatio adaptive(4, clock);
    run(adaptive, clock, 10, 4);
    adaptive.resetTo(4);
    EXPECT_EQ(adaptive.lastMeasuredFps(), std::nullopt);
    EXPECT_TRUE(run(adaptive, clock, 10, 4).empty());
    EXPECT_EQ(run(adaptive, clock, 10, 1), std::vector<double>{1.5});
}

// Moving frames of the given times, from the step's ratio; the ratio each frame is drawn at after.
struct MovingCase {
    int step;
    std::vector<double> frameMs;
    std::vector<double> ratios;
};

TEST(AdaptivePixelRatio, MovingFramesFollowTheirTimeDownToHalfAndUpToTheStep) {
    const MovingCase cases[] = {
        {1, {100, 100, 100}, {0.5, 0.5, 0.5}},         // slow: straight to the floor, never under it
        {1, {50}, {0.75}},                             // pixels in proportion to the time
        {1, {30, 30}, {1, 1}},                         // on time: no change
        {1, {100, 10}, {0.5, 0.875}},                  // fast again: up, but not past...
        {1, {100, 10, 10}, {0.5, 0.875, 1}},           // ...the step's ratio
        {5, {133.3, 25}, {1, 1}},                      // a wide band: no swinging between grains
        {0, {400}, {0.5}},                             // the lowest step still goes to half
    };
    for (const MovingCase& c : cases) {
        AdaptivePixelRatio adaptive(c.step, 0.0);
        adaptive.setMovingScaling(true);
        EXPECT_EQ(adaptive.frameRatio(true), adaptive.pixelRatio()) << "nothing measured yet";
        std::vector<double> ratios;
        for (double ms : c.frameMs) {
            adaptive.measureMovingFrame(ms);
            ratios.push_back(adaptive.frameRatio(true));
        }
        EXPECT_EQ(ratios, c.ratios) << c.step << " " << c.frameMs.front();
        EXPECT_EQ(adaptive.frameRatio(false), adaptive.pixelRatio()) << "at rest: the step's ratio";
    }
}

TEST(AdaptivePixelRatio, WithoutMovingScalingEveryFrameHasTheStepsRatio) {
    AdaptivePixelRatio adaptive(1, 0.0);
    adaptive.measureMovingFrame(400);
    EXPECT_EQ(adaptive.frameRatio(true), 1);
    adaptive.setMovingScaling(true);
    adaptive.measureMovingFrame(400);
    EXPECT_EQ(adaptive.frameRatio(true), 0.5);
    adaptive.setMovingScaling(false);
    EXPECT_EQ(adaptive.frameRatio(true), 1) << "the hardware path again";
}

// A software path orbiting at ten frames a second draws them at half resolution;
// that slowness must not lower the picture at rest as well.
TEST(AdaptivePixelRatio, SlowFramesDrawnBelowTheStepLeaveTheStep) {
    double clock = 0;
    AdaptivePixelRatio adaptive(1, clock);
    adaptive.setMovingScaling(true);
    const auto renderer = [](double) {};
    for (int frame = 0; frame < 100; ++frame) {
        adaptive.measureMovingFrame(100);
        clock += 100;
        EXPECT_FALSE(adaptive.update(renderer, clock)) << frame;
    }
    EXPECT_EQ(adaptive.step(), 1);
    EXPECT_EQ(adaptive.frameRatio(true), 0.5);
    EXPECT_EQ(adaptive.frameRatio(false), 1);
}

TEST(AdaptivePixelRatio, AStepDownCapsTheMovingRatio) {
    double clock = 0;
    AdaptivePixelRatio adaptive(1, clock);
    adaptive.setMovingScaling(true);
    adaptive.measureMovingFrame(10);
    EXPECT_EQ(adaptive.frameRatio(true), 1);
    run(adaptive, clock, 10, 5);
    ASSERT_EQ(adaptive.step(), 0);
    EXPECT_EQ(adaptive.frameRatio(true), 0.75);
    adaptive.restartWindow(clock);
    EXPECT_EQ(adaptive.step(), 0) << "a fresh window keeps the step";
    EXPECT_EQ(adaptive.lastMeasuredFps(), std::nullopt);
}

TEST(AnnotationTextSizeStore, SizesFollowTheTextSize) {
    AnnotationTextSizeStore store;
    int changes = 0;
    Subscription subscription = store.subscribe([&](const AnnotationTextSizeState&) { ++changes; });
    EXPECT_EQ(store.annotationLabelPx(), 18);
    store.setTextSize(AnnotationTextSize::Small);
    EXPECT_EQ(store.annotationTextScale(), 0.5);
    EXPECT_EQ(store.annotationLineWidth(), 1.5);
    store.setTextSize(AnnotationTextSize::Large);
    store.setTextSize(AnnotationTextSize::Large);
    EXPECT_EQ(store.annotationLabelPx(), 24);
    EXPECT_EQ(changes, 3);
}

}  // namespace
}  // namespace tevro
