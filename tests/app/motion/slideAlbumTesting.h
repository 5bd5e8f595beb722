// Stand-ins for the slide album's tests: a view that stays where it is, the
// real slide show on a fake clock, and group playback that keeps the store
// as the view's player does.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/motion/SlidePlayer.h"
#include "app/motion/SlideView.h"
#include "app/scene/MovablePlayback.h"
#include "core/model/MovableGroupStore.h"
#include "core/motion/SlideShowPlayer.h"
#include "support/core/fakeSlideShow.h"

namespace tevro::test {

// A view that stays where it is.
struct StillView : SlideView {
    SlideCameraState state{{1, 2, 3}, {0, 0, 0}, 40, 1, std::nullopt, false};
    void playSfx(const std::string&) override {}
    bool isWalkthroughActive() const override { return false; }
    void exitWalkthroughForSlidePlayback() override {}
    void setShadowEnabled(bool) override {}
    void setFloorVisible(bool) override {}
    void setDrawMode(DrawMode) override {}
    bool isOrthographicView() const override { return false; }
    void exitOrthographicMode() override {}
    void enterOrthographicWithFace(const std::optional<std::string>&) override {}
    std::optional<std::string> orthoLockedFace() const override { return std::nullopt; }
    SlideCameraState cameraState() const override { return state; }
    void setCameraState(const SlideCameraState& s) override { state = s; }
    double canvasAspect() const override { return 1; }
    void runFrames(double, std::function<void(double)>, std::function<void()> done) override {
        done();
    }
};

// The real show on a fake clock; single slides are only recorded.
struct ShowOnFakeClock : SlidePlayer {
    test::FakeShowClock clock;
    test::FakeShowScene scene;
    SlideShowPlayer show{clock, scene};
    std::vector<int> singles;

    bool playing() const override { return show.playing(); }
    bool paused() const override { return show.paused(); }
    Subscription subscribe(std::function<void(bool)> listener) override {
        return show.subscribe(std::move(listener));
    }
    void start(const std::vector<SlideRecord>& slides, double staySec, int startIndex,
               bool waitForMotion) override {
        show.start(slides, staySec, startIndex, waitForMotion);
    }
    void pause() override { show.pause(); }
    void resume() override { show.resume(); }
    void stop() override { show.stop(); }
    std::optional<int> currentSlideId() const override { return show.currentSlideId(); }
    std::optional<double> getStayProgress() const override { return show.getStayProgress(); }
    void playSingleSlide(const SlideRecord& slide) override { singles.push_back(slide.id); }
};

// Group playback as the view's player keeps the store.
struct StorePlayback : scene::MovablePlayback {
    explicit StorePlayback(MovableGroupStore& g) : groups(g) {}
    MovableGroupStore& groups;
    std::vector<std::string> calls;
    void startMovablePlay(const std::vector<MovableGroupRecord>&) override {
        calls.push_back("start");
    }
    void stopMovablePlay() override {
        calls.push_back("stop");
        groups.setIsPlaying(false);
        groups.setPlayingSlideId(std::nullopt);
    }
    void pauseMovablePlay() override {
        calls.push_back("pause");
        groups.setIsPaused(true);
    }
    void resumeMovablePlay() override {
        calls.push_back("resume");
        groups.setIsPaused(false);
    }
};

}  // namespace tevro::test
