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

// The list `key` names: a box part's edge cuts or a round part's end-ring cuts.
std::vector<EdgeCut>* cutListOf(ObjectRecord& record, std::string_view key) {
    // The `requires` tests are settled at compile time for each alternative of `fields`, so a
    // record kind without either list yields nullptr, as does a key that names the other list. The
    // pointer leads into `record` itself: writing through it changes the record, and it must not
    // outlive it.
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

}  // namespace

// ---------------------------------------------------------------- hover

// ---------------------------------------------------------------- presses

// ---------------------------------------------------------------- the box

// ---------------------------------------------------------------- cut edits

bool SceneController::beginStandaloneEdgeCutHistory() {
    // Returns true only when it took a snapshot, and the caller must then call
    // commitPendingSnapshot() once its writes are done. Call it before the first write, since the
    // snapshot has to hold the state that undo returns to. During a drag or a pending wheel step
    // it takes none, so the many reports of one gesture do not each become an undo step.
    if (!_stores.objects || (_gizmo.manipulator() && _gizmo.manipulator()->isDragging()) ||
        _gizmo.isWheelHistoryPending()) {
        return false;  // the change joins the drag's or the wheel's step
    }
    _stores.objects->saveSnapshot();
    return true;
}

// Replaces the whole list, so the caller passes the cuts to keep as well as the changed one. The
// record is edited before the model and mesh are looked up: a false result means that nothing was
// rebuilt, not that the record stayed as it was. It opens no undo step; that is left to the
// handlers.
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
    // The mesh is rebuilt from the stored size and position, so only the cuts alter its shape. The
    // outline and the draw mode are refreshed after it because they belong to the rebuilt mesh.
    updated->rebuildMeshInPlace(*mesh, updated->record().size, updated->record().position,
                                RebuildOptions{});
    refreshOutlineFor(id);
    syncDrawModeForMesh(id, *updated);
    return true;
}

// Checks type and mesh before anything is written, so a part that is no box, or has no mesh, keeps
// its record untouched. `changed` may hold just the edges that moved, as mergeEdgeCuts combines
// them with the stored ones before the full list is written.
bool SceneController::writeEdgeCuts(const std::string& id, const std::vector<EdgeCut>& changed) {
    const BaseModel* model = _stores.objects->findObject(id);
    if (!model || !isBoxEdgeType(model->type()) || !_meshes.mesh(id)) {
        return false;
    }
    return writeCutList(id, "edgeCuts", mergeEdgeCuts(storedEdgeCutsOf(model->record()), changed));
}

void SceneController::handleManipulatorEdgeCutChange(const manipulators::EdgeCutChange& change) {
    // Tested before the history is opened, so an ignored report leaves no snapshot pending.
    if (!_selectedMeshId || !_stores.objects || !_selection.isBoxEdgeObject(*_selectedMeshId)) {
        return;  // a report after the selection went changes nothing
    }
    // A copy, so that the id stays the same through the writes below even if the selection changes
    // meanwhile.
    const std::string id = *_selectedMeshId;
    const bool opened = beginStandaloneEdgeCutHistory();
    writeEdgeCuts(id, change.edges);
    // The editor gets the list read back from the record, which is the merged one, and not just
    // the edges in this report.
    if (_gizmo.manipulator()) {
        if (const BaseModel* model = _stores.objects->findObject(id)) {
            _gizmo.manipulator()->setEdgeCutsRef(storedEdgeCutsOf(model->record()));
        }
    }
    // With Shift a report can carry edges of other parts. They are written between the same
    // snapshot and commit as the selected part's, so one undo takes back all of them. The selected
    // part is skipped here because its edges were written above.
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
    // The model is null without a selection or a store, so this one test also covers both of those
    // cases.
    if (!model || !isRoundEdgeType(model->type())) {
        return;  // a report after the selection went changes nothing
    }
    const std::string id = *_selectedMeshId;
    const bool opened = beginStandaloneEdgeCutHistory();
    const std::vector<RoundEdgeCut>& stored = storedRoundEdgeCutsOf(model->record());
    std::vector<RoundEdgeCut> next;
    // The reported ring's old cut is left out and the first cut with another index is kept, so the
    // new list holds at most two cuts. With rings 0 and 1 stored and a report for ring 1, `next`
    // starts with the cut of ring 0 alone.
    for (const RoundEdgeCut& other : stored) {
        if (other.edgeIndex != cut.edgeIndex) {
            next.push_back(other);
            break;
        }
    }
    // size.x is the diameter: 40 gives a radius of 20. Depth A is limited by that radius and the
    // cut's mode, while B runs along the length in size.z and is limited by what the other ring's
    // B leaves of it. Both are at least 0.
    const double radius = model->record().size.x / 2;
    const double otherB = next.empty() ? 0 : next.front().faceBDist;
    const double a = std::clamp(cut.faceADist, 0.0, edgeCutDepthFactor(cut.mode, radius));
    const double b = std::clamp(cut.faceBDist, 0.0, remainingLength(model->record().size.z, otherB));
    // A cut with both depths at 0 is not stored, so pulling a ring's cut back to nothing removes
    // it from the list.
    if (a > 0 || b > 0) {
        next.push_back({cut.edgeIndex, cut.mode, a, b});
    }
    writeCutList(id, "roundEdgeCuts", next);
    // The stored depths may be smaller than the reported ones after the clamping, so the editor is
    // given what the record now holds.
    if (_gizmo.manipulator()) {
        if (const BaseModel* updated = _stores.objects->findObject(id)) {
            _gizmo.manipulator()->setRoundEdgeCutsRef(storedRoundEdgeCutsOf(updated->record()));
        }
    }
    if (opened) {
        _stores.objects->commitPendingSnapshot();
    }
    requestRender();
}

// Hands the selected part's stored cuts to the editor that suits its type. The types are tested in
// the order slanted, box, round and the first match wins. False means that nothing was passed on,
// and the manipulator then keeps whatever it had.
bool SceneController::passEdgeCutsToManipulator() {
    if (!_gizmo.manipulator() || !_selectedMeshId || !_stores.objects) {
        return false;
    }
    const BaseModel* model = _stores.objects->findObject(*_selectedMeshId);
    if (model && isSlantCutType(model->type())) {
        _gizmo.manipulator()->useSlantCutEditor(slantCrossSectionForType(model->type()));
        _gizmo.manipulator()->setSlantCutsRef(storedSlantCutsOf(model->record()));
        return true;
    }
    if (model && isBoxEdgeType(model->type())) {
        // The box and round branches set this flag in opposite ways, since one manipulator serves
        // both kinds and would otherwise keep the choice made for the part before.
        _gizmo.manipulator()->setUseRoundEdge(false);
        _gizmo.manipulator()->setEdgeCutsRef(storedEdgeCutsOf(model->record()));
        return true;
    }
    if (model && isRoundEdgeType(model->type())) {
        _gizmo.manipulator()->setUseRoundEdge(true);
        _gizmo.manipulator()->setRoundEdgeCutsRef(storedRoundEdgeCutsOf(model->record()));
        return true;
    }
    return false;
}

// ---------------------------------------------------------------- slanted ends

void SceneController::handleManipulatorSlantCutChange(const SlantCut& cut) {
    const BaseModel* model = _selectedMeshId && _stores.objects
                                 ? _stores.objects->findObject(*_selectedMeshId)
                                 : nullptr;
    if (!model || !isSlantCutType(model->type())) {
        return;  // a report after the selection went changes nothing
    }
    const std::string id = *_selectedMeshId;
    const bool opened = beginStandaloneEdgeCutHistory();
    // Built in full before the edit, because the list is read from the same record that the edit
    // then overwrites.
    const std::vector<SlantCut> next = replaceSlantCut(storedSlantCutsOf(model->record()), cut);
    if (_gizmo.manipulator()) {
        // Given ahead of the rebuild, so the editor has the new cuts even when the part has no
        // mesh and the block below is skipped. After a rebuild it is given the list again, this
        // time from the record.
        _gizmo.manipulator()->setSlantCutsRef(next);
    }
    _stores.objects->edit(id, [&](ObjectRecord& r) {
        std::visit(
            [&](auto& f) {
                // Lets the visitor compile for record kinds that have no slanted ends; for those
                // the edit changes nothing.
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
        if (_gizmo.manipulator()) {
            _gizmo.manipulator()->setSlantCutsRef(storedSlantCutsOf(updated->record()));
        }
    }
    if (opened) {
        _stores.objects->commitPendingSnapshot();
    }
    requestRender();
}

}  // namespace tevro::scene
