// The graphics facts of the system report, read from the 3D view's own GL
// context, or from a scratch offscreen context when there is no view yet.
#pragma once

#include "app/online/systemInfo.h"

namespace tevro {

// Any failure gives null texts and no software renderer.
GpuInfo detectGpu();

}  // namespace tevro
