// The walk-through store: its switches and the eye height's range.
#include <gtest/gtest.h>

#include <cmath>

#include "core/model/WalkthroughStore.h"

namespace tevro {
namespace {

TEST(WalkthroughStoreTest, EyeHeightsOutsideTheRangeAreClamped) {
    struct Case {
        double given, stored;
    };
    // The range runs from 0.3 to 3: one value below it, one above, both bounds, and one inside
    // that must pass unchanged.
    const Case cases[] = {{0.1, 0.3}, {5, 3}, {0.3, 0.3}, {3, 3}, {1.25, 1.25}};
    for (const Case& c : cases) {
        WalkthroughStore store;
        store.setEyeHeight(c.given);
        EXPECT_DOUBLE_EQ(store.state().eyeHeight, c.stored) << c.given;
    }
    WalkthroughStore store;
    // NaN fails every comparison, so a plain clamp could let it through. The store must hold the
    // adult height instead.
    store.setEyeHeight(std::nan(""));
    EXPECT_DOUBLE_EQ(store.state().eyeHeight, WALKTHROUGH_EYE_HEIGHTS.adult) << "not a number";
}

TEST(WalkthroughStoreTest, EnterExitAndToggle) {
    WalkthroughStore store;
    EXPECT_FALSE(store.state().active);
    store.toggle();
    EXPECT_TRUE(store.state().active);
    // Entering while already active must keep it on, where a second toggle would turn it off.
    store.enter();
    EXPECT_TRUE(store.state().active);
    store.exit();
    EXPECT_FALSE(store.state().active);
    EXPECT_TRUE(store.state().groundDetection);
    store.setGroundDetection(false);
    EXPECT_FALSE(store.state().groundDetection);
}

}  // namespace
}  // namespace tevro
