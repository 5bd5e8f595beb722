// Axis markers, their picking and capture, the gizmo on a group's axis, and
// the playback's hooks into the view.
#include "app/scene/MovableGroupView.h"

#include <cmath>
#include <numbers>
#include <set>
#include <utility>

#include "app/manipulators/Manipulator.h"
#include "app/manipulators/ValueBalloon.h"
#include "app/manipulators/balloonValue.h"
#include "app/manipulators/pickOrdering.h"
#include "app/render/Camera.h"
#include "app/render/Drawable.h"
#include "app/scene/SceneController.h"
#include "app/scene/annotationPass.h"
#include "app/scene/qtValues.h"
#include "core/geometry/annotationLines.h"
#include "core/geometry/meshFactory.h"
#include "core/model/AppModeStore.h"
#include "core/model/BaseModel.h"
#include "core/model/EditorStore.h"
#include "core/model/MovableGroupStore.h"
#include "core/model/ObjectStore.h"
#include "core/model/SlideStore.h"
#include "core/model/motionSchedule.h"
#include "core/model/movableGroupTree.h"
#include "core/records/poseMath.h"
#include "core/records/vectorMath.h"

namespace tevro::scene {

namespace {

// Rejects both NaN and infinity in a component, so one bad number marks the whole value as
// unusable. Marker poses pass through these checks before they are drawn.
bool finite(const Quat& q) {
    return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
}

bool finite(const Vec3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// The gizmo's ring names turn about these axes of its space, as for parts.
Vec3 ringAxis(char axis) {
    // The ring names run opposite to the axes: 'x' gives the z axis, 'y' stays y, and 'z', like
    // any other character, falls through to the x axis. Both rotation handlers depend on this
    // mapping.
    return axis == 'x' ? Vec3{0, 0, 1} : axis == 'y' ? Vec3{0, 1, 0} : Vec3{1, 0, 0};
}

// Walks the marker's tree and tints edge lines with `edge` and everything else with `body`. A
// start bar keeps its own colours, but its children are still visited. Materials without a colour
// are left alone, and a material is marked updated only when its colour really changes, so
// repeating the same highlight touches nothing.
void recolour(SceneObject& node, const ColorRgb& body, const ColorRgb& edge) {
    if (!node.tags.isMovableStartBar) {
        for (SceneMaterial& m : node.materials) {
            const ColorRgb wanted = node.tags.isEdgeLine ? edge : body;
            if (m.color && *m.color != wanted) {
                m.color = wanted;
                m.markUpdated();
            }
        }
    }
    for (SceneObject& child : node.children) {
        recolour(child, body, edge);
    }
}

// The first hit whose node and ancestors are all shown.
const render::Intersection* firstVisible(const std::vector<render::Intersection>& hits) {
    // The result points into `hits`, so the caller must keep that vector alive and unchanged while
    // it uses the pointer. The order of the vector decides which hit wins; distances are not
    // compared here.
    for (const render::Intersection& hit : hits) {
        if (hit.object && hit.object->isVisibleInWorld()) {
            return &hit;
        }
    }
    return nullptr;
}

}  // namespace

// Finiteness is tested first because rescaling cannot repair a NaN or an infinity; such a rotation
// is replaced by the identity.
Quat usableAxisQuaternion(const Quat& q) {
    return finite(q) ? normalized(q) : IDENTITY_QUATERNION;
}

// The player starts without sources and reaches the scene only through these four callbacks: the
// clock, mesh lookup, hiding the gizmo and refreshing the marker poses. The last one captures
// `this`, so the view has to stay at one address for as long as the player may call back.
MovableGroupView::MovableGroupView(SceneController& scene)
    : _scene(scene),
      _player({}, {[&scene] { return scene.now(); },
                   [&scene](const std::string& id) { return scene.meshes().mesh(id); },
                   [&scene](bool hidden) { scene.setManipulatorVisible(!hidden); },
                   [this] { updateMovableGroupMarkerPoses(); }}) {}

// The marker roots are also children of the drawn scene, so dropping the map alone would not take
// them out of it. Each is detached and disposed here.
MovableGroupView::~MovableGroupView() {
    for (auto& [id, marker] : _movableGroupMeshes) {
        disposeMarker(marker);
    }
}

// Gives the player its stores. The view's own methods look up the controller's stores at each use
// instead and check them for null.
void MovableGroupView::connectStores() {
    const SceneStores& s = _scene.stores();
    _player.setSources({s.movableGroups, s.objects, s.slides, s.appMode});
}

// Without a mode store this is false, which means no markers, no axis clicks and no hold on the
// gizmo.
bool MovableGroupView::movableMode() const {
    return _scene.stores().appMode && _scene.stores().appMode->isMovableMode();
}

const std::vector<MovableGroupRecord>& MovableGroupView::groups() const {
    // The empty list is static because a reference to it is returned. In the other case the
    // reference leads into the store's state, so copy a record before an update if its old value
    // is still needed.
    static const std::vector<MovableGroupRecord> none;
    return _scene.stores().movableGroups ? _scene.stores().movableGroups->state().groups : none;
}

// ---------------------------------------------------------------- listeners

void MovableGroupView::subscribe(std::vector<Subscription>& into) {
    MovableGroupStore* store = _scene.stores().movableGroups;
    if (store) {
        // The listener owns a copy of the last state it saw and swaps it for the new one on each
        // call. The comparisons below are therefore between consecutive states, and several fields
        // may have changed in one notification.
        into.push_back(
            store->subscribe([this, seen = store->state()](const MovableGroupState& state) mutable {
                const MovableGroupState before = std::exchange(seen, state);
                if (state.openPageKey != before.openPageKey) {
                    _player.openPageChanged(state.openPageKey);
                    rebuildMovableGroupMeshes();
                }
                if (state.groups != before.groups) {
                    rebuildMovableGroupMeshes();
                    // The rebuild has just put the marker at the group's new axis, so the gizmo
                    // has to follow. During a drag the gizmo itself causes these changes, and
                    // attaching it again would interfere with the gesture.
                    if (movableMode() && _selectedGroupMesh && !_scene.isGizmoDragging()) {
                        _scene.reattachManipulatorToSelection();
                    }
                }
                if (state.selectedGroupId != before.selectedGroupId) {
                    const auto& id = state.selectedGroupId;
                    // Choosing a group other than the root takes the selection away from the
                    // parts. Clearing the selection or choosing the root leaves selected parts as
                    // they are.
                    if (id && *id != ROOT_GROUP_ID) {
                        _player.markMovableSlideManualEdit();
                        if (_scene.stores().editor &&
                            !_scene.stores().editor->state().selectedObjectIds.empty()) {
                            _scene.selectObject(std::nullopt);
                        }
                    }
                    // The highlight comes first because it sets `_selectedGroupMesh`, which
                    // decides whether the gizmo belongs to a group when it is attached again
                    // below.
                    applyMovableGroupSelectionHighlight();
                    updateMovableGroupMarkerPoses();
                    if (!_scene.isGizmoDragging()) {
                        _scene.reattachManipulatorToSelection();
                    }
                }
                _scene.requestRender();
            }));
    }
    if (AppModeStore* modes = _scene.stores().appMode) {
        into.push_back(modes->subscribe(
            [this, mode = modes->state().appMode](const AppModeState& state) mutable {
                // The store also reports changes to its other state; only a different mode goes on
                // to the rebuild.
                if (state.appMode == mode) {
                    return;
                }
                mode = state.appMode;
                rebuildMovableGroupMeshes();
                // A capture still waiting for its click ends with the mode change, so that a click
                // after coming back is not taken as an axis pick.
                if (MovableGroupStore* groups = _scene.stores().movableGroups;
                    groups && groups->state().axisCaptureGroupId) {
                    groups->setAxisCaptureGroupId(std::nullopt);
                }
                _scene.reattachManipulatorToSelection();
            }));
    }
    // The listeners react only to differences from the state they started with, so the markers for
    // the state already present are built here.
    rebuildMovableGroupMeshes();
}

void MovableGroupView::frame(const render::Camera& camera, double heightPx) {
    // The order matters. The transforms run before the leaders, which read the comment points of
    // the player, and the markers are synced last so that this frame's scales and poses reach the
    // render nodes. Another render is requested only if the sync changed something.
    updateMovableMarkerMeshes(camera, heightPx);
    _player.applyMovableTransforms();
    placeCommentLeaders();
    if (syncMarkers()) {
        _scene.requestRender();
    }
}

namespace {

bool samePoint(const Vec3& a, const Vec3& b) {
    // Exact comparison without a tolerance, so the smallest movement redraws a leader. A NaN
    // coordinate never equals itself and counts as a change.
    return a.x == b.x && a.y == b.y && a.z == b.z;
}

void drawLeader(SceneObject& comment, const CommentPoint& points) {
    for (SceneObject& overlay : comment.overlayChildren) {
        if (!overlay.tags.hasRole("commentLeader") || overlay.materials.empty()) {
            continue;
        }
        // The line is built again in the colour the leader already has, or in black if its first
        // material has none. Only the geometry is replaced; the material stays.
        const ColorRgb color = overlay.materials[0].color.value_or(ColorRgb{0, 0, 0});
        overlay.geometry = buildFatLine({points.position, points.arrowPoint}, color, 1).geometry;
    }
}

}  // namespace

// Keeps `_leadersPlaced` as the memory of which comments have a moved leader and where it was
// drawn. The first loop restores comments that are no longer posed, the second draws those whose
// points have changed.
void MovableGroupView::placeCommentLeaders() {
    const std::map<std::string, CommentPoint>& posed = _player.commentPoints();
    for (auto it = _leadersPlaced.begin(); it != _leadersPlaced.end();) {
        if (posed.contains(it->first)) {
            ++it;
            continue;
        }
        const BaseModel* model =
            _scene.stores().objects ? _scene.stores().objects->findObject(it->first) : nullptr;
        SceneObject* mesh = _scene.meshes().mesh(it->first);
        if (model && mesh) {
            if (const auto* comment = model->record().tryAs<CommentRecord>()) {
                drawLeader(*mesh, {model->record().position, comment->arrowPoint});
            }
        }
        // The entry goes even when the comment or its mesh no longer exists, since there is then
        // nothing to restore. `erase` returns the next iterator, so the loop must not advance it
        // again.
        it = _leadersPlaced.erase(it);
    }
    for (const auto& [id, points] : posed) {
        auto placed = _leadersPlaced.find(id);
        if (placed != _leadersPlaced.end() && samePoint(placed->second.position, points.position) &&
            samePoint(placed->second.arrowPoint, points.arrowPoint)) {
            continue;
        }
        // A point is remembered only once it has been drawn. A comment whose mesh does not exist
        // yet is therefore tried again on the next frame.
        if (SceneObject* mesh = _scene.meshes().mesh(id)) {
            drawLeader(*mesh, points);
            _leadersPlaced[id] = points;
        }
    }
}

// ---------------------------------------------------------------- markers

void MovableGroupView::updateMovableMarkerMeshes(const render::Camera& camera, double heightPx) {
    if (_movableGroupMeshes.empty()) {
        return;
    }
    // A height of zero or less is replaced by 1, so that the pixel size is not worked out from an
    // empty view.
    const AnnotationCamera view = annotationCameraOf(camera, heightPx > 0 ? heightPx : 1);
    for (auto& [id, marker] : _movableGroupMeshes) {
        if (!marker.mesh.visible) {
            continue;
        }
        // `p` is the world length of one pixel at the marker's place. With p = 0.01 the marker has
        // to span 70 * 0.01 = 0.7 units, and dividing by its modelled size turns that into a
        // scale. A result that is zero, negative or not finite leaves the previous scale in force.
        const double p = annotationPixelSize(view, marker.mesh.position);
        const double s = MOVABLE_MARKER_PX * p / MOVABLE_MARKER_SIZE;
        if (std::isfinite(s) && s > 0) {
            marker.mesh.scale = {s, s, s};
        }
    }
}

void MovableGroupView::disposeMarker(Marker& marker) {
    if (marker.mirror && marker.mirror->root()) {
        // This copy of the pointer keeps the root alive while it is detached and its subtree
        // disposed. The mirror is invalidated last, after its root has been used.
        const std::shared_ptr<render::Node> root = marker.mirror->root();
        root->removeFromParent();
        render::disposeSubtree(*root);
        marker.mirror->invalidate();
    }
}

void MovableGroupView::disposeAllMarkers() {
    for (auto& [id, marker] : _movableGroupMeshes) {
        disposeMarker(marker);
    }
    _movableGroupMeshes.clear();
    // Without a selected marker `ownsGizmo()` is false. The store's own selection is not touched,
    // so a later rebuild in movable mode can highlight the same group again.
    _selectedGroupMesh.reset();
    _scene.requestRender();
}

// Brings the markers in line with the groups of the open page instead of building them all anew:
// markers no longer shown are dropped, fitting ones are kept, and missing or outdated ones are
// created. Outside movable mode there are none.
void MovableGroupView::rebuildMovableGroupMeshes() {
    if (!movableMode()) {
        disposeAllMarkers();
        return;
    }
    const std::vector<MovableGroupRecord>& all = groups();
    // The page stays empty unless slides exist, so a document without slides is not filtered by a
    // page key.
    std::optional<int> page;
    const SlideStore* slides = _scene.stores().slides;
    if (slides && !slides->state().slides.empty() && _scene.stores().movableGroups) {
        page = _scene.stores().movableGroups->state().openPageKey;
    }
    const std::set<std::string> shown = groupsOfSlide(all, page);
    for (auto it = _movableGroupMeshes.begin(); it != _movableGroupMeshes.end();) {
        if (!shown.contains(it->first)) {
            disposeMarker(it->second);
            it = _movableGroupMeshes.erase(it);
        } else {
            ++it;
        }
    }
    for (const MovableGroupRecord& group : all) {
        if (!shown.contains(group.id)) {
            continue;
        }
        auto found = _movableGroupMeshes.find(group.id);
        // A marker is rebuilt only for a new kind or `rotateMax`. If `rotateMax` goes from 90 to
        // 180 the marker is replaced; if only the axis moved, the marker is kept and gets its new
        // place from the pose update below.
        if (found != _movableGroupMeshes.end() && found->second.kind == group.kind &&
            found->second.rotateMax == group.rotateMax) {
            continue;
        }
        if (found != _movableGroupMeshes.end()) {
            disposeMarker(found->second);
            _movableGroupMeshes.erase(found);
        }
        // The corrections are made on a copy, so an axis that cannot be drawn is replaced for the
        // marker only and the stored record keeps its values.
        MovableGroupRecord drawn = group;
        drawn.axisQuaternion = usableAxisQuaternion(group.axisQuaternion);
        if (!finite(drawn.axisPosition)) {
            drawn.axisPosition = {};
        }
        Marker marker{createMovableMarkerMesh(drawn), std::make_unique<MeshMirror>(nullptr, false),
                      group.kind, group.rotateMax};
        _movableGroupMeshes.emplace(group.id, std::move(marker));
    }
    if (_selectedGroupMesh && !_movableGroupMeshes.contains(*_selectedGroupMesh)) {
        _selectedGroupMesh.reset();
    }
    // Pose and colour are written to the scene objects first, and the sync then carries them to
    // the render nodes. This covers kept markers as well as new ones.
    updateMovableGroupMarkerPoses();
    applyMovableGroupSelectionHighlight();
    syncMarkers();
    _scene.requestRender();
}

void MovableGroupView::updateMovableGroupMarkerPoses() {
    if (_movableGroupMeshes.empty()) {
        return;
    }
    const std::vector<MovableGroupRecord>& all = groups();
    const std::optional<std::string> selected =
        _scene.stores().movableGroups ? _scene.stores().movableGroups->state().selectedGroupId
                                     : std::nullopt;
    // Without play values a default `GroupValues` is used, so markers are placed the same way
    // whether or not anything plays.
    const GroupValues values = _player.playValues().value_or(GroupValues{});
    for (auto& [id, marker] : _movableGroupMeshes) {
        const MovableGroupRecord* group = findGroup(all, id);
        if (!group) {
            continue;
        }
        ObjectPose pose{group->axisPosition, group->axisQuaternion};
        // The selected marker stands on its recorded axis, the value the gizmo edits. The others
        // stand where `groupAxisPose` puts them for the current values, with the recorded axis as
        // the fallback.
        if (selected != id) {
            pose = groupAxisPose(all, id, values).value_or(pose);
        }
        marker.mesh.position = finite(pose.position) ? pose.position : Vec3{};
        marker.mesh.quaternion = usableAxisQuaternion(pose.quaternion);
    }
}

void MovableGroupView::applyMovableGroupSelectionHighlight() {
    const std::optional<std::string> selected =
        _scene.stores().movableGroups ? _scene.stores().movableGroups->state().selectedGroupId
                                     : std::nullopt;
    // Derived again from the store each time. A selected group that has no marker, for example
    // because it is not on the open page, leaves this empty, and the gizmo is then not given to a
    // group.
    _selectedGroupMesh.reset();
    for (auto& [id, marker] : _movableGroupMeshes) {
        const bool on = selected == id;
        if (on) {
            _selectedGroupMesh = id;
        }
        recolour(marker.mesh, colorFromHex(on ? MARKER_SELECTED_BODY : MARKER_BODY),
                 colorFromHex(on ? MARKER_SELECTED_EDGE : MARKER_EDGE));
    }
    _scene.requestRender();
}

bool MovableGroupView::syncMarkers() {
    bool changed = false;
    for (auto& [id, marker] : _movableGroupMeshes) {
        const std::uint64_t before = marker.mirror->changes();
        const std::shared_ptr<render::Node> old = marker.mirror->root();
        // The root is added when `sync` reports true or when it has no parent yet, as for a new
        // marker. A different earlier root is taken out first; otherwise the old and the new
        // marker would both be drawn.
        if (marker.mirror->sync(marker.mesh) || !marker.mirror->root()->parent()) {
            if (old && old != marker.mirror->root()) {
                old->removeFromParent();
            }
            _scene.drawnScene().add(marker.mirror->root());
            changed = true;
        }
        // Comparing the counter also catches updates that keep the same root and so need no
        // adding.
        changed = changed || marker.mirror->changes() != before;
    }
    return changed;
}

std::vector<std::string> MovableGroupView::markerGroupIds() const {
    std::vector<std::string> ids;
    for (const auto& [id, marker] : _movableGroupMeshes) {
        ids.push_back(id);
    }
    return ids;
}

const SceneObject* MovableGroupView::markerMesh(const std::string& groupId) const {
    auto found = _movableGroupMeshes.find(groupId);
    return found == _movableGroupMeshes.end() ? nullptr : &found->second.mesh;
}

render::Node* MovableGroupView::markerNode(const std::string& groupId) const {
    auto found = _movableGroupMeshes.find(groupId);
    return found == _movableGroupMeshes.end() ? nullptr : found->second.mirror->root().get();
}

// ---------------------------------------------------------------- clicks

std::optional<double> MovableGroupView::nearestMaterialHitDistance() {
    std::vector<render::Node*> nodes;
    for (const auto& [id, node] : _scene.pickableNodes()) {
        // The ray is tested against world matrices, so ancestors and descendants are brought up to
        // date before the pick.
        node->updateWorldMatrix(true, true);
        nodes.push_back(node);
    }
    // The hits must outlive the pointer into them.
    const std::vector<render::Intersection> hits = _scene.pickRaycaster().intersectObjects(nodes, true);
    const render::Intersection* hit = firstVisible(hits);
    return hit ? std::optional<double>(hit->distance) : std::nullopt;
}

bool MovableGroupView::tryHandleMovableGroupAxisClick() {
    if (!movableMode() || _movableGroupMeshes.empty() || !_scene.stores().movableGroups) {
        return false;
    }
    // A marker may have moved since the last frame, so the nodes are synced before the ray is
    // tested against them.
    syncMarkers();
    std::vector<render::Node*> roots;
    for (auto& [id, marker] : _movableGroupMeshes) {
        if (render::Node* root = marker.mirror->root().get()) {
            root->updateWorldMatrix(true, true);
            roots.push_back(root);
        }
    }
    const std::vector<render::Intersection> hits = _scene.pickRaycaster().intersectObjects(roots, true);
    const render::Intersection* hit = firstVisible(hits);
    if (!hit) {
        return false;
    }
    // Distances are along the same pick ray. A part at 4 in front of a marker at 5 makes this
    // return false; at equal distances the marker wins, since the comparison is strict.
    if (const std::optional<double> part = nearestMaterialHitDistance();
        part && *part < hit->distance) {
        return false;  // the part in front takes the click
    }
    std::string groupId;
    // The ray hits some piece of a marker, so the search climbs from that node until an ancestor
    // carries a group id.
    for (const render::Node* n = hit->object; n && groupId.empty(); n = n->parent()) {
        groupId = n->tags.movableGroupId;
    }
    if (groupId.empty()) {
        return false;
    }
    // Clicking the group that is already selected changes no id, so the store listener's selection
    // branch does not run. The part selection, highlight and gizmo are therefore also handled
    // here.
    _scene.stores().movableGroups->setSelectedGroupId(groupId);
    _scene.selectObject(std::nullopt);
    applyMovableGroupSelectionHighlight();
    if (!_scene.isGizmoDragging()) {
        _scene.reattachManipulatorToSelection();
    }
    return true;
}

bool MovableGroupView::tryHandleMovableAxisCapture(
    const std::vector<manipulators::PickCandidate>& candidates) {
    MovableGroupStore* store = _scene.stores().movableGroups;
    if (!movableMode() || !store || !store->state().axisCaptureGroupId) {
        return false;
    }
    // The id is copied before the store is cleared. A capture lasts for one click: from here on
    // the click is used up and true is returned, even if it hit nothing that has an axis.
    const std::string groupId = *store->state().axisCaptureGroupId;
    store->setAxisCaptureGroupId(std::nullopt);
    if (candidates.empty() || !candidates.front().container || !_scene.stores().objects) {
        return true;
    }
    const std::string objectId = candidates.front().container->tags.objectId;
    const BaseModel* model = _scene.stores().objects->findObject(objectId);
    if (!model || model->needsRecursiveRaycast()) {
        return true;  // an annotation has no axis to give
    }
    // The record's pose is only the fallback. If the part has a mesh, the axis is taken from where
    // the part currently stands in the view, which playback may have changed.
    ObjectPose pose{model->record().position, model->record().quaternion};
    if (const SceneObject* mesh = _scene.meshes().mesh(objectId)) {
        pose = {mesh->position, mesh->quaternion};
    }
    const MovableGroupRecord* group = findGroup(groups(), groupId);
    if (!group) {
        return true;
    }
    // Copied because `group` points into the store that `setAxis` is about to change; the undo
    // step needs the old values.
    const MovableGroupRecord before = *group;
    setAxis(groupId, pose.position, pose.quaternion, true, true);
    recordAxisEdit(before);
    return true;
}

// ---------------------------------------------------------------- the gizmo

void MovableGroupView::deselectGroupForPart() {
    MovableGroupStore* store = _scene.stores().movableGroups;
    if (movableMode() && store && store->state().selectedGroupId) {
        store->setSelectedGroupId(std::nullopt);
    }
}

bool MovableGroupView::ownsGizmo() const {
    return movableMode() && _selectedGroupMesh.has_value();
}

void MovableGroupView::attachManipulatorToMovableGroup() {
    manipulators::Manipulator* gizmo = _scene.manipulator();
    if (!gizmo || !_selectedGroupMesh) {
        return;
    }
    const SceneObject* marker = markerMesh(*_selectedGroupMesh);
    // Move is assumed without an editor store. With any tool other than Move or Rotate, or while
    // the gizmo is suppressed, it is detached rather than left at its old place.
    const ToolMode tool =
        _scene.stores().editor ? _scene.stores().editor->state().toolMode : ToolMode::Move;
    if (!marker || _scene.isManipulatorVisibleSuppressed() ||
        (tool != ToolMode::Move && tool != ToolMode::Rotate)) {
        gizmo->detach();
        return;
    }
    gizmo->setMode(tool);
    gizmo->setUseRoundEdge(false);
    gizmo->attach(marker->position, marker->quaternion, {0.1, 0.1, 0.1},
                  _scene.computeSpaceQuaternion());
    _scene.requestRender();
}

// Call this before the first edit of a drag. It keeps the whole record as the undo step's "before"
// and the marker's rotation as the base for turns. Old values are cleared first, so a gesture that
// is not on a group leaves nothing for `endAxisGesture` to record.
void MovableGroupView::beginAxisGesture() {
    _gestureBefore.reset();
    captureRotateStart();
    if (!ownsGizmo()) {
        return;
    }
    if (const MovableGroupRecord* group = findGroup(groups(), *_selectedGroupMesh)) {
        _gestureBefore = *group;
    }
    showRotationBalloon();
}

void MovableGroupView::captureRotateStart() {
    _movableGroupRotateStartQuat.reset();
    if (!ownsGizmo()) {
        return;
    }
    if (const SceneObject* marker = markerMesh(*_selectedGroupMesh)) {
        _movableGroupRotateStartQuat = marker->quaternion;
    }
}

void MovableGroupView::endAxisGesture() {
    // The exchange empties `_gestureBefore`, so a second call records nothing. However many moves
    // a drag made, they become one undo step here.
    if (std::optional<MovableGroupRecord> before = std::exchange(_gestureBefore, std::nullopt)) {
        recordAxisEdit(*before);
    }
    _movableGroupRotateStartQuat.reset();
}

void MovableGroupView::showRotationBalloon() {
    manipulators::Manipulator* gizmo = _scene.manipulator();
    manipulators::ValueBalloon* b = _scene.balloon();
    // The balloon appears only while a rotation ring is active, so a move gesture passes through
    // without one. It is made persistent, and `handleMovableGroupRotation` then updates its
    // number.
    if (!gizmo || !b || !gizmo->activeRotationAxis()) {
        return;
    }
    const std::optional<manipulators::BalloonAnchor> anchor = gizmo->getActiveBalloonAnchor();
    if (!anchor) {
        return;
    }
    const std::optional<QPointF> at =
        _scene.computeBalloonScreenPos(anchor->pos, anchor->basePos, _scene.balloonOffsetPx());
    if (!at) {
        return;
    }
    manipulators::BalloonContext context;
    context.unit = manipulators::DEGREE_UNIT;
    b->showAt(*at, std::move(context));
    b->setPersistent(true);
}

void MovableGroupView::recordAxisEdit(const MovableGroupRecord& before) {
    // The group is looked up again to get its state after the edit. If it was deleted, or ended up
    // equal to `before`, no undo step is made.
    const MovableGroupRecord* after = findGroup(groups(), before.id);
    if (after && *after != before && _scene.stores().objects) {
        _scene.stores().objects->recordGroupChange(before, *after);
    }
}

// The one place where this view writes an axis. The marker is changed first and the record second,
// and an argument whose flag is false is ignored, so callers pass `{}` for it. Nothing is recorded
// for undo here; that is left to the caller or to the end of the gesture.
void MovableGroupView::setAxis(const std::string& groupId, const Vec3& position,
                               const Quat& quaternion, bool writePosition, bool writeQuaternion) {
    if (auto found = _movableGroupMeshes.find(groupId); found != _movableGroupMeshes.end()) {
        if (writePosition) {
            found->second.mesh.position = position;
        }
        if (writeQuaternion) {
            found->second.mesh.quaternion = quaternion;
        }
    }
    if (MovableGroupStore* store = _scene.stores().movableGroups) {
        store->updateGroup(groupId, [&](MovableGroupRecord& g) {
            if (writePosition) {
                g.axisPosition = position;
            }
            if (writeQuaternion) {
                g.axisQuaternion = quaternion;
            }
        });
    }
    _scene.requestRender();
}

void MovableGroupView::handleMovableGroupMove(const Vec3& position) {
    if (_selectedGroupMesh) {
        setAxis(*_selectedGroupMesh, position, {}, true, false);
    }
}

void MovableGroupView::handleMovableGroupRotation(char axis, double degrees) {
    manipulators::Manipulator* gizmo = _scene.manipulator();
    if (!_selectedGroupMesh || !_movableGroupRotateStartQuat || !gizmo) {
        return;
    }
    // The ring's axis is carried from the gizmo's space into that of the marker. `degrees` is the
    // whole turn since the drag began and is applied to the rotation saved then: calls with 10 and
    // then 25 leave the marker 25 degrees from its start, not 35.
    const Vec3 about = normalized(rotate(gizmo->getRotationSpaceQuaternion(), ringAxis(axis)));
    const Quat turn = axisAngle(about, degrees * std::numbers::pi / 180);
    setAxis(*_selectedGroupMesh, {}, normalized(turn * *_movableGroupRotateStartQuat), false, true);
    if (manipulators::ValueBalloon* b = _scene.balloon(); b && b->isShown()) {
        b->updateValue(degrees);
    }
}

void MovableGroupView::handleMovableGroupRotationDeltaStep(char axis, double degrees) {
    manipulators::Manipulator* gizmo = _scene.manipulator();
    if (!_selectedGroupMesh || !gizmo) {
        return;
    }
    const SceneObject* marker = markerMesh(*_selectedGroupMesh);
    if (!marker) {
        return;
    }
    // Here `degrees` is a step on top of the marker's current rotation, so 10 and then 25 add up
    // to 35 about the same axis. No saved start rotation is needed.
    const Vec3 about = normalized(rotate(gizmo->getRotationSpaceQuaternion(), ringAxis(axis)));
    const Quat turn = axisAngle(about, degrees * std::numbers::pi / 180);
    setAxis(*_selectedGroupMesh, {}, normalized(turn * marker->quaternion), false, true);
}

// ---------------------------------------------------------------- the controller's share

void SceneController::startMovablePlay(const std::vector<MovableGroupRecord>& groups) {
    _movable->player().startMovablePlay(groups);
    requestRender();
}

void SceneController::stopMovablePlay() {
    _movable->player().stopMovablePlay();
    requestRender();
}

void SceneController::pauseMovablePlay() {
    // Unlike starting, stopping and resuming, pausing requests no render.
    _movable->player().pauseMovablePlay();
}

void SceneController::resumeMovablePlay() {
    _movable->player().resumeMovablePlay();
    requestRender();
}

}  // namespace tevro::scene
