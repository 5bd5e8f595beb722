/*
 * Asks for one fixed surface format and tests whether the platform can meet it. The check creates
 * a throwaway context with that same format, so both functions agree on what is needed.
 */
#include "app/render/glFormat.h"

#include <QOffscreenSurface>
#include <QOpenGLContext>

namespace tevro {

QSurfaceFormat defaultSurfaceFormat() {
    QSurfaceFormat format;
    format.setRenderableType(QSurfaceFormat::OpenGL);
    format.setVersion(3, 3);
    format.setProfile(QSurfaceFormat::CoreProfile);
    format.setDepthBufferSize(24);
    format.setStencilBufferSize(8);
    format.setAlphaBufferSize(8);
    return format;
}

bool openGl33Available() {
    QOpenGLContext context;
    context.setFormat(defaultSurfaceFormat());
    if (!context.create()) {
        return false;
    }
    // Creation may succeed with another version or profile than requested, so the context's actual
    // format decides.
    const QSurfaceFormat got = context.format();
    return got.profile() == QSurfaceFormat::CoreProfile &&
           (got.majorVersion() > 3 || (got.majorVersion() == 3 && got.minorVersion() >= 3));
}

}  // namespace tevro
