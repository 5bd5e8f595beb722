// The value balloon beside the gizmo: which value it shows for which handle,
// where it stands on the screen, and what a typed value or a − / + step does to
// the selection, each one undo step (a held button one step until its release).
#include <algorithm>
#include <cmath>
#include <numbers>

#include "app/manipulators/Manipulator.h"
#include "app/manipulators/ValueBalloon.h"
#include "app/manipulators/dragMath.h"
#include "app/panels/TimerSource.h"
#include "app/render/GlView.h"
#include "app/scene/SceneController.h"
#include "app/scene/qtValues.h"
#include "core/model/BaseModel.h"
#include "core/model/EditorStore.h"
#include "core/model/ObjectStore.h"
#include "core/records/units.h"
#include "core/records/vectorMath.h"
#include "core/records/writeObjectRecord.h"

namespace tevro::scene {

namespace {

// Floor for a size set through the balloon: it is the balloon's own minimum and the clamp in
// applyBalloonResizeDelta, so a large negative delta cannot take an extent to zero or below.
constexpr double MIN_TYPED_SIZE_M = 0.001;
// In metres. A smaller change counts as none, and the resize returns before it saves a snapshot,
// so no empty undo step arises.
constexpr double SIZE_CHANGE_EPS = 1e-9;
constexpr double ROTATE_BALLOON_STEP_DEG = 5;
constexpr double PROTRACTOR_BALLOON_STEP_DEG = 0.1;

// Axis and ring indices name the space's Z, Y and X directions.
Vec3 indexAxisVector(int index) {
    // An index other than 0 or 1 falls through to X, -1 included, so callers must rule out "no
    // handle" before they ask for a direction.
    return index == 0 ? Vec3{0, 0, 1} : index == 1 ? Vec3{0, 1, 0} : Vec3{1, 0, 0};
}

// The first axis of the plane square's name: "xy" and "xz" give Z, "yz" Y.
Vec3 planeMoveVector(int plane) {
    // A plane square moves in two directions, but a typed number needs one, so index 1 maps to Y
    // and the rest to Z.
    return plane == 1 ? Vec3{0, 1, 0} : Vec3{0, 0, 1};
}

// Resize arrows 0 and 3 are the two ends of X, 1 and 2 those of Z. With no arrow (-1) both tests
// fail, which callers take as "no axis".
bool isXArrow(int direction) {
    return direction == 0 || direction == 3;
}

bool isZArrow(int direction) {
    return direction == 1 || direction == 2;
}

// The text goes to the manipulator's getPersistentBalloonAnchor as the lookup key, so a spelling
// changed here must be changed there too.
std::string kindName(BalloonKind kind) {
    switch (kind) {
        case BalloonKind::Move:
            return "move";
        case BalloonKind::PlaneMove:
            return "plane-move";
        case BalloonKind::Rotate:
            return "rotate";
        case BalloonKind::Resize:
            return "resize";
        case BalloonKind::ProtractorAngle:
            return "protractor-angle";
    }
    return {};
}

}  // namespace

TimerSource& GizmoSession::timers() const {
    return _timers ? *_timers : TimerSource::system();
}

// The session keeps a bare pointer and does not own it: the source must outlive its use here.
// Passing null brings back the system timers.
void GizmoSession::setTimerSource(TimerSource* timers) {
    _timers = timers;
}

// Null before the manipulator is made and after it is dropped, so callers test the result on each
// use instead of keeping it.
manipulators::ValueBalloon* GizmoSession::balloon() const {
    return _manipulator ? _manipulator->balloon() : nullptr;
}

// Clears what the balloon shows and the hover and wheel keys with the wheel's running total. Open
// undo steps are left alone; commitBalloonHold and commitWheelHistory close those.
void GizmoSession::resetBalloonState() {
    if (manipulators::ValueBalloon* b = balloon()) {
        b->forceHide();
    }
    _balloonInput.reset();
    _hoverBalloonLastKey.reset();
    _wheelBalloonLastKey.reset();
    _wheelBalloonAccumulated = 0;
}

std::optional<QPointF> GizmoSession::worldToScreen(const Vec3& world) {
    if (!_view.canvas() || _view.canvas()->width() <= 0 || _view.canvas()->height() <= 0) {
        return std::nullopt;
    }
    // The camera may have moved since its matrix was last computed, and a stale one would put the
    // point where it stood before.
    _view.getActiveCamera().updateWorldMatrix();
    const QVector3D ndc = _view.getActiveCamera().project(toQt(world));
    // Maps -1..1 to pixels and flips y, as the screen counts downwards. On an 800 by 600 canvas,
    // (0.5, 0.5) gives x = 1.5 * 0.5 * 800 = 600 and y = (1 - 0.75) * 600 = 150.
    return QPointF((ndc.x() + 1) * 0.5 * _view.canvas()->width(),
                   (1 - (ndc.y() + 1) * 0.5) * _view.canvas()->height());
}

std::optional<QPointF> GizmoSession::computeBalloonScreenPos(const Vec3& world,
                                                             const std::optional<Vec3>& base,
                                                             double offsetPx) {
    const std::optional<QPointF> p = worldToScreen(world);
    if (!p || !base) {
        return p;
    }
    const std::optional<QPointF> b = worldToScreen(*base);
    if (!b) {
        return p;
    }
    const QPointF d = *p - *b;
    const double length = std::hypot(d.x(), d.y());
    // Seen end on, the handle and its base fall on the same pixel. There is no direction to push
    // in, and the division below would blow up.
    if (length < 0.001) {
        return p;
    }
    // With the base at (100, 100), the point at (130, 140) and an offset of 10, d is (30, 40) and
    // its length 50, so the result is (136, 148).
    return *p + d * (offsetPx / length);
}

// Reads the kind from _balloonInput, so that must be set before a position is computed;
// beginManipulatorBalloon keeps to this order.
double GizmoSession::balloonOffsetPx() const {
    if (!_balloonInput) {
        return 0;
    }
    switch (_balloonInput->kind) {
        case BalloonKind::Resize:
            return 32;
        case BalloonKind::Move:
        case BalloonKind::PlaneMove:
            return 10;
        default:
            return 0;
    }
}

// Finds the handle from the hovered state for a hover or wheel, or from the active one for a drag,
// then fills a context with the unit, step, limits and the callback that applies a delta.
// _balloonInput records the kind and index, which the apply methods later read to know what to
// change.
void GizmoSession::beginManipulatorBalloon(BalloonOrigin origin) {
    manipulators::ValueBalloon* b = balloon();
    const SceneObject* primary = _selectedMeshId ? _meshes.mesh(*_selectedMeshId) : nullptr;
    if (!b || !primary || !_stores.editor) {
        return;
    }
    const bool hoverOrWheel = origin.fromHover || origin.fromWheel;
    const manipulators::Manipulator& m = *_manipulator;
    const std::optional<manipulators::BalloonAnchor> anchor =
        hoverOrWheel ? m.getHoverBalloonAnchor() : m.getActiveBalloonAnchor();
    if (!anchor) {
        return;
    }
    // The old balloon goes only once the new handle has an anchor; the early returns above leave
    // it standing.
    b->forceHide();
    _balloonInput.reset();
    // A drag starts its own value, so the total gathered by earlier wheel notches must not run on
    // into it.
    if (!hoverOrWheel) {
        _wheelBalloonLastKey.reset();
        _wheelBalloonAccumulated = 0;
    }
    const int moveAxis = hoverOrWheel ? m.activeMoveHoveredAxis() : m.activeMoveAxis().value_or(-1);
    // Plane squares get a balloon only from a drag; for a hover or the wheel the index stays -1.
    const int plane = hoverOrWheel ? -1 : m.activePlaneAxis().value_or(-1);
    const int ring =
        hoverOrWheel ? m.activeRotationHoveredAxis() : m.activeRotationAxis().value_or(-1);
    const int arrow = hoverOrWheel ? m.activeResizeHoveredDirection() : m.activeResizeDirection();

    const double lengthStepM = lengthStep();
    manipulators::BalloonContext context;
    switch (_stores.editor->state().toolMode) {
        case ToolMode::Move:
            if (plane >= 0) {
                _balloonInput = BalloonInput{BalloonKind::PlaneMove, plane};
            } else if (moveAxis >= 0) {
                _balloonInput = BalloonInput{BalloonKind::Move, moveAxis};
            }
            context.stepSize = lengthStepM;
            // The balloon counts lengths in metres while the apply methods take millimetres: a
            // step of 0.005 arrives as 5.
            context.onApplyDelta = [this](double metres) { applyBalloonMoveDelta(metres * 1000); };
            break;
        case ToolMode::Rotate:
            if (ring >= 0 && ring < 3) {
                _balloonInput = BalloonInput{BalloonKind::Rotate, ring};
            }
            context.unit = manipulators::DEGREE_UNIT;
            context.stepSize = ROTATE_BALLOON_STEP_DEG;
            context.onApplyDelta = [this](double deg) { applyBalloonRotateDelta(deg); };
            break;
        case ToolMode::Scale: {
            // The protractor's angle handle is tested before the resize arrows, since both live
            // under the Scale tool. It has no index, hence the -1.
            const bool protractor =
                hoverOrWheel ? m.isProtractorAngleHovered() : m.isProtractorAngleDragging();
            if (protractor) {
                _balloonInput = BalloonInput{BalloonKind::ProtractorAngle, -1};
                context.unit = manipulators::DEGREE_UNIT;
                context.currentValue = m.protractorAngleValue();
                context.stepSize = PROTRACTOR_BALLOON_STEP_DEG;
                context.onApplyDelta = [this](double deg) {
                    applyBalloonProtractorAngleDelta(deg);
                };
                break;
            }
            _balloonInput = BalloonInput{BalloonKind::Resize, arrow};
            const Vec3 size = primary->tags.objectSize.value_or(Vec3{});
            context.currentValue = isXArrow(arrow) ? size.x : isZArrow(arrow) ? size.z : 0;
            context.stepSize = lengthStepM;
            context.min = MIN_TYPED_SIZE_M;
            const BaseModel* model =
                _stores.objects ? _stores.objects->findObject(*_selectedMeshId) : nullptr;
            // Only X gets an upper limit, matching the clamp in applyBalloonResizeDelta, which
            // caps X alone.
            if (model && isXArrow(arrow)) {
                if (const auto max = model->getResizeHandleConfig().maxSize) {
                    context.max = max->x;
                }
            }
            context.onApplyDelta = [this](double metres) {
                applyBalloonResizeDelta(metres * 1000);
            };
            break;
        }
        default:
            break;
    }
    // Reached with no input when the tool has no balloon or none of its handles is in use. Nothing
    // is shown then, and the old balloon is already hidden.
    if (!_balloonInput) {
        return;
    }
    // These two bracket a held button: the first opens one undo step, the repeated deltas in
    // between skip their own snapshots, and the second commits it.
    context.onHoldBegin = [this] { openBalloonStep(); };
    context.onHoldEnd = [this] { commitBalloonHold(); };
    const std::optional<QPointF> at =
        computeBalloonScreenPos(anchor->pos, anchor->basePos, balloonOffsetPx());
    // Without a canvas there is no place for the balloon. The input is cleared so that it does not
    // name a handle whose balloon was not shown.
    if (!at) {
        _balloonInput.reset();
        return;
    }
    b->showAt(*at, std::move(context));
    b->setPersistent(!origin.fromHover);
    _view.requestRender();
}

// Looks the anchor up from the remembered kind and index, so a balloon can still follow its handle
// when that is neither dragged nor hovered.
std::optional<manipulators::BalloonAnchor> GizmoSession::persistentBalloonAnchor() const {
    if (!_manipulator || !_balloonInput) {
        return std::nullopt;
    }
    return _manipulator->getPersistentBalloonAnchor(kindName(_balloonInput->kind),
                                                    _balloonInput->index);
}

bool GizmoSession::shouldRebuildBalloonForHover() const {
    if (!_balloonInput || !_manipulator) {
        return false;
    }
    const manipulators::Manipulator& m = *_manipulator;
    // A running drag keeps its balloon, whatever handle the pointer crosses on the way.
    if (m.activeMoveAxis() || m.activePlaneAxis() || m.activeRotationAxis() ||
        m.activeResizeDirection() >= 0) {
        return false;
    }
    const int move = m.activeMoveHoveredAxis();
    const int ring = m.activeRotationHoveredAxis();
    const int arrow = m.activeResizeHoveredDirection();
    // Leaving the handles is not a change of handle: the balloon stays for typing.
    if (move < 0 && ring < 0 && arrow < 0) {
        return false;
    }
    const BalloonInput& in = *_balloonInput;
    // Both kind and index must match. A Move balloon on axis 0 with ring 0 hovered is rebuilt, as
    // the equal numbers belong to different handles. The plane and protractor kinds match none of
    // these, so another hovered handle replaces them.
    const bool same = (in.kind == BalloonKind::Move && move >= 0 && in.index == move) ||
                      (in.kind == BalloonKind::Rotate && ring >= 0 && in.index == ring) ||
                      (in.kind == BalloonKind::Resize && arrow >= 0 && in.index == arrow);
    return !same;
}

void GizmoSession::refreshBalloonScreenPos() {
    manipulators::ValueBalloon* b = balloon();
    if (!b) {
        return;
    }
    // beginManipulatorBalloon also computes the position, so nothing is left to place afterwards.
    if (shouldRebuildBalloonForHover()) {
        beginManipulatorBalloon({false, true});
        return;
    }
    // The dragged handle comes first, then the hovered one, then the one remembered in
    // _balloonInput.
    std::optional<manipulators::BalloonAnchor> anchor = _manipulator->getActiveBalloonAnchor();
    if (!anchor) {
        anchor = _manipulator->getHoverBalloonAnchor();
    }
    if (!anchor) {
        anchor = persistentBalloonAnchor();
    }
    if (!anchor) {
        return;
    }
    if (const auto at = computeBalloonScreenPos(anchor->pos, anchor->basePos, balloonOffsetPx())) {
        b->setScreenPos(*at);
    }
}

void GizmoSession::updateDragBalloonValue() {
    manipulators::ValueBalloon* b = balloon();
    if (!b || !b->isShown() || !_balloonInput || !_selectedMeshId) {
        return;
    }
    const SceneObject* primary = _meshes.mesh(*_selectedMeshId);
    const DragStartState* start = dragStartOf(*_selectedMeshId);
    if (!primary) {
        return;
    }
    switch (_balloonInput->kind) {
        case BalloonKind::Move:
        case BalloonKind::PlaneMove: {
            if (!start) {
                return;
            }
            // Along the direction a typed value moves, so that typing the wanted total works.
            const Vec3 along = _balloonInput->kind == BalloonKind::Move
                                   ? indexAxisVector(_balloonInput->index)
                                   : planeMoveVector(_balloonInput->index);
            const Vec3 direction =
                normalized(rotate(_manipulator->getMoveSpaceQuaternion(), along));
            // Projects the travel since the drag began onto the handle's direction. A part gone
            // from (0, 0, 0) to (0.3, 0, 0.1) along X shows 0.3; travel back past the start shows
            // a negative value.
            b->updateValue(dot(primary->position - start->position, direction));
            break;
        }
        case BalloonKind::Resize: {
            const Vec3 size = primary->tags.objectSize.value_or(Vec3{});
            const int arrow = _balloonInput->index;
            b->updateValue(isXArrow(arrow) ? size.x : isZArrow(arrow) ? size.z : 0);
            break;
        }
        case BalloonKind::ProtractorAngle:
            b->updateValue(_manipulator->protractorAngleValue());
            break;
        case BalloonKind::Rotate:
            break;
    }
}

// ---------------------------------------------------------------- typed values

void GizmoSession::openBalloonStep() {
    if (!_stores.objects) {
        return;
    }
    // A wheel step still waiting for its timer is closed first, or its change and this one would
    // share a snapshot.
    commitWheelHistory();
    _stores.objects->saveSnapshot();
    _balloonHoldOpen = true;
}

void GizmoSession::commitBalloonHold() {
    // The flag is cleared as it is read, so a second release, or one without a hold, commits
    // nothing.
    if (std::exchange(_balloonHoldOpen, false) && _stores.objects) {
        _stores.objects->commitPendingSnapshot();
    }
}

// Shared ending of the move, rotate and resize deltas. The order matters: the gizmo goes to the
// parts' new place, the hover is found again there, and only then is the balloon placed from the
// handle's anchor. During a hold the commit is left to commitBalloonHold.
void GizmoSession::closeBalloonStep() {
    reattachManipulatorToSelection();
    rehoverGizmo();
    refreshBalloonScreenPos();
    _view.requestRender();
    if (!_balloonHoldOpen && _stores.objects) {
        _stores.objects->commitPendingSnapshot();
    }
}

void GizmoSession::applyBalloonMoveDelta(double mm) {
    const SceneObject* primary = _selectedMeshId ? _meshes.mesh(*_selectedMeshId) : nullptr;
    if (!_balloonInput || !primary || !_stores.objects || !_stores.editor || !_manipulator ||
        (_balloonInput->kind != BalloonKind::Move &&
         _balloonInput->kind != BalloonKind::PlaneMove)) {
        return;
    }
    const Vec3 along = _balloonInput->kind == BalloonKind::Move
                           ? indexAxisVector(_balloonInput->index)
                           : planeMoveVector(_balloonInput->index);
    // Taken once in the gizmo's move space, so the selected parts shift by the same world vector
    // and keep their distances.
    const Vec3 direction = rotate(_manipulator->getMoveSpaceQuaternion(), along);
    if (!_balloonHoldOpen) {
        commitWheelHistory();
        _stores.objects->saveSnapshot();
    }
    for (const std::string& id : _stores.editor->state().selectedObjectIds) {
        if (SceneObject* mesh = _meshes.mesh(id)) {
            mesh->position = mesh->position + direction * (mm / 1000);
            // Mesh and record are written together; otherwise the view and the stored model would
            // disagree about the position.
            _stores.objects->edit(id, [&](ObjectRecord& r) { r.position = mesh->position; });
        }
    }
    closeBalloonStep();
}

void GizmoSession::applyBalloonRotateDelta(double deg) {
    if (!_balloonInput || _balloonInput->kind != BalloonKind::Rotate || _balloonInput->index < 0 ||
        !_stores.objects || !_stores.editor || !_manipulator) {
        return;
    }
    const Vec3 axis = normalized(
        rotate(_manipulator->getRotationSpaceQuaternion(), indexAxisVector(_balloonInput->index)));
    const Quat r = normalized(axisAngle(axis, deg * std::numbers::pi / 180));
    // One pivot, read before any part moves, so the selection turns as a rigid group.
    const Vec3 c = computeManipulatorAnchor();
    if (!_balloonHoldOpen) {
        commitWheelHistory();
        _stores.objects->saveSnapshot();
    }
    for (const std::string& id : _stores.editor->state().selectedObjectIds) {
        if (SceneObject* mesh = _meshes.mesh(id)) {
            // Turns the offset from the pivot. With c at (1, 0, 0), a part at (2, 0, 0) and 90
            // degrees about Z, the offset (1, 0, 0) becomes (0, 1, 0) and the part lands at (1, 1,
            // 0).
            mesh->position = c + rotate(r, mesh->position - c);
            // The turn stands on the left because its axis is in world space; on the right it
            // would act in the part's own axes. Normalizing keeps rounding from building up over
            // many steps.
            mesh->quaternion = normalized(r * mesh->quaternion);
            _stores.objects->edit(id, [&](ObjectRecord& r) {
                r.position = mesh->position;
                r.quaternion = mesh->quaternion;
            });
        }
    }
    closeBalloonStep();
}

// Resizes the primary part along the arrow's axis, then gives the other selected parts the same
// change in size and the same shift of centre.
void GizmoSession::applyBalloonResizeDelta(double mm) {
    if (!_balloonInput || _balloonInput->kind != BalloonKind::Resize || !_selectedMeshId ||
        !_stores.objects || !_stores.editor) {
        return;
    }
    // Copied because _selectedMeshId refers to the view's own field, while the id is needed after
    // the rebuild too.
    const std::string primaryId = *_selectedMeshId;
    const BaseModel* model = _stores.objects->findObject(primaryId);
    const SceneObject* mesh = _meshes.mesh(primaryId);
    const int arrow = _balloonInput->index;
    const int axis = isXArrow(arrow) ? 0 : isZArrow(arrow) ? 2 : -1;
    if (!model || !mesh || axis < 0) {
        return;
    }
    const ResizeHandleConfig config = model->getResizeHandleConfig();
    const bool symmetric = axis == 0 ? config.symmetricAxes.x : config.symmetricAxes.z;
    const Vec3 oldSize = model->record().size;
    Vec3 size = oldSize;
    size[axis] = std::max(MIN_TYPED_SIZE_M, oldSize[axis] + mm / 1000);
    if (axis == 0 && config.maxSize) {
        size.x = std::min(size.x, config.maxSize->x);
    }
    // Measured after the clamps, so the shift follows the real change. From 0.005 m, a delta of
    // -10 mm stops at 0.001 and applies -0.004.
    const double applied = size[axis] - oldSize[axis];
    if (std::abs(applied) < SIZE_CHANGE_EPS) {
        return;
    }
    Vec3 localShift{};
    if (!symmetric) {
        // Arrows 0 and 1 point to the positive end. Moving the centre by half the change holds the
        // opposite face still: growing from 0.10 to 0.12 by arrow 0 shifts it by +0.01, by arrow 3
        // by -0.01. Symmetric axes keep their centre and move both faces.
        const double towards = arrow == 0 || arrow == 1 ? 1 : -1;
        localShift[axis] = towards * applied / 2;
    }
    if (const auto* picture = model->record().tryAs<PictureRecord>();
        picture && picture->aspectRatioFixed && picture->aspectRatio > 0) {
        // The ratio is X over Z, and the axis not typed follows: at 1.5, an X of 0.3 gives a Z of
        // 0.2. This comes after localShift, so the following axis grows evenly about the centre.
        if (axis == 0) {
            size.z = size.x / picture->aspectRatio;
        } else {
            size.x = size.z * picture->aspectRatio;
        }
    }
    const Vec3 worldShift = rotate(mesh->quaternion, localShift);
    const Vec3 centre = mesh->position + worldShift;
    if (!_balloonHoldOpen) {
        commitWheelHistory();
        _stores.objects->saveSnapshot();
    }
    // Passing false asks for the full rebuild, as no drag end follows to catch up on it. The
    // record takes the returned size, which may differ from the one asked for.
    const Vec3 taken = applyMeshResize(primaryId, size, centre, false);
    _stores.objects->edit(primaryId, [&](ObjectRecord& r) {
        r.size = taken;
        r.position = centre;
    });
    // Taken from the size the primary really got. The others add it along their own local axes,
    // each held to the minimum and to its own X limit.
    const Vec3 change = taken - oldSize;
    for (const std::string& id : _stores.editor->state().selectedObjectIds) {
        const BaseModel* other = id == primaryId ? nullptr : _stores.objects->findObject(id);
        const SceneObject* otherMesh = other ? _meshes.mesh(id) : nullptr;
        if (!otherMesh) {
            continue;
        }
        const ResizeHandleConfig otherConfig = other->getResizeHandleConfig();
        Vec3 next = other->record().size;
        for (int i = 0; i < 3; ++i) {
            next[i] = std::max(MIN_TYPED_SIZE_M, next[i] + change[i]);
        }
        if (otherConfig.maxSize) {
            next.x = std::min(next.x, otherConfig.maxSize->x);
        }
        const Vec3 otherCentre = otherMesh->position + worldShift;
        const Vec3 otherTaken = applyMeshResize(id, next, otherCentre, false);
        _stores.objects->edit(id, [&](ObjectRecord& r) {
            r.size = otherTaken;
            r.position = otherCentre;
        });
    }
    closeBalloonStep();
}

void GizmoSession::applyBalloonProtractorAngleDelta(double deg) {
    if (!_balloonInput || _balloonInput->kind != BalloonKind::ProtractorAngle || !_selectedMeshId ||
        !_stores.objects || !_manipulator) {
        return;
    }
    const BaseModel* model = _stores.objects->findObject(*_selectedMeshId);
    const SceneObject* mesh = _meshes.mesh(*_selectedMeshId);
    const auto* protractor = model ? model->record().tryAs<ProtractorRecord>() : nullptr;
    if (!protractor || !mesh) {
        return;
    }
    // Kept within 0 to 180 degrees. At a limit the angle comes out unchanged and the method
    // returns before opening an undo step.
    const double angle = std::clamp(protractor->angle + deg, 0.0, 180.0);
    if (angle == protractor->angle) {
        return;
    }
    if (!_balloonHoldOpen) {
        commitWheelHistory();
        _stores.objects->saveSnapshot();
    }
    handleManipulatorAngleChange(angle);
    // Looked up again because the angle change may have replaced the mesh or moved it; the handle
    // must sit on the current one.
    const SceneObject* rebuilt = _meshes.mesh(*_selectedMeshId);
    const BaseModel* current = _stores.objects->findObject(*_selectedMeshId);
    if (rebuilt && current) {
        _manipulator->showProtractorAngleHandle(rebuilt->position, rebuilt->quaternion,
                                                current->record().size.x / 2, angle);
    }
    // Asking for 0.1 at 179.95 is clamped to 180, so 179.9 is set here and the balloon's own 0.1
    // brings it to 180.
    if (manipulators::ValueBalloon* b = balloon(); b && b->context()) {
        // The balloon adds the asked delta; a clamped one shows what was taken.
        b->updateValue(angle - deg);
    }
    _view.requestRender();
    // Does its own commit, as closeBalloonStep is not used here; in a hold the step stays open
    // until the release.
    if (!_balloonHoldOpen) {
        _stores.objects->commitPendingSnapshot();
    }
}

}  // namespace tevro::scene
