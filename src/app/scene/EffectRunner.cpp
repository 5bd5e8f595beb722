// Timed animations on the view's frames.
#include "app/scene/EffectRunner.h"

#include <algorithm>
#include <utility>

namespace tevro::scene {

int EffectRunner::run(double durationMs, Step step, std::function<void()> done, bool stepNow) {
    Running animation{_nextHandle++, now(), durationMs, std::move(step), std::move(done)};
    const int handle = animation.handle;
    if (stepNow && advance(animation, animation.start)) {
        return handle;
    }
    _running.push_back(std::move(animation));
    return handle;
}

int EffectRunner::after(double delayMs, std::function<void()> fn) {
    return run(delayMs, {}, std::move(fn));
}

bool EffectRunner::advance(Running& animation, double time) {
    const double p =
        animation.duration <= 0 ? 1 : std::min(1.0, (time - animation.start) / animation.duration);
    if (animation.step) {
        animation.step(std::max(0.0, p));
    }
    if (p < 1) {
        return false;
    }
    if (auto done = std::exchange(animation.done, nullptr)) {
        done();
    }
    return true;
}

void EffectRunner::tick() {
    const double time = now();
    // Steps may start new animations: they join the list after this tick.
    std::vector<Running> current = std::exchange(_running, {});
    std::vector<Running> kept;
    for (Running& animation : current) {
        if (!advance(animation, time)) {
            kept.push_back(std::move(animation));
        }
    }
    kept.insert(kept.end(), std::make_move_iterator(_running.begin()),
                std::make_move_iterator(_running.end()));
    _running = std::move(kept);
}

void EffectRunner::finishAll() {
    // An end may start another effect (a drop ends in a shake); a bound keeps a
    // chain that never stops from hanging the caller.
    for (int round = 0; round < 16 && !_running.empty(); ++round) {
        std::vector<Running> current = std::exchange(_running, {});
        for (Running& animation : current) {
            animation.duration = 0;
            advance(animation, animation.start);
        }
    }
    _running.clear();
}

bool EffectRunner::isRunning(int handle) const {
    return std::any_of(_running.begin(), _running.end(),
                       [handle](const Running& a) { return a.handle == handle; });
}

}  // namespace tevro::scene
