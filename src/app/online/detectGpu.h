// The graphics facts of the system report, read from the 3D view's own GL
// context, or from a scratch offscreen context when there is no view yet.
#pragma once

#include "app/online/systemInfo.h"

namespace tevro::render {
class GlView;
}

namespace tevro {

// Read from `view`'s context when it has one. Any failure gives null texts and
// no software renderer.
GpuInfo detectGpu(render::GlView* view = nullptr);

}  // namespace tevro
