// How far the camera must move (or the orthographic view zoom) so that a
// preview fits: the preview's corners around the target, widened by 40 %,
// fill the narrower of the two view angles. Within 1 % nothing moves.
#pragma once

#include <QVector3D>

#include <optional>
#include <vector>

namespace tevro::scene {

inline constexpr double PREVIEW_FIT_MARGIN = 1.4;
inline constexpr double PREVIEW_FIT_TOLERANCE = 0.01;

struct PreviewFitView {
    QVector3D cameraPosition;
    QVector3D target;
    bool orthographic = false;
    double fovDeg = 20;  // perspective, vertical
    double nearM = 0.01;
    double aspect = 1;  // the canvas, width over height
    // Orthographic frustum and zoom.
    double left = -1, right = 1, top = 1, bottom = -1, zoom = 1;
};

// Where to go: a camera position (perspective) or a zoom (orthographic); none
// when the view already fits or nothing can be fitted.
struct PreviewFitMove {
    std::optional<QVector3D> dollyTo;
    std::optional<double> zoomTo;
};

// `corners` are the eight corners of the preview's world box.
PreviewFitMove previewFitMove(const PreviewFitView& view, const std::vector<QVector3D>& corners);

}  // namespace tevro::scene
