/*
 * Builds the cone and stem of a cut handle, finds which handle a ray struck and turns a pointer
 * drag into metres. Both shapes are laid out along +y, so one turn from carrierTurnOnto points
 * them along a cut direction. hitCutHandles tells which cone or pick shape was struck, and
 * coneDragMetres measures travel without applying limits or the grid, which edgeCutRules does. No
 * state is kept between calls.
 */
#include "app/manipulators/cutHandles.h"

#include "app/manipulators/edgeCutRules.h"
#include "app/manipulators/gizmoParts.h"
#include "app/render/Camera.h"

namespace tevro::manipulators {

namespace {

constexpr int CUT_CONE_ORDER = 999;
constexpr int CUT_STEM_ORDER = 998;
constexpr float CUT_CONE_RADIUS = 0.04f * 2 / 3;
constexpr float CUT_CONE_HEIGHT = 0.12f * 2 / 3;
constexpr int CUT_CONE_SEGMENTS = 16;
// A probe this long along the direction gives its screen image.
constexpr float CUT_DRAG_PROBE_M = 0.1f;

}  // namespace

std::shared_ptr<render::Drawable> makeCutCone(std::uint32_t colour) {
    auto cone = hittable(render::makeMesh(
        std::make_shared<render::Geometry>(
            coneAlongY(CUT_CONE_RADIUS, CUT_CONE_HEIGHT, CUT_CONE_SEGMENTS, CUT_CONE_STEM_LENGTH)),
        gizmoMaterial(render::Shading::Lambert, colour, 0.8f)));
    cone->renderOrder = CUT_CONE_ORDER;
    cone->frustumCulled = false;
    return cone;
}

std::shared_ptr<render::Drawable> makeCutConeStem(std::uint32_t colour) {
    auto stem = render::makeLineSegments(
        std::make_shared<render::Geometry>(
            linesOf({QVector3D(0, 0, 0), QVector3D(0, CUT_CONE_STEM_LENGTH, 0)})),
        gizmoMaterial(render::Shading::Unlit, colour, 0.5f));
    stem->renderOrder = CUT_STEM_ORDER;
    stem->frustumCulled = false;
    return stem;
}

QQuaternion carrierTurnOnto(const Vec3& direction) {
    return QQuaternion::rotationTo(QVector3D(0, 1, 0), qv(direction));
}

// Keeps the first hit of each cone, so the list must come nearest first for the distances to be
// the nearest ones. A tie goes to A. The pick is found independently of the cones, so both can be
// set in one result and the caller has to rank them.
CutHandleHits hitCutHandles(const std::vector<render::Intersection>& hits,
                            const render::Node* coneA, const render::Node* coneB,
                            const std::vector<std::shared_ptr<render::Drawable>>& picks) {
    std::optional<float> hitA, hitB;
    CutHandleHits out;
    for (const render::Intersection& hit : hits) {
        if (coneA && hit.object == coneA && !hitA) {
            hitA = hit.distance;
        } else if (coneB && hit.object == coneB && !hitB) {
            hitB = hit.distance;
        } else if (out.pick < 0) {
            for (std::size_t i = 0; i < picks.size(); ++i) {
                if (hit.object == picks[i].get()) {
                    out.pick = int(i);
                }
            }
        }
    }
    if (hitA && (!hitB || *hitA <= *hitB)) {
        out.cone = 'A';
    } else if (hitB) {
        out.cone = 'B';
    }
    return out;
}

double coneDragMetres(const render::Camera& camera, const QVector3D& point, const Vec3& direction,
                      QPointF moved, QSizeF viewSize) {
    const double w = viewSize.width();
    const double h = viewSize.height();
    if (!(w > 0) || !(h > 0)) {
        return 0;
    }
    // The projected points span -1..1, so half the view size turns their difference into pixels,
    // and y is negated because screen y grows down. In a view 800 wide a difference of 0.1 in x is
    // 40 pixels. The probe gives a direction and no scale: pointerTravelAlong divides by its
    // length.
    const QVector3D l = camera.project(point);
    const QVector3D u = camera.project(point + qv(direction) * CUT_DRAG_PROBE_M);
    const double travel = pointerTravelAlong((u.x() - l.x()) * w / 2, -(u.y() - l.y()) * h / 2,
                                             moved.x(), moved.y());
    if (const auto* p = dynamic_cast<const render::PerspectiveCamera*>(&camera)) {
        return travel * perspectiveMetresPerPixel((camera.worldPosition() - point).length(), p->fov, h);
    }
    if (const auto* o = dynamic_cast<const render::OrthographicCamera*>(&camera)) {
        return travel * orthographicMetresPerPixel(o->top, o->bottom, o->zoom, h);
    }
    return 0;
}

}  // namespace tevro::manipulators
