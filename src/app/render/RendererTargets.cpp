// The renderer's canvas and offscreen targets: size, pixel ratio, samples,
// viewport and scissor, clears, resolve, read-back and present.
#include "app/render/Renderer.h"

#include <QOpenGLFunctions>

#include <algorithm>

#include "app/render/FrameReader.h"
#include "app/render/RendererGl.h"

namespace tevro::render {

using namespace renderer_gl;

// Turns a logical size and a pixel ratio into the canvas's size in pixels, and moves finished
// pictures out of the canvas or an offscreen target. The setters for target, viewport, scissor and
// clear colour only store values; bindCurrentTarget turns them into GL state. Reads and present
// first call resolve, which brings a multisampled picture into the framebuffer they copy from.
// Clearing, reading and presenting leave GL alone while _gl is unset, but bindCurrentTarget and
// resolve count on it.
void Renderer::setSize(QSize size) {
    _size = size.expandedTo(QSize(1, 1));
    _canvas->setSize(drawingBufferSize());
}

void Renderer::setPixelRatio(float ratio) {
    // Zero, a negative ratio and NaN all fail the test and become 1.
    _pixelRatio = ratio > 0 ? ratio : 1;
    _canvas->setSize(drawingBufferSize());
}

// Rounds down but never below one pixel: 801 x 601 at ratio 1.5 gives 1201 x 901.
QSize Renderer::drawingBufferSize() const {
    return QSize(std::max(1, int(std::floor(_size.width() * _pixelRatio))),
                 std::max(1, int(std::floor(_size.height() * _pixelRatio))));
}

void Renderer::setSamples(int samples) {
    // The replacement is made before the old canvas is disposed of, so _canvas always points to a
    // target. The old picture is not carried over.
    auto canvas = std::make_unique<RenderTarget>(drawingBufferSize(), samples);
    _canvas->dispose();
    _canvas = std::move(canvas);
}

// Counts one call for each request, so callers ask again for every GL call; a kept pointer would
// leave later calls uncounted.
QOpenGLFunctions* Renderer::functions(GlCall kind) {
    ++_frameCounters.glCalls[int(kind)];
    return _context->functions();
}

int Renderer::samples() const {
    return _canvas->samples();
}

void Renderer::setClearColor(const QVector3D& srgb, float alpha) {
    _clearColor = srgb;
    _clearAlpha = alpha;
}

// Null means the canvas. The pointer is stored without ownership, so the target must outlive its
// use here.
void Renderer::setRenderTarget(RenderTarget* target) {
    _target = target;
}

RenderTarget& Renderer::currentTarget() {
    return _target ? *_target : *_canvas;
}

// Rectangles for an offscreen target are already in its own pixels; only the canvas scales them.
float Renderer::currentRatio() const {
    return _target ? 1.0f : _pixelRatio;
}

void Renderer::setViewport(const QRect& rect) {
    _viewport = rect;
}

void Renderer::setScissor(const QRect& rect) {
    _scissor = rect;
}

void Renderer::setScissorTest(bool enabled) {
    _scissorTest = enabled;
}

// Position and size are rounded down separately: at ratio 1.5, x 3 and width 5 become 4 and 7.
QRect Renderer::toTargetPixels(const QRect& rect) const {
    const float r = currentRatio();
    return QRect(int(std::floor(rect.x() * r)), int(std::floor(rect.y() * r)),
                 int(std::floor(rect.width() * r)), int(std::floor(rect.height() * r)));
}

void Renderer::bindCurrentTarget() {
    TargetGl& t = ensureTarget(currentTarget());
    gl(GlCall::Buffer)->glBindFramebuffer(GL_FRAMEBUFFER, t.drawFbo);
    const QRect full(QPoint(0, 0), t.size);
    // An empty rectangle stands for the whole target. Its y goes to GL unflipped, so it counts up
    // from the bottom.
    const QRect vp = _viewport.isEmpty() ? full : toTargetPixels(_viewport);
    gl(GlCall::State)->glViewport(vp.x(), vp.y(), vp.width(), vp.height());
    if (_scissorTest) {
        const QRect sc = _scissor.isEmpty() ? full : toTargetPixels(_scissor);
        gl(GlCall::State)->glEnable(GL_SCISSOR_TEST);
        gl(GlCall::State)->glScissor(sc.x(), sc.y(), sc.width(), sc.height());
    } else {
        gl(GlCall::State)->glDisable(GL_SCISSOR_TEST);
    }
}

void Renderer::clear(bool color, bool depth, bool stencil) {
    if (!_gl) {
        return;
    }
    runDeferred();
    bindCurrentTarget();
    GLbitfield bits = 0;
    if (color) {
        // glClear obeys the write masks, so each one is opened first; a mask left shut by an
        // earlier draw would keep the old contents.
        gl(GlCall::State)->glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        gl(GlCall::State)->glClearColor(_clearColor.x(), _clearColor.y(), _clearColor.z(), _clearAlpha);
        bits |= GL_COLOR_BUFFER_BIT;
    }
    if (depth) {
        gl(GlCall::State)->glDepthMask(GL_TRUE);
        gl(GlCall::State)->glClearDepth(1.0);
        bits |= GL_DEPTH_BUFFER_BIT;
    }
    if (stencil) {
        gl(GlCall::State)->glStencilMask(0xFF);
        gl(GlCall::State)->glClearStencil(0);
        bits |= GL_STENCIL_BUFFER_BIT;
    }
    if (bits) {
        gl(GlCall::State)->glClear(bits);
    }
}

void Renderer::resolve(TargetGl& t) {
    // Blits obey the scissor: a pass drawn into a corner must not crop what follows.
    gl(GlCall::State)->glDisable(GL_SCISSOR_TEST);
    // Without multisampling both names are the same framebuffer and there is nothing to copy.
    if (t.drawFbo == t.resolveFbo) {
        return;
    }
    gl(GlCall::Buffer)->glBindFramebuffer(GL_READ_FRAMEBUFFER, t.drawFbo);
    gl(GlCall::Buffer)->glBindFramebuffer(GL_DRAW_FRAMEBUFFER, t.resolveFbo);
    // A multisampled blit needs equal rectangles, so any scaling waits for present. Depth and
    // stencil are not copied.
    gl(GlCall::Other)->glBlitFramebuffer(0, 0, t.size.width(), t.size.height(), 0, 0, t.size.width(),
                           t.size.height(), GL_COLOR_BUFFER_BIT, GL_NEAREST);
}

QImage Renderer::readPixels() {
    if (!_gl) {
        return {};
    }
    runDeferred();
    TargetGl& t = ensureTarget(currentTarget());
    resolve(t);
    gl(GlCall::Buffer)->glBindFramebuffer(GL_READ_FRAMEBUFFER, t.resolveFbo);
    QImage image(t.size, QImage::Format_RGBA8888);
    // Rows are four bytes a pixel and QImage pads its lines to four bytes, so both layouts agree.
    gl(GlCall::Texture)->glPixelStorei(GL_PACK_ALIGNMENT, 4);
    gl(GlCall::Other)->glReadPixels(0, 0, t.size.width(), t.size.height(), GL_RGBA, GL_UNSIGNED_BYTE,
                      image.bits());
    gl(GlCall::Buffer)->glBindFramebuffer(GL_FRAMEBUFFER, t.drawFbo);
    // GL's first row is the bottom one, QImage's the top.
    return image.mirrored(false, true);
}

// The callback may run before this returns: at once with a null image when there is no GL, or with
// a direct read when the reader or the fence fails.
void Renderer::readPixelsAsync(std::function<void(QImage)> done) {
    if (!_gl) {
        done({});
        return;
    }
    if (!_frameReader && !_frameReaderFailed) {
        _frameReader = FrameReader::start(*_context);
        // A failed start is remembered, so it is not tried again on each read.
        _frameReaderFailed = !_frameReader;
    }
    if (!_frameReader) {
        done(readPixels());
        return;
    }
    runDeferred();
    TargetGl& t = ensureTarget(currentTarget());
    resolve(t);
    gl(GlCall::Buffer)->glBindFramebuffer(GL_FRAMEBUFFER, t.drawFbo);
    // Placed after the resolve, so that waiting on the fence covers the copy too.
    GLsync fence = gl(GlCall::Other)->glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
    if (!fence) {
        done(readPixels());
        return;
    }
    // The reader's context sees the drawing once it has been sent.
    gl(GlCall::Other)->glFlush();
    _frameReader->queue(fence, t.resolveColor, t.size, std::move(done));
}

void Renderer::waitForPixelReads() {
    if (_frameReader) {
        _frameReader->waitIdle();
    }
}

// Shows the canvas even while another target is set, and leaves the given framebuffer bound. Equal
// sizes copy texel for texel; others are smoothed.
void Renderer::present(unsigned framebuffer, QSize size) {
    if (!_gl) {
        return;
    }
    TargetGl& t = ensureTarget(*_canvas);
    resolve(t);
    gl(GlCall::Buffer)->glBindFramebuffer(GL_READ_FRAMEBUFFER, t.resolveFbo);
    gl(GlCall::Buffer)->glBindFramebuffer(GL_DRAW_FRAMEBUFFER, framebuffer);
    gl(GlCall::Other)->glBlitFramebuffer(0, 0, t.size.width(), t.size.height(), 0, 0, size.width(), size.height(),
                           GL_COLOR_BUFFER_BIT, size == t.size ? GL_NEAREST : GL_LINEAR);
    gl(GlCall::Buffer)->glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
}

}  // namespace tevro::render
