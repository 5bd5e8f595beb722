// The one slide-show player: plays slides in an endless loop from a start
// index, each held its stay time (longer while its motion runs when asked to
// wait for it); `stop` ends the show, stops group playback and puts the
// camera of the current slide back. Listeners hear the playing flag on every change.
#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "core/base/Listeners.h"
#include "core/records/SlideRecord.h"

namespace tevro {

class SlidePlayer {
  public:
    virtual ~SlidePlayer() = default;
    virtual bool playing() const = 0;
    virtual bool paused() const = 0;
    virtual Subscription subscribe(std::function<void(bool playing)> listener) = 0;
    virtual void start(const std::vector<SlideRecord>& slides, double staySec, int startIndex,
                       bool waitForMotion) = 0;
    virtual void pause() = 0;
    virtual void resume() = 0;
    virtual void stop() = 0;
    // The slide being shown, and how far its stay has run (0..1; none while
    // the camera moves or no show runs).
    virtual std::optional<int> currentSlideId() const { return std::nullopt; }
    virtual std::optional<double> getStayProgress() const { return std::nullopt; }
    // Flies to one slide, then plays its motions (outside a show).
    virtual void playSingleSlide(const SlideRecord&) {}
};

// For tests without a view: it never starts, so it never plays.
class IdleSlidePlayer : public SlidePlayer {
  public:
    bool playing() const override { return false; }
    bool paused() const override { return false; }
    Subscription subscribe(std::function<void(bool)> listener) override {
        return _listeners.subscribe(std::move(listener));
    }
    void start(const std::vector<SlideRecord>&, double, int, bool) override {}
    void pause() override {}
    void resume() override {}
    void stop() override {}

  private:
    Listeners<bool> _listeners;
};

}  // namespace tevro
