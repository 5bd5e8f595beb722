// The scene controller's picking and selection: which object a click hits,
// how a click selects, toggles or re-prioritises objects with their groups,
// and how the models follow the selection held in the editor store.
#include <algorithm>
#include <iterator>
#include <string_view>
#include <unordered_set>

#include "app/manipulators/Manipulator.h"
#include "app/render/Camera.h"
#include "app/scene/AnnotationPlacementTools.h"
#include "app/scene/MovableGroupView.h"
#include "app/scene/SceneController.h"
#include "app/scene/ViewPainter.h"
#include "app/scene/modelLookup.h"
#include "app/scene/qtValues.h"
#include "core/model/BaseModel.h"
#include "core/model/EditorStore.h"
#include "core/model/LayerStore.h"
#include "core/model/ObjectStore.h"
#include "core/model/layerList.h"

namespace tevro::scene {

namespace {

bool contains(const std::vector<std::string>& ids, const std::string& id) {
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

}  // namespace

// An explicit primary wins, otherwise the first selected id stands in, so a selection that names
// no primary still yields one. With B and C selected and no primary set the result is B; with no
// editor store or nothing selected it is empty. Highlights and the tool fallback both start from
// this id.
std::optional<std::string> SceneController::effectivePrimary() const {
    if (!_stores.editor) {
        return std::nullopt;
    }
    const EditorState& s = _stores.editor->state();
    if (s.primarySelectionId) {
        return s.primarySelectionId;
    }
    if (!s.selectedObjectIds.empty()) {
        return s.selectedObjectIds.front();
    }
    return std::nullopt;
}

bool SceneController::isPickable(const std::string& id) const {
    return isPickable(_stores.objects ? _stores.objects->findObject(id) : nullptr);
}

bool SceneController::isPickable(const BaseModel* model) const {
    if (!model) {
        // An id without a model has no layer or flags that could forbid the pick, so it passes.
        // isMeshSelectableByArea is stricter and needs the model.
        return true;
    }
    // A static empty list gives `layers` something to refer to after this statement when there is
    // no layer store.
    static const std::vector<LayerRecord> NO_LAYERS;
    const auto& layers = _stores.layers ? _stores.layers->state().layers : NO_LAYERS;
    const ObjectRecord& r = model->record();
    return isObjectEffectivelyVisible(layers, r.layerId, r.visible) &&
           !isObjectEffectivelyLocked(layers, r.layerId, r.locked);
}

bool SceneController::isMeshSelectableByArea(const std::string& id) const {
    return isMeshSelectableByArea(id, _meshes.models());
}

// Takes the lookup as an argument so that a caller testing many ids can fetch it once. It reads
// the last render node rather than syncing, and an id with no such node fails.
bool SceneController::isMeshSelectableByArea(const std::string& id,
                                             const ModelLookup& models) const {
    const render::Node* node = _meshes.lastRenderNode(id);
    const BaseModel* model = models.find(id);
    return node && node->visible && model && isPickable(model);
}

// When the renderer's copies are current the last list is returned as it is. Otherwise the meshes
// are synced first and their world matrices recomputed, so that callers testing a ray or a box
// against the nodes don't use stale positions.
std::vector<MeshRegistry::Registered> SceneController::currentMeshes() {
    if (_frames.rendererCopiesCurrent()) {
        return _meshes.lastInOrder();
    }
    std::vector<MeshRegistry::Registered> meshes = _meshes.syncedInOrder();
    for (const MeshRegistry::Registered& r : meshes) {
        // A registered entry may come without a node, which is why callers test for null as well.
        if (r.node) {
            r.node->updateWorldMatrix(false, true);
        }
    }
    return meshes;
}

// Passes each entry's model straight to isPickable, which saves a lookup by id. The order of
// currentMeshes is kept.
std::vector<std::pair<std::string, render::Node*>> SceneController::pickableNodes() {
    std::vector<std::pair<std::string, render::Node*>> out;
    for (const MeshRegistry::Registered& r : currentMeshes()) {
        if (r.node && r.node->visible && isPickable(r.model)) {
            out.emplace_back(r.id, r.node);
        }
    }
    return out;
}

// Group id 0 means ungrouped. An ungrouped or unknown id comes back alone, so callers take a size
// of two or more as a real group. Members follow the store's order, not the clicked id: with A and
// C in group 3 and B in none, asking for C gives A, C.
std::vector<std::string> SceneController::getGroupMemberIds(const std::string& id) const {
    const BaseModel* model = _stores.objects ? _stores.objects->findObject(id) : nullptr;
    if (!model || model->record().groupId == 0) {
        return {id};
    }
    std::vector<std::string> members;
    for (const auto& other : _stores.objects->objects()) {
        if (other->record().groupId == model->record().groupId) {
            members.push_back(other->id());
        }
    }
    return members;
}

// Puts the other members of a group right behind the first id that brings them in, and keeps the
// first occurrence of each id. With A and C in one group, the input A, B, C becomes A, C, B.
std::vector<std::string> SceneController::expandWithGroupMembers(
    const std::vector<std::string>& ids) const {
    const ModelLookup& models = _meshes.models();
    std::vector<std::string> out;
    out.reserve(ids.size());
    // Views of the ids and of the models' ids, which outlive this call.
    std::unordered_set<std::string_view> seen;
    seen.reserve(ids.size());
    const auto addOnce = [&](const std::string& id) {
        if (seen.insert(id).second) {
            out.push_back(id);
        }
    };
    for (const std::string& id : ids) {
        addOnce(id);
        const BaseModel* model = models.find(id);
        if (model && model->record().groupId != 0) {
            for (const std::string& member : models.groupMembers(model->record().groupId)) {
                addOnce(member);
            }
        }
    }
    return out;
}

// Keeps `base` in its order and appends only what is new: A, B joined with B, C gives A, B, C. The
// set holds views into the two arguments and not into `out`, whose strings can move when it grows.
std::vector<std::string> SceneController::unionSelectionIds(const std::vector<std::string>& base,
                                                            const std::vector<std::string>& added) {
    std::vector<std::string> out = base;
    // A box under Shift may add thousands: one set rather than a scan per id.
    std::unordered_set<std::string_view> present(base.begin(), base.end());
    for (const std::string& id : added) {
        if (present.insert(id).second) {
            out.push_back(id);
        }
    }
    return out;
}

// Clears the controller's own side only: the model's selected flag, the mesh id and the comment
// handle. The editor store keeps its selection, so a caller that wants it emptied must do that as
// well, as selectObject does.
void SceneController::deselectMesh() {
    if (_selectedMeshId && _stores.objects) {
        if (BaseModel* model = _stores.objects->findModel(*_selectedMeshId)) {
            model->setSelected(false);
        }
    }
    _selectedMeshId.reset();
    _activeCommentHandle.reset();
    requestRender();
}

// Carries the store's selection over to the meshes and derives `_selectedMeshId` from it; nothing
// is written back to the store.
void SceneController::updateHighlights() {
    requestRender();
    if (!_stores.editor) {
        return;
    }
    const std::optional<std::string> primary = effectivePrimary();
    const ModelLookup& models = _meshes.models();
    _meshes.applySelection(_stores.editor->state().selectedObjectIds, primary);
    const std::optional<std::string> before = _selectedMeshId;
    // A primary that has no registered mesh stays primary in the store but leaves no selected mesh
    // here.
    _selectedMeshId = primary && _meshes.mesh(*primary) ? primary : std::nullopt;
    const BaseModel* selected = _selectedMeshId ? models.find(*_selectedMeshId) : nullptr;
    // The active handle belongs to one selected comment. It survives a refresh that finds the same
    // comment still selected, and is dropped when the mesh changes, goes away or is of another
    // type.
    if (_selectedMeshId != before || !selected || selected->type() != ObjectType::Comment) {
        _activeCommentHandle.reset();
    }
}

// The old mesh is released before anything else, so its flag is cleared while `_selectedMeshId`
// still names it. An empty id clears the store's selection; an id in a group selects the whole
// group.
void SceneController::selectObject(const std::optional<std::string>& id) {
    deselectMesh();
    if (!_stores.editor) {
        return;
    }
    if (!id) {
        _stores.editor->selectObject(std::nullopt);
        updateHighlights();
        return;
    }
    if (!_meshes.mesh(*id)) {
        return;
    }
    _movable->deselectGroupForPart();
    _selectedMeshId = id;
    if (BaseModel* model = _stores.objects ? _stores.objects->findModel(*id) : nullptr) {
        model->setSelected(true);
    }
    const std::vector<std::string> members = getGroupMemberIds(*id);
    if (members.size() >= 2) {
        _stores.editor->selectObjects(members);
    } else {
        _stores.editor->selectObject(id);
    }
    // Derives `_selectedMeshId` again from the store, so the primary the store now reports has the
    // last word over the id set above.
    updateHighlights();
}

// Offers the click to one handler after another, and the first that takes it ends the chain:
// movable group axis, painting, the edge tool, a comment handle, then selection or placement by
// tool. The pick ray has to be set first, because the steps below pick with it.
void SceneController::performClickSelection(const PointerClick& click) {
    if (!_canvas || !_stores.editor) {
        return;
    }
    const ToolMode tool = _stores.editor->state().toolMode;
    setPickRay(click.position);
    // The second test gathers candidates only if the first handler declines the click.
    if (_movable->tryHandleMovableGroupAxisClick() ||
        _movable->tryHandleMovableAxisCapture(collectPickCandidates().candidates)) {
        return;
    }
    // Hidden and locked parts are never painted, in the edge tool either.
    if (_painter->isPaintPanelOpen() &&
        _painter->tryHandlePaintModeClick(collectPickCandidates().candidates)) {
        return;
    }
    if (tool == ToolMode::Edge) {
        // The press already picked edges; a click on a body never selects it.
        // Hidden and locked parts are skipped here as in every other pick (they
        // would otherwise reach the paint click).
        const PickCandidates picked = collectPickCandidates();
        if (picked.candidates.empty()) {
            selectObject(std::nullopt);
        }
        return;
    }
    const PickCandidates picked = collectPickCandidates();
    // A click on a handle of the selected comment puts the gizmo on it.
    if (const std::optional<std::string> handle =
            _annotationTools ? _annotationTools->commentHandleClicked(picked) : std::nullopt) {
        // A second click on the handle already active changes nothing, but the click still ends
        // here and does not reach the selection.
        if (handle != _activeCommentHandle) {
            _activeCommentHandle = handle;
            reattachManipulatorToSelection();
            requestRender();
        }
        return;
    }
    // Edge has returned above, so the default branch takes the tools that place something rather
    // than select.
    switch (tool) {
        case ToolMode::Move:
        case ToolMode::Rotate:
        case ToolMode::Scale:
            selectByClick(picked, click);
            return;
        default:
            placementClick(click);
            return;
    }
}

// Relies on performClickSelection having checked the editor store. With Shift, Ctrl or Meta the
// click adds or removes; without them it selects afresh, or only moves the primary inside a larger
// selection.
void SceneController::selectByClick(const PickCandidates& picked, const PointerClick& click) {
    EditorStore& editor = *_stores.editor;
    if (_gizmo.manipulator() && _gizmo.manipulator()->isRotationAnimating()) {
        if (picked.candidates.empty()) {
            return;  // the quarter turn goes on with its parts
        }
        // Its remaining steps turn the selection of their frame: they end on its parts first.
        _gizmo.manipulator()->finishRotationAnimation();
    }
    if (picked.candidates.empty()) {
        selectObject(std::nullopt);
        return;
    }
    // The first candidate decides. If its node carries no object id the click is ignored, which
    // differs from a click on nothing: the selection stays.
    const std::string& id = picked.candidates.front().container->tags.objectId;
    if (id.empty()) {
        return;
    }
    const std::vector<std::string> selected = editor.state().selectedObjectIds;
    if (click.shift || click.ctrl || click.meta) {
        const std::vector<std::string> members = getGroupMemberIds(id);
        if (members.size() >= 2) {
            // A group is toggled as a unit: it is removed only when all its members are selected,
            // otherwise the missing ones are added. With A, X selected and the group A, B, one
            // click gives A, X, B and the next leaves X.
            const bool all = std::all_of(members.begin(), members.end(),
                                         [&](const auto& m) { return contains(selected, m); });
            std::vector<std::string> next;
            if (all) {
                std::copy_if(selected.begin(), selected.end(), std::back_inserter(next),
                             [&](const auto& s) { return !contains(members, s); });
            } else {
                next = unionSelectionIds(selected, members);
            }
            editor.selectObjects(next);
        } else {
            editor.toggleSelectObject(id);
        }
        updateHighlights();
        return;
    }
    // With A, B and C selected, a plain click on B keeps all three and makes B the primary. A lone
    // selected object goes on to selectObject instead, which widens the selection to its group.
    if (contains(selected, id) && selected.size() > 1) {
        editor.setPrimarySelection(id);
        updateHighlights();
        return;
    }
    selectObject(id);
}

// Compares the new state with the last one seen and updates only what depends on the difference.
// The first call compares with a default state, so whatever differs from the defaults counts as
// changed.
void SceneController::followEditorStore(const EditorState& state) {
    static const EditorState NONE;
    const EditorState& before = _seenEditor ? *_seenEditor : NONE;
    const bool selectionChanged = state.selectedObjectIds != before.selectedObjectIds;
    const bool primaryChanged = state.primarySelectionId != before.primarySelectionId;
    const bool toolChanged = state.toolMode != before.toolMode;
    const ToolMode previousTool = before.toolMode;  // `before` is overwritten below
    const bool gizmoChanged = selectionChanged || primaryChanged || toolChanged ||
                              state.coordSpace != before.coordSpace ||
                              state.maniLocate != before.maniLocate;
    // All comparisons must be done by now, since `before` may refer to this very snapshot. Storing
    // it ahead of the reactions also means that a store change made by one of them, should it lead
    // back here, is compared with this state.
    _seenEditor = state;
    if (toolChanged || selectionChanged || primaryChanged) {
        _gizmo.resetBalloonState();
    }
    if (toolChanged) {
        setEdgeToolActive(state.toolMode == ToolMode::Edge);
        if (_stores.objects) {
            // Only the selected models refresh their appearance on a tool change.
            for (const std::string& id : state.selectedObjectIds) {
                if (BaseModel* model = _stores.objects->findModel(id)) {
                    model->refreshAppearance();
                }
            }
        }
        // What the old tool lit does not hold for the new one.
        clearHoverVisuals();
        placementToolChange(previousTool, state.toolMode);
    }
    if (selectionChanged || primaryChanged) {
        updateHighlights();
    }
    // Runs on each call and not just on a tool change, because a new selection under Scale or Edge
    // can rule the tool out too.
    applyToolFallback(state);
    // A gizmo being dragged keeps its mode until the drag is over.
    if (gizmoChanged && !_gizmo.isGizmoDragging()) {
        updateTransformMode();
    }
}

// Returns to Move when the primary object can't be shaped by the current tool. Scale looks at the
// primary alone, whereas Edge also refuses more than one selected object: two editable parts may
// stay under Scale but not under Edge. With no primary model the tool is left as chosen.
void SceneController::applyToolFallback(const EditorState& state) {
    if (state.toolMode != ToolMode::Scale && state.toolMode != ToolMode::Edge) {
        return;
    }
    const std::optional<std::string> primary = effectivePrimary();
    const BaseModel* model =
        primary && _stores.objects ? _stores.objects->findObject(*primary) : nullptr;
    if (!model) {
        return;
    }
    const bool edge = state.toolMode == ToolMode::Edge;
    if (!model->isShapeEditable() ||
        (edge && (state.selectedObjectIds.size() > 1 || !model->isEdgeCutEditable()))) {
        // The editor store exists here, since effectivePrimary returns nothing without it.
        _stores.editor->setToolMode(ToolMode::Move);
    }
}

// A locked or missing object clears the whole selection, while a hidden one only drops out. With
// A, B, C selected, hiding B leaves A, C and locking B leaves nothing.
void SceneController::guardSelectionAgainstFolders() {
    if (!_stores.editor || !_stores.objects) {
        return;
    }
    static const std::vector<LayerRecord> NO_LAYERS;
    const auto& layers = _stores.layers ? _stores.layers->state().layers : NO_LAYERS;
    const std::vector<std::string>& selected = _stores.editor->state().selectedObjectIds;
    std::vector<std::string> shown;
    for (const std::string& id : selected) {
        const BaseModel* model = _stores.objects->findObject(id);
        if (!model ||
            isObjectEffectivelyLocked(layers, model->record().layerId, model->record().locked)) {
            // `selected` and `id` refer to the store's state, so the loop must not go on once the
            // selection is cleared.
            _stores.editor->clearSelection();
            selectObject(std::nullopt);
            return;
        }
        // A hidden folder takes its parts out of the selection, as hiding them does.
        if (isObjectEffectivelyVisible(layers, model->record().layerId, model->record().visible)) {
            shown.push_back(id);
        }
    }
    // `shown` is filtered from `selected`, so equal sizes mean that nothing dropped out and the
    // store needs no write.
    if (shown.size() == selected.size()) {
        return;
    }
    if (shown.empty()) {
        _stores.editor->clearSelection();
        selectObject(std::nullopt);
    } else {
        _stores.editor->selectObjects(shown);
    }
}

// Pans to the centre of the whole selection, not of the primary. An empty selection has no centre
// and leaves the camera alone.
void SceneController::focusOnSelection() {
    if (!_stores.editor || _stores.editor->state().selectedObjectIds.empty()) {
        return;
    }
    panCameraTo(toQt(computeSelectionCenter(_stores.editor->state().selectedObjectIds)));
}

}  // namespace tevro::scene
