// A renderer on an offscreen surface of its own, for pictures drawn away from
// any window (project and part thumbnails).
#pragma once

#include <QOffscreenSurface>
#include <QOpenGLContext>

#include <memory>
#include <optional>

#include "app/render/Renderer.h"

namespace tevro::render {

struct OffscreenRenderer {
    std::unique_ptr<QOpenGLContext> context;
    std::unique_ptr<QOffscreenSurface> surface;
    std::unique_ptr<Renderer> renderer;
};

// A new context, its surface and an initialised renderer at pixel ratio 1, the
// context left current; nothing when any of them cannot be made.
std::optional<OffscreenRenderer> makeOffscreenRenderer();

// Makes the caller's context current again when it goes out of scope, or none
// when there was none, so drawing offscreen never leaves a window's context lost.
class ContextRestorer {
  public:
    ContextRestorer()
        : _context(QOpenGLContext::currentContext()),
          _surface(_context ? _context->surface() : nullptr) {}
    ~ContextRestorer() {
        if (_context) {
            _context->makeCurrent(_surface);
        } else if (QOpenGLContext* now = QOpenGLContext::currentContext()) {
            now->doneCurrent();
        }
    }
    ContextRestorer(const ContextRestorer&) = delete;
    ContextRestorer& operator=(const ContextRestorer&) = delete;

  private:
    QOpenGLContext* _context;
    QSurface* _surface;
};

}  // namespace tevro::render
