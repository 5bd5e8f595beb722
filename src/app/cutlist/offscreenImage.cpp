/*
 * Tries a list of target sizes and sample counts in order and returns the first picture that was
 * drawn and read back without a GL error. The caller must have made the renderer's context current
 * beforehand. Each attempt gets its own target, which is disposed before the next one, and the
 * renderer's size is put back either way.
 */
#include "app/cutlist/offscreenImage.h"

#include <QOpenGLContext>
#include <QOpenGLFunctions>

#include "app/render/RenderTarget.h"
#include "app/render/Renderer.h"
#include "core/base/consoleLog.h"

namespace tevro {
namespace {

constexpr int DEFAULT_MAX_TEXTURE = 4096;

std::string attemptText(const OffscreenAttempt& a) {
    return std::to_string(a.width) + "x" + std::to_string(a.height) +
           " samples=" + std::to_string(a.samples);
}

// Errors left from earlier work must not count against this attempt.
void clearGlErrors(QOpenGLFunctions* gl) {
    // The loop is bounded because a lost context may go on reporting errors without end.
    for (int i = 0; i < 16 && gl->glGetError() != GL_NO_ERROR; ++i) {
    }
}

}  // namespace

int currentMaxTextureSize() {
    QOpenGLContext* context = QOpenGLContext::currentContext();
    if (!context) {
        return DEFAULT_MAX_TEXTURE;
    }
    // Stays 0 when the query fails, which then selects the default.
    GLint size = 0;
    context->functions()->glGetIntegerv(GL_MAX_TEXTURE_SIZE, &size);
    return size > 0 ? size : DEFAULT_MAX_TEXTURE;
}

QImage renderOffscreenImage(render::Renderer& renderer,
                            const std::vector<OffscreenAttempt>& attempts,
                            const OffscreenDraw& draw, const std::string& tag) {
    QOpenGLContext* context = QOpenGLContext::currentContext();
    if (!context) {
        consoleError(tag + " offscreen rendering failed at every step");
        return {};
    }
    QOpenGLFunctions* gl = context->functions();
    for (std::size_t i = 0; i < attempts.size(); ++i) {
        const OffscreenAttempt& a = attempts[i];
        const QSize size(a.width, a.height);
        render::RenderTarget target(size, a.samples);
        const QSize before = renderer.size();
        clearGlErrors(gl);
        renderer.setSize(size);
        QImage image;
        {
            // The pixels are read while the target is still bound; the scope closes before the
            // target is disposed.
            render::RenderTargetScope drawn(renderer, target);
            draw(renderer, size);
            image = renderer.readPixels();
        }
        // Read after drawing, reading back and leaving the target, so an error in any of these
        // fails the attempt even if an image came back.
        const GLenum error = gl->glGetError();
        target.dispose();
        renderer.setSize(before);
        if (error == GL_NO_ERROR && !image.isNull()) {
            if (i > 0) {
                consoleWarn(tag + " offscreen rendering fell back to " + attemptText(a));
            }
            return image;
        }
        consoleWarn(tag + " offscreen rendering attempt failed (" + attemptText(a) +
                    "): GL error " + std::to_string(error));
    }
    consoleError(tag + " offscreen rendering failed at every step");
    return {};
}

}  // namespace tevro
