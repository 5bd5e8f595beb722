/*
 * Runs the show as a chain of callbacks: `showSlide` starts a flight, its end leads to `arrived`,
 * which starts the motions and the stay, and the stay's timer leads to `stayEnded`, which moves on
 * to the next slide. Each callback carries the run number it was made in, and `current` rejects it
 * once the show has stopped or restarted. `_stay` exists from arrival to the end of the stay, and
 * its `runningSinceMs` is set only while the timer counts. Listeners are called in the middle of
 * these steps and may themselves start or stop the show.
 */
#include "core/motion/SlideShowPlayer.h"

#include <algorithm>
#include <cmath>

namespace tevro {

SlideShowPlayer::SlideShowPlayer(SlideShowClock& clock, SlideShowScene& scene)
    : _clock(clock), _scene(scene) {}

// The timer's callback holds `this`, so it must not outlive the player.
SlideShowPlayer::~SlideShowPlayer() {
    cancelTimer();
}

Subscription SlideShowPlayer::subscribe(std::function<void(bool)> listener) {
    return _listeners.subscribe(std::move(listener));
}

void SlideShowPlayer::notify() {
    _listeners.notify(_playing);
}

void SlideShowPlayer::cancelTimer() {
    if (_timer) {
        _clock.cancelTimer(*_timer);
        _timer.reset();
    }
}

// While the timer runs, the time since its start is taken off the stored remainder: length 4000,
// remainder 3000 and 1000 ms elapsed give 0.5.
std::optional<double> SlideShowPlayer::getStayProgress() const {
    if (!_stay) {
        return std::nullopt;
    }
    // A stay of no length counts as complete, which also avoids dividing by zero.
    if (_stay->lengthMs <= 0) {
        return 1.0;
    }
    double remaining = _stay->remainingMs;
    if (_stay->runningSinceMs) {
        remaining -= _clock.nowMs() - *_stay->runningSinceMs;
    }
    return std::clamp((_stay->lengthMs - remaining) / _stay->lengthMs, 0.0, 1.0);
}

void SlideShowPlayer::start(const std::vector<SlideRecord>& slides, double defaultStaySec,
                            int startIndex, bool waitForMotion) {
    if (_playing) {
        stop();
    }
    if (slides.empty()) {
        return;
    }
    _slides = slides;
    _defaultStaySec = defaultStaySec;
    _waitForMotion = waitForMotion;
    _playing = true;
    _paused = false;
    _stay.reset();
    // Raised before listeners are told, so callbacks of an earlier run are already stale.
    ++_run;
    notify();
    // An index outside the list starts the show at the first slide.
    const bool inRange = startIndex >= 0 && static_cast<std::size_t>(startIndex) < _slides.size();
    _index = inRange ? static_cast<std::size_t>(startIndex) : 0;
    showSlide(_run);
}

void SlideShowPlayer::showSlide(std::uint64_t run) {
    if (!current(run)) {
        return;
    }
    _stay.reset();
    const SlideRecord& slide = _slides[_index];
    _currentSlideId = slide.id;
    notify();
    if (!current(run)) {
        return;  // a listener stopped or restarted the show
    }
    _scene.clearMovablePlayHoldForSlide(slide.id);
    _scene.playSlide(slide, [this, run] { arrived(run); });
}

void SlideShowPlayer::arrived(std::uint64_t run) {
    if (!current(run)) {
        return;
    }
    const SlideRecord& slide = _slides[_index];
    _scene.startMovablePlayBySlide(slide.id);
    // With no stay of its own and a default of 2 s a slide stays 2000 ms; a motion of 1500 ms
    // makes it 3500 when waiting is on. An endless motion is left out, or the stay would never
    // finish.
    double stayMs = std::max(0.0, slide.staySec.value_or(_defaultStaySec) * 1000);
    if (_waitForMotion) {
        const double motionMs = _scene.getMovablePlayDurationForSlide(slide.id);
        if (std::isfinite(motionMs) && motionMs > 0) {
            stayMs += motionMs;
        }
    }
    _stay = Stay{stayMs, stayMs, std::nullopt};
    if (_paused) {
        _scene.pauseMovablePlay();  // the whole stay waits for resume
        return;
    }
    runStay(run);
}

// Needs a stay to be set. Starts the timer for what is left of it, so it serves both a new stay
// and a resumed one.
void SlideShowPlayer::runStay(std::uint64_t run) {
    _stay->runningSinceMs = _clock.nowMs();
    _timer = _clock.startTimer(_stay->remainingMs, [this, run] {
        // The fired id is spent and is cleared first, because the next steps may start a new
        // timer.
        _timer.reset();
        stayEnded(run);
    });
}

void SlideShowPlayer::stayEnded(std::uint64_t run) {
    _stay.reset();
    if (!current(run)) {
        return;
    }
    _scene.stopMovablePlayCarryingHold();
    // Wraps to the first slide after the last: of 3 slides, index 2 leads to 0. A single slide
    // follows itself.
    _index = (_index + 1) % _slides.size();
    showSlide(run);
}

// During a flight there is no stay to freeze; the flight is left to end and `arrived` then sees
// the flag and holds the stay.
void SlideShowPlayer::pause() {
    if (!_playing || _paused) {
        return;
    }
    _paused = true;
    if (_timer && _stay && _stay->runningSinceMs) {
        cancelTimer();
        // Books the elapsed part, so 3000 ms left after 1200 ms of running becomes 1800; a late
        // timer cannot push it below zero.
        _stay->remainingMs =
            std::max(0.0, _stay->remainingMs - (_clock.nowMs() - *_stay->runningSinceMs));
        _stay->runningSinceMs.reset();
    }
    _scene.pauseMovablePlay();
    notify();
}

void SlideShowPlayer::resume() {
    if (!_playing || !_paused) {
        return;
    }
    _paused = false;
    _scene.resumeMovablePlay();
    // When resumed in mid-flight there is no stay yet, and `arrived` starts it.
    if (_stay && !_stay->runningSinceMs) {
        runStay(_run);
    }
    notify();
}

// The state and run number change before the scene is called, so a callback set off by those calls
// finds its run over.
void SlideShowPlayer::stop() {
    if (!_playing) {
        return;
    }
    _playing = false;
    _paused = false;
    cancelTimer();
    ++_run;
    _scene.stopMovablePlay();
    _scene.clearActivePlaybackSlide();
    // Stays null when no slide has been shown yet, and the scene is then called with null.
    const SlideRecord* shown = nullptr;
    for (const SlideRecord& slide : _slides) {
        if (_currentSlideId && slide.id == *_currentSlideId) {
            shown = &slide;
            break;
        }
    }
    _scene.reenterWalkthroughForSlide(shown);
    _stay.reset();
    _currentSlideId.reset();
    // Comes last, so listeners find no current slide and no stay.
    notify();
}

}  // namespace tevro
