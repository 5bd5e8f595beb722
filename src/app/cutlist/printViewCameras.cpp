/*
 * Builds the camera a print view renders with, together with the point it looks at. Projections
 * and the computed isometric views are fitted to the design's bounds, a slide is rebuilt from its
 * saved numbers, and everything else copies the live camera, which is left untouched. Each path
 * sets the position before calling lookAt, because the orientation follows from both, and then
 * refreshes the projection matrix. The caller owns the returned camera.
 */
#include "app/cutlist/printViewCameras.h"

#include <algorithm>
#include <cmath>

#include "app/render/Camera.h"

namespace tevro {
namespace {

QVector3D toVector(const Vec3& v) { return QVector3D(float(v.x), float(v.y), float(v.z)); }

PrintViewCamera fromOrtho(const PrintOrthoCamera& c) {
    auto camera = std::make_unique<render::OrthographicCamera>(
        float(-c.halfWidth), float(c.halfWidth), float(c.halfHeight), float(-c.halfHeight),
        float(c.nearPlane), float(c.farPlane));
    camera->position = toVector(c.position);
    camera->lookAt(toVector(c.target), toVector(c.up));
    camera->updateProjectionMatrix();
    return {std::move(camera), toVector(c.target)};
}

// The camera's own up direction in world space, so a rolled live view can keep its roll when it is
// aimed again.
QVector3D upOf(const render::Camera& camera) {
    return camera.quaternion.rotatedVector(QVector3D(0, 1, 0));
}

PrintViewCamera copyLive(const LiveView& live, double aspect) {
    // With no live camera, a plain perspective camera at the fixed point (3, 3, 3) looks at the
    // target.
    if (!live.camera) {
        auto camera = std::make_unique<render::PerspectiveCamera>(50, float(aspect), 0.01f, 1000);
        camera->position = QVector3D(3, 3, 3);
        camera->lookAt(live.target);
        camera->updateProjectionMatrix();
        return {std::move(camera), live.target};
    }
    std::unique_ptr<render::Camera> camera = copyCameraForAspect(*live.camera, aspect);
    // The copy already has the live orientation; aiming it again puts the target in the middle of
    // the picture, and the live up vector keeps the roll.
    camera->lookAt(live.target, upOf(*live.camera));
    camera->updateProjectionMatrix();
    return {std::move(camera), live.target};
}

PrintViewCamera slideCamera(const SlideCamera& slide, double aspect) {
    const QVector3D position = toVector(slide.position);
    const QVector3D target = toVector(slide.target);
    // A slide marked orthographic but saved without a frustum falls through to the perspective
    // camera below.
    if (slide.isOrthographic && slide.orthoFrustum) {
        const OrthoFrustum& f = *slide.orthoFrustum;
        // Height and centre come from the saved frustum and the width from the paper: top 2,
        // bottom -2, left -3, right 3 at aspect 2 become -4 to 4 across.
        const float halfHeight = float(f.top - f.bottom) / 2;
        const float centreY = float(f.top + f.bottom) / 2;
        const float centreX = float(f.left + f.right) / 2;
        const float halfWidth = halfHeight * float(aspect);
        const float distance = (position - target).length();
        // The far plane grows with the distance but is at least 100: a distance of 10 gives 100,
        // one of 50 gives 200.
        auto camera = std::make_unique<render::OrthographicCamera>(
            centreX - halfWidth, centreX + halfWidth, centreY + halfHeight, centreY - halfHeight,
            0.01f, std::max(4 * distance, 100.0f));
        // A zoom that is missing, not finite, zero or negative cannot scale a projection, so the
        // new camera keeps its initial one.
        if (slide.zoom && std::isfinite(*slide.zoom) && *slide.zoom > 0) {
            camera->zoom = float(*slide.zoom);
        }
        camera->position = position;
        camera->lookAt(target);
        camera->updateProjectionMatrix();
        return {std::move(camera), target};
    }
    auto camera =
        std::make_unique<render::PerspectiveCamera>(float(slide.fov), float(aspect), 0.01f, 1000);
    camera->position = position;
    camera->lookAt(target);
    camera->updateProjectionMatrix();
    return {std::move(camera), target};
}

}  // namespace

void setCameraAspect(render::Camera& camera, double aspect) {
    if (auto* p = dynamic_cast<render::PerspectiveCamera*>(&camera)) {
        p->aspect = float(aspect);
    } else if (auto* o = dynamic_cast<render::OrthographicCamera*>(&camera)) {
        // With left -1, right 3, top 1, bottom -1 and aspect 1 the centre stays at 1 and the sides
        // become 0 and 2.
        const float halfWidth = (o->top - o->bottom) / 2 * float(aspect);
        const float centreX = (o->left + o->right) / 2;
        o->left = centreX - halfWidth;
        o->right = centreX + halfWidth;
    }
    camera.updateProjectionMatrix();
}

std::unique_ptr<render::Camera> copyCameraForAspect(const render::Camera& camera, double aspect) {
    std::unique_ptr<render::Camera> copy;
    if (const auto* p = dynamic_cast<const render::PerspectiveCamera*>(&camera)) {
        auto c = std::make_unique<render::PerspectiveCamera>(p->fov, p->aspect, p->near, p->far);
        c->zoom = p->zoom;
        copy = std::move(c);
    } else {
        // The cast is unchecked: a camera that is not perspective must be orthographic.
        const auto& o = static_cast<const render::OrthographicCamera&>(camera);
        auto c = std::make_unique<render::OrthographicCamera>(o.left, o.right, o.top, o.bottom,
                                                              o.near, o.far);
        c->zoom = o.zoom;
        copy = std::move(c);
    }
    copy->position = camera.position;
    copy->quaternion = camera.quaternion;
    setCameraAspect(*copy, aspect);
    copy->updateWorldMatrix();
    return copy;
}

PrintViewCamera buildPrintViewCamera(const PrintSource& source, double aspect,
                                     const PrintBounds& bounds, const LiveView& live) {
    switch (source.kind) {
        case PrintSourceKind::Projection:
            return fromOrtho(printProjectionCamera(bounds, source.projection, aspect));
        case PrintSourceKind::Isometric:
            // The perspective choice has no camera computed from the bounds; it shows the live
            // view instead.
            if (source.isometric == PrintThirdView::Perspective) {
                return copyLive(live, aspect);
            }
            return fromOrtho(printIsometricCamera(bounds, source.isometric, aspect));
        case PrintSourceKind::Current:
            return copyLive(live, aspect);
        case PrintSourceKind::Slide:
            if (source.slide) {
                return slideCamera(source.slide->camera, aspect);
            }
            return copyLive(live, aspect);
    }
    // Reached only by a kind outside the cases above, since each of them returns.
    return copyLive(live, aspect);
}

}  // namespace tevro
