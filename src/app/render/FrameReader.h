// Reads finished frames back on a thread of its own, from a second context
// in the drawing context's share group. On a software renderer a read waits
// for everything sent to the rasteriser before it; made on this thread, that
// wait no longer holds up the drawing of the next frames.
#pragma once

#include <QImage>
#include <QSize>

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>

class QOffscreenSurface;
class QOpenGLContext;
class QThread;

namespace tevro::render {

class FrameReader {
  public:
    using Done = std::function<void(QImage)>;

    // Null when no context can be made current on another thread here.
    static std::unique_ptr<FrameReader> start(QOpenGLContext& drawing);
    // Runs the reads queued, then stops.
    ~FrameReader();
    FrameReader(const FrameReader&) = delete;
    FrameReader& operator=(const FrameReader&) = delete;

    // Once `fence` (a sync object of the share group, deleted here) is
    // signalled, reads the colour renderbuffer and hands the picture, top row
    // first, to `done` on the reader's thread; null when reading failed.
    void queue(void* fence, unsigned renderbuffer, QSize size, Done done);
    // Waits until every `done` queued so far has run.
    void waitIdle();

  private:
    struct Read {
        void* fence;
        unsigned renderbuffer;
        QSize size;
        Done done;
    };
    FrameReader() = default;
    void run();

    std::unique_ptr<QOffscreenSurface> _surface;
    std::unique_ptr<QOpenGLContext> _context;
    std::unique_ptr<QThread> _thread;
    std::mutex _mutex;
    std::condition_variable _changed;
    std::deque<Read> _reads;
    bool _reading = false;  // the thread holds a read
    bool _stopping = false;
    enum class Readiness { Starting, Ready, Failed } _readiness = Readiness::Starting;
};

}  // namespace tevro::render
