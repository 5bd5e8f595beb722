// The QTimer-based timer source and the hand-driven one.
#include "app/panels/TimerSource.h"

#include <QDateTime>
#include <QPointer>
#include <QTimer>

namespace tevro {
namespace {

// Provides one-shot timers in two forms: one runs on QTimer, the other on a clock that moves only
// through advance(). Both forget a timer before running its callback, so the callback may start
// new timers, and cancelling its own handle finds nothing.
class QtTimerSource : public TimerSource {
  public:
    int startTimer(int ms, std::function<void()> fire) override {
        const int handle = _next++;
        auto* timer = new QTimer();
        timer->setSingleShot(true);
        timer->setTimerType(Qt::PreciseTimer);
        QObject::connect(timer, &QTimer::timeout, [this, handle, fire = std::move(fire)] {
            if (auto it = _timers.find(handle); it != _timers.end()) {
                // Deferred because the timer is still emitting and its connection owns this
                // lambda, including fire.
                it->second->deleteLater();
                _timers.erase(it);
            }
            fire();
        });
        _timers[handle] = timer;
        timer->start(ms < 0 ? 0 : ms);
        return handle;
    }
    void cancelTimer(int handle) override {
        if (auto it = _timers.find(handle); it != _timers.end()) {
            it->second->stop();
            it->second->deleteLater();
            _timers.erase(it);
        }
    }
    std::int64_t nowMs() const override { return QDateTime::currentMSecsSinceEpoch(); }

  private:
    int _next = 1;
    std::map<int, QTimer*> _timers;
};

}  // namespace

TimerSource& TimerSource::system() {
    static QtTimerSource source;
    return source;
}

int ManualTimerSource::startTimer(int ms, std::function<void()> fire) {
    const int handle = _next++;
    _timers[handle] = {_now + (ms < 0 ? 0 : ms), std::move(fire)};
    return handle;
}

void ManualTimerSource::cancelTimer(int handle) {
    _timers.erase(handle);
}

void ManualTimerSource::advance(std::int64_t ms) {
    const std::int64_t end = _now + ms;
    for (;;) {
        auto due = _timers.end();
        for (auto it = _timers.begin(); it != _timers.end(); ++it) {
            // Finds the earliest timer due by the end; the strict comparison leaves a tie with the
            // one met first.
            if (it->second.due <= end &&
                (due == _timers.end() || it->second.due < due->second.due)) {
                due = it;
            }
        }
        if (due == _timers.end()) {
            break;
        }
        // Sets the clock to the due time, so timers started by the callback count from there. With
        // advance(100), a 30 ms timer that restarts itself fires at 30, 60 and 90.
        _now = due->second.due;
        auto fire = std::move(due->second.fire);
        _timers.erase(due);
        fire();
    }
    _now = end;
}

}  // namespace tevro
