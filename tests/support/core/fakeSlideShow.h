// A slide show's clock and view for tests: timers fire only when the test
// advances the time, flights settle when it says so, and every call is recorded.
#pragma once

#include "core/motion/SlideShowPlayer.h"

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace tevro::test {

// Timers fire only when the test advances the time.
struct FakeShowClock : SlideShowClock {
    double now = 0;
    TimerId lastId = 0;
    // Each timer's due time on this clock, not its remaining delay, and its callback.
    std::map<TimerId, std::pair<double, std::function<void()>>> timers;

    double nowMs() const override { return now; }
    TimerId startTimer(double ms, std::function<void()> fire) override {
        // A timer of 50 ms started at 100 is stored as due at 150. The id is raised before use, so
        // the first one is 1.
        timers[++lastId] = {now + ms, std::move(fire)};
        return lastId;
    }
    // Erasing an unknown id does nothing, so a timer that has already fired may still be
    // cancelled.
    void cancelTimer(TimerId id) override { timers.erase(id); }
    // Fires what falls due up to and including the new time, earliest first. The search starts
    // afresh each round because a callback may start or cancel timers: if one due at 100 starts
    // another of 50 ms, advance(200) from 0 fires at 100 and 150, then leaves the clock at 200.
    void advance(double ms) {
        const double until = now + ms;
        for (;;) {
            auto next = timers.end();
            for (auto it = timers.begin(); it != timers.end(); ++it) {
                // The strict comparison lets the lower id, so the timer started earlier, win when
                // two are due together.
                if (it->second.first <= until &&
                    (next == timers.end() || it->second.first < next->second.first)) {
                    next = it;
                }
            }
            if (next == timers.end()) {
                break;
            }
            // The clock stands at the due time during the callback, so timers started there count
            // from that moment and not from the end of the advance.
            now = next->second.first;
            // Taken out of the map before the call, so the callback can change `timers` freely
            // while it runs.
            auto fire = std::move(next->second.second);
            timers.erase(next);
            fire();
        }
        now = until;
    }
};

// Records the calls; flights settle when the test says so.
struct FakeShowScene : SlideShowScene {
    std::vector<std::string> calls;
    std::vector<std::function<void()>> flights;
    std::map<int, double> motionMs;

    void playSlide(const SlideRecord& slide, std::function<void()> settled) override {
        calls.push_back("playSlide " + std::to_string(slide.id));
        flights.push_back(std::move(settled));
    }
    void land() {
        // The list is emptied first: a flight that a callback starts waits for the next land().
        auto pending = std::move(flights);
        flights.clear();
        for (auto& settle : pending) {
            settle();
        }
    }
    void clearMovablePlayHoldForSlide(int id) override {
        calls.push_back("clearHold " + std::to_string(id));
    }
    void startMovablePlayBySlide(int id) override {
        calls.push_back("startMotion " + std::to_string(id));
    }
    double getMovablePlayDurationForSlide(int id) const override {
        const auto it = motionMs.find(id);
        return it == motionMs.end() ? 0 : it->second;
    }
    void pauseMovablePlay() override { calls.push_back("pauseMotion"); }
    void resumeMovablePlay() override { calls.push_back("resumeMotion"); }
    void stopMovablePlay() override { calls.push_back("stopMotion"); }
    void stopMovablePlayCarryingHold() override { calls.push_back("stopCarrying"); }
    void clearActivePlaybackSlide() override { calls.push_back("clearActive"); }
    void reenterWalkthroughForSlide(const SlideRecord* slide) override {
        calls.push_back("reenter " + (slide ? std::to_string(slide->id) : std::string("none")));
    }
    int count(const std::string& call) const {
        return static_cast<int>(std::count(calls.begin(), calls.end(), call));
    }
};

}  // namespace tevro::test
