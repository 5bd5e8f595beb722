// The edge tool's picks: what lights under the pointer, presses on box edges
// and faces (with Shift for other parts' edges, Ctrl for all twelve), the
// box's edge branch and the slanted ends.
#include <QMouseEvent>

#include <algorithm>
#include <numeric>

#include "app/manipulators/CutConeEditor.h"
#include "app/manipulators/HoverRenderer.h"
#include "app/manipulators/Manipulator.h"
#include "app/manipulators/SlantCutEditor.h"
#include "app/render/OutlineRenderer.h"
#include "app/scene/SceneController.h"
#include "app/scene/edgePicking.h"
#include "app/scene/modelLookup.h"
#include "app/scene/qtValues.h"
#include "app/scene/screenRect.h"
#include "app/scene/selection/SelectionInput.h"
#include "core/geometry/beamGeometry.h"
#include "core/geometry/roundGeometry.h"
#include "core/model/BaseModel.h"
#include "core/model/EditorStore.h"
#include "core/model/ObjectStore.h"
#include "core/records/poseMath.h"
#include "core/records/vectorMath.h"
#include "core/records/writeObjectRecord.h"

namespace tevro::scene {

namespace {

// Null when the edge has no stored cut, which the caller hands on to selectEdge as it is. If
// several cuts name one edge, the first is used.
const EdgeCut* storedEdgeCutOn(const BaseModel& model, int edge) {
    for (const EdgeCut& cut : storedEdgeCutsOf(model.record())) {
        if (cut.edgeIndex == edge) {
            return &cut;
        }
    }
    return nullptr;
}

// Undoes the part's pose: first the position is taken off, then the turn is reversed. For a part
// at (10,0,0) turned 90 degrees about z, the world point (10,5,0) becomes (5,0,0). It is for
// points only; a direction must be turned without taking off the position.
Vec3 toMeshLocal(const SceneObject& mesh, const Vec3& world) {
    return rotate(conjugate(mesh.quaternion), world - mesh.position);
}

// Relies on the edge indices running from 0 up to the size of BOX_EDGES without gaps.
std::vector<int> allBoxEdges() {
    std::vector<int> edges(BOX_EDGES.size());
    std::iota(edges.begin(), edges.end(), 0);
    return edges;
}

}  // namespace

// Also false for an unknown id or while there is no object store, so callers need no test of their
// own.
bool SelectionInput::isBoxEdgeObject(const std::string& id) const {
    const BaseModel* model = _stores.objects ? _stores.objects->findObject(id) : nullptr;
    return model && isBoxEdgeType(model->type());
}

// The material index of the hit names the face, and the face gives its edges. The test for a
// registered mesh belongs to the contract: updateEdgeToolHover dereferences the mesh without
// checking once this has returned edges.
std::optional<std::vector<int>> SelectionInput::faceEdgeTarget(
    const manipulators::HoverTarget& target) {
    if (target.kind != manipulators::HoverKind::Face || target.isAnnotationHandle ||
        !target.materialIndex || !isBoxEdgeObject(target.objectId) ||
        !_meshes.mesh(target.objectId)) {
        return std::nullopt;
    }
    std::vector<int> edges = getFaceEdgeIndices(int(*target.materialIndex));
    if (edges.empty()) {
        return std::nullopt;
    }
    return edges;
}

void SelectionInput::updateEdgeToolHover(QPointF ndc, double width, double height) {
    // The manipulator's cone goes before parts beneath it. Its hover state comes from the
    // manipulator's own mouse handling, which is why handleEdgeToolPress calls onMouseMove before
    // this method.
    if (_view.manipulator() && _view.manipulator()->isHoveringEdgeCone()) {
        clearHoverVisuals();
        return;
    }
    _view.getActiveCamera().updateWorldMatrix();
    _raycaster.lineThreshold = 0;
    _raycaster.pointThreshold = 0;
    // slantEndUnderPickRay reads this ray, so it has to be set before the slanted ends are tested.
    _raycaster.setFromCamera(QVector2D(ndc), _view.getActiveCamera());
    if (_view.manipulator() && _view.manipulator()->usingSlantCut() && _selectedMeshId) {
        const std::optional<int> end = slantEndUnderPickRay(*_selectedMeshId);
        // Passed on even when empty, so that an end marked earlier loses its mark when the pointer
        // leaves it.
        _view.manipulator()->setHoveredSlantEnd(end);
        // Leaves no hover target behind. A press that finds none goes on to
        // tryHandleSlantEndMouseDown, which picks this same end.
        if (end) {
            clearHoverVisuals();
            return;
        }
    }
    manipulators::PickSnapOptions options;
    options.includeEdges = true;
    options.includeVertices = false;
    // The filter offers edges only on types that can be edge-picked. It looks the model up at each
    // call and refuses ids the store doesn't know.
    options.edgeObjectFilter = [this](const std::string& id) {
        const BaseModel* model = _stores.objects ? _stores.objects->findObject(id) : nullptr;
        return model && isEdgeHoverType(model->type());
    };
    _view.getActiveCamera().updateWorldMatrix();
    const std::optional<manipulators::HoverTarget> target = manipulators::pickSnapCandidates(
        ndc, _view.getActiveCamera(), width, height, _view.snapMeshes(), options);
    // Locked and hidden parts are never lit, as they are never picked.
    const bool usable = target && _view.isPickable(target->objectId);
    _hoverTarget = usable ? std::make_unique<manipulators::HoverTarget>(*target) : nullptr;
    if (!_hoverTarget) {
        _hoverRenderer->hide();
        setSlantHoverOverlay();
        return;
    }
    // An unselected part with slanted ends shows which end a press would pick.
    const BaseModel* hovered = _stores.objects->findObject(_hoverTarget->objectId);
    if (_hoverTarget->kind == manipulators::HoverKind::Face && hovered &&
        isSlantCutType(hovered->type())) {
        const std::string id = _hoverTarget->objectId;
        // An empty selection also differs from the id, so with nothing selected the overlay is
        // still shown. When the ray meets no end, the empty value passed here removes the overlay.
        if (_selectedMeshId != id) {
            setSlantHoverOverlay(id, slantEndUnderPickRay(id));
        } else {
            setSlantHoverOverlay();
        }
        _hoverRenderer->hide();
        return;
    }
    setSlantHoverOverlay();
    if (const auto faceEdges = faceEdgeTarget(*_hoverTarget)) {
        const SceneObject& mesh = *_meshes.mesh(_hoverTarget->objectId);
        const Vec3 size = mesh.tags.objectSize.value_or(Vec3{});
        std::vector<manipulators::WorldSegment> segments;
        for (const int edge : *faceEdges) {
            // Endpoints come in the part's own frame, so they are turned first and moved second;
            // the other order would swing the position around the origin as well.
            if (const auto ends = getBoxEdgeEndpoints(edge, size)) {
                segments.emplace_back(rotate(mesh.quaternion, ends->first) + mesh.position,
                                      rotate(mesh.quaternion, ends->second) + mesh.position);
            }
        }
        _hoverRenderer->showEdgeSegmentsWorld(segments);
        return;
    }
    // Reached by edges, and by faces for which faceEdgeTarget gives nothing.
    _hoverRenderer->update(_hoverTarget.get(), [this](const std::string& id) -> const SceneObject* {
        return _meshes.mesh(id);
    });
}

// Callers combine the result with Shift: picks are added only on a part that was already selected.
// Edges picked on other parts are dropped when the selection moves, even with Shift; on the same
// part, Shift keeps them.
bool SelectionInput::selectForEdgePick(const std::string& id, bool shift) {
    // Compared before selectObject, because _selectedMeshId refers to the view's own value and
    // changes with the selection.
    const bool wasSelected = _selectedMeshId == id;
    if (wasSelected) {
        if (!shift && _view.manipulator()) {
            _view.manipulator()->clearEdgeRemoteSelections();
        }
    } else {
        if (_view.manipulator()) {
            _view.manipulator()->clearEdgeRemoteSelections();
        }
        _view.selectObject(id);
    }
    return wasSelected;
}

// Works on the selected part rather than on the target's id, so selectForEdgePick must have run
// first. The target supplies only the world positions.
void SelectionInput::selectEdgeFromHoverTarget(const manipulators::HoverTarget& target,
                                               bool additive) {
    if (!_view.manipulator() || !_selectedMeshId || !_stores.objects) {
        return;
    }
    const SceneObject* mesh = _meshes.mesh(*_selectedMeshId);
    const BaseModel* model = _stores.objects->findObject(*_selectedMeshId);
    if (!mesh || !model) {
        return;
    }
    // Round parts are cut by end, 0 or 1, so `additive` has no effect on them. A point exactly in
    // the middle counts as end 0.
    if (isRoundEdgeType(model->type())) {
        // The end on the side of the middle the point lies, whatever the turn.
        const int end = toMeshLocal(*mesh, target.point).z >= 0 ? 0 : 1;
        _view.manipulator()->selectRoundEdge(
            end, findEdgeCut(storedRoundEdgeCutsOf(model->record()), end));
        return;
    }
    if (!isBoxEdgeType(model->type())) {
        return;
    }
    // The target's ends are world points, while the box edges are found in the part's frame, so
    // both are converted first. A negative index means that no edge matched, and the selection of
    // edges is then left alone.
    const int edge =
        nearestBoxEdgeIndex(toMeshLocal(*mesh, target.start), toMeshLocal(*mesh, target.end),
                            mesh->tags.objectSize.value_or(Vec3{}));
    if (edge >= 0) {
        _view.manipulator()->selectEdge(edge, storedEdgeCutOn(*model, edge), additive);
    }
}

// True means the press is used up; false leaves it to the caller. Edges are tried first, then box
// faces, then slanted ends.
bool SelectionInput::handleEdgeToolPress(QPointF canvasPx, bool shift, bool ctrl) {
    if (!_view.manipulator() || !_view.canvas() || !_stores.objects ||
        _view.canvas()->width() <= 0 || _view.canvas()->height() <= 0) {
        return false;
    }
    const double w = _view.canvas()->width();
    const double h = _view.canvas()->height();
    const QPointF ndc(canvasPx.x() / w * 2 - 1, 1 - canvasPx.y() / h * 2);
    _view.getActiveCamera().updateWorldMatrix();
    // The press works out its hover afresh, as the camera may have changed since the last move.
    // The order counts: the handles are scaled for the camera, then tested against the pointer,
    // and only then can updateEdgeToolHover ask whether a cone is hovered.
    _view.manipulator()->updateScale(_view.getActiveCamera());
    _view.manipulator()->onMouseMove(QVector2D(ndc), _view.getActiveCamera());
    updateEdgeToolHover(ndc, w, h);
    // The press is left to the cone, so that no edge behind it gets picked.
    if (_view.manipulator()->isHoveringEdgeCone()) {
        return false;
    }
    if (!_hoverTarget) {
        return tryHandleSlantEndMouseDown(canvasPx);
    }
    // A copy, so that nothing set off by selecting a part can replace or free the target while it
    // is still being read.
    const manipulators::HoverTarget target = *_hoverTarget;
    const BaseModel* hovered = _stores.objects->findObject(target.objectId);
    if (!hovered || !_view.isPickable(target.objectId)) {
        return false;
    }
    const std::optional<std::string> selected = _selectedMeshId;
    // Picks on another part need Shift and a selected box part to belong to. With A selected,
    // Shift and a press on an edge of B leave A selected and pass B's edge on as a remote one.
    const bool remoteAllowed =
        shift && selected && *selected != target.objectId && isBoxEdgeObject(*selected);
    const SceneObject* hoveredMesh = _meshes.mesh(target.objectId);
    if (target.kind == manipulators::HoverKind::Edge && isEdgeHoverType(hovered->type())) {
        if (remoteAllowed && isBoxEdgeType(hovered->type()) && hoveredMesh) {
            const Vec3 size = hoveredMesh->tags.objectSize.value_or(Vec3{});
            const int edge = nearestBoxEdgeIndex(toMeshLocal(*hoveredMesh, target.start),
                                                 toMeshLocal(*hoveredMesh, target.end), size);
            if (edge >= 0) {
                _view.manipulator()->toggleEdgeRemoteEdge(
                    target.objectId, edge, size, hoveredMesh->position, hoveredMesh->quaternion);
            }
            // The press counts as used even if no edge matched; otherwise it could go on and
            // change the selection.
            return true;
        }
        const bool wasSelected = selectForEdgePick(target.objectId, shift);
        // Shift adds only if the part was already selected; on a newly selected part the pick
        // starts a new set.
        selectEdgeFromHoverTarget(target, shift && wasSelected);
        return true;
    }
    if (const auto faceEdges = faceEdgeTarget(target)) {
        // Ctrl widens the face's edges to those of the whole box, for the selected part and for
        // remote ones alike.
        const std::vector<int> edges = ctrl ? allBoxEdges() : *faceEdges;
        if (remoteAllowed && hoveredMesh) {
            _view.manipulator()->addEdgeRemoteEdges(target.objectId, edges,
                                                    hoveredMesh->tags.objectSize.value_or(Vec3{}),
                                                    hoveredMesh->position, hoveredMesh->quaternion);
            return true;
        }
        const bool wasSelected = selectForEdgePick(target.objectId, shift);
        _view.manipulator()->selectEdges(edges, shift && wasSelected, edges);
        return true;
    }
    // Reached by faces that faceEdgeTarget turned down, among them those of parts that aren't
    // boxes.
    return tryHandleSlantEndMouseDown(canvasPx);
}

// The rectangle runs from the stored start of the gesture to this point. Parts come in the order
// of currentMeshes, and performAreaEdgeSelection relies on that order when it takes the first one
// as the new selection.
std::vector<BoxEdgeHit> SelectionInput::collectBoxEdgesInRect(QPointF canvasPx) {
    std::vector<BoxEdgeHit> hits;
    if (!_view.canvas() || _view.canvas()->width() <= 0 || _view.canvas()->height() <= 0) {
        return hits;
    }
    const ScreenRect rect = ScreenRect::spanning(_areaSelect.start, canvasPx);
    const double w = _view.canvas()->width();
    const double h = _view.canvas()->height();
    _view.getActiveCamera().updateWorldMatrix();
    const ModelLookup& models = _meshes.models();
    // No value for a point outside the depth range. An edge with one such end is left out whole,
    // not clipped at the limit.
    const auto toScreen = [&](const QVector3D& world) -> std::optional<QPointF> {
        const QVector3D p = _view.getActiveCamera().project(world);
        if (p.z() < -1 || p.z() > 1) {
            return std::nullopt;
        }
        return QPointF(w / 2 * (p.x() + 1), h / 2 * (1 - p.y()));
    };
    for (const MeshRegistry::Registered& r : _view.currentMeshes()) {
        const BaseModel* model = models.find(r.id);
        if (!r.node || !model || !isBoxEdgeType(model->type()) ||
            !_view.isMeshSelectableByArea(r.id, models)) {
            continue;
        }
        // The endpoints are mapped through this matrix right after, so it has to be current even
        // if no frame was drawn since the part moved.
        r.node->updateWorldMatrix(true, false);
        // The size tagged on the mesh goes before the one in the record, which serves only when
        // the tag is missing.
        const Vec3 size = r.mesh.tags.objectSize.value_or(model->record().size);
        BoxEdgeHit hit{r.id, {}, {}};
        for (const BoxEdge& edge : BOX_EDGES) {
            const auto ends = getBoxEdgeEndpoints(edge.index, size);
            if (!ends) {
                continue;
            }
            const QVector3D a = r.node->worldMatrix().map(toQt(ends->first));
            const QVector3D b = r.node->worldMatrix().map(toQt(ends->second));
            const std::optional<QPointF> sa = toScreen(a);
            const std::optional<QPointF> sb = toScreen(b);
            // An edge lying entirely within the rectangle counts too. The segment is kept in world
            // coordinates for the preview, the index for the selection.
            if (sa && sb && segmentIntersectsScreenRect(*sa, *sb, rect)) {
                hit.edges.push_back(edge.index);
                hit.segments.emplace_back(Vec3{a.x(), a.y(), a.z()}, Vec3{b.x(), b.y(), b.z()});
            }
        }
        // Parts without an edge in the rectangle are left out, so a part in the list has at least
        // one edge to select.
        if (!hit.edges.empty()) {
            hits.push_back(std::move(hit));
        }
    }
    return hits;
}

void SelectionInput::updateAreaEdgeSelectionPreview(QPointF canvasPx) {
    if (!_hoverRenderer) {
        return;
    }
    std::vector<manipulators::WorldSegment> segments;
    for (const BoxEdgeHit& hit : collectBoxEdgesInRect(canvasPx)) {
        segments.insert(segments.end(), hit.segments.begin(), hit.segments.end());
    }
    // An empty rectangle has to hide the marks, or those of the previous move would stay lit.
    if (segments.empty()) {
        _hoverRenderer->hide();
    } else {
        _hoverRenderer->showEdgeSegmentsWorld(segments);
    }
}

// One part becomes or stays the selected one and takes its edges directly; the other parts hit are
// added as remote edges. With no edge in the rectangle, the selection stays as it was.
void SelectionInput::performAreaEdgeSelection(QPointF canvasPx, bool shift) {
    if (!_view.manipulator()) {
        return;
    }
    const std::vector<BoxEdgeHit> hits = collectBoxEdgesInRect(canvasPx);
    if (hits.empty()) {
        return;
    }
    // The pointer leads into `hits`, which must not change while it is in use.
    const auto hitOf = [&hits](const std::string& id) -> const BoxEdgeHit* {
        const auto it = std::find_if(hits.begin(), hits.end(),
                                     [&id](const BoxEdgeHit& h) { return h.objectId == id; });
        return it == hits.end() ? nullptr : &*it;
    };
    const std::optional<std::string> current = _selectedMeshId;
    // With A selected and B and C hit, a plain box selects B and makes C remote. With Shift, A
    // stays selected and both become remote. Without Shift, A stays only if it was hit itself.
    const bool keepCurrent =
        current && isBoxEdgeObject(*current) && (shift || hitOf(*current) != nullptr);
    const std::string target = keepCurrent ? *current : hits.front().objectId;
    const bool wasCurrent = current == target;
    if (wasCurrent) {
        if (!shift) {
            _view.manipulator()->clearEdgeRemoteSelections();
        }
    } else {
        _view.selectObject(target);
    }
    // With Shift the kept part may have no edge in the rectangle; its own edges are then not
    // touched.
    if (const BoxEdgeHit* own = hitOf(target)) {
        _view.manipulator()->selectEdges(own->edges, shift && wasCurrent, own->edges);
    }
    for (const BoxEdgeHit& hit : hits) {
        const SceneObject* mesh = _meshes.mesh(hit.objectId);
        // The target's edges were selected above, and a part without a mesh has no pose to place
        // remote edges with.
        if (hit.objectId == target || !mesh) {
            continue;
        }
        _view.manipulator()->addEdgeRemoteEdges(hit.objectId, hit.edges,
                                                mesh->tags.objectSize.value_or(Vec3{}),
                                                mesh->position, mesh->quaternion);
    }
    requestRender();
}

// Reads the ray already set, so setPickRay or updateEdgeToolHover must have run for the current
// pointer. No value also when the part can't be picked or another part covers the end.
std::optional<int> SelectionInput::slantEndUnderPickRay(const std::string& id) {
    const BaseModel* model = _stores.objects ? _stores.objects->findObject(id) : nullptr;
    const SceneObject* mesh = _meshes.mesh(id);
    if (!model || !mesh || !isSlantCutType(model->type()) || !_view.isPickable(id)) {
        return std::nullopt;
    }
    const Vec3 origin = toVec3(_raycaster.ray.origin);
    const Vec3 direction = toVec3(_raycaster.ray.direction);
    // The origin is a point and loses the part's position; the direction is only turned.
    const std::optional<SlantEndHit> hit =
        slantEndUnderRay(toMeshLocal(*mesh, origin), rotate(conjugate(mesh->quaternion), direction),
                         model->type(), model->record().size, storedSlantCutsOf(model->record()));
    if (!hit) {
        return std::nullopt;
    }
    // The ray's direction is a unit vector in both frames, so t is the distance.
    std::vector<render::Node*> others;
    for (const auto& [otherId, node] : _view.pickableNodes()) {
        // The part itself is left out, because its own surface must not count as hiding its end.
        if (otherId != id) {
            others.push_back(node);
        }
    }
    for (const render::Intersection& other : _raycaster.intersectObjects(others, false)) {
        // The small tolerance lets a part at the same distance leave the end pickable. With the
        // end at 50, another surface at 49.9 hides it and one at 50 does not.
        if (other.distance < hit->t - 1e-6) {
            return std::nullopt;  // hidden behind another part
        }
        break;  // nearest first
    }
    return hit->end;
}

bool SelectionInput::tryHandleSlantEndMouseDown(QPointF canvasPx) {
    if (!_view.manipulator() || !_view.canvas() || !_stores.objects) {
        return false;
    }
    if (_view.manipulator()->isHoveringSlantCone()) {
        return false;  // the cone takes the press
    }
    setPickRay(canvasPx);
    // The selected part goes first: its end is tested against the cut shape, which doesn't need
    // the ray to hit the part's mesh as the search below does.
    if (_selectedMeshId && _view.manipulator()->usingSlantCut()) {
        if (const std::optional<int> end = slantEndUnderPickRay(*_selectedMeshId)) {
            _view.manipulator()->selectSlantEnd(*end);
            return true;
        }
    }
    // The two lists run in step, so the place of the hit node in the first gives its id in the
    // second.
    std::vector<render::Node*> nodes;
    std::vector<std::string> ids;
    for (const auto& [id, node] : _view.pickableNodes()) {
        nodes.push_back(node);
        ids.push_back(id);
    }
    const std::vector<render::Intersection> hits = _raycaster.intersectObjects(nodes, false);
    if (hits.empty()) {
        return false;
    }
    const auto at = std::find(nodes.begin(), nodes.end(), hits.front().object);
    if (at == nodes.end()) {
        return false;  // a child, not a part's own mesh
    }
    const std::string id = ids[std::size_t(at - nodes.begin())];
    const BaseModel* model = _stores.objects->findObject(id);
    if (!model || !isSlantCutType(model->type()) || !_view.isMeshSelectableByArea(id)) {
        return false;
    }
    // If the part is already selected, nothing changes, yet the press still counts as used.
    if (_selectedMeshId != id) {
        _view.manipulator()->clearEdgeRemoteSelections();
        _view.selectObject(id);
        // Asked only after selectObject, since usingSlantCut must answer for the newly selected
        // part. If the ray meets no end, the part stays selected without one.
        if (const std::optional<int> end = slantEndUnderPickRay(id);
            end && _view.manipulator()->usingSlantCut()) {
            _view.manipulator()->selectSlantEnd(*end);
        }
    }
    return true;
}

// Without an end there is no model and so no mesh, which makes the call without arguments the way
// to remove the overlay. An unknown id or an unregistered mesh removes it too.
void SelectionInput::setSlantHoverOverlay(const std::string& id, std::optional<int> end) {
    const BaseModel* model = end && _stores.objects ? _stores.objects->findObject(id) : nullptr;
    const SceneObject* mesh = model ? _meshes.mesh(id) : nullptr;
    if (!mesh) {
        if (_slantHoverOverlay.second) {
            manipulators::dropDrawable(_slantHoverOverlay.second);
            // The key is cleared with the drawable; if it stayed, hovering the same end again
            // would find a matching key and build no new fill.
            _slantHoverOverlay.first.clear();
            requestRender();
        }
        return;
    }
    const std::string key = id + ":" + std::to_string(*end);
    // The fill is built only when the part or the end changes, such as from "a:0" to "a:1";
    // further moves over the same end reuse it. The inner call takes the removing branch and
    // returns, so it goes one level deep.
    if (_slantHoverOverlay.first != key) {
        setSlantHoverOverlay();
        _slantHoverOverlay = {
            key, manipulators::slantEndFill(
                     model->record().size, slantCrossSectionForType(model->type()),
                     storedSlantCutsOf(model->record()), *end, manipulators::SLANT_HOVER_COLOR,
                     manipulators::SLANT_HOVER_OPACITY, manipulators::SLANT_HOVER_ORDER)};
        _view.drawnScene().add(_slantHoverOverlay.second);
    }
    // The fill is built in the part's own frame, so the pose is copied at each call, also when the
    // drawable is reused.
    _slantHoverOverlay.second->position = toQt(mesh->position);
    _slantHoverOverlay.second->quaternion = toQt(mesh->quaternion);
    requestRender();
}

}  // namespace tevro::scene
