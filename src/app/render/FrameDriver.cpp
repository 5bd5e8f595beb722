// Frame callbacks and the steady clock.
#include "app/render/FrameDriver.h"

#include <QElapsedTimer>

#include <algorithm>
#include <exception>

namespace tevro::render {

FrameDriver::FrameDriver(Clock clock) : _clock(std::move(clock)) {}

FrameDriver::Clock FrameDriver::steadyClock() {
    return [] {
        static QElapsedTimer timer = [] {
            QElapsedTimer t;
            t.start();
            return t;
        }();
        return double(timer.nsecsElapsed()) / 1e6;
    };
}

int FrameDriver::add(FrameCallback callback, bool asked) {
    const int handle = _nextHandle++;
    if (_nextHandle <= 0) {
        _nextHandle = 1;
    }
    _pending.push_back({handle, std::move(callback), asked});
    return handle;
}

int FrameDriver::requestFrame(FrameCallback callback) {
    const int handle = add(std::move(callback), true);
    wake();
    return handle;
}

int FrameDriver::waitForFrame(FrameCallback callback) {
    return add(std::move(callback), false);
}

void FrameDriver::wake() {
    if (_frameAsked) {
        return;
    }
    _frameAsked = true;
    if (onFrameRequested) {
        onFrameRequested();
    }
}

void FrameDriver::cancelFrame(int handle) {
    std::erase_if(_pending, [&](const Pending& p) { return p.handle == handle; });
    // A callback of the running frame may cancel one that has not run yet.
    for (Pending& p : _running) {
        if (p.handle == handle) {
            p.callback = nullptr;
        }
    }
}

void FrameDriver::runFrame() {
    _frameAsked = false;
    _running.swap(_pending);
    _pending.clear();
    const double t = now();
    _requestedRun = 0;
    // Those that asked first, so that a waiting loop sees what they changed.
    runEach(true, t);
    runEach(false, t);
    _running.clear();
    _requestedRun = 0;
}

void FrameDriver::runEach(bool asked, double t) {
    for (std::size_t i = 0; i < _running.size(); ++i) {
        if (_running[i].asked != asked) {
            continue;
        }
        FrameCallback callback = std::move(_running[i].callback);
        if (!callback) {
            continue;
        }
        if (asked) {
            ++_requestedRun;
        }
        try {
            callback(t);
        } catch (const std::exception&) {
            // One failing animation must not stop the loop or the others.
        }
    }
}

}  // namespace tevro::render
