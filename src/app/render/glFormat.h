// The one OpenGL surface format of the program: 3.3 core with depth and stencil.
#pragma once

#include <QSurfaceFormat>

namespace tevro {

QSurfaceFormat defaultSurfaceFormat();

// True when the platform gives us an OpenGL 3.3 core context.
bool openGl33Available();

}  // namespace tevro
