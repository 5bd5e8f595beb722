// The slide show: the slides one after the other in an endless loop, the
// camera flown to each (`playSlide`), the slide's motions played when it has
// arrived, then a stay before the next. Pause freezes the stay; each start and
// stop begins a new run so that steps still pending of an older run do nothing.
// Time and the view come through two small interfaces, so tests need no waiting.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "core/base/Listeners.h"
#include "core/base/Subscription.h"
#include "core/records/SlideRecord.h"

namespace tevro {

class SlideShowClock {
  public:
    using TimerId = std::uint64_t;
    virtual ~SlideShowClock() = default;
    virtual double nowMs() const = 0;  // monotonic
    virtual TimerId startTimer(double ms, std::function<void()> fire) = 0;
    virtual void cancelTimer(TimerId id) = 0;
};

// What the show asks of the view.
class SlideShowScene {
  public:
    virtual ~SlideShowScene() = default;
    // Flies to the slide; `settled` is called once when the flight has ended
    // (or was cancelled), possibly before this returns.
    virtual void playSlide(const SlideRecord& slide, std::function<void()> settled) = 0;
    virtual void clearMovablePlayHoldForSlide(int slideId) = 0;
    virtual void startMovablePlayBySlide(int slideId) = 0;
    // Milliseconds; infinite for a motion that repeats forever, 0 for none.
    virtual double getMovablePlayDurationForSlide(int slideId) const = 0;
    virtual void pauseMovablePlay() = 0;
    virtual void resumeMovablePlay() = 0;
    virtual void stopMovablePlay() = 0;
    virtual void stopMovablePlayCarryingHold() = 0;
    virtual void clearActivePlaybackSlide() = 0;
    virtual void reenterWalkthroughForSlide(const SlideRecord* slide) = 0;
};

class SlideShowPlayer {
  public:
    SlideShowPlayer(SlideShowClock& clock, SlideShowScene& scene);
    SlideShowPlayer(const SlideShowPlayer&) = delete;
    SlideShowPlayer& operator=(const SlideShowPlayer&) = delete;
    ~SlideShowPlayer();

    bool playing() const { return _playing; }
    bool paused() const { return _playing && _paused; }
    std::optional<int> currentSlideId() const { return _currentSlideId; }
    // None while no stay runs (during flights and when stopped), else 0..1.
    std::optional<double> getStayProgress() const;
    Subscription subscribe(std::function<void(bool playing)> listener);

    void start(const std::vector<SlideRecord>& slides, double defaultStaySec, int startIndex = 0,
               bool waitForMotion = false);
    void pause();
    void resume();
    void stop();

  private:
    struct Stay {
        double lengthMs = 0;
        double remainingMs = 0;
        std::optional<double> runningSinceMs;  // none while paused (held)
    };

    bool current(std::uint64_t run) const { return run == _run && _playing; }
    void showSlide(std::uint64_t run);
    void arrived(std::uint64_t run);
    void runStay(std::uint64_t run);
    void stayEnded(std::uint64_t run);
    void cancelTimer();
    void notify();

    SlideShowClock& _clock;
    SlideShowScene& _scene;
    Listeners<bool> _listeners;
    bool _playing = false;
    bool _paused = false;
    std::vector<SlideRecord> _slides;
    std::size_t _index = 0;
    std::optional<int> _currentSlideId;
    double _defaultStaySec = 2;
    bool _waitForMotion = false;
    std::optional<Stay> _stay;
    std::optional<SlideShowClock::TimerId> _timer;
    std::uint64_t _run = 0;
};

}  // namespace tevro
