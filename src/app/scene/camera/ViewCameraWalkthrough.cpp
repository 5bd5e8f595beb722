// SceneController's walk-through: the camera at eye height on the floor or on
// the parts below it, turned by dragging and moved with the walk keys; the
// view it left comes back at the end.
#include <QVector2D>

#include <algorithm>
#include <cmath>

#include "app/render/Node.h"
#include "app/render/Raycaster.h"
#include "app/scene/OrbitControls.h"
#include "app/scene/SceneController.h"
#include "app/scene/drawModes.h"
#include "core/model/BaseModel.h"
#include "core/model/EditorStore.h"
#include "core/model/LayerStore.h"
#include "core/model/ObjectStore.h"
#include "core/model/WalkthroughStore.h"
#include "core/model/layerList.h"

namespace tevro::scene {

namespace {

// Runs a first-person walk on the perspective camera. Entering saves the current view, turns its
// direction into yaw and pitch and switches the orbit controls off; each update then turns by the
// drag, steps by the keys, eases the height towards the ground found by downward rays, and writes
// the pose through applyWalkthroughLook. Exiting puts the saved view back unless it is forced. The
// store holds the wish and _walkthroughActive the fact, and syncWalkthroughToStore brings the
// second in line with the first.
constexpr double WALK_PITCH_LIMIT_RAD = 89.99 * M_PI / 180;
// The drag distance sets a turning speed, not an angle: 100 px from the press point turns 0.35 rad
// each second for as long as it is held.
constexpr double WALK_LOOK_RAD_PER_S_PER_PX = 0.0035;
constexpr double WALK_DEAD_ZONE_PX = 4;
constexpr double WALK_SPEED_M_PER_S = 1.25;
constexpr double WALK_GROUND_SAMPLE_M = 0.12;
// Surfaces higher than this above the eye are not found, so a ceiling overhead does not become the
// ground.
constexpr double WALK_RAY_ABOVE_EYE_M = 0.15;
// Share of the remaining gap closed per update, whatever its duration: a 1 m step rises 0.35 m in
// the first and 0.2275 m in the second.
constexpr double WALK_GROUND_EASING = 0.35;
constexpr double WALK_GROUND_SNAP_M = 0.001;
// After a stall the walker moves at most 0.1 s worth, 0.125 m, instead of leaping ahead.
constexpr double WALK_MAX_FRAME_S = 0.1;
constexpr float WALK_FOV_DEG = 65;

bool insideAabbContainer(const render::Node* node) {
    for (; node; node = node->parent()) {
        if (node->tags.isAabbContainer) {
            return true;
        }
    }
    return false;
}

}  // namespace

// Acts only where the wish and the fact differ, so calling it again with an unchanged store does
// nothing.
void ViewCamera::syncWalkthroughToStore() {
    if (!_stores.walkthrough) {
        return;
    }
    const bool wanted = _stores.walkthrough->state().active;
    if (wanted && !_walkthroughActive) {
        enterWalkthrough();
    } else if (!wanted && _walkthroughActive) {
        exitWalkthrough();
    }
}

void ViewCamera::enterWalkthrough() {
    if (_walkthroughActive) {
        return;
    }
    if (_stores.editor) {
        _stores.editor->clearSelection();
    }
    _view.clearHoverVisuals();
    const QVector3D target = getCameraTarget();
    const bool wasOrthographic = _activeCamera == &_orthoCamera;
    // Taken before the lines below overwrite the field of view, the camera height and the
    // controls' target.
    _walkthroughSaved =
        WalkthroughSaved{_activeCamera->position, target, _camera.fov, wasOrthographic};
    if (wasOrthographic) {
        // The store keeps saying orthographic: the view comes back to it.
        setOrthographic(false);
    }
    _camera.fov = WALK_FOV_DEG;
    _camera.updateProjectionMatrix();
    const QVector3D toTarget = target - _camera.position;
    // Yaw 0 looks along -Z and grows towards +X: a target straight along +X gives atan2(1, 0), a
    // quarter turn. applyWalkthroughLook uses the inverse of these two formulas, so they must
    // change together.
    _walkthroughYaw = std::atan2(toTarget.x(), -toTarget.z());
    _walkthroughPitch = std::atan2(toTarget.y(), std::hypot(toTarget.x(), toTarget.z()));
    const WalkthroughState walk =
        _stores.walkthrough ? _stores.walkthrough->state() : WalkthroughState{};
    // The rays start from the height the camera still has here, so this must come before setY. A
    // camera at 10 m over a roof at 4 m starts its walk on that roof.
    const double ground = walk.groundDetection ? detectWalkthroughGroundHeight(_camera.position.x(),
                                                                               _camera.position.z())
                                               : 0;
    // Equal values leave no gap, so the first updates do not glide up or down.
    _walkthroughGroundY = _walkthroughTargetGroundY = ground;
    _camera.position.setY(float(ground + walk.eyeHeight));
    if (_controls) {
        _controls->enabled = false;
    }
    _walkthroughKeys = {};
    _walkthroughDragging = false;
    // Zero marks that no update has run yet; the first one then gets a time step of 0 and moves
    // nothing.
    _walkthroughLastTime = 0;
    _walkthroughActive = true;
    applyWalkthroughLook();
}

void ViewCamera::applyWalkthroughLook() {
    const double cp = std::cos(_walkthroughPitch);
    const QVector3D direction(float(std::sin(_walkthroughYaw) * cp),
                              float(std::sin(_walkthroughPitch)),
                              float(-std::cos(_walkthroughYaw) * cp));
    // The controls' target is kept one unit ahead of the eye, so that after a forced exit they
    // carry on in the direction last looked at.
    const QVector3D ahead = _camera.position + direction.normalized();
    _camera.lookAt(ahead);
    _camera.updateWorldMatrix();
    if (_controls) {
        _controls->target = ahead;
    }
    requestRender();
}

void ViewCamera::setWalkthroughDrag(std::optional<QPointF> origin, QPointF current) {
    // Without an origin the drag ends; the old origin stays stored but is not read until a new
    // drag replaces it.
    _walkthroughDragging = origin.has_value();
    if (origin) {
        _walkthroughDragOrigin = *origin;
    }
    _walkthroughDragCurrent = current;
}

void ViewCamera::updateWalkthrough(double timeMs) {
    const double dt = _walkthroughLastTime == 0 ? 0
                                                : std::clamp((timeMs - _walkthroughLastTime) / 1000,
                                                             0.0, WALK_MAX_FRAME_S);
    _walkthroughLastTime = timeMs;
    if (_walkthroughDragging) {
        // Each axis has its own dead zone, and the offset is not reduced by it: 4 px gives 0 while
        // 5 px gives the full 5.
        const auto beyondDeadZone = [](double d) {
            return std::abs(d) <= WALK_DEAD_ZONE_PX ? 0 : d;
        };
        const double dx = beyondDeadZone(_walkthroughDragCurrent.x() - _walkthroughDragOrigin.x());
        const double dy = beyondDeadZone(_walkthroughDragCurrent.y() - _walkthroughDragOrigin.y());
        _walkthroughYaw += dx * WALK_LOOK_RAD_PER_S_PER_PX * dt;
        // Screen y grows downwards, so dragging up raises the look. The limit just short of 90
        // degrees keeps the direction off the vertical, where its horizontal part vanishes and
        // lookAt loses its heading.
        _walkthroughPitch = std::clamp(_walkthroughPitch - dy * WALK_LOOK_RAD_PER_S_PER_PX * dt,
                                       -WALK_PITCH_LIMIT_RAD, WALK_PITCH_LIMIT_RAD);
    }
    // Both walking directions leave the pitch out, so looking at the floor neither slows the walk
    // nor pushes the camera into it.
    const QVector3D forward(float(std::sin(_walkthroughYaw)), 0, float(-std::cos(_walkthroughYaw)));
    const QVector3D right(float(std::cos(_walkthroughYaw)), 0, float(std::sin(_walkthroughYaw)));
    QVector3D sum;
    sum += _walkthroughKeys.forward ? forward : QVector3D();
    sum -= _walkthroughKeys.back ? forward : QVector3D();
    sum += _walkthroughKeys.right ? right : QVector3D();
    sum -= _walkthroughKeys.left ? right : QVector3D();
    // Opposite keys cancel to rounding only.
    const bool moved = sum.lengthSquared() > 1e-12f && dt > 0;
    if (moved) {
        // Normalizing keeps two keys at the speed of one; forward plus right would otherwise be
        // about 1.41 times as fast.
        const QVector3D step = sum.normalized() * float(WALK_SPEED_M_PER_S * dt);
        _camera.position += step;
    }
    const WalkthroughState walk =
        _stores.walkthrough ? _stores.walkthrough->state() : WalkthroughState{};
    if (walk.groundDetection) {
        // Rays are cast only after a step; while the walker stands, the last target height holds
        // and only the easing goes on.
        if (moved) {
            _walkthroughTargetGroundY =
                detectWalkthroughGroundHeight(_camera.position.x(), _camera.position.z());
        }
        const double gap = _walkthroughTargetGroundY - _walkthroughGroundY;
        // Easing alone would approach the target without reaching it, so the last millimetre is
        // set outright.
        _walkthroughGroundY = std::abs(gap) < WALK_GROUND_SNAP_M
                                  ? _walkthroughTargetGroundY
                                  : _walkthroughGroundY + gap * WALK_GROUND_EASING;
        _camera.position.setY(float(_walkthroughGroundY + walk.eyeHeight));
    } else {
        _camera.position.setY(float(walk.eyeHeight));
    }
    applyWalkthroughLook();
}

// Answers the highest surface below the ray start at the point or 0.12 m to its four sides, so a
// gap narrower than the samples does not drop the walker. The result is never below 0, the floor,
// even over parts that lie lower.
double ViewCamera::detectWalkthroughGroundHeight(double x, double z) {
    const float start = _camera.position.y() + float(WALK_RAY_ABOVE_EYE_M);
    const double d = WALK_GROUND_SAMPLE_M;
    if (!_view.frames().rendererCopiesCurrent()) {
        _view.currentMeshes();  // brings the copies up to date before their spheres are read
    }
    std::vector<render::Node*> candidates;
    const std::vector<LayerRecord>* layers =
        _stores.layers ? &_stores.layers->state().layers : nullptr;
    // Only the trees near the walker are looked at: a design of thousands of
    // parts otherwise costs milliseconds a frame.
    for (const WalkGroundCandidates::Near& near :
         _walkGround.near(_view.meshes(), float(x), float(z), float(d), start)) {
        const BaseModel* model = _view.meshes().meshAndModel(near.id).second;
        if (!model || !isSolidBodyType(model->record().type())) {
            continue;
        }
        const ObjectRecord& record = model->record();
        // Without a layer store only the part's own visibility flag counts.
        const bool shown = layers
                               ? isObjectEffectivelyVisible(*layers, record.layerId, record.visible)
                               : record.visible;
        if (shown) {
            candidates.push_back(near.node);
        }
    }
    render::Raycaster rays;
    rays.lineThreshold = 0;
    rays.pointThreshold = 0;
    const double samples[5][2] = {{x, z}, {x + d, z}, {x - d, z}, {x, z + d}, {x, z - d}};
    double ground = 0;
    for (const auto& sample : samples) {
        rays.ray.origin = QVector3D(float(sample[0]), start, float(sample[1]));
        rays.ray.direction = QVector3D(0, -1, 0);
        // The break takes the first hit that is a mesh outside a container, which relies on hits
        // ordered nearest first.
        for (const render::Intersection& hit : rays.intersectObjects(candidates, true)) {
            if (hit.object && hit.object->kind() == render::NodeKind::Mesh &&
                !insideAabbContainer(hit.object)) {
                ground = std::max(ground, double(hit.point.y()));
                break;
            }
        }
    }
    return ground;
}

// A forced exit restores the field of view but leaves the position, the target and the perspective
// projection to whoever takes the camera over.
void ViewCamera::exitWalkthrough(bool forced) {
    if (!_walkthroughActive) {
        return;
    }
    _walkthroughActive = false;
    const std::optional<WalkthroughSaved> saved = std::exchange(_walkthroughSaved, std::nullopt);
    if (saved) {
        _camera.fov = saved->fov;
        _camera.updateProjectionMatrix();
        if (!forced) {
            _camera.position = saved->position;
            if (_controls) {
                _controls->target = saved->target;
            }
            _camera.lookAt(saved->target);
            _camera.updateWorldMatrix();
        }
    }
    if (_controls) {
        _controls->enabled = true;
        // Called after the position and target are back, so the controls work from the restored
        // view.
        _controls->update();
    }
    if (!forced && saved && saved->wasOrthographic) {
        // Back to that view, without the lock it may have had.
        setOrthographic(true);
    }
    requestRender();
}

void ViewCamera::exitWalkthroughForSlidePlayback() {
    if (!_walkthroughActive) {
        return;
    }
    // The walk ends before the store is told: a sync set off by the store's change then finds
    // nothing active and cannot run the unforced exit, which would move the camera back.
    exitWalkthrough(true);
    if (_stores.walkthrough && _stores.walkthrough->state().active) {
        _stores.walkthrough->exit();
    }
}

}  // namespace tevro::scene
