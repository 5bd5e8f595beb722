// The preview fit.
#include "app/scene/previewFit.h"

#include <algorithm>
#include <cmath>

namespace tevro::scene {

// Treats the preview as a sphere around the target, with the farthest corner as its radius, so the
// fit does not depend on the viewing direction.
PreviewFitMove previewFitMove(const PreviewFitView& view, const std::vector<QVector3D>& corners) {
    double r = 0;
    for (const QVector3D& c : corners) {
        r = std::max(r, double((c - view.target).length()));
    }
    // No corners, or all of them on the target, leave the radius at 0.
    if (!(r > 0) || !std::isfinite(r)) {
        return {};
    }
    const double wanted = r * PREVIEW_FIT_MARGIN;
    const double tolerance = wanted * PREVIEW_FIT_TOLERANCE;
    if (view.orthographic) {
        const double zoom = view.zoom > 0 ? view.zoom : 1;
        const double halfH = (view.top - view.bottom) / 2;
        const double halfW = (view.right - view.left) / 2;
        const double visible = std::min(halfH / zoom, halfW / zoom);
        if (std::abs(visible - wanted) <= tolerance) {
            return {};
        }
        // With a half-height and half-width of 1 and a radius of 0.5, wanted is 0.7 and the zoom
        // 1.43.
        return {std::nullopt, std::min(halfH / wanted, halfW / wanted)};
    }
    const double v = view.fovDeg / 2 * M_PI / 180;
    const double w = std::atan(std::tan(v) * view.aspect);
    // The narrower half-angle decides: 20 degrees, a square canvas and radius 1 give 1.4 / tan
    // 10°, about 7.94. Three near distances are the minimum.
    const double distance = std::max(wanted / std::tan(std::min(v, w)), view.nearM * 3);
    const QVector3D offset = view.cameraPosition - view.target;
    const double now = offset.length();
    if (std::abs(now - distance) <= distance * PREVIEW_FIT_TOLERANCE) {
        return {};
    }
    // A camera on its target has no direction to move along.
    if (double(offset.lengthSquared()) < 1e-12) {
        return {};
    }
    return {view.target + offset.normalized() * float(distance), std::nullopt};
}

}  // namespace tevro::scene
