// The GL widget hosting the renderer.
#include "app/render/GlView.h"

#include <QOpenGLContext>

#include "app/render/glFormat.h"

namespace tevro::render {

GlView::GlView(QWidget* parent) : QOpenGLWidget(parent), _renderer(std::make_unique<Renderer>()) {
    setFormat(defaultSurfaceFormat());
    // A requested frame thus becomes a repaint, and paintGL() then runs the waiting callbacks.
    _frames.onFrameRequested = [this] { update(); };
}

GlView::~GlView() {
    // The base class destroys the context after our members are gone.
    if (context()) {
        // Otherwise the context's end would call contextGoing() on a renderer already destroyed.
        disconnect(context(), nullptr, this, nullptr);
    }
    makeCurrent();
    _renderer.reset();
    doneCurrent();
}

void GlView::initializeGL() {
    // Runs again for each new context, hence a connection made here and not in the constructor.
    connect(context(), &QOpenGLContext::aboutToBeDestroyed, this, &GlView::contextGoing,
            Qt::UniqueConnection);
    _renderer->initialize();
    if (onContextReady) {
        onContextReady();
    }
}

void GlView::contextGoing() {
    makeCurrent();
    _renderer->releaseGlObjects();
    _renderer->forgetGlObjects();
    doneCurrent();
}

void GlView::paintGL() {
    // Callbacks draw first, so present() shows this frame's picture. Its size is in device pixels:
    // 800 x 600 at ratio 1.5 gives 1200 x 900.
    _frames.runFrame();
    const qreal ratio = devicePixelRatioF();
    _renderer->present(defaultFramebufferObject(),
                       QSize(int(width() * ratio), int(height() * ratio)));
}

}  // namespace tevro::render
