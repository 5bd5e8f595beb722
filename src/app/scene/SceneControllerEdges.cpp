// The edge tool in the view: what lights under the pointer, presses on box
// edges and faces (with Shift for other parts' edges, Ctrl for all twelve), the
// box's edge branch, and the edge-cut editor's reports written to the document
// as one undo step per gesture.
#include <QMouseEvent>

#include <algorithm>
#include <numeric>

#include "app/manipulators/HoverRenderer.h"
#include "app/manipulators/CutConeEditor.h"
#include "app/manipulators/Manipulator.h"
#include "app/manipulators/SlantCutEditor.h"
#include "app/render/OutlineRenderer.h"
#include "app/scene/SceneController.h"
#include "app/scene/edgePicking.h"
#include "app/scene/modelLookup.h"
#include "app/scene/qtValues.h"
#include "app/scene/screenRect.h"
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

const std::vector<EdgeCut>& storedEdgeCutsOf(const BaseModel& model) {
    static const std::vector<EdgeCut> NONE;
    const auto* lumber = model.record().tryAs<LumberRecord>();
    if (lumber) {
        return lumber->edgeCuts;
    }
    const auto* board = model.record().tryAs<BoardRecord>();
    return board ? board->edgeCuts : NONE;
}

// The list `key` names: a box part's edge cuts or a round part's end-ring cuts.
std::vector<EdgeCut>* cutListOf(ObjectRecord& record, std::string_view key) {
    return std::visit(
        [key](auto& f) -> std::vector<EdgeCut>* {
            if constexpr (requires { f.edgeCuts; }) {
                return key == "edgeCuts" ? &f.edgeCuts : nullptr;
            } else if constexpr (requires { f.roundEdgeCuts; }) {
                return key == "roundEdgeCuts" ? &f.roundEdgeCuts : nullptr;
            } else {
                return nullptr;
            }
        },
        record.fields);
}

const std::vector<RoundEdgeCut>& storedRoundEdgeCutsOf(const BaseModel& model) {
    static const std::vector<RoundEdgeCut> NONE;
    if (const auto* cylinder = model.record().tryAs<CylinderRecord>()) {
        return cylinder->roundEdgeCuts;
    }
    const auto* round = model.record().tryAs<RoundBoardRecord>();
    return round ? round->roundEdgeCuts : NONE;
}

bool isRoundEdgeType(ObjectType type) {
    return type == ObjectType::Cylinder || type == ObjectType::RoundBoard;
}

const EdgeCut* storedEdgeCutOn(const BaseModel& model, int edge) {
    for (const EdgeCut& cut : storedEdgeCutsOf(model)) {
        if (cut.edgeIndex == edge) {
            return &cut;
        }
    }
    return nullptr;
}

Vec3 toMeshLocal(const SceneObject& mesh, const Vec3& world) {
    return rotate(conjugate(mesh.quaternion), world - mesh.position);
}

std::vector<int> allBoxEdges() {
    std::vector<int> edges(BOX_EDGES.size());
    std::iota(edges.begin(), edges.end(), 0);
    return edges;
}

}  // namespace

// ---------------------------------------------------------------- hover

bool SceneController::isBoxEdgeObject(const std::string& id) const {
    const BaseModel* model = _stores.objects ? _stores.objects->findObject(id) : nullptr;
    return model && isBoxEdgeType(model->type());
}

std::optional<std::vector<int>> SceneController::faceEdgeTarget(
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

void SceneController::updateEdgeToolHover(QPointF ndc, double width, double height) {
    if (_manipulator && _manipulator->isHoveringEdgeCone()) {
        clearHoverVisuals();
        return;
    }
    _activeCamera->updateWorldMatrix();
    _raycaster.lineThreshold = 0;
    _raycaster.pointThreshold = 0;
    _raycaster.setFromCamera(QVector2D(ndc), *_activeCamera);
    if (_manipulator && _manipulator->usingSlantCut() && _selectedMeshId) {
        const std::optional<int> end = slantEndUnderPickRay(*_selectedMeshId);
        _manipulator->setHoveredSlantEnd(end);
        if (end) {
            clearHoverVisuals();
            return;
        }
    }
    manipulators::PickSnapOptions options;
    options.includeEdges = true;
    options.includeVertices = false;
    options.edgeObjectFilter = [this](const std::string& id) {
        const BaseModel* model = _stores.objects ? _stores.objects->findObject(id) : nullptr;
        return model && isEdgeHoverType(model->type());
    };
    _activeCamera->updateWorldMatrix();
    const std::optional<manipulators::HoverTarget> target = manipulators::pickSnapCandidates(
        ndc, *_activeCamera, width, height, snapMeshes(), options);
    // Locked and hidden parts are never lit, as they are never picked.
    const bool usable = target && isPickable(target->objectId);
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
            if (const auto ends = getBoxEdgeEndpoints(edge, size)) {
                segments.emplace_back(rotate(mesh.quaternion, ends->first) + mesh.position,
                                      rotate(mesh.quaternion, ends->second) + mesh.position);
            }
        }
        _hoverRenderer->showEdgeSegmentsWorld(segments);
        return;
    }
    _hoverRenderer->update(_hoverTarget.get(),
                           [this](const std::string& id) -> const SceneObject* {
                               return _meshes.mesh(id);
                           });
}

// ---------------------------------------------------------------- presses

bool SceneController::selectForEdgePick(const std::string& id, bool shift) {
    const bool wasSelected = _selectedMeshId == id;
    if (wasSelected) {
        if (!shift && _manipulator) {
            _manipulator->clearEdgeRemoteSelections();
        }
    } else {
        if (_manipulator) {
            _manipulator->clearEdgeRemoteSelections();
        }
        selectObject(id);
    }
    return wasSelected;
}

void SceneController::selectEdgeFromHoverTarget(const manipulators::HoverTarget& target,
                                                bool additive) {
    if (!_manipulator || !_selectedMeshId || !_stores.objects) {
        return;
    }
    const SceneObject* mesh = _meshes.mesh(*_selectedMeshId);
    const BaseModel* model = _stores.objects->findObject(*_selectedMeshId);
    if (!mesh || !model) {
        return;
    }
    if (isRoundEdgeType(model->type())) {
        // The end on the side of the middle the point lies, whatever the turn.
        const int end = toMeshLocal(*mesh, target.point).z >= 0 ? 0 : 1;
        _manipulator->selectRoundEdge(end, findEdgeCut(storedRoundEdgeCutsOf(*model), end));
        return;
    }
    if (!isBoxEdgeType(model->type())) {
        return;
    }
    const int edge = nearestBoxEdgeIndex(toMeshLocal(*mesh, target.start),
                                         toMeshLocal(*mesh, target.end),
                                         mesh->tags.objectSize.value_or(Vec3{}));
    if (edge >= 0) {
        _manipulator->selectEdge(edge, storedEdgeCutOn(*model, edge), additive);
    }
}

bool SceneController::handleEdgeToolPress(QPointF canvasPx, bool shift, bool ctrl) {
    if (!_manipulator || !_canvas || !_stores.objects || _canvas->width() <= 0 ||
        _canvas->height() <= 0) {
        return false;
    }
    const double w = _canvas->width();
    const double h = _canvas->height();
    const QPointF ndc(canvasPx.x() / w * 2 - 1, 1 - canvasPx.y() / h * 2);
    _activeCamera->updateWorldMatrix();
    _manipulator->updateScale(*_activeCamera);
    _manipulator->onMouseMove(QVector2D(ndc), *_activeCamera);
    updateEdgeToolHover(ndc, w, h);
    if (_manipulator->isHoveringEdgeCone()) {
        return false;
    }
    if (!_hoverTarget) {
        return tryHandleSlantEndMouseDown(canvasPx);
    }
    const manipulators::HoverTarget target = *_hoverTarget;
    const BaseModel* hovered = _stores.objects->findObject(target.objectId);
    if (!hovered || !isPickable(target.objectId)) {
        return false;
    }
    const std::optional<std::string> selected = _selectedMeshId;
    const bool remoteAllowed = shift && selected && *selected != target.objectId &&
                               isBoxEdgeObject(*selected);
    const SceneObject* hoveredMesh = _meshes.mesh(target.objectId);
    if (target.kind == manipulators::HoverKind::Edge && isEdgeHoverType(hovered->type())) {
        if (remoteAllowed && isBoxEdgeType(hovered->type()) && hoveredMesh) {
            const Vec3 size = hoveredMesh->tags.objectSize.value_or(Vec3{});
            const int edge = nearestBoxEdgeIndex(toMeshLocal(*hoveredMesh, target.start),
                                                 toMeshLocal(*hoveredMesh, target.end), size);
            if (edge >= 0) {
                _manipulator->toggleEdgeRemoteEdge(target.objectId, edge, size,
                                                   hoveredMesh->position, hoveredMesh->quaternion);
            }
            return true;
        }
        const bool wasSelected = selectForEdgePick(target.objectId, shift);
        selectEdgeFromHoverTarget(target, shift && wasSelected);
        return true;
    }
    if (const auto faceEdges = faceEdgeTarget(target)) {
        const std::vector<int> edges = ctrl ? allBoxEdges() : *faceEdges;
        if (remoteAllowed && hoveredMesh) {
            _manipulator->addEdgeRemoteEdges(target.objectId, edges,
                                             hoveredMesh->tags.objectSize.value_or(Vec3{}),
                                             hoveredMesh->position, hoveredMesh->quaternion);
            return true;
        }
        const bool wasSelected = selectForEdgePick(target.objectId, shift);
        _manipulator->selectEdges(edges, shift && wasSelected, edges);
        return true;
    }
    return tryHandleSlantEndMouseDown(canvasPx);
}

// ---------------------------------------------------------------- the box

std::vector<BoxEdgeHit> SceneController::collectBoxEdgesInRect(QPointF canvasPx) {
    std::vector<BoxEdgeHit> hits;
    if (!_canvas || _canvas->width() <= 0 || _canvas->height() <= 0) {
        return hits;
    }
    const ScreenRect rect = ScreenRect::spanning(_areaSelect.start, canvasPx);
    const double w = _canvas->width();
    const double h = _canvas->height();
    _activeCamera->updateWorldMatrix();
    const ModelLookup& models = _meshes.models();
    const auto toScreen = [&](const QVector3D& world) -> std::optional<QPointF> {
        const QVector3D p = _activeCamera->project(world);
        if (p.z() < -1 || p.z() > 1) {
            return std::nullopt;
        }
        return QPointF(w / 2 * (p.x() + 1), h / 2 * (1 - p.y()));
    };
    for (const MeshRegistry::Registered& r : currentMeshes()) {
        const BaseModel* model = models.find(r.id);
        if (!r.node || !model || !isBoxEdgeType(model->type()) ||
            !isMeshSelectableByArea(r.id, models)) {
            continue;
        }
        r.node->updateWorldMatrix(true, false);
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
            if (sa && sb && segmentIntersectsScreenRect(*sa, *sb, rect)) {
                hit.edges.push_back(edge.index);
                hit.segments.emplace_back(Vec3{a.x(), a.y(), a.z()}, Vec3{b.x(), b.y(), b.z()});
            }
        }
        if (!hit.edges.empty()) {
            hits.push_back(std::move(hit));
        }
    }
    return hits;
}

void SceneController::updateAreaEdgeSelectionPreview(QPointF canvasPx) {
    if (!_hoverRenderer) {
        return;
    }
    std::vector<manipulators::WorldSegment> segments;
    for (const BoxEdgeHit& hit : collectBoxEdgesInRect(canvasPx)) {
        segments.insert(segments.end(), hit.segments.begin(), hit.segments.end());
    }
    if (segments.empty()) {
        _hoverRenderer->hide();
    } else {
        _hoverRenderer->showEdgeSegmentsWorld(segments);
    }
}

void SceneController::performAreaEdgeSelection(QPointF canvasPx, bool shift) {
    if (!_manipulator) {
        return;
    }
    const std::vector<BoxEdgeHit> hits = collectBoxEdgesInRect(canvasPx);
    if (hits.empty()) {
        return;
    }
    const auto hitOf = [&hits](const std::string& id) -> const BoxEdgeHit* {
        const auto it = std::find_if(hits.begin(), hits.end(),
                                     [&id](const BoxEdgeHit& h) { return h.objectId == id; });
        return it == hits.end() ? nullptr : &*it;
    };
    const std::optional<std::string> current = _selectedMeshId;
    const bool keepCurrent =
        current && isBoxEdgeObject(*current) && (shift || hitOf(*current) != nullptr);
    const std::string target = keepCurrent ? *current : hits.front().objectId;
    const bool wasCurrent = current == target;
    if (wasCurrent) {
        if (!shift) {
            _manipulator->clearEdgeRemoteSelections();
        }
    } else {
        selectObject(target);
    }
    if (const BoxEdgeHit* own = hitOf(target)) {
        _manipulator->selectEdges(own->edges, shift && wasCurrent, own->edges);
    }
    for (const BoxEdgeHit& hit : hits) {
        const SceneObject* mesh = _meshes.mesh(hit.objectId);
        if (hit.objectId == target || !mesh) {
            continue;
        }
        _manipulator->addEdgeRemoteEdges(hit.objectId, hit.edges,
                                         mesh->tags.objectSize.value_or(Vec3{}), mesh->position,
                                         mesh->quaternion);
    }
    requestRender();
}

// ---------------------------------------------------------------- cut edits

bool SceneController::beginStandaloneEdgeCutHistory() {
    if (!_stores.objects || (_manipulator && _manipulator->isDragging()) || _wheelHistoryPending) {
        return false;  // the change joins the drag's or the wheel's step
    }
    _stores.objects->saveSnapshot();
    return true;
}

bool SceneController::writeCutList(const std::string& id, const char* key,
                                   const std::vector<EdgeCut>& cuts) {
    _stores.objects->edit(id, [&](ObjectRecord& r) {
        if (std::vector<EdgeCut>* list = cutListOf(r, key)) {
            *list = cuts;
        }
    });
    BaseModel* updated = _stores.objects->findModel(id);
    SceneObject* mesh = _meshes.mesh(id);
    if (!updated || !mesh) {
        return false;
    }
    updated->rebuildMeshInPlace(*mesh, updated->record().size, updated->record().position,
                                RebuildOptions{});
    refreshOutlineFor(id);
    syncDrawModeForMesh(id, *updated);
    return true;
}

bool SceneController::writeEdgeCuts(const std::string& id, const std::vector<EdgeCut>& changed) {
    const BaseModel* model = _stores.objects->findObject(id);
    if (!model || !isBoxEdgeType(model->type()) || !_meshes.mesh(id)) {
        return false;
    }
    return writeCutList(id, "edgeCuts", mergeEdgeCuts(storedEdgeCutsOf(*model), changed));
}

void SceneController::handleManipulatorEdgeCutChange(const manipulators::EdgeCutChange& change) {
    if (!_selectedMeshId || !_stores.objects || !isBoxEdgeObject(*_selectedMeshId)) {
        return;  // a report after the selection went changes nothing
    }
    const std::string id = *_selectedMeshId;
    const bool opened = beginStandaloneEdgeCutHistory();
    writeEdgeCuts(id, change.edges);
    if (_manipulator) {
        if (const BaseModel* model = _stores.objects->findObject(id)) {
            _manipulator->setEdgeCutsRef(storedEdgeCutsOf(*model));
        }
    }
    for (const manipulators::RemoteEdgeCuts& remote : change.remoteEdges) {
        if (remote.objectId != id) {
            writeEdgeCuts(remote.objectId, remote.edges);
        }
    }
    if (opened) {
        _stores.objects->commitPendingSnapshot();
    }
    requestRender();
}

void SceneController::handleManipulatorRoundEdgeCutChange(const RoundEdgeCut& cut) {
    const BaseModel* model = _selectedMeshId && _stores.objects
                                 ? _stores.objects->findObject(*_selectedMeshId)
                                 : nullptr;
    if (!model || !isRoundEdgeType(model->type())) {
        return;  // a report after the selection went changes nothing
    }
    const std::string id = *_selectedMeshId;
    const bool opened = beginStandaloneEdgeCutHistory();
    const std::vector<RoundEdgeCut>& stored = storedRoundEdgeCutsOf(*model);
    std::vector<RoundEdgeCut> next;
    for (const RoundEdgeCut& other : stored) {
        if (other.edgeIndex != cut.edgeIndex) {
            next.push_back(other);
            break;
        }
    }
    const double radius = model->record().size.x / 2;
    const double otherB = next.empty() ? 0 : next.front().faceBDist;
    const double a = std::clamp(cut.faceADist, 0.0, edgeCutDepthFactor(cut.mode, radius));
    const double b = std::clamp(cut.faceBDist, 0.0, remainingLength(model->record().size.z, otherB));
    if (a > 0 || b > 0) {
        next.push_back({cut.edgeIndex, cut.mode, a, b});
    }
    writeCutList(id, "roundEdgeCuts", next);
    if (_manipulator) {
        if (const BaseModel* updated = _stores.objects->findObject(id)) {
            _manipulator->setRoundEdgeCutsRef(storedRoundEdgeCutsOf(*updated));
        }
    }
    if (opened) {
        _stores.objects->commitPendingSnapshot();
    }
    requestRender();
}

bool SceneController::passEdgeCutsToManipulator() {
    if (!_manipulator || !_selectedMeshId || !_stores.objects) {
        return false;
    }
    const BaseModel* model = _stores.objects->findObject(*_selectedMeshId);
    if (model && isSlantCutType(model->type())) {
        _manipulator->useSlantCutEditor(slantCrossSectionForType(model->type()));
        _manipulator->setSlantCutsRef(storedSlantCutsOf(model->record()));
        return true;
    }
    if (model && isBoxEdgeType(model->type())) {
        _manipulator->setUseRoundEdge(false);
        _manipulator->setEdgeCutsRef(storedEdgeCutsOf(*model));
        return true;
    }
    if (model && isRoundEdgeType(model->type())) {
        _manipulator->setUseRoundEdge(true);
        _manipulator->setRoundEdgeCutsRef(storedRoundEdgeCutsOf(*model));
        return true;
    }
    return false;
}

// ---------------------------------------------------------------- slanted ends

std::optional<int> SceneController::slantEndUnderPickRay(const std::string& id) {
    const BaseModel* model = _stores.objects ? _stores.objects->findObject(id) : nullptr;
    const SceneObject* mesh = _meshes.mesh(id);
    if (!model || !mesh || !isSlantCutType(model->type()) || !isPickable(id)) {
        return std::nullopt;
    }
    const Vec3 origin = toVec3(_raycaster.ray.origin);
    const Vec3 direction = toVec3(_raycaster.ray.direction);
    const std::optional<SlantEndHit> hit =
        slantEndUnderRay(toMeshLocal(*mesh, origin), rotate(conjugate(mesh->quaternion), direction),
                         model->type(), model->record().size, storedSlantCutsOf(model->record()));
    if (!hit) {
        return std::nullopt;
    }
    // The ray's direction is a unit vector in both frames, so t is the distance.
    std::vector<render::Node*> others;
    for (const auto& [otherId, node] : pickableNodes()) {
        if (otherId != id) {
            others.push_back(node);
        }
    }
    for (const render::Intersection& other : _raycaster.intersectObjects(others, false)) {
        if (other.distance < hit->t - 1e-6) {
            return std::nullopt;  // hidden behind another part
        }
        break;  // nearest first
    }
    return hit->end;
}

bool SceneController::tryHandleSlantEndMouseDown(QPointF canvasPx) {
    if (!_manipulator || !_canvas || !_stores.objects) {
        return false;
    }
    if (_manipulator->isHoveringSlantCone()) {
        return false;  // the cone takes the press
    }
    setPickRay(canvasPx);
    if (_selectedMeshId && _manipulator->usingSlantCut()) {
        if (const std::optional<int> end = slantEndUnderPickRay(*_selectedMeshId)) {
            _manipulator->selectSlantEnd(*end);
            return true;
        }
    }
    std::vector<render::Node*> nodes;
    std::vector<std::string> ids;
    for (const auto& [id, node] : pickableNodes()) {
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
    if (!model || !isSlantCutType(model->type()) || !isMeshSelectableByArea(id)) {
        return false;
    }
    if (_selectedMeshId != id) {
        _manipulator->clearEdgeRemoteSelections();
        selectObject(id);
        if (const std::optional<int> end = slantEndUnderPickRay(id);
            end && _manipulator->usingSlantCut()) {
            _manipulator->selectSlantEnd(*end);
        }
    }
    return true;
}

void SceneController::handleManipulatorSlantCutChange(const SlantCut& cut) {
    const BaseModel* model = _selectedMeshId && _stores.objects
                                 ? _stores.objects->findObject(*_selectedMeshId)
                                 : nullptr;
    if (!model || !isSlantCutType(model->type())) {
        return;  // a report after the selection went changes nothing
    }
    const std::string id = *_selectedMeshId;
    const bool opened = beginStandaloneEdgeCutHistory();
    const std::vector<SlantCut> next = replaceSlantCut(storedSlantCutsOf(model->record()), cut);
    if (_manipulator) {
        _manipulator->setSlantCutsRef(next);
    }
    _stores.objects->edit(id, [&](ObjectRecord& r) {
        std::visit(
            [&](auto& f) {
                if constexpr (requires { f.slantCuts; }) {
                    f.slantCuts = next;
                }
            },
            r.fields);
    });
    BaseModel* updated = _stores.objects->findModel(id);
    if (SceneObject* mesh = _meshes.mesh(id); updated && mesh) {
        updated->rebuildMeshInPlace(*mesh, updated->record().size, updated->record().position,
                                    RebuildOptions{});
        refreshOutlineFor(id);
        syncDrawModeForMesh(id, *updated);
        if (_manipulator) {
            _manipulator->setSlantCutsRef(storedSlantCutsOf(updated->record()));
        }
    }
    if (opened) {
        _stores.objects->commitPendingSnapshot();
    }
    requestRender();
}

void SceneController::setSlantHoverOverlay(const std::string& id, std::optional<int> end) {
    const BaseModel* model = end && _stores.objects ? _stores.objects->findObject(id) : nullptr;
    const SceneObject* mesh = model ? _meshes.mesh(id) : nullptr;
    if (!mesh) {
        if (_slantHoverOverlay.second) {
            manipulators::dropDrawable(_slantHoverOverlay.second);
            _slantHoverOverlay.first.clear();
            requestRender();
        }
        return;
    }
    const std::string key = id + ":" + std::to_string(*end);
    if (_slantHoverOverlay.first != key) {
        setSlantHoverOverlay();
        _slantHoverOverlay = {key, manipulators::slantEndFill(
                                       model->record().size, slantCrossSectionForType(model->type()),
                                       storedSlantCutsOf(model->record()), *end,
                                       manipulators::SLANT_HOVER_COLOR,
                                       manipulators::SLANT_HOVER_OPACITY,
                                       manipulators::SLANT_HOVER_ORDER)};
        _scene.add(_slantHoverOverlay.second);
    }
    _slantHoverOverlay.second->position = toQt(mesh->position);
    _slantHoverOverlay.second->quaternion = toQt(mesh->quaternion);
    requestRender();
}

}  // namespace tevro::scene
