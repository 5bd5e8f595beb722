// Short timed animations driven by the view's frames: each gets its progress
// 0..1 from a clock on every tick and ends with a step at 1 and its done
// callback. Effects that must not outlive the view are finished or dropped
// here in one place.
#pragma once

#include <functional>
#include <vector>

namespace tevro::scene {

class EffectRunner {
  public:
    using Clock = std::function<double()>;
    using Step = std::function<void(double progress)>;

    explicit EffectRunner(Clock clock) : _clock(std::move(clock)) {}

    // Starts an animation of `durationMs` from now. Its first step comes with
    // the next tick, or at once with `stepNow`. A duration of 0 or less ends on
    // that first step. Returns a handle (never 0).
    int run(double durationMs, Step step, std::function<void()> done = {}, bool stepNow = false);
    // Calls `fn` on the first tick at least `delayMs` after now.
    int after(double delayMs, std::function<void()> fn);
    // Advances every animation to the clock's time. Animations started by a
    // step or a done callback wait for the next tick.
    void tick();
    // Jumps every animation to its end (step 1, done), also those the ends start.
    void finishAll();
    // Forgets every animation without another step.
    void cancelAll() { _running.clear(); }
    bool isRunning(int handle) const;
    bool empty() const { return _running.empty(); }
    double now() const { return _clock(); }

  private:
    struct Running {
        int handle;
        double start;
        double duration;
        Step step;
        std::function<void()> done;
    };
    // Runs one tick of an animation; true when it ended.
    static bool advance(Running& animation, double time);

    Clock _clock;
    std::vector<Running> _running;
    int _nextHandle = 1;
};

}  // namespace tevro::scene
