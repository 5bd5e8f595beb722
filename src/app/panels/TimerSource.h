// One-shot timers and the clock behind the widgets' timings (toasts, tooltips,
// the autosave period), behind an interface so that tests can run time by hand.
#pragma once

#include <cstdint>
#include <functional>
#include <map>

namespace tevro {

class TimerSource {
  public:
    virtual ~TimerSource() = default;
    // Calls `fire` once after `ms` milliseconds; returns a handle for cancel().
    virtual int startTimer(int ms, std::function<void()> fire) = 0;
    // An unknown or fired handle is ignored.
    virtual void cancelTimer(int handle) = 0;
    // Milliseconds since 1970.
    virtual std::int64_t nowMs() const = 0;

    // The program's own: QTimer and the system clock.
    static TimerSource& system();
};

// Time that moves only when told: advance() fires the timers that fall due, in order.
class ManualTimerSource : public TimerSource {
  public:
    explicit ManualTimerSource(std::int64_t startMs = 1'700'000'000'000) : _now(startMs) {}
    int startTimer(int ms, std::function<void()> fire) override;
    void cancelTimer(int handle) override;
    std::int64_t nowMs() const override { return _now; }

    void advance(std::int64_t ms);
    std::size_t pendingCount() const { return _timers.size(); }

  private:
    struct Pending {
        std::int64_t due;
        std::function<void()> fire;
    };
    std::int64_t _now;
    int _next = 1;
    std::map<int, Pending> _timers;
};

}  // namespace tevro
