// Where the orthographic cameras of the printed projections and isometric
// views stand for the design's bounds: the table of view directions, the
// extent shown and the distance kept.
#pragma once

#include "core/cutlist/printPageLayout.h"
#include "core/records/ValueRecords.h"

namespace tevro {

struct PrintBounds {
    Vec3 min{-0.5, -0.5, -0.5};
    Vec3 max{0.5, 0.5, 0.5};
};

struct PrintViewDirection {
    Vec3 direction;  // from the target towards the camera
    Vec3 up;
};
PrintViewDirection printProjectionDirection(PrintProjection view);
PrintViewDirection printIsometricDirection(PrintThirdView view);

struct PrintOrthoCamera {
    double halfHeight = 1;
    double halfWidth = 1;
    double nearPlane = 0.01;
    double farPlane = 100;
    Vec3 position;
    Vec3 target;
    Vec3 up{0, 1, 0};
};
PrintOrthoCamera printProjectionCamera(const PrintBounds& bounds, PrintProjection view,
                                       double aspect);
// "right-isome" and "left-isome"; the perspective kind is the live view's camera.
PrintOrthoCamera printIsometricCamera(const PrintBounds& bounds, PrintThirdView view,
                                      double aspect);

}  // namespace tevro
