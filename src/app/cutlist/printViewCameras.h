// The renderer's cameras of the print views: projections and isometric views
// around the design's bounds, the live view's camera and a slide's saved one.
#pragma once

#include <QVector3D>

#include <memory>

#include "core/cutlist/printPageLayout.h"
#include "core/cutlist/printViewCamera.h"

namespace tevro {

namespace render {
class Camera;
}

struct PrintViewCamera {
    std::unique_ptr<render::Camera> camera;
    QVector3D target;
};

// What the "current" and "perspective" views copy: the live camera and its orbit target.
struct LiveView {
    const render::Camera* camera = nullptr;
    QVector3D target;
};

PrintViewCamera buildPrintViewCamera(const PrintSource& source, double aspect,
                                     const PrintBounds& bounds, const LiveView& live);

// A copy looking the same way with another aspect: a perspective camera takes
// the aspect, an orthographic one keeps its half height and centre.
std::unique_ptr<render::Camera> copyCameraForAspect(const render::Camera& camera, double aspect);
// Gives the camera the aspect in place, by the same rule.
void setCameraAspect(render::Camera& camera, double aspect);

}  // namespace tevro
