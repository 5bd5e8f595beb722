// A current OpenGL 3.3 core context on an offscreen surface for renderer tests.
#pragma once

#include <QOffscreenSurface>
#include <QOpenGLContext>

#include <memory>

#include "app/render/glFormat.h"

namespace tevro::render::test {

// Creates the context and its surface in the constructor and leaves the context current, so GL
// calls can follow at once if ok() is true.
class GlTestContext {
  public:
    GlTestContext() {
        _context = std::make_unique<QOpenGLContext>();
        _context->setFormat(defaultSurfaceFormat());
        _ok = _context->create();
        _surface.setFormat(_context->format());
        _surface.create();
        // A failed create skips this call, and either failure leaves ok() false.
        _ok = _ok && _context->makeCurrent(&_surface);
    }
    ~GlTestContext() {
        if (_context) {
            _context->doneCurrent();
        }
    }
    bool ok() const { return _ok; }
    void makeCurrent() { _context->makeCurrent(&_surface); }
    void doneCurrent() { _context->doneCurrent(); }

  private:
    std::unique_ptr<QOpenGLContext> _context;
    // Destroyed before the context, which the destructor body has released by then.
    QOffscreenSurface _surface;
    bool _ok = false;
};

}  // namespace tevro::render::test
