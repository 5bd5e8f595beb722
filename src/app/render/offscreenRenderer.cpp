/*
 * Builds a context, surface and renderer in dependency order: the surface takes the created
 * context's actual format, and the renderer initialises only once that context is current. A
 * failure at one step returns nothing and frees what was made.
 */
#include "app/render/offscreenRenderer.h"

#include "app/render/glFormat.h"

namespace tevro::render {

std::optional<OffscreenRenderer> makeOffscreenRenderer() {
    OffscreenRenderer made{std::make_unique<QOpenGLContext>(), std::make_unique<QOffscreenSurface>(),
                           std::make_unique<Renderer>()};
    made.context->setFormat(defaultSurfaceFormat());
    if (!made.context->create()) {
        return std::nullopt;
    }
    made.surface->setFormat(made.context->format());
    made.surface->create();
    if (!made.surface->isValid() || !made.context->makeCurrent(made.surface.get()) ||
        !made.renderer->initialize()) {
        return std::nullopt;
    }
    made.renderer->setPixelRatio(1);
    return made;
}

}  // namespace tevro::render
