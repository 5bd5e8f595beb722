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

int FrameDriver::requestFrame(FrameCallback callback) {
    const bool first = _pending.empty();
    const int handle = _nextHandle++;
    if (_nextHandle <= 0) {
        _nextHandle = 1;
    }
    _pending.push_back({handle, std::move(callback)});
    if (first && onFrameRequested) {
        onFrameRequested();
    }
    return handle;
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
    _running.swap(_pending);
    _pending.clear();
    const double t = now();
    for (std::size_t i = 0; i < _running.size(); ++i) {
        FrameCallback callback = std::move(_running[i].callback);
        if (!callback) {
            continue;
        }
        try {
            callback(t);
        } catch (const std::exception&) {
            // One failing animation must not stop the loop or the others.
        }
    }
    _running.clear();
}

}  // namespace tevro::render
