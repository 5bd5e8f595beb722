/*
 * Keeps one offscreen renderer for the whole process and draws both screen frames and print
 * pictures with it. It is made on first use, made current for each drawing and thrown away after a
 * drawing fails at every step. The context that was current before a call is put back when the
 * call ends.
 */
#include "app/cutlist/printRenderer.h"

#include <QOpenGLContext>

#include "app/render/Renderer.h"
#include "app/render/offscreenRenderer.h"
#include "core/base/consoleLog.h"

namespace tevro {
namespace {

constexpr int VIEW_SAMPLES = 4;

struct SharedRenderer {
    std::optional<render::OffscreenRenderer> made;
    std::optional<int> maxTextureSize;
};

SharedRenderer& shared() {
    static SharedRenderer instance;
    return instance;
}


// Returns null when no context can be made or made current. A renderer made just now is used
// without a makeCurrent, so this relies on its maker leaving the context current.
render::Renderer* currentRenderer() {
    SharedRenderer& s = shared();
    if (!s.made) {
        s.made = render::makeOffscreenRenderer();
        if (!s.made) {
            consoleError("[PrintViewBox] no OpenGL context for the print views");
            return nullptr;
        }
        s.made->renderer->setClearColor(QVector3D(1, 1, 1), 1);
    } else if (!s.made->context->makeCurrent(s.made->surface.get())) {
        return nullptr;
    }
    return s.made->renderer.get();
}

QImage renderWith(const std::vector<OffscreenAttempt>& attempts, const OffscreenDraw& draw,
                  const std::string& tag) {
    // Declared first so that it is destroyed last, after the drawing and any disposal have changed
    // the current context.
    render::ContextRestorer keep;
    render::Renderer* renderer = currentRenderer();
    if (!renderer) {
        return {};
    }
    QImage image = renderOffscreenImage(*renderer, attempts, draw, tag);
    if (image.isNull()) {
        disposeOffscreenRenderer();  // the next use starts from a fresh context
    }
    return image;
}

}  // namespace

QImage renderPrintImage(int width, int height, const OffscreenDraw& draw, const std::string& tag) {
    render::ContextRestorer keep;
    // The context must be current before the texture limit is queried, otherwise the limit would
    // come from another context or from the default.
    if (!currentRenderer()) {
        return {};
    }
    const int limit = shared().maxTextureSize.value_or(currentMaxTextureSize());
    return renderWith(offscreenAttempts(width, height, limit, true), draw, tag);
}

QImage renderPrintViewFrame(QSize size, const OffscreenDraw& draw) {
    // A widget not yet laid out can have no width or height; a target needs at least one pixel.
    const int w = std::max(1, size.width());
    const int h = std::max(1, size.height());
    return renderWith({{w, h, VIEW_SAMPLES}, {w, h, 0}}, draw, "[PrintViewBox]");
}

void disposeOffscreenRenderer() {
    SharedRenderer& s = shared();
    if (!s.made) {
        return;
    }
    render::ContextRestorer keep;
    // GL objects can be released only while their context is current. If that fails the release is
    // skipped, but the renderer is still dropped below.
    if (s.made->context->makeCurrent(s.made->surface.get())) {
        s.made->renderer->releaseGlObjects();
        s.made->context->doneCurrent();
    }
    s.made.reset();
}

bool hasOffscreenRenderer() { return shared().made.has_value(); }

void setPrintMaxTextureSize(std::optional<int> limit) { shared().maxTextureSize = limit; }

}  // namespace tevro
