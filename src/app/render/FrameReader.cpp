/*
 * Reads colour renderbuffers into images on a worker thread that owns a second, sharing GL
 * context. Callers push reads into a queue guarded by one mutex; the worker takes them in order,
 * waits for each fence, copies the pixels and hands the image to the callback. One condition
 * variable carries every signal: startup finished, work added, read finished and stop wanted, so
 * each waiter checks its own predicate.
 */
#include "app/render/FrameReader.h"

#include <QCoreApplication>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions_3_3_Core>
#include <QOpenGLVersionFunctionsFactory>
#include <QThread>

namespace tevro::render {

std::unique_ptr<FrameReader> FrameReader::start(QOpenGLContext& drawing) {
    if (!QOpenGLContext::supportsThreadedOpenGL()) return nullptr;
    std::unique_ptr<FrameReader> reader(new FrameReader);
    reader->_surface = std::make_unique<QOffscreenSurface>();
    reader->_surface->setFormat(drawing.format());
    reader->_surface->create();
    reader->_context = std::make_unique<QOpenGLContext>();
    reader->_context->setFormat(drawing.format());
    reader->_context->setShareContext(&drawing);
    if (!reader->_surface->isValid() || !reader->_context->create() ||
        !QOpenGLContext::areSharing(reader->_context.get(), &drawing)) {
        return nullptr;
    }
    // The surface was created on the calling thread and stays there; only the context moves. The
    // move comes before the thread starts because a QObject can only be pushed away by the thread
    // it lives in.
    FrameReader* self = reader.get();
    reader->_thread.reset(QThread::create([self] { self->run(); }));
    reader->_context->moveToThread(reader->_thread.get());
    reader->_thread->start();
    std::unique_lock lock(reader->_mutex);
    reader->_changed.wait(lock, [&] { return reader->_readiness != Readiness::Starting; });
    if (reader->_readiness == Readiness::Failed) {
        lock.unlock();
        reader->_thread->wait();
        return nullptr;
    }
    return reader;
}

FrameReader::~FrameReader() {
    if (!_thread) return;
    {
        std::lock_guard lock(_mutex);
        // Stopping does not drop work: the loop in run() leaves only once the queue is empty, so
        // callbacks may still run during destruction.
        _stopping = true;
    }
    _changed.notify_all();
    _thread->wait();
}

void FrameReader::queue(void* fence, unsigned renderbuffer, QSize size, Done done) {
    {
        std::lock_guard lock(_mutex);
        _reads.push_back({fence, renderbuffer, size, std::move(done)});
    }
    _changed.notify_all();
}

void FrameReader::waitIdle() {
    std::unique_lock lock(_mutex);
    // An empty queue is not enough, since a read is popped before its callback runs. Calling this
    // from inside a callback would wait forever, because _reading stays true until that callback
    // returns.
    _changed.wait(lock, [&] { return _reads.empty() && !_reading; });
}

void FrameReader::run() {
    QOpenGLFunctions_3_3_Core* gl = nullptr;
    unsigned framebuffer = 0;
    if (_context->makeCurrent(_surface.get())) {
        gl = QOpenGLVersionFunctionsFactory::get<QOpenGLFunctions_3_3_Core>(_context.get());
        if (gl) gl->glGenFramebuffers(1, &framebuffer);
    }
    {
        std::lock_guard lock(_mutex);
        _readiness = gl ? Readiness::Ready : Readiness::Failed;
    }
    _changed.notify_all();
    while (gl) {
        std::unique_lock lock(_mutex);
        _changed.wait(lock, [&] { return !_reads.empty() || _stopping; });
        if (_reads.empty()) break;
        Read read = std::move(_reads.front());
        _reads.pop_front();
        _reading = true;
        lock.unlock();

        const auto sync = static_cast<GLsync>(read.fence);
        // No flush is asked for here, so the drawing context must have flushed its commands after
        // creating the fence.
        const GLenum waited = gl->glClientWaitSync(sync, 0, GL_TIMEOUT_IGNORED);
        gl->glDeleteSync(sync);
        QImage image;
        gl->glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer);
        gl->glFramebufferRenderbuffer(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER,
                                      read.renderbuffer);
        if (waited != GL_WAIT_FAILED &&
            gl->glCheckFramebufferStatus(GL_READ_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE) {
            image = QImage(read.size, QImage::Format_RGBA8888);
            // Rows are width times 4 bytes, so GL adds no padding and matches QImage's 32-bit
            // aligned lines: width 5 gives 20 bytes in both.
            gl->glPixelStorei(GL_PACK_ALIGNMENT, 4);
            gl->glReadPixels(0, 0, read.size.width(), read.size.height(), GL_RGBA,
                             GL_UNSIGNED_BYTE, image.bits());
            // GL delivers the bottom row first.
            image.mirror(false, true);
        }
        // Let go of it, so that its deletion in the drawing context frees it.
        gl->glFramebufferRenderbuffer(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER,
                                      0);
        // Called without the lock, so a callback may queue another read.
        read.done(std::move(image));

        lock.lock();
        _reading = false;
        lock.unlock();
        _changed.notify_all();
    }
    if (gl) gl->glDeleteFramebuffers(1, &framebuffer);
    _context->doneCurrent();
    // Back to the thread that destroys it.
    _context->moveToThread(QCoreApplication::instance()->thread());
}

}  // namespace tevro::render
