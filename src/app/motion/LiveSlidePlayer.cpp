/*
 * Runs slide shows and single flights on the live 3D view. The show object drives the timing
 * through the Qt clock and calls back into this class for flights and motions. Every flight goes
 * through flights(), which ties the flight object and its view to the current scene controller and
 * rebuilds both when that changes. Without a controller the motion calls do nothing, while a
 * show's flight reports itself settled at once so that the show can go on.
 */
#include "app/motion/LiveSlidePlayer.h"

#include <QTimer>

#include <cmath>

#include "app/motion/SceneSlideView.h"
#include "app/motion/slidePlayback.h"
#include "app/scene/MovableGroupView.h"
#include "app/scene/MovablePlayer.h"
#include "app/scene/SceneController.h"

namespace tevro {

QtShowClock::QtShowClock() {
    _elapsed.start();
}

QtShowClock::~QtShowClock() = default;  // the owner deletes the timers

double QtShowClock::nowMs() const {
    // Dividing nanoseconds keeps fractions of a millisecond: 1,500,000 ns is 1.5.
    return double(_elapsed.nsecsElapsed()) / 1e6;
}

SlideShowClock::TimerId QtShowClock::startTimer(double ms, std::function<void()> fire) {
    const TimerId id = ++_lastId;
    auto* timer = new QTimer(&_owner);
    timer->setSingleShot(true);
    timer->setTimerType(Qt::PreciseTimer);
    // The entry leaves the map before the callback runs, so the callback can start new timers, and
    // cancelling its own id finds nothing. The timer is in the middle of emitting and its
    // connection holds this very lambda, so it is deleted later from the event loop, not on the
    // spot.
    QObject::connect(timer, &QTimer::timeout, timer, [this, id, fire = std::move(fire)] {
        if (const auto it = _timers.find(id); it != _timers.end()) {
            it->second->deleteLater();
            _timers.erase(it);
        }
        fire();
    });
    _timers[id] = timer;
    // Rounding up keeps a timer from being set shorter than asked: 16.2 ms becomes 17. A negative
    // delay becomes 0 and fires from the event loop, not inside this call.
    timer->start(int(std::ceil(std::max(0.0, ms))));
    return id;
}

void QtShowClock::cancelTimer(TimerId id) {
    if (const auto it = _timers.find(id); it != _timers.end()) {
        // Deletion waits for the event loop, so the timer is stopped first to keep it from firing
        // in between.
        it->second->stop();
        it->second->deleteLater();
        _timers.erase(it);
    }
}

LiveSlidePlayer::LiveSlidePlayer(SlidePlaybackStores stores)
    : _stores(std::move(stores)), _show(_clock, *this) {}

LiveSlidePlayer::~LiveSlidePlayer() = default;

SlideFlights* LiveSlidePlayer::flights() {
    scene::SceneController* scene = _stores.scene ? _stores.scene() : nullptr;
    if (scene != _flightsScene) {
        // The flights were built on the view, so they go first. Both belong to the previous
        // controller and are dropped even when no new one takes its place.
        _flights.reset();
        _view.reset();
        _flightsScene = scene;
        if (scene) {
            _view = std::make_unique<SceneSlideView>(*scene);
            _flights = std::make_unique<SlideFlights>(*_view, _stores.editor, _stores.layers);
        }
    }
    return _flights.get();
}

void LiveSlidePlayer::playSlide(const SlideRecord& slide, std::function<void()> settled) {
    if (SlideFlights* f = flights()) {
        // The arrival flag is ignored here, unlike in flyToSlide: the show is told that the flight
        // is over whether it landed or not. The callback is called unchecked, so it must not be
        // empty.
        f->playSlide(slide, [settled = std::move(settled)](bool) { settled(); });
    } else {
        settled();
    }
}

// The held poses go before the flight, as in the show; the motion starts
// once the camera has arrived, after walk-through is back when the slide was
// taken in it.
void LiveSlidePlayer::playSingleSlide(const SlideRecord& slide) {
    SlideFlights* f = flights();
    if (!f) {
        return;
    }
    const int id = slide.id;
    clearMovablePlayHoldForSlide(id);
    // The slide is captured by value because the flight may end after the caller's reference is
    // gone. A flight that did not arrive starts no motion.
    f->playSlide(slide, [this, id, slide](bool arrived) {
        if (!arrived) {
            return;
        }
        reenterWalkthroughForSlide(&slide);
        startMovablePlayBySlide(id);
    });
}

SlideView* LiveSlidePlayer::liveView() {
    // flights() has to run before _view is read, as it is what brings the view in line with the
    // current controller.
    return flights() ? _view.get() : nullptr;
}

void LiveSlidePlayer::flyToSlide(const SlideRecord& slide, std::function<void()> arrived) {
    SlideFlights* f = flights();
    if (!f) {
        return;
    }
    f->playSlide(slide, [arrived = std::move(arrived)](bool landed) {
        if (landed && arrived) {
            arrived();
        }
    });
}

void LiveSlidePlayer::clearMovablePlayHoldForSlide(int slideId) {
    // Two cases end in no action: no scene function was given, or it returned no controller. The
    // motion calls below use the same test.
    if (auto* scene = _stores.scene ? _stores.scene() : nullptr) {
        scene->movable().player().clearMovablePlayHoldForSlide(slideId);
    }
}

void LiveSlidePlayer::startMovablePlayBySlide(int slideId) {
    if (auto* scene = _stores.scene ? _stores.scene() : nullptr) {
        scene->movable().player().startMovablePlayBySlide(slideId);
    }
}

double LiveSlidePlayer::getMovablePlayDurationForSlide(int slideId) const {
    if (auto* scene = _stores.scene ? _stores.scene() : nullptr) {
        return scene->movable().player().getMovablePlayDurationForSlide(slideId);
    }
    // Without a 3D view there is no motion to wait for, so the duration is zero.
    return 0;
}

void LiveSlidePlayer::pauseMovablePlay() {
    if (auto* scene = _stores.scene ? _stores.scene() : nullptr) {
        scene->pauseMovablePlay();
    }
}

void LiveSlidePlayer::resumeMovablePlay() {
    if (auto* scene = _stores.scene ? _stores.scene() : nullptr) {
        scene->resumeMovablePlay();
    }
}

void LiveSlidePlayer::stopMovablePlay() {
    if (auto* scene = _stores.scene ? _stores.scene() : nullptr) {
        scene->stopMovablePlay();
    }
}

void LiveSlidePlayer::stopMovablePlayCarryingHold() {
    if (auto* scene = _stores.scene ? _stores.scene() : nullptr) {
        scene->movable().player().stopMovablePlayCarryingHold();
    }
}

void LiveSlidePlayer::clearActivePlaybackSlide() {
    if (auto* scene = _stores.scene ? _stores.scene() : nullptr) {
        scene->movable().player().clearActivePlaybackSlide();
    }
}

void LiveSlidePlayer::reenterWalkthroughForSlide(const SlideRecord* slide) {
    // The namespace is spelled out because this method's own name hides the free function of the
    // same name.
    tevro::reenterWalkthroughForSlide(_stores.walkthrough, slide);
}

}  // namespace tevro
