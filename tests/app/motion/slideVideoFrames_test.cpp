// The frame counts of a slide recording.
#include <gtest/gtest.h>

#include <limits>

#include "app/motion/slideVideoFrames.h"

namespace tevro {
namespace {

std::vector<SlideRecord> slides(int count) {
    std::vector<SlideRecord> list(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) list[std::size_t(i)].id = i + 1;
    return list;
}

TEST(SlideVideoFramesTest, StaysAndTransitionsIncludingTheFlightBack) {
    const auto none = [](int) { return 0.0; };
    const SlideFramePlan plan = planSlideFrames(slides(3), 2, 1, false, 30, none);
    EXPECT_EQ(plan.transitionFrames, 30);
    EXPECT_EQ(plan.stayFrames, (std::vector<int>{60, 60, 60}));
    EXPECT_EQ(plan.totalFrames, 270);
    // A transition of 0 is a cut of one frame; a stay of 0 is one frame.
    const SlideFramePlan cut = planSlideFrames(slides(2), 0, 0, false, 30, none);
    EXPECT_EQ(cut.transitionFrames, 1);
    EXPECT_EQ(cut.stayFrames, (std::vector<int>{1, 1}));
    // A slide's own stay wins over the option.
    std::vector<SlideRecord> own = slides(2);
    own[1].staySec = 0.5;
    EXPECT_EQ(planSlideFrames(own, 2, 1, false, 30, none).stayFrames, (std::vector<int>{60, 15}));
}

TEST(SlideVideoFramesTest, WaitingForMotionAddsItsLengthUnlessEndless) {
    const auto motion = [](int id) {
        return id == 1 ? 1500.0 : std::numeric_limits<double>::infinity();
    };
    EXPECT_EQ(planSlideFrames(slides(2), 2, 1, true, 60, motion).stayFrames,
              (std::vector<int>{210, 120}));
    EXPECT_EQ(planSlideFrames(slides(2), 2, 1, false, 60, motion).stayFrames,
              (std::vector<int>{120, 120}));
}

}  // namespace
}  // namespace tevro
