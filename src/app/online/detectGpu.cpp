// GL_RENDERER, GL_VENDOR and GL_VERSION of a current context.
#include "app/online/detectGpu.h"

#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions>

#include "app/render/GlView.h"

namespace tevro {
namespace {

// Reads the GL strings of whichever context is current, so both routes make one current first and
// release it afterwards. The view's own context is tried first; a scratch context is created only
// when the view has no valid one.
std::optional<std::string> glText(QOpenGLFunctions& gl, GLenum name) {
    const auto* text = reinterpret_cast<const char*>(gl.glGetString(name));
    // glGetString returns null on an error, and a std::string must not be built from null.
    return text ? std::optional<std::string>(text) : std::nullopt;
}

GpuInfo readCurrentContext() {
    QOpenGLContext* context = QOpenGLContext::currentContext();
    if (!context) {
        return {};
    }
    QOpenGLFunctions& gl = *context->functions();
    GpuInfo info;
    info.renderer = glText(gl, GL_RENDERER);
    info.vendor = glText(gl, GL_VENDOR);
    info.webglVersion = glText(gl, GL_VERSION);
    info.isSoftwareRenderer = info.renderer && isSoftwareRendererText(*info.renderer);
    return info;
}

std::optional<GpuInfo> fromView(render::GlView* view) {
    if (!view || !view->context() || !view->context()->isValid()) {
        return std::nullopt;
    }
    view->makeCurrent();
    GpuInfo info = readCurrentContext();
    view->doneCurrent();
    return info;
}

GpuInfo fromScratchContext() {
    QOpenGLContext context;
    if (!context.create()) {
        return {};
    }
    QOffscreenSurface surface;
    // The surface takes the format the context really got after create(), since makeCurrent needs
    // the two to be compatible.
    surface.setFormat(context.format());
    surface.create();
    if (!surface.isValid() || !context.makeCurrent(&surface)) {
        return {};
    }
    GpuInfo info = readCurrentContext();
    context.doneCurrent();
    return info;
}

}  // namespace

GpuInfo detectGpu(render::GlView* view) {
    // A valid view context settles the answer even when its texts came back null; there is no
    // second try.
    if (std::optional<GpuInfo> info = fromView(view)) {
        return *info;
    }
    return fromScratchContext();
}

}  // namespace tevro
