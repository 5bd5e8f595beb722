// The edits the gizmo's drags make: live moves, turns and resizes of the
// selected meshes with snapping, written to the store and bracketed as one
// undo step per gesture; the drag itself from press to release.
#include <QMouseEvent>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string_view>
#include <unordered_set>

#include "app/manipulators/Manipulator.h"
#include "app/manipulators/SnapRenderer.h"
#include "app/manipulators/ValueBalloon.h"
#include "app/render/GlView.h"
#include "app/render/WorldBounds.h"
#include "app/scene/AnnotationPlacementTools.h"
#include "app/scene/MovableGroupView.h"
#include "app/scene/SceneController.h"
#include "app/scene/gizmo/gizmoDefaults.h"
#include "app/scene/modelLookup.h"
#include "app/scene/qtValues.h"
#include "core/base/i18n/I18n.h"
#include "core/base/prefs/LeftPanelStore.h"
#include "core/base/prefs/prefChoice.h"
#include "core/geometry/roundGeometry.h"
#include "core/model/BaseModel.h"
#include "core/model/EditorStore.h"
#include "core/model/ObjectStore.h"
#include "core/records/units.h"
#include "core/records/vectorMath.h"
#include "core/records/writeObjectRecord.h"

namespace tevro::scene {

namespace {

// Smallest difference per axis that counts as a clamped resize. Anything below it is rounding
// noise and must not trigger the second rebuild in handleManipulatorResize.
constexpr double RESIZE_CLAMP_EPS = 1e-6;

// The ring letters don't match the vector components: 'x' turns about (0,0,1), 'y' about (0,1,0),
// and every other letter falls through to (1,0,0).
Vec3 axisVectorOf(char axis) {
    return axis == 'x' ? Vec3{0, 0, 1} : axis == 'y' ? Vec3{0, 1, 0} : Vec3{1, 0, 0};
}

// The axis is first carried into the given space, then used for a world rotation, so callers put
// the result on the left of a mesh's quaternion. Degrees become radians here: 90 gives about
// 1.5708.
Quat rotationAbout(char axis, const Quat& space, double degrees) {
    return normalized(
        axisAngle(normalized(rotate(space, axisVectorOf(axis))), degrees * std::numbers::pi / 180));
}

}  // namespace

// The 45 degree snap has its own text and ignores the precision. Otherwise the step is written
// without decimals when it is whole within 1e-9, else with one: 5.0 reads "5" and 0.5 reads "0.5".
std::string rotationStepLabel(bool snappedTo45, double precisionDeg) {
    if (snappedTo45) {
        return t("manipulator.rotationSnap");
    }
    const double whole = std::round(precisionDeg);
    const std::string number = std::abs(precisionDeg - whole) < 1e-9
                                   ? std::to_string(static_cast<long long>(whole))
                                   : toFixed(precisionDeg, 1);
    return t("manipulator.rotationStep") + " " + number + "\u00b0";
}

// ---------------------------------------------------------------- gestures

void GizmoSession::captureDragStartStates() {
    // The start states are the baseline for the whole gesture: moves, turns and follower resizes
    // are worked out from them, not from the previous step, so they have to be taken before the
    // first step changes a mesh.
    _dragStartStates.clear();
    _view.movable().captureRotateStart();
    if (!_stores.editor) {
        return;
    }
    const EditorState& e = _stores.editor->state();
    for (const std::string& id : e.selectedObjectIds) {
        if (const SceneObject* mesh = _meshes.mesh(id)) {
            // The pose comes from the live mesh, not the record. The arrow point is empty for
            // whatever is not a comment, and later code tests just that to tell whether a leader
            // end has to go along.
            _dragStartStates.push_back(
                {id, {mesh->position, mesh->quaternion, sizeOf(*mesh), liveArrowPointOf(id)}});
        }
    }
    const SceneObject* primary = _selectedMeshId ? _meshes.mesh(*_selectedMeshId) : nullptr;
    // In local space a multiple selection pivots on the primary mesh's own position; in the other
    // cases the pivot is the centre of the selection.
    if (e.coordSpace == CoordSpace::Local && e.selectedObjectIds.size() > 1 && primary &&
        isMoveOrRotate(e.toolMode)) {
        _dragStartCenter = primary->position;
    } else {
        _dragStartCenter = computeSelectionCenter(e.selectedObjectIds);
    }
    // Needs _dragStartStates filled, since both the primary and its followers are looked up there.
    searchMultiResizeTargets();
    // With one mesh the gizmo may stand away from the selection centre. The start centre has to
    // follow it, because handleManipulatorMove takes the gizmo's new position minus this centre as
    // the displacement; a mismatch would make the mesh jump on the first step.
    if (isMoveOrRotate(e.toolMode) && e.selectedObjectIds.size() == 1 && primary) {
        if (const std::optional<Vec3> anchor = computeModelAnchor(e.toolMode)) {
            const BaseModel* model = _stores.objects->findObject(*_selectedMeshId);
            // How far the live mesh has run ahead of its stored record, added to the anchor. With
            // the record at x = 1.0 and the mesh at 1.2, the anchor shifts by 0.2. Without a model
            // the shift is zero.
            const Vec3 ahead = model ? primary->position - model->record().position : Vec3{};
            _dragStartCenter = *anchor + ahead;
        } else if (const std::optional<Vec3> offset = computeManiLocateOffset()) {
            // The dereference holds because a single selection has taken the else branch above,
            // which sets the centre.
            _dragStartCenter = *_dragStartCenter + *offset;
        }
    }
}

std::optional<Vec3> GizmoSession::liveArrowPointOf(const std::string& id) const {
    if (const auto moved = _dragArrowPoints.find(id); moved != _dragArrowPoints.end()) {
        return moved->second;  // a wheel step goes on from where the last one left it
    }
    // With no point moved so far, the stored one counts. An unknown id or a record that is not a
    // comment gives an empty result.
    const BaseModel* model = _stores.objects ? _stores.objects->findObject(id) : nullptr;
    const auto* comment = model ? model->record().tryAs<CommentRecord>() : nullptr;
    return comment ? std::optional<Vec3>(comment->arrowPoint) : std::nullopt;
}

// Null when the id was not captured, for example because it had no mesh at the start. The pointer
// leads into _dragStartStates, so it must not be kept past a clear or a new capture.
const GizmoSession::DragStartState* GizmoSession::dragStartOf(const std::string& id) const {
    for (const auto& [stateId, state] : _dragStartStates) {
        if (stateId == id) {
            return &state;
        }
    }
    return nullptr;
}

// Finds, for each resize arrow of the primary, which other selected meshes resize with it and
// along which of their axes. It runs once per gesture, from the start orientations; with fewer
// than two captured meshes the map stays empty and followers are left alone.
void GizmoSession::searchMultiResizeTargets() {
    _multiResizeTargets.clear();
    if (_dragStartStates.size() < 2 || !_selectedMeshId || !_stores.objects) {
        return;
    }
    const DragStartState* primary = dragStartOf(*_selectedMeshId);
    if (!primary) {
        return;
    }
    std::vector<manipulators::MultiResizeCandidate> candidates;
    for (const auto& [id, state] : _dragStartStates) {
        // The primary is given a null model on purpose, so the check below drops it along with ids
        // the store no longer knows; it must not become its own follower.
        const BaseModel* model = id == *_selectedMeshId ? nullptr : _stores.objects->findObject(id);
        if (!model) {
            continue;
        }
        const ObjectType t = model->type();
        const ResizeHandleConfig config = model->getResizeHandleConfig();
        candidates.push_back(
            {id, state.quaternion, config.symmetricAxes.x, config.symmetricAxes.z,
             t == ObjectType::Merged || t == ObjectType::Polygon || t == ObjectType::Comment});
    }
    for (auto& [face, targets] :
         manipulators::computeMultiResizeTargets(primary->quaternion, candidates)) {
        // The result is keyed by face, while handleManipulatorResize looks followers up by
        // direction number, so the keys are translated here for directions 0 to 3.
        for (int direction = 0; direction < 4; ++direction) {
            if (manipulators::resizeFaceKey(direction) == face) {
                _multiResizeTargets[direction] = std::move(targets);
            }
        }
    }
}

// Takes the gizmo's new position, not a step. A movable group that owns the gizmo comes first,
// then a comment handle being dragged, and only then the selected meshes. Meshes change here
// without the store; commitDragTransformToStore writes them at the release.
void GizmoSession::handleManipulatorMove(const Vec3& position) {
    if (_view.movable().ownsGizmo()) {
        _view.movable().handleMovableGroupMove(position);
        return;
    }
    SceneObject* primary = _selectedMeshId ? _meshes.mesh(*_selectedMeshId) : nullptr;
    if (!primary) {
        return;
    }
    _view.requestRender();
    if (_view.annotationTools() && _view.annotationTools()->isDraggingCommentHandle() &&
        _dragStartCenter) {
        // The handle drag is given the camera, so its world matrix is brought up to date first.
        _view.getActiveCamera().updateWorldMatrix();
        const std::vector<manipulators::SnapMesh>& all = dragSnapSet().all;
        const std::optional<manipulators::MoveSnapResult> snap =
            _view.annotationTools()->applyCommentHandleDrag(position - *_dragStartCenter,
                                                            isSnapActive() ? &all : nullptr,
                                                            _view.getActiveCamera());
        if (_snapRenderer) {
            snap ? _snapRenderer->showSnap(*snap) : _snapRenderer->hide();
        }
        return;
    }
    // Without a captured gesture there is no baseline, so the primary mesh simply takes the
    // gizmo's position.
    if (!_dragStartCenter || _dragStartStates.empty()) {
        primary->position = position;
        applyMoveSnap();
        return;
    }
    // Displacement since the press. With the start centre at x = 2.0 and the gizmo at 2.5, a mesh
    // that started at 3.0 goes to 3.5, whatever snap offset the last step added; offsets therefore
    // cannot pile up.
    const Vec3 d = position - *_dragStartCenter;
    // Dropped before each step, because applyMoveSnap refills it only when a snap is found. A
    // leftover entry would send meshes back to an older position when Shift changes.
    _snapBasePos.clear();
    for (const auto& [id, state] : _dragStartStates) {
        if (SceneObject* mesh = _meshes.mesh(id)) {
            mesh->position = state.position + d;
        }
    }
    applyMoveSnap();
    // A comment's leader end goes along by its text's displacement, snap included.
    for (const auto& [id, state] : _dragStartStates) {
        const SceneObject* mesh = _meshes.mesh(id);
        if (state.startArrowPoint && mesh) {
            _dragArrowPoints[id] = *state.startArrowPoint + (mesh->position - state.position);
        }
    }
    // The reference position is refreshed for a lone mesh only, after snapping, so it is based on
    // where the mesh really ended up.
    if (_dragStartStates.size() == 1) {
        if (const auto context = computeRefPositionContext()) {
            _manipulator->refreshRefPosition(
                context->meshCenter, primary->quaternion,
                primary->tags.objectSize ? primary->tags.objectSize->z : 0, context->maniLocate);
        }
    }
}

// Shift inverts the setting rather than just switching snapping off: with snapping enabled it
// suspends it, with snapping disabled it turns it on. Wheel adjustments do not snap, and without a
// settings store snapping counts as enabled.
bool GizmoSession::isSnapActive() const {
    if (_wheelAdjusting) {
        return false;
    }
    const bool enabled = _stores.settings ? _stores.settings->state().snapEnabled : true;
    return enabled != _dragShiftHeld;
}

// Gathers the snap candidates once and reuses them on each step of the drag. The entries refer to
// registered meshes, so the set is rebuilt as soon as the registry's membership value differs.
// References returned earlier are invalid after such a rebuild.
const DragSnapSet& GizmoSession::dragSnapSet() {
    if (_dragSnaps.gathered && _dragSnaps.meshMembership == _meshes.membership()) {
        return _dragSnaps;
    }
    DragSnapSet set;
    const ModelLookup& models = _meshes.models();
    for (const MeshRegistry::Registered& r : _meshes.lastInOrder()) {
        set.all.push_back({r.id, &r.mesh, r.node, models.find(r.id), false});
    }
    // Done after set.all is complete, since moving stores addresses of its elements and a further
    // push_back could reallocate the vector and leave them dangling.
    if (_stores.editor) {
        const std::vector<std::string>& ids = _stores.editor->state().selectedObjectIds;
        // The views borrow the store's own strings, which is fine only because the selection is
        // not edited while this set lives.
        const std::unordered_set<std::string_view> selected(ids.begin(), ids.end());
        for (const manipulators::SnapMesh& m : set.all) {
            if (selected.count(m.objectId)) {
                set.moving.push_back(&m);
            }
        }
    }
    set.meshMembership = _meshes.membership();
    set.gathered = true;
    // Has to be a move: it hands over the buffer of all, so the pointers in moving stay valid. A
    // copy would leave them pointing into the local set.
    _dragSnaps = std::move(set);
    return _dragSnaps;
}

// Corrects meshes that already stand at their unsnapped positions. It must run once after each
// placement; a second run without restoring _snapBasePos would record snapped positions as the
// base.
void GizmoSession::applyMoveSnap() {
    if (!_snapRenderer || !_stores.editor) {
        return;
    }
    if (!isSnapActive()) {
        _snapRenderer->hide();
        return;
    }
    const DragSnapSet& snaps = dragSnapSet();
    const std::vector<manipulators::SnapMesh>& all = snaps.all;
    const std::vector<const manipulators::SnapMesh*>& moving = snaps.moving;
    // The camera's world position is read just below, so its matrix must be current.
    _view.getActiveCamera().updateWorldMatrix();
    // Under perspective the snap search is given the distance from the camera to the drag's start
    // centre; an orthographic view has no such dependence and passes 1.
    const double distance = _view.getActiveCamera().isPerspective()
                                ? double((_view.getActiveCamera().worldPosition() -
                                          toQt(_dragStartCenter.value_or(Vec3{})))
                                             .length())
                                : 1.0;
    std::optional<manipulators::GridSnapConfig> grid;
    if (_stores.settings && _stores.settings->state().gridSnapEnabled) {
        // The pitch setting is in millimetres and is divided by 1000 for the scene: 5 becomes
        // 0.005.
        grid = manipulators::GridSnapConfig{_stores.settings->state().gridPitchMm / 1000,
                                            double(_stores.settings->state().gridSubDiv)};
    }
    const std::optional<manipulators::MoveSnapResult> result =
        manipulators::computeMoveSnap(moving, all, distance, grid);
    if (!result) {
        _snapRenderer->hide();
        return;
    }
    // One offset for all moving meshes, so their arrangement stays the same. The position before
    // the offset is kept so that updateShiftSnapCancelDuringDrag can take the snap back in
    // mid-drag.
    for (const manipulators::SnapMesh* m : moving) {
        if (SceneObject* mesh = _meshes.mesh(m->objectId)) {
            _snapBasePos[m->objectId] = mesh->position;
            mesh->position = mesh->position + result->offset;
        }
    }
    _snapRenderer->showSnap(*result);
    _view.requestRender();
}

// The angle is the total since the press, so each step turns the start pose anew and rounding does
// not build up over a long drag.
void GizmoSession::handleManipulatorRotation(char axis, double totalDeg) {
    if (_view.movable().ownsGizmo()) {
        _view.movable().handleMovableGroupRotation(axis, totalDeg);
        return;
    }
    if (_dragStartStates.empty() || !_manipulator) {
        return;
    }
    const Quat r = rotationAbout(axis, _manipulator->getRotationSpaceQuaternion(), totalDeg);
    std::vector<std::string> ids;
    for (const auto& entry : _dragStartStates) {
        ids.push_back(entry.first);
    }
    // The fallback centre is computed from the live meshes, so it serves only when no start centre
    // was captured.
    const Vec3 c = _dragStartCenter ? *_dragStartCenter : computeSelectionCenter(ids);
    for (const auto& [id, state] : _dragStartStates) {
        if (SceneObject* mesh = _meshes.mesh(id)) {
            // Turns the offset from the centre, then puts it back. With the centre at x = 1 and a
            // mesh that started at x = 3, half a turn about Y brings it to x = -1. The mesh's own
            // orientation gets the same rotation from the left.
            mesh->position = c + rotate(r, state.position - c);
            mesh->quaternion = normalized(r * state.quaternion);
            // A comment turned alone keeps its leader end where it points.
            if (state.startArrowPoint && _dragStartStates.size() > 1) {
                _dragArrowPoints[id] = c + rotate(r, *state.startArrowPoint - c);
            }
        }
    }
    // The balloon may be showing some other kind of value, so it is updated only while it was
    // opened for a rotation.
    if (manipulators::ValueBalloon* b = balloon();
        b && _balloonInput && _balloonInput->kind == BalloonKind::Rotate) {
        b->updateValue(totalDeg);
        b->setSubLabel(rotationStepLabel(_manipulator->isRotationSnappedTo45(),
                                         _manipulator->rotationPrecision()));
    }
    _view.requestRender();
}

// Unlike handleManipulatorRotation this takes an increment and turns the meshes from where they
// are now, so it needs no start states and two calls of 5 degrees add up to 10.
void GizmoSession::handleManipulatorRotationDeltaStep(char axis, double deltaDeg) {
    if (_view.movable().ownsGizmo()) {
        _view.movable().handleMovableGroupRotationDeltaStep(axis, deltaDeg);
        return;
    }
    if (!_stores.editor || _stores.editor->state().selectedObjectIds.empty() || !_manipulator) {
        return;
    }
    const Quat r = rotationAbout(axis, _manipulator->getRotationSpaceQuaternion(), deltaDeg);
    // The centre stored for the animation wins over the computed anchor. Steps that belong
    // together need one fixed pivot; the anchor is worked out anew on each call.
    const Vec3 c = _animRotationCenter ? *_animRotationCenter : computeManipulatorAnchor();
    const std::vector<std::string>& ids = _stores.editor->state().selectedObjectIds;
    for (const std::string& id : ids) {
        if (SceneObject* mesh = _meshes.mesh(id)) {
            mesh->position = c + rotate(r, mesh->position - c);
            mesh->quaternion = normalized(r * mesh->quaternion);
            // A comment turned alone keeps its leader end. In a group the end turns along,
            // starting from the point the previous step left in _dragArrowPoints.
            const std::optional<Vec3> arrow = ids.size() > 1 ? liveArrowPointOf(id) : std::nullopt;
            if (arrow) {
                _dragArrowPoints[id] = c + rotate(r, *arrow - c);
            }
        }
    }
    _view.requestRender();
}

namespace {

// A round part is never made shorter or thinner than its end cuts reach.
Vec3 raisedForRoundEdgeCuts(const ObjectRecord& record, const Vec3& size) {
    const std::vector<RoundEdgeCut>* cuts = nullptr;
    if (const auto* cylinder = record.tryAs<CylinderRecord>()) {
        cuts = &cylinder->roundEdgeCuts;
    } else if (const auto* roundBoard = record.tryAs<RoundBoardRecord>()) {
        cuts = &roundBoard->roundEdgeCuts;
    }
    // Neither a cylinder nor a round board: there are no end cuts to respect and the size passes
    // unchanged.
    if (!cuts) {
        return size;
    }
    // The limit works on each axis separately: a requested y of 0.02 with a least y of 0.03
    // becomes 0.03, while x and z keep their requested values if those are large enough.
    const Vec3 least = minSizeForEdgeCuts(*cuts);
    return {std::max(size.x, least.x), std::max(size.y, least.y), std::max(size.z, least.z)};
}

}  // namespace

// Rebuilds the live mesh and returns the size it really took, which may differ from the requested
// one. Callers must store and go on with the returned size. If the model or mesh is absent nothing
// is rebuilt and the request comes back unchanged.
Vec3 GizmoSession::applyMeshResize(const std::string& id, const Vec3& requested,
                                   const Vec3& position, bool skipExpensive) {
    BaseModel* model = _stores.objects ? _stores.objects->findModel(id) : nullptr;
    SceneObject* mesh = _meshes.mesh(id);
    if (!model || !mesh) {
        return requested;
    }
    const Vec3 size = raisedForRoundEdgeCuts(model->record(), requested);
    // Copied before the rebuild, which may itself change the record's size.
    const Vec3 before = model->record().size;
    model->rebuildMeshInPlace(*mesh, size, position, RebuildOptions{skipExpensive});
    _view.refreshOutlineFor(id);
    _view.syncDrawModeForMesh(id, *model);
    const Vec3 after = model->record().size;
    // If the rebuild altered the record, that size counts; otherwise it is the one passed in. From
    // 0.2 with 0.3 asked, a model that settles on 0.25 returns 0.25, and one that leaves its
    // record alone returns 0.3.
    return after != before ? after : size;
}

// Runs in a fixed order: keep a picture's proportions, rebuild the primary, correct for a clamped
// size, write the record, snap, and last pass the resulting growth on to the followers.
void GizmoSession::handleManipulatorResize(const Vec3& requestedSize, const Vec3& requestedPos) {
    if (!_selectedMeshId || !_stores.objects || !_manipulator) {
        return;
    }
    const std::string id = *_selectedMeshId;
    const BaseModel* model = _stores.objects->findObject(id);
    if (!model || !_meshes.mesh(id)) {
        return;
    }
    const DragStartState* start = dragStartOf(id);
    Vec3 size = requestedSize;
    Vec3 position = requestedPos;
    int direction = _manipulator->activeResizeDirection();
    // No arrow is active in this case, so the hovered one decides. If that is negative too, axis
    // is checked before it is used as an index.
    if (direction < 0) {
        direction = _manipulator->activeResizeHoveredDirection();
    }
    const int axis = manipulators::resizeAxisIndex(direction);
    const auto* picture = model->record().tryAs<PictureRecord>();
    // The ratio is x over z: at a ratio of 2, dragging x to 0.4 sets z to 0.2. The axis that was
    // not dragged goes back to its start position, so it grows evenly about its centre.
    if (picture && picture->aspectRatioFixed && picture->aspectRatio > 0 && start) {
        const double ratio = picture->aspectRatio;
        if (axis == 0) {
            size.z = size.x / ratio;
            position.z = start->position.z;
        } else if (axis == 2) {
            size.x = size.z * ratio;
            position.x = start->position.x;
        }
        // The manipulator has worked out its own size and position; it is told the adjusted ones
        // to stay in step with the mesh.
        _manipulator->overrideResizeState(size, position);
    }
    const Vec3 taken = applyMeshResize(id, size, position, _manipulator->isDragging());
    if (std::abs(taken.x - size.x) > RESIZE_CLAMP_EPS ||
        std::abs(taken.y - size.y) > RESIZE_CLAMP_EPS ||
        std::abs(taken.z - size.z) > RESIZE_CLAMP_EPS) {
        // The face opposite the dragged arrow stays where it is, as below the 1 mm floor.
        const bool symmetric = axis == 0 ? model->getResizeHandleConfig().symmetricAxes.x
                                         : model->getResizeHandleConfig().symmetricAxes.z;
        if (axis >= 0 && !symmetric) {
            // The requested position fits the requested size, so half the difference is added
            // along the dragged direction. Asked for 0.06 but given 0.10, the centre moves 0.02
            // towards the arrow and the opposite face holds still. Symmetric parts keep their
            // centre and skip this.
            position = position + rotate(model->record().quaternion,
                                         manipulators::resizeLocalDirection(direction)) *
                                      ((taken[axis] - size[axis]) / 2);
            applyMeshResize(id, taken, position, _manipulator->isDragging());
        }
        _manipulator->overrideResizeState(taken, position);
    }
    // Written before the snap is applied. A snapped size stays with the mesh until
    // commitActiveResizeSnap stores it at the release.
    _stores.objects->edit(id, [&](ObjectRecord& r) {
        r.size = taken;
        r.position = position;
    });
    _view.dragLabels().update();
    const std::optional<manipulators::SizeAndCentre> snapped = applyResizeSnap();
    // Followers go by the snapped size when there is one, so they match what the primary shows.
    const Vec3 finalSize = snapped ? snapped->size : taken;
    if (!start || _dragStartStates.size() <= 1 || axis < 0) {
        return;
    }
    const auto targets = _multiResizeTargets.find(direction);
    if (targets == _multiResizeTargets.end()) {
        return;
    }
    // Growth since the press, not since the last step: from 0.50 to 0.60 gives 0.10, which is
    // applied to each follower's own start size and position.
    const double delta = finalSize[axis] - start->size[axis];
    for (const manipulators::MultiResizeTarget& target : targets->second) {
        const DragStartState* state = dragStartOf(target.id);
        const BaseModel* follower = _stores.objects->findObject(target.id);
        if (!state || !follower || !_meshes.mesh(target.id)) {
            continue;
        }
        const ResizeHandleConfig config = follower->getResizeHandleConfig();
        std::optional<double> cap;
        // A largest size is honoured only for followers that resize along their x axis; on other
        // axes the cap stays empty.
        if (target.axis == 'x' && config.maxSize) {
            cap = config.maxSize->x;
        }
        const manipulators::SizeAndCentre next = manipulators::applyResizeDelta(
            target, state->size, state->position, state->quaternion, delta, cap);
        // The follower may also refuse part of the change, so the size it took is stored rather
        // than the one computed.
        const Vec3 followerSize =
            applyMeshResize(target.id, next.size, next.position, _manipulator->isDragging());
        _stores.objects->edit(target.id, [&](ObjectRecord& r) {
            r.size = followerSize;
            r.position = next.position;
        });
    }
}

// Moves the dragged face of the primary mesh onto a nearby target. An empty result means there was
// nothing to work on; with no snap it returns the mesh's current size and centre, so callers can
// use the value either way.
std::optional<manipulators::SizeAndCentre> GizmoSession::applyResizeSnap() {
    if (!_snapRenderer || !_manipulator || !_selectedMeshId) {
        return std::nullopt;
    }
    const std::string id = *_selectedMeshId;
    SceneObject* mesh = _meshes.mesh(id);
    if (!mesh) {
        return std::nullopt;
    }
    const manipulators::SizeAndCentre current{mesh->tags.objectSize.value_or(Vec3{}),
                                              mesh->position};
    const int direction = _manipulator->activeResizeDirection();
    // Forgetting the last snap matters here: if it stayed set, commitActiveResizeSnap would take
    // the release for a snapped one.
    if (!isSnapActive() || direction < 0) {
        _activeResizeSnap.reset();
        _snapRenderer->hide();
        return current;
    }
    const double distance =
        _view.getActiveCamera().isPerspective()
            ? double((_view.getActiveCamera().worldPosition() - toQt(mesh->position)).length())
            : 1.0;
    const BaseModel* model = _stores.objects ? _stores.objects->findObject(id) : nullptr;
    const ResizeHandleConfig config = model ? model->getResizeHandleConfig() : ResizeHandleConfig{};
    const bool symmetric = manipulators::resizeAxisIndex(direction) == 0 ? config.symmetricAxes.x
                                                                         : config.symmetricAxes.z;
    // The other dragged meshes resize along with the primary, so snapping to them would mean
    // chasing a target that moves with each step.
    std::set<std::string> excluded;
    for (const auto& entry : _dragStartStates) {
        excluded.insert(entry.first);
    }
    const std::vector<manipulators::SnapMesh>& all = dragSnapSet().all;
    const auto self = std::find_if(
        all.begin(), all.end(), [&](const manipulators::SnapMesh& m) { return m.objectId == id; });
    if (self == all.end()) {
        return current;
    }
    const std::optional<manipulators::ResizeSnapResult> result =
        manipulators::computeResizeSnap(*self, all, direction, distance, symmetric, excluded);
    if (!result) {
        _activeResizeSnap.reset();
        _snapRenderer->hide();
        return current;
    }
    // The snap rebuild skips the expensive parts each time; finishDragRebuilds makes up for that
    // on beams after the release.
    const Vec3 taken = applyMeshResize(id, result->newSize, result->newPosition, true);
    _activeResizeSnap = *result;
    _snapRenderer->showSnap({result->srcVertices, result->dstVertices, Vec3{}});
    // Returns the size taken, not the one the snap asked for, because applyMeshResize may have
    // limited it.
    return manipulators::SizeAndCentre{taken, result->newPosition};
}

void GizmoSession::handleManipulatorAngleChange(double angle) {
    if (!_selectedMeshId || !_stores.objects || !_manipulator) {
        return;
    }
    const std::string id = *_selectedMeshId;
    BaseModel* model = _stores.objects->findModel(id);
    SceneObject* mesh = _meshes.mesh(id);
    auto* protractor = model ? model->record().tryAs<ProtractorRecord>() : nullptr;
    if (!protractor || !mesh) {
        return;
    }
    // rebuildMeshInPlace takes no angle argument, so the record has to hold the new angle before
    // the rebuild. The edit further down then passes the change through the store.
    protractor->angle = angle;
    model->rebuildMeshInPlace(*mesh, sizeOf(*mesh), mesh->position,
                              RebuildOptions{_manipulator->isDragging()});
    _view.refreshOutlineFor(id);
    _stores.objects->edit<ProtractorRecord>(id, [angle](ProtractorRecord& p) { p.angle = angle; });
    _view.dragLabels().update();
    _view.requestRender();
}

// Carries the live pose of the selected meshes over to their records. The steps of a move or turn
// change only the meshes, so without this call the gesture would leave the store as it was.
void GizmoSession::commitDragTransformToStore() {
    if (!_stores.editor || !_stores.objects) {
        return;
    }
    for (const std::string& id : _stores.editor->state().selectedObjectIds) {
        SceneObject* mesh = _meshes.mesh(id);
        if (!mesh || !_stores.objects->findObject(id)) {
            continue;
        }
        _stores.objects->edit(id, [&](ObjectRecord& r) {
            r.position = mesh->position;
            r.quaternion = mesh->quaternion;
            const auto arrow = _dragArrowPoints.find(id);
            CommentRecord* comment = r.tryAs<CommentRecord>();
            if (comment && arrow != _dragArrowPoints.end()) {
                comment->arrowPoint = arrow->second;
            }
        });
    }
    // Must be emptied once written: liveArrowPointOf prefers these points to the record, and the
    // next gesture would start from outdated ones.
    _dragArrowPoints.clear();
}

// Needed only when the last step ended on a snap, since handleManipulatorResize stored the size
// from before it. It reads the mesh, which holds the snapped result.
void GizmoSession::commitActiveResizeSnap() {
    if (!_activeResizeSnap || !_selectedMeshId || !_stores.objects) {
        return;
    }
    if (const SceneObject* mesh = _meshes.mesh(*_selectedMeshId)) {
        _stores.objects->edit(*_selectedMeshId, [&](ObjectRecord& r) {
            r.size = sizeOf(*mesh);
            r.position = mesh->position;
        });
    }
}

// Steps during the drag rebuild cheaply. This repeats the rebuild in full for the kinds listed
// below; other types are left as the last step made them.
void GizmoSession::finishDragRebuilds() {
    if (!_stores.editor || !_stores.objects) {
        return;
    }
    const ToolMode tool = _stores.editor->state().toolMode;
    for (const std::string& id : _stores.editor->state().selectedObjectIds) {
        BaseModel* model = _stores.objects->findModel(id);
        SceneObject* mesh = _meshes.mesh(id);
        if (!model || !mesh) {
            continue;
        }
        const ObjectType t = model->type();
        const Vec3 size = mesh->tags.objectSize.value_or(model->record().size);
        // An angle change applies to the primary alone, so other selected protractors need no
        // rebuild.
        const bool protractor = t == ObjectType::Protractor && id == _selectedMeshId;
        const bool beam =
            tool == ToolMode::Scale && (t == ObjectType::Lumber || t == ObjectType::Board);
        if (protractor || t == ObjectType::Screw) {
            model->rebuildMeshInPlace(*mesh, size, mesh->position, RebuildOptions{false});
            _view.syncDrawModeForMesh(id, *model);
        } else if (beam) {
            applyMeshResize(id, size, mesh->position, false);
            // Looked up again by id after the resize instead of reusing the earlier pointer.
            if (BaseModel* current = _stores.objects->findModel(id)) {
                current->reapplyAppearanceAfterMaterialRebuild();
            }
        }
    }
}

// Lets a Shift press or release take effect without a mouse movement. The flag is recorded even
// with no drag under way, but the meshes are touched only during one.
void GizmoSession::updateShiftSnapCancelDuringDrag(bool held) {
    if (_dragShiftHeld == held) {
        return;
    }
    _dragShiftHeld = held;
    if (!_gizmoDragging || !_stores.editor || !_stores.objects) {
        return;
    }
    if (_stores.editor->state().toolMode == ToolMode::Scale) {
        if (_selectedMeshId) {
            if (const BaseModel* model = _stores.objects->findObject(*_selectedMeshId)) {
                // Goes back to the size and position in the record before snapping is tried again,
                // so the new result does not start from a snapped mesh.
                const ObjectRecord& r = model->record();
                applyMeshResize(*_selectedMeshId, r.size, r.position, true);
            }
        }
        applyResizeSnap();
    } else {
        // Meshes return to their unsnapped positions first: one snapped from 1.000 to 1.004 goes
        // back to 1.000. The exchange empties the map, and applyMoveSnap refills it if snapping is
        // now active and finds a target.
        for (const auto& [id, base] : std::exchange(_snapBasePos, {})) {
            if (SceneObject* mesh = _meshes.mesh(id)) {
                mesh->position = base;
            }
        }
        applyMoveSnap();
    }
    _view.requestRender();
}

// ---------------------------------------------------------------- pointer

bool GizmoSession::beginGizmoDrag(QPointF canvasPx) {
    if (!_manipulator || !_view.canvas() || !_stores.objects) {
        return false;
    }
    const double w = _view.canvas()->width();
    const double h = _view.canvas()->height();
    if (w <= 0 || h <= 0) {
        return false;
    }
    // Canvas pixels become the range -1 to 1 with y pointing up. On an 800 by 600 canvas, pixel
    // (200, 150) gives (-0.5, 0.5). The size check above keeps the division from hitting zero.
    const QVector2D ndc(float(canvasPx.x() / w * 2 - 1), float(1 - canvasPx.y() / h * 2));
    _view.getActiveCamera().updateWorldMatrix();
    _manipulator->updateScale(_view.getActiveCamera());
    // Scale and hover are refreshed for this very point, since the last mouse move may have come
    // under a different camera. The press then works with the handle that is under the pointer
    // now.
    _manipulator->onMouseMove(ndc, _view.getActiveCamera());
    // Read before onMouseDown, while the hover state is still that of the pressed handle.
    const std::optional<std::string> pressedKey = computeWheelBalloonKey();
    const SceneObject* primary = _selectedMeshId ? _meshes.mesh(*_selectedMeshId) : nullptr;
    const bool accepted = _manipulator->onMouseDown(
        ndc, QVector2D(canvasPx), computeManipulatorAnchor(),
        primary ? sizeOf(*primary) : GIZMO_DEFAULT_OBJECT_SIZE, _view.getActiveCamera(), w, h);
    _view.requestRender();
    if (_manipulator->consumeCubeClickHandled()) {
        return true;  // not a selection click
    }
    if (_manipulator->consumeEdgeClickHandled()) {
        return true;  // an edge picked through the editor's own pick cylinders
    }
    // From here on a real drag is required. The two returns above report the press as handled
    // without starting a gesture, so no snapshot is opened for them.
    if (!accepted || !_manipulator->isDragging()) {
        return false;
    }
    _gizmoDragging = true;
    _dragShiftHeld = false;
    // Opens the undo step before anything changes; endGizmoDrag closes it with
    // commitPendingSnapshot, so the edits between the two undo together.
    _stores.objects->saveSnapshot();
    // Candidates left from an earlier gesture name the meshes selected then, and a changed
    // selection alone does not alter the registry's membership.
    _dragSnaps = {};
    captureDragStartStates();
    if (_view.annotationTools()) {
        _view.annotationTools()->beginCommentHandleDrag(_view.activeCommentHandle());
    }
    _view.dragLabels().begin(
        {_stores.editor ? _stores.editor->state().toolMode : ToolMode::Move,
         _stores.editor ? _stores.editor->state().selectedObjectIds : std::vector<std::string>{},
         _selectedMeshId, manipulators::resizeAxisIndex(_manipulator->activeResizeDirection()) == 2,
         _manipulator->isProtractorAngleDragging()});
    beginManipulatorBalloon();
    _view.movable().beginAxisGesture();
    // The same handle after the release does not rebuild its balloon.
    _hoverBalloonLastKey = pressedKey;
    return true;
}

void GizmoSession::dragGizmo(const QMouseEvent& event) {
    if (!_manipulator || !_view.canvas()) {
        return;
    }
    const Qt::KeyboardModifiers m = event.modifiers();
    const bool shift = m.testFlag(Qt::ShiftModifier);
    const bool ctrl = m.testFlag(Qt::ControlModifier) || m.testFlag(Qt::MetaModifier);
    // Shift flips snapping only when pressed without Ctrl or Meta. It is set before onDrag, so a
    // snap made during this step already goes by the current keys; onDrag itself still gets the
    // plain key states.
    _dragShiftHeld = shift && !ctrl;
    const double w = _view.canvas()->width();
    const double h = _view.canvas()->height();
    const QPointF p = event.position();
    _view.getActiveCamera().updateWorldMatrix();
    _manipulator->onDrag(QVector2D(float(p.x() / w * 2 - 1), float(1 - p.y() / h * 2)),
                         QVector2D(p), _view.getActiveCamera(), shift, m.testFlag(Qt::AltModifier),
                         ctrl);
    // Comes after onDrag, so the balloon shows the value of this step and not of the one before.
    updateDragBalloonValue();
    refreshBalloonScreenPos();
}

// Ends the gesture in an order that matters: store the final poses, run the full rebuilds, close
// the undo step, and only then clear the gesture's state, which the earlier steps still read.
void GizmoSession::endGizmoDrag(QPointF canvasPx) {
    if (!_manipulator) {
        return;
    }
    _manipulator->onMouseUp();
    _gizmoDragging = false;
    if (manipulators::ValueBalloon* b = balloon()) {
        b->hideBalloon();
    }
    const ToolMode tool = _stores.editor ? _stores.editor->state().toolMode : ToolMode::Move;
    // Moves and turns have lived only in the meshes and are written now. Resizes were stored step
    // by step, so just a closing snap is left to write.
    if (isMoveOrRotate(tool)) {
        commitDragTransformToStore();
    } else {
        commitActiveResizeSnap();
    }
    if (_snapRenderer) {
        _snapRenderer->hide();
    }
    // Only after commitActiveResizeSnap, which does nothing once this is empty.
    _activeResizeSnap.reset();
    _dragShiftHeld = false;
    finishDragRebuilds();
    _view.dragLabels().end();
    if (_view.annotationTools()) {
        _view.annotationTools()->endCommentHandleDrag();
    }
    if (_stores.objects) {
        // After the last store edit and the final rebuilds, so that they belong to the same undo
        // step.
        _stores.objects->commitPendingSnapshot();
    }
    _view.movable().endAxisGesture();
    _dragStartStates.clear();
    _multiResizeTargets.clear();
    _dragStartCenter.reset();
    _snapBasePos.clear();
    _dragSnaps = {};
    // The gizmo is placed anew once the drag state is gone, from the poses just stored.
    reattachManipulatorToSelection();
    // Repeats the hover test at the release point, as the gizmo may have moved under a resting
    // pointer. A canvas without area is skipped to avoid dividing by zero.
    if (_view.canvas() && _view.canvas()->width() > 0 && _view.canvas()->height() > 0) {
        _manipulator->onMouseMove(QVector2D(float(canvasPx.x() / _view.canvas()->width() * 2 - 1),
                                            float(1 - canvasPx.y() / _view.canvas()->height() * 2)),
                                  _view.getActiveCamera());
    }
    _view.requestRender();
}

}  // namespace tevro::scene
