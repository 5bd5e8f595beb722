/*
 * Runs whole slide shows against a fake clock and a fake scene, so stays of many seconds pass at
 * once and the order of scene calls can be read back. Starting a show begins a flight to a slide,
 * landing ends the flight and starts the slide's motion and stay, and advancing the clock uses up
 * the stay and begins the next flight. A test that wants a slide to time out therefore has to land
 * before it advances. Stopping, pausing and restarting are tried both in flight and during a stay.
 */
#include "core/motion/SlideShowPlayer.h"
#include "support/core/fakeSlideShow.h"

#include <gtest/gtest.h>

#include <limits>
#include <map>
#include <string>

namespace tevro {
namespace {

using test::FakeShowClock;
using test::FakeShowScene;

// No stay is set on these slides, so the default passed to start applies.
std::vector<SlideRecord> slidesWithIds(std::initializer_list<int> ids) {
    std::vector<SlideRecord> slides;
    for (const int id : ids) {
        SlideRecord slide;
        slide.id = id;
        slides.push_back(slide);
    }
    return slides;
}

// The player is built from the clock and the scene, so both must be declared before it.
struct SlideShowPlayerTest : ::testing::Test {
    FakeShowClock clock;
    FakeShowScene scene;
    SlideShowPlayer player{clock, scene};
};

TEST_F(SlideShowPlayerTest, EmptyListStopsARunningShowAndStartsNothing) {
    player.start(slidesWithIds({1, 2}), 2);
    std::vector<bool> heard;
    // Subscribed after the first start, so the only change heard is the stop caused by the empty
    // list.
    const Subscription sub = player.subscribe([&](bool playing) { heard.push_back(playing); });
    player.start({}, 2);
    EXPECT_FALSE(player.playing());
    EXPECT_EQ(heard, std::vector<bool>{false});
    EXPECT_EQ(scene.count("stopMotion"), 1);
}

TEST_F(SlideShowPlayerTest, StartIndexOutOfRangeStartsAtTheFirstAndTheShowWraps) {
    player.start(slidesWithIds({4, 5}), 1, 7);
    EXPECT_EQ(player.currentSlideId(), 4);
    scene.land();
    clock.advance(1000);
    EXPECT_EQ(player.currentSlideId(), 5);
    scene.land();
    clock.advance(1000);
    EXPECT_EQ(player.currentSlideId(), 4);
    player.start(slidesWithIds({4, 5}), 1, -1);
    EXPECT_EQ(player.currentSlideId(), 4);
}

TEST_F(SlideShowPlayerTest, StepsOfAShownSlideRunInOrder) {
    player.start(slidesWithIds({1, 2}), 1);
    EXPECT_EQ(player.getStayProgress(), std::nullopt);  // flying
    scene.land();
    // The 1000 ms use up the whole stay of 1 s. Slide 2 is then only being flown to, which is why
    // the list ends without a "startMotion 2".
    clock.advance(1000);
    EXPECT_EQ(scene.calls,
              (std::vector<std::string>{"clearHold 1", "playSlide 1", "startMotion 1",
                                        "stopCarrying", "clearHold 2", "playSlide 2"}));
}

TEST_F(SlideShowPlayerTest, PauseFreezesTheStayAndResumeRunsTheRest) {
    player.start(slidesWithIds({1, 2}), 4);
    scene.land();
    clock.advance(1500);
    player.pause();
    EXPECT_TRUE(player.paused());
    clock.advance(10000);
    // 1500 of 4000 ms had passed at the pause, which is 0.375. The 10 seconds spent paused do not
    // count.
    EXPECT_DOUBLE_EQ(*player.getStayProgress(), 0.375);
    EXPECT_EQ(player.currentSlideId(), 1);
    player.resume();
    EXPECT_DOUBLE_EQ(*player.getStayProgress(), 0.375);
    // 2500 ms of the stay remain, so after 2499 the first slide must still be shown and one more
    // millisecond moves on.
    clock.advance(2499);
    EXPECT_EQ(player.currentSlideId(), 1);
    clock.advance(1);
    EXPECT_EQ(player.currentSlideId(), 2);
}

TEST_F(SlideShowPlayerTest, WaitingForMotionAddsTheMotionUnlessItRepeatsForever) {
    struct Case {
        double motionMs;
        bool wait;
        double stayMs;
    };
    // With waiting on, 3200 ms of motion and a stay of 2000 make 5200. A motion without end would
    // hold the show for good, so its length is not added and the stay remains 2000.
    for (const Case c : {Case{3200, true, 5200}, Case{3200, false, 2000},
                         Case{std::numeric_limits<double>::infinity(), true, 2000}}) {
        SlideShowPlayer show(clock, scene);
        scene.motionMs[1] = c.motionMs;
        show.start(slidesWithIds({1, 2}), 2, 0, c.wait);
        scene.land();
        clock.advance(c.stayMs - 1);
        EXPECT_EQ(show.currentSlideId(), 1) << c.motionMs << " " << c.wait;
        clock.advance(1);
        EXPECT_EQ(show.currentSlideId(), 2) << c.motionMs << " " << c.wait;
        show.stop();
        // The flight to slide 2 is still open here. Left in the shared scene, it would be settled
        // by the next case's landing.
        scene.flights.clear();
    }
}

TEST_F(SlideShowPlayerTest, SlidesOwnStayWinsOverTheDefault) {
    auto slides = slidesWithIds({1, 2});
    slides[0].staySec = 0.5;
    player.start(slides, 2);
    scene.land();
    clock.advance(500);
    EXPECT_EQ(player.currentSlideId(), 2);
}

TEST_F(SlideShowPlayerTest, PauseDuringFlightLetsItEndAndStartsTheMotionPaused) {
    player.start(slidesWithIds({1, 2}), 2);
    player.pause();
    // Drops the calls made by start, so the list holds only what the landing causes.
    scene.calls.clear();
    scene.land();
    EXPECT_EQ(scene.calls, (std::vector<std::string>{"startMotion 1", "pauseMotion"}));
    EXPECT_DOUBLE_EQ(*player.getStayProgress(), 0);
    clock.advance(60000);
    EXPECT_EQ(player.currentSlideId(), 1);
    // The stay was frozen at 0, so the full 2000 ms still have to pass after resuming.
    player.resume();
    clock.advance(2000);
    EXPECT_EQ(player.currentSlideId(), 2);
}

TEST_F(SlideShowPlayerTest, StopDuringFlightStartsNoMotion) {
    player.start(slidesWithIds({1, 2}), 2);
    player.stop();
    scene.land();
    clock.advance(10000);
    EXPECT_EQ(scene.count("startMotion 1"), 0);
    EXPECT_EQ(player.currentSlideId(), std::nullopt);
    EXPECT_EQ(player.getStayProgress(), std::nullopt);
}

TEST_F(SlideShowPlayerTest, StopThenStartWithinOneFlightAdvancesOnlyTheNewShow) {
    player.start(slidesWithIds({1, 2}), 2);
    player.stop();
    player.start(slidesWithIds({7, 8}), 2);
    scene.land();  // both flights settle: the old one's step must do nothing
    EXPECT_EQ(scene.count("startMotion 1"), 0);
    EXPECT_EQ(scene.count("startMotion 7"), 1);
    // A single move to slide 8 shows that the abandoned flight did not start a stay of its own.
    clock.advance(2000);
    EXPECT_EQ(player.currentSlideId(), 8);
    EXPECT_EQ(scene.count("playSlide 8"), 1);
}

TEST_F(SlideShowPlayerTest, StopReentersWalkthroughForTheShownSlide) {
    player.start(slidesWithIds({3, 4}), 2);
    scene.land();
    player.stop();
    EXPECT_EQ(scene.calls.back(), "reenter 3");
    EXPECT_FALSE(player.playing());
}

TEST_F(SlideShowPlayerTest, ListenersHearEveryChangeInSubscriptionOrder) {
    std::vector<std::string> heard;
    const Subscription a = player.subscribe([&](bool p) { heard.push_back("a" + std::to_string(p)); });
    const Subscription b = player.subscribe([&](bool p) { heard.push_back("b" + std::to_string(p)); });
    player.start(slidesWithIds({1}), 2);  // start, then the shown slide
    player.pause();
    player.resume();
    player.stop();
    // Pausing and resuming are also reported, but still with true, since a paused show counts as
    // playing. Only stop sends false.
    EXPECT_EQ(heard, (std::vector<std::string>{"a1", "b1", "a1", "b1", "a1", "b1", "a1", "b1",
                                               "a0", "b0"}));
}

TEST_F(SlideShowPlayerTest, ZeroStayMovesOnAtOnceAndAOneSlideShowReplays) {
    player.start(slidesWithIds({1}), 0);
    scene.land();
    // A stay of zero length counts as complete, where dividing elapsed by total time would give 0
    // / 0.
    EXPECT_DOUBLE_EQ(*player.getStayProgress(), 1);
    // Advancing by 0 runs what is already due. The only slide is also the next one, so it is flown
    // to and its hold cleared a second time.
    clock.advance(0);
    EXPECT_EQ(scene.count("playSlide 1"), 2);
    EXPECT_EQ(scene.count("clearHold 1"), 2);
}

}  // namespace
}  // namespace tevro
