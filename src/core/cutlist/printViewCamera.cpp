/*
 * Derives orthographic cameras from the bounds of a design. Each camera looks at the centre of the
 * bounds from a table direction, and its extent and distance grow with the size of the bounds.
 * Lower limits on the sizes keep both above 0 for flat or empty bounds.
 */
#include "core/cutlist/printViewCamera.h"

#include "core/records/vectorMath.h"

#include <algorithm>

namespace tevro {
namespace {

Vec3 centreOf(const PrintBounds& b) {
    return {(b.min.x + b.max.x) / 2, (b.min.y + b.max.y) / 2, (b.min.z + b.max.z) / 2};
}

Vec3 sizeOf(const PrintBounds& b) {
    return {b.max.x - b.min.x, b.max.y - b.min.y, b.max.z - b.min.z};
}

// The direction must have length 1 for the distance to come out in the units of the bounds.
Vec3 along(const Vec3& from, const Vec3& direction, double distance) {
    return {from.x + direction.x * distance, from.y + direction.y * distance,
            from.z + direction.z * distance};
}

}  // namespace

PrintViewDirection printProjectionDirection(PrintProjection view) {
    switch (view) {
        case PrintProjection::Top:
            // Looking straight down, the y axis is parallel to the view and cannot serve as up, so
            // -z does.
            return {{0, 1, 0}, {0, 0, -1}};
        case PrintProjection::Front:
            return {{0, 0, 1}, {0, 1, 0}};
        case PrintProjection::Side:
            return {{1, 0, 0}, {0, 1, 0}};
    }
    return {{0, 0, 1}, {0, 1, 0}};
}

PrintViewDirection printIsometricDirection(PrintThirdView view) {
    // Every value other than LeftIsome gets the right-hand direction.
    return {normalized(view == PrintThirdView::LeftIsome ? Vec3{-1, 1, 1} : Vec3{1, 1, 1}),
            {0, 1, 0}};
}

PrintOrthoCamera printProjectionCamera(const PrintBounds& bounds, PrintProjection view,
                                       double aspect) {
    const Vec3 c = centreOf(bounds);
    const Vec3 s = sizeOf(bounds);
    const PrintViewDirection d = printProjectionDirection(view);
    const double depth = view == PrintProjection::Top     ? s.y
                         : view == PrintProjection::Front ? s.z
                                                          : s.x;
    // At least twice the depth from the centre, so the camera stands outside the bounds.
    const double distance = std::max(depth, 1.0) * 2;
    PrintOrthoCamera cam;
    // Uses the largest of all three sides, not only the two in view, so the three projections
    // share one scale at equal aspect. Bounds of 2 by 0.75 by 1 give 1.1, which is 5 percent of
    // the side spare at each edge.
    cam.halfHeight = std::max({s.x, s.y, s.z, 0.5}) * 1.1 / 2;
    cam.halfWidth = cam.halfHeight * aspect;
    cam.farPlane = 4 * distance;
    cam.target = c;
    cam.position = along(c, d.direction, distance);
    cam.up = d.up;
    return cam;
}

PrintOrthoCamera printIsometricCamera(const PrintBounds& bounds, PrintThirdView view,
                                      double aspect) {
    const Vec3 c = centreOf(bounds);
    const Vec3 s = sizeOf(bounds);
    const double a = std::max({s.x, s.y, s.z, 0.5});
    // A largest side of 2 gives a distance of 8, a half height of 1.2 and a far plane at 32.
    const double distance = 4 * a;
    PrintOrthoCamera cam;
    cam.halfHeight = a * 1.2 / 2;
    cam.halfWidth = cam.halfHeight * aspect;
    cam.farPlane = 4 * distance;
    cam.target = c;
    cam.position = along(c, printIsometricDirection(view).direction, distance);
    return cam;
}

}  // namespace tevro
