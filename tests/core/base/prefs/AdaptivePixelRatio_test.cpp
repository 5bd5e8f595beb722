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
