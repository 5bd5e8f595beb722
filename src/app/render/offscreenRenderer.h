// A renderer on an offscreen surface of its own, for pictures drawn away from
// any window (project and part thumbnails).
#pragma once

#include <QOffscreenSurface>
#include <QOpenGLContext>

#include <memory>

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

}  // namespace tevro::render
