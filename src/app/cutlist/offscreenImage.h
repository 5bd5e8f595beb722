// One picture drawn offscreen through a fallback chain of render targets: the
// first attempt whose target the graphics card gives (no GL error) is read back.
#pragma once

#include <QImage>
#include <QSize>

#include <functional>
#include <string>
#include <vector>

#include "core/cutlist/offscreenAttempts.h"

namespace tevro {

namespace render {
class Renderer;
class RenderTarget;
}  // namespace render

// Draws into the target, which is set on the renderer already; the size is the target's.
using OffscreenDraw = std::function<void(render::Renderer&, QSize size)>;

// The largest texture of the current context, 4096 when it cannot be read.
int currentMaxTextureSize();

// A null image when every attempt failed; each failure is logged under `tag`.
QImage renderOffscreenImage(render::Renderer& renderer,
                            const std::vector<OffscreenAttempt>& attempts,
                            const OffscreenDraw& draw, const std::string& tag);

}  // namespace tevro
