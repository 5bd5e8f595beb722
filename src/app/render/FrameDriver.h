// Animation frames: callbacks asked for the next frame run once each, in the
// order asked, with the frame time in milliseconds of a monotonic clock. A
// callback asked for while a frame runs waits for the next frame. The clock and
// the "a frame is wanted" hook are injectable, so tests step frames by hand.
// A callback may also wait for a frame without asking for one (a render loop
// that draws only on change): it runs in the next frame someone asks for, after
// the callbacks that asked.
#pragma once

#include <functional>
#include <vector>

namespace tevro::render {

class FrameDriver {
  public:
    using Clock = std::function<double()>;
    using FrameCallback = std::function<void(double timeMs)>;

    explicit FrameDriver(Clock clock = steadyClock());

    // Returns a handle (never 0) for cancelFrame.
    int requestFrame(FrameCallback callback);
    // Waits for the next frame without asking for one; handle as for requestFrame.
    int waitForFrame(FrameCallback callback);
    // Asks for the next frame (once until it runs).
    void wake();
    // Inside a frame: how many callbacks that asked for it ran before.
    int requestedRunThisFrame() const { return _requestedRun; }
    void cancelFrame(int handle);
    bool hasPendingFrames() const { return !_pending.empty(); }

    // Runs the callbacks pending when called. A callback that throws does not
    // stop the others.
    void runFrame();
    double now() const { return _clock(); }

    // Called when the first callback of a frame is asked for (the view schedules a repaint).
    std::function<void()> onFrameRequested;

    // Milliseconds since the first call in this process.
    static Clock steadyClock();

  private:
    struct Pending {
        int handle;
        FrameCallback callback;
        bool asked;
    };
    int add(FrameCallback callback, bool asked);
    void runEach(bool asked, double t);
    Clock _clock;
    std::vector<Pending> _pending;
    std::vector<Pending> _running;  // the frame being run
    int _nextHandle = 1;
    bool _frameAsked = false;
    int _requestedRun = 0;
};

}  // namespace tevro::render
