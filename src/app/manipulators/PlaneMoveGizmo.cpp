/*
 * Moves a point within one of three planes by dragging a small square, and handles the squares'
 * colours and visibility. hitTest records the nearest square under the ray in _hoveredPlane, and
 * startDrag takes that as the active plane, so it depends on an earlier hit test. While dragging,
 * only the active square is shown, and drag splits the pointer's move over the plane's two axes,
 * each with its own total and remainder. endDrag and hide show all the squares again and clear
 * both the active and the hovered plane before recolouring.
 */
#include "app/manipulators/PlaneMoveGizmo.h"

#include "app/manipulators/MoveGizmo.h"
#include "app/manipulators/dragMath.h"
#include "app/manipulators/gizmoParts.h"
#include "app/render/Camera.h"
#include "app/render/Raycaster.h"
#include "core/records/vectorMath.h"

namespace tevro::manipulators {

namespace {

constexpr float SQUARE_SIZE = 0.1f;
constexpr float SQUARE_OFFSET = 0.09f;

// The mean of two axis colours, channel by channel, rounded down.
std::uint32_t meanColor(std::uint32_t a, std::uint32_t b) {
    std::uint32_t out = 0;
    for (int shift : {16, 8, 0}) {
        // Each channel is masked and halved before it is shifted back, so a carry cannot spill
        // into the next one: 0xFF + 0xFF is 0x1FE, halved to 0xFF, while 0xFF with 0x00 gives
        // 0x7F.
        out |= ((((a >> shift) & 0xFF) + ((b >> shift) & 0xFF)) / 2) << shift;
    }
    return out;
}

}  // namespace

std::pair<int, int> PlaneMoveGizmo::getPlaneAxes(int plane) {
    switch (plane) {
        case MOVE_PLANE_XY:
            return {0, 1};
        case MOVE_PLANE_YZ:
            return {1, 2};
        case MOVE_PLANE_XZ:
            return {0, 2};
        default:
            // The -1 pair is no usable axis: gizmoAxisDirection maps it to a zero vector, and it
            // must not index AXIS_COLORS.
            return {-1, -1};
    }
}

PlaneMoveGizmo::PlaneMoveGizmo() : group(std::make_shared<render::Node>()) {
    for (int p = 0; p < 3; ++p) {
        const auto [first, second] = getPlaneAxes(p);
        const QVector3D a = qv(gizmoAxisDirection(first));
        const QVector3D b = qv(gizmoAxisDirection(second));
        // The centre lies 0.09 along both axes and the half side is 0.05, so before scaling a
        // square spans 0.04 to 0.14 on each axis and stays clear of the origin and the axis lines.
        const QVector3D c = (a + b) * SQUARE_OFFSET;
        const float h = SQUARE_SIZE / 2;
        const QVector3D p00 = c - a * h - b * h, p10 = c + a * h - b * h;
        const QVector3D p11 = c + a * h + b * h, p01 = c - a * h + b * h;
        Square& s = _handles[std::size_t(p)];
        s.baseColor = meanColor(AXIS_COLORS[first], AXIS_COLORS[second]);
        s.group = std::make_shared<render::Node>();
        // The fill is two triangles sharing the diagonal p00 to p11. It alone is made hittable and
        // tested in hitTest; the outline is just for show.
        s.mesh = hittable(render::makeMesh(
            std::make_shared<render::Geometry>(trianglesOf({p00, p10, p11, p00, p11, p01})),
            gizmoMaterial(render::Shading::Unlit, s.baseColor, 0.25f)));
        s.mesh->renderOrder = 999;
        s.edge = render::makeLineSegments(
            std::make_shared<render::Geometry>(
                linesOf({p00, p10, p10, p11, p11, p01, p01, p00})),
            gizmoMaterial(render::Shading::Unlit, GIZMO_OUTLINE_COLOR, 1));
        s.edge->renderOrder = 1000;
        for (const auto& part : {s.mesh, s.edge}) {
            part->frustumCulled = false;
            s.group->add(part);
        }
        group->add(s.group);
    }
    group->visible = false;
}

void PlaneMoveGizmo::setSpaceQuaternion(const Quat& q) {
    _spaceQuat = q;
    group->quaternion = qq(q);
}

void PlaneMoveGizmo::show(const Vec3& point) {
    syncPosition(point);
    group->visible = true;
}

void PlaneMoveGizmo::syncPosition(const Vec3& point) {
    _currentPosition = _dragStartPosition = point;
    _movedA = _movedB = 0;
    group->position = qv(point);
}

void PlaneMoveGizmo::hide() {
    group->visible = false;
    _activePlane = MOVE_PLANE_NONE;
    _hoveredPlane = MOVE_PLANE_NONE;
    for (Square& s : _handles) {
        // A drag may be cut short by hide, and startDrag had hidden the other squares, so they are
        // brought back for the next show.
        s.group->visible = true;
    }
    refreshColors();
}

void PlaneMoveGizmo::updateScale(const render::Camera& camera) {
    if (!group->visible) {
        return;
    }
    const float s = float(gizmoScaleFactor(camera, group->position));
    group->scale = QVector3D(s, s, s);
}

bool PlaneMoveGizmo::hitTest(const render::Raycaster& raycaster) {
    if (!group->visible) {
        return false;
    }
    // The group may have been moved, turned or scaled since its matrices were last computed, so
    // they are refreshed before the ray is tested.
    group->updateWorldMatrix(true, true);
    int hovered = MOVE_PLANE_NONE;
    float nearest = 0;
    for (int p = 0; p < 3; ++p) {
        const Square& s = _handles[std::size_t(p)];
        // During a drag the two other squares are hidden and therefore skipped, so hover cannot
        // pass to another plane.
        if (!s.group->visible) {
            continue;
        }
        const auto hits = raycaster.intersectObject(*s.mesh, false);
        // The front hit stands for the square's distance. With hits at 5 on plane 0 and 3 on plane
        // 2, plane 2 wins; on a tie the lower index stays.
        if (!hits.empty() && (hovered < 0 || hits.front().distance < nearest)) {
            hovered = p;
            nearest = hits.front().distance;
        }
    }
    if (hovered != _hoveredPlane) {
        _hoveredPlane = hovered;
        refreshColors();
    }
    return hovered >= 0;
}

bool PlaneMoveGizmo::startDrag(QVector2D ndc, const Vec3& start) {
    if (_hoveredPlane < 0) {
        return false;
    }
    _activePlane = _hoveredPlane;
    for (int p = 0; p < 3; ++p) {
        _handles[std::size_t(p)].group->visible = p == _activePlane;
    }
    _prevNdc = ndc;
    _dragStartPosition = _currentPosition = start;
    _snapResidualA = _snapResidualB = 0;
    _movedA = _movedB = 0;
    refreshColors();
    return true;
}

std::optional<Vec3> PlaneMoveGizmo::drag(QVector2D ndc, const render::Camera& camera, bool shift,
                                         bool alt) {
    if (_activePlane < 0) {
        return std::nullopt;
    }
    const auto [first, second] = getPlaneAxes(_activePlane);
    const Vec3 d = pointerDisplacement(camera, _prevNdc, ndc);
    const Vec3 a = rotate(_spaceQuat, gizmoAxisDirection(first));
    const Vec3 b = rotate(_spaceQuat, gizmoAxisDirection(second));
    const bool perspective = camera.isPerspective();
    const double distance = dragDistance(camera, qv(_currentPosition));
    const double step = dragStepFor(shift, alt);
    // Both axes share the same pointer move and step but keep separate remainders, so a slow move
    // along one axis still builds up to a step while the other is already moving.
    const SteppedAmount sa =
        stepWithResidual(axisDragAmount(d, a, perspective, distance), _snapResidualA, step);
    const SteppedAmount sb =
        stepWithResidual(axisDragAmount(d, b, perspective, distance), _snapResidualB, step);
    _snapResidualA = sa.residual;
    _snapResidualB = sb.residual;
    _movedA = addSteps(_movedA, sa.moved);
    _movedB = addSteps(_movedB, sb.moved);
    // a and b are recomputed from the current space orientation on each call and applied to the
    // whole totals, so a change of space in mid-drag would swing the entire move and not just its
    // latest part.
    _currentPosition = _dragStartPosition + a * _movedA + b * _movedB;
    _prevNdc = ndc;
    group->position = qv(_currentPosition);
    return _currentPosition;
}

void PlaneMoveGizmo::endDrag() {
    _activePlane = MOVE_PLANE_NONE;
    for (Square& s : _handles) {
        s.group->visible = true;
    }
    // Hover is dropped as well, so the square is lit again, and a new drag can start, only after
    // another hitTest.
    resetHighlights();
}

void PlaneMoveGizmo::refreshColors() {
    for (int p = 0; p < 3; ++p) {
        Square& s = _handles[std::size_t(p)];
        const bool lit = p == _activePlane || p == _hoveredPlane;
        setMaterialColor(*s.mesh, lit ? GIZMO_HIGHLIGHT_COLOR : s.baseColor);
    }
}

void PlaneMoveGizmo::resetHighlights() {
    _hoveredPlane = MOVE_PLANE_NONE;
    refreshColors();
}

}  // namespace tevro::manipulators
