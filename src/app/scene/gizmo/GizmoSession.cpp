// The gizmo: where it stands and what it shows for the selection and tool
// (anchor, space, reference cubes, resize config). The edits its drags make
// are in GizmoSessionDrag.cpp.
#include <QMouseEvent>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <tuple>

#include "app/manipulators/Manipulator.h"
#include "app/manipulators/SnapRenderer.h"
#include "app/manipulators/ValueBalloon.h"
#include "app/render/GlView.h"
#include "app/render/WorldBounds.h"
#include "app/scene/MovableGroupView.h"
#include "app/scene/SceneController.h"
#include "app/scene/gizmo/GizmoSession.h"
#include "app/scene/gizmo/gizmoDefaults.h"
#include "app/scene/modelLookup.h"
#include "app/scene/qtValues.h"
#include "app/scene/snapDotTexture.h"
#include "core/base/i18n/I18n.h"
#include "core/base/prefs/LeftPanelStore.h"
#include "core/base/prefs/prefChoice.h"
#include "core/geometry/roundGeometry.h"
#include "core/model/AppModeStore.h"
#include "core/model/BaseModel.h"
#include "core/model/EditorStore.h"
#include "core/model/MovableGroupStore.h"
#include "core/model/ObjectStore.h"
#include "core/model/worldBoxOf.h"
#include "core/records/units.h"
#include "core/records/vectorMath.h"
#include "core/records/writeObjectRecord.h"

namespace tevro::scene {

GizmoSession::GizmoSession(SceneController& view)
    : _view(view),
      _stores(view.stores()),
      _meshes(view.meshes()),
      _selectedMeshId(view.selectedMeshId()) {}

GizmoSession::~GizmoSession() = default;

// After this the null checks in the other methods make calls such as
// reattachManipulatorToSelection do nothing.
void GizmoSession::dispose() {
    _manipulator.reset();
    _snapRenderer.reset();
}

void GizmoSession::attachBalloonTo(QWidget* container) {
    if (_manipulator) {
        _manipulator->attachBalloonTo(container, _timers);
    }
}

manipulators::Manipulator* GizmoSession::manipulator() const {
    return _manipulator.get();
}

manipulators::SnapRenderer* GizmoSession::snapRenderer() const {
    return _snapRenderer.get();
}

// Must run before anything can be attached. A second call replaces both objects, and the new
// manipulator takes its mode from the editor and gets its callbacks anew.
void GizmoSession::createManipulator() {
    _snapRenderer = std::make_unique<manipulators::SnapRenderer>(
        _view.drawnScene(), snapDotTexture(_meshes.textures()));
    _manipulator = std::make_unique<manipulators::Manipulator>(
        _view.drawnScene(),
        [this](std::function<void()> fn) {
            // Looked up at each request rather than once, as the callback may run when the view
            // has no canvas; the request is then dropped.
            if (_view.canvas()) {
                _view.canvas()->frames().requestFrame([fn = std::move(fn)](double) { fn(); });
            }
        },
        [this](const std::string& name) { _view.playSfx(name); });
    if (_stores.editor) {
        _manipulator->setMode(_stores.editor->state().toolMode);
    }
    setupManipulatorCallbacks();
}

// Routes what the manipulator reports: moves, turns and sizes go to this class's handlers, the
// three kinds of cuts to the view. The callbacks capture this, so the session must outlive the
// manipulator it owns. Needs _manipulator to be set.
void GizmoSession::setupManipulatorCallbacks() {
    manipulators::Manipulator& m = *_manipulator;
    m.onPositionChange = [this](const Vec3& p) { handleManipulatorMove(p); };
    m.onAxisRotation = [this](char axis, double total) { handleManipulatorRotation(axis, total); };
    m.onSizeChange = [this](const Vec3& s, const Vec3& p) { handleManipulatorResize(s, p); };
    m.onAngleChange = [this](double angle) { handleManipulatorAngleChange(angle); };
    m.onManiLocateChange = [this](int index) {
        // Stored before reattaching, because computeManiLocateOffset and computeRefPositionContext
        // read the index from the editor state.
        if (_stores.editor) {
            _stores.editor->setManiLocate(index);
        }
        reattachManipulatorToSelection();
    };
    // A queued turn plays over several frames but forms one undo step: it opens here with a
    // snapshot and closes in onRotationAnimQueueEnd.
    m.onRotationAnimQueueStart = [this](char) {
        if (!_stores.objects) {
            return;
        }
        // Whoever closes the step first (a new step, undo, opening a project)
        // lets the queue play out inside it.
        _stores.objects->saveSnapshot([this] {
            if (_manipulator) {
                _manipulator->finishRotationAnimation();
            }
        });
        // Fixed for the whole queue. The anchor can come from the selection's box, whose centre
        // may shift as the parts turn, so working it out again at each step could let the rotation
        // wander.
        _animRotationCenter = computeManipulatorAnchor();
        _view.movable().beginAxisGesture();
    };
    m.onAxisRotationDeltaStep = [this](char axis, double delta) {
        handleManipulatorRotationDeltaStep(axis, delta);
    };
    m.onEdgeCutChange = [this](const manipulators::EdgeCutChange& change) {
        _view.handleManipulatorEdgeCutChange(change);
    };
    m.onSlantCutChange = [this](const SlantCut& cut) {
        _view.handleManipulatorSlantCutChange(cut);
    };
    m.onRoundEdgeCutChange = [this](const RoundEdgeCut& cut) {
        _view.handleManipulatorRoundEdgeCutChange(cut);
    };
    // A handler that is already installed is kept. This one answers false when there is no
    // manipulator or it does not take the character.
    if (!_view.edgeValueInput) {
        _view.edgeValueInput = [this](const std::string& character) {
            return _manipulator &&
                   _manipulator->beginEdgeValueInputWithChar(QString::fromStdString(character));
        };
    }
    // The order matters: the final poses reach the store before the snapshot is committed, so they
    // belong to the same undo step. The fixed centre is dropped before reattaching, and the hover
    // is restored last because attaching clears it.
    m.onRotationAnimQueueEnd = [this] {
        commitDragTransformToStore();
        if (_stores.objects) {
            _stores.objects->commitPendingSnapshot();
        }
        _view.movable().endAxisGesture();
        _animRotationCenter.reset();
        reattachManipulatorToSelection();
        rehoverGizmo();
    };
}

// ---------------------------------------------------------------- attachment

void GizmoSession::updateTransformMode() {
    if (_manipulator && _stores.editor) {
        _manipulator->setMode(_stores.editor->state().toolMode);
    }
    reattachManipulatorToSelection();
}

void GizmoSession::refreshManipulatorPosition() {
    reattachManipulatorToSelection();
}

// The flag persists: later reattachments keep the gizmo hidden until this is called with true.
void GizmoSession::setManipulatorVisible(bool visible) {
    _manipulatorVisibleSuppressed = !visible;
    reattachManipulatorToSelection();
}

bool GizmoSession::paintPanelHidesGizmo() const {
    return _stores.leftPanel && _stores.leftPanel->state().paintToolsActive();
}

// The single place that decides whether the gizmo shows and where; the tool, the visibility and
// the reference index all lead here. It can be called at any time, since it reads the present
// state afresh and detaches when a condition fails. A movable group that owns the gizmo is served
// first, before the conditions for ordinary parts.
void GizmoSession::reattachManipulatorToSelection() {
    if (!_manipulator) {
        return;
    }
    _view.requestRender();
    if (_view.movable().ownsGizmo()) {
        _view.movable().attachManipulatorToMovableGroup();
        return;
    }
    // An empty selection is tested along with the primary id, so an id alone does not bring the
    // gizmo up.
    if (_manipulatorVisibleSuppressed || paintPanelHidesGizmo() || !_stores.editor ||
        _stores.editor->state().selectedObjectIds.empty() || !_selectedMeshId) {
        _manipulator->detach();
        return;
    }
    const SceneObject* mesh = _meshes.mesh(*_selectedMeshId);
    if (!mesh) {
        _manipulator->detach();
        return;
    }
    const ToolMode tool = _stores.editor->state().toolMode;
    if (_stores.appMode && _stores.appMode->isMovableMode() &&
        (!isMoveOrRotate(tool) || !isSelectionMovableEditableMaterials())) {
        // Movable mode poses only the parts that motions drive, by moving and turning.
        _manipulator->detach();
        return;
    }
    // The mode is set before attaching, so the handles belong to the current tool.
    _manipulator->setMode(tool);
    if (tool == ToolMode::Edge) {
        // The cut editors work on box and round parts in their own frame.
        if (_cutEditorObjectId != _selectedMeshId) {
            _manipulator->detach();  // no edges or values carry over to another part
            // Remembered so that reattaching to the same part, as happens after an edit, does not
            // detach first and lose the editor's state.
            _cutEditorObjectId = _selectedMeshId;
        }
        // The cuts are handed over before attaching; a false result means there is nothing to edit
        // on this part, and the gizmo goes away.
        if (!_view.passEdgeCutsToManipulator()) {
            _manipulator->detach();
            return;
        }
        // No space or reference context is passed here, unlike below: cuts are edited in the
        // part's frame whatever coordinate space is chosen.
        _manipulator->attach(mesh->position, mesh->quaternion, sizeOf(*mesh));
        return;
    }
    // The part's own orientation and the handles' space are passed separately: in world space the
    // handles follow the world axes while the part stays turned.
    _manipulator->attach(computeManipulatorAnchor(), mesh->quaternion, sizeOf(*mesh),
                         computeSpaceQuaternion(), computeRefPositionContext());
    applyResizeHandleConfigForPrimary();
}

// Looks through the targets of every group, so the cost grows with the groups and their members.
bool GizmoSession::isObjectUnderMovableGroup(const std::string& id) const {
    if (!_stores.movableGroups) {
        return false;
    }
    const auto& groups = _stores.movableGroups->state().groups;
    return std::any_of(groups.begin(), groups.end(), [&](const MovableGroupRecord& g) {
        return std::find(g.targetObjectIds.begin(), g.targetObjectIds.end(), id) !=
               g.targetObjectIds.end();
    });
}

// One selected part that is missing from the store or outside every group is enough for false. The
// empty list is refused explicitly because all_of would answer true for it.
bool GizmoSession::isSelectionMovableEditableMaterials() const {
    if (!_stores.editor || !_stores.objects) {
        return false;
    }
    const std::vector<std::string>& ids = _stores.editor->state().selectedObjectIds;
    return !ids.empty() && std::all_of(ids.begin(), ids.end(), [&](const std::string& id) {
        return _stores.objects->findObject(id) && isObjectUnderMovableGroup(id);
    });
}

void GizmoSession::rehoverGizmo() {
    // Attaching forgets the hovered handle; the pointer still rests on it, and
    // the next wheel notch or typed key belongs to it.
    if (_manipulator && _view.canvas() && _view.selection().isPointerOverCanvas()) {
        // The hover test depends on the camera's matrices, which may not have been updated since
        // the camera last changed.
        _view.getActiveCamera().updateWorldMatrix();
        _manipulator->onMouseMove(QVector2D(_view.selection().lastMouseNdc()),
                                  _view.getActiveCamera());
    }
}

// Attaches at a pose the caller gives instead of one derived from the selection. Only the
// suppression flag can refuse it; the paint panel and the selection are not asked. True means the
// gizmo is attached.
bool GizmoSession::tryAttachManipulator(const Vec3& anchor, const Quat& orientation,
                                        const Vec3& size, const Quat& space) {
    if (!_manipulator) {
        return false;
    }
    if (_manipulatorVisibleSuppressed) {
        _manipulator->detach();
        return false;
    }
    _manipulator->attach(anchor, orientation, size, space, computeRefPositionContext());
    return true;
}

void GizmoSession::applyResizeHandleConfigForPrimary() {
    if (!_manipulator || !_selectedMeshId || !_stores.objects || !_stores.editor) {
        return;
    }
    const BaseModel* model = _stores.objects->findObject(*_selectedMeshId);
    const SceneObject* mesh = _meshes.mesh(*_selectedMeshId);
    if (!model || !mesh) {
        return;
    }
    _manipulator->setResizeHandleConfig(model->getResizeHandleConfig());
    if (model->type() == ObjectType::Protractor &&
        _stores.editor->state().toolMode == ToolMode::Scale) {
        const auto* protractor = model->record().tryAs<ProtractorRecord>();
        // 45 stands in when the record does not read as a protractor's.
        const double angle = protractor ? protractor->angle : 45;
        _manipulator->showProtractorAngleHandle(mesh->position, mesh->quaternion,
                                                sizeOf(*mesh).x / 2, angle);
    } else {
        // Also runs for other parts and tools, so the angle handle does not linger from a
        // protractor shown before.
        _manipulator->hideProtractorAngleHandle();
    }
}

// Returns the middle of the box around all the parts, not the mean of their positions: parts
// spanning 0 to 2 and 2 to 10 on an axis give 5. Each part adds its model's own selection points
// if it has them, else its box from the core tree, else the box of its renderer copy. Unknown ids
// are skipped, and if nothing adds a point the result is the origin.
Vec3 GizmoSession::computeSelectionCenter(const std::vector<std::string>& ids) {
    // A box selection's move has just brought every renderer copy up to date:
    // the boxes of parts whose copies kept their shape are the ones of its last move.
    const bool synced = _view.selection().area().previewing;
    render::Box3 box;
    for (const std::string& id : ids) {
        MeshRegistry::MeshWithBox found;
        if (synced) {
            found = _meshes.meshAndKeptBox(id);
        } else {
            std::tie(found.mesh, found.model) = _meshes.meshAndModel(id);
        }
        if (!found.mesh) {
            continue;
        }
        if (const auto points =
                found.model ? found.model->getSelectionBboxPoints(*found.mesh) : std::nullopt) {
            for (const Vec3& p : *points) {
                box.expandByPoint(toQt(p));
            }
            continue;
        }
        // The core tree is the master: its boxes are the renderer copy's, without
        // bringing that copy up to date for every selected part.
        const std::optional<BoundingBox> core =
            synced ? found.geometryBox : geometryBoxesInWorld(*found.mesh);
        if (core) {
            if (!core->isEmpty()) {
                box.expandByPoint(toQt(core->min));
                box.expandByPoint(toQt(core->max));
            }
            continue;
        }
        if (render::Node* node = _meshes.renderNode(id)) {
            // The copy may lag behind, and its world box is only right once its parents' and
            // children's matrices are current.
            node->updateWorldMatrix(true, true);
            box.unite(render::worldBox(*node));
        }
    }
    return box.isEmpty() ? Vec3{} : toVec3(box.center());
}

// Index 1 is the middle and needs no shift; 2 goes to the +z end and any other index to the -z
// end. Parts less than 0.3 long in z are not shifted, and the negated comparison refuses a NaN
// length as well.
std::optional<Vec3> GizmoSession::computeManiLocateOffset() {
    if (!_stores.editor || _stores.editor->state().maniLocate == 1 || !_selectedMeshId) {
        return std::nullopt;
    }
    const SceneObject* mesh = _meshes.mesh(*_selectedMeshId);
    if (!mesh || !mesh->tags.objectSize || !(mesh->tags.objectSize->z >= 0.3)) {
        return std::nullopt;
    }
    const double sign = _stores.editor->state().maniLocate == 2 ? 1 : -1;
    // For an unturned part with z = 2, index 2 gives (0, 0, 1). The shift follows the part's own z
    // axis, so it stays on the part however that is turned.
    return rotate(mesh->quaternion, {0, 0, 1}) * (mesh->tags.objectSize->z / 2 * sign);
}

// Asks the model for an anchor of its own, but only for a single selected part and the move,
// rotate and scale tools. The active comment handle goes along as text, empty when there is none,
// so the model can choose by it.
std::optional<Vec3> GizmoSession::computeModelAnchor(ToolMode tool) {
    if (!_stores.editor || !_stores.objects || !_selectedMeshId ||
        (!isMoveOrRotate(tool) && tool != ToolMode::Scale) ||
        _stores.editor->state().selectedObjectIds.size() != 1) {
        return std::nullopt;
    }
    const BaseModel* model = _stores.objects->findObject(*_selectedMeshId);
    if (!model) {
        return std::nullopt;
    }
    return model->getManipulatorAnchor({std::string(choiceToText(tool, TOOL_MODE_NAMES)),
                                        _view.activeCommentHandle().value_or("")});
}

// Goes by priority: the model's own anchor, then for scaling the primary part's position, then the
// base for moving and turning. That last one alone can be shifted to a part's end.
Vec3 GizmoSession::computeManipulatorAnchor() {
    if (!_stores.editor) {
        return {};
    }
    const EditorState& e = _stores.editor->state();
    if (const std::optional<Vec3> anchor = computeModelAnchor(e.toolMode)) {
        return *anchor;
    }
    const SceneObject* primary = _selectedMeshId ? _meshes.mesh(*_selectedMeshId) : nullptr;
    if (e.toolMode == ToolMode::Scale) {
        return primary ? primary->position : Vec3{};
    }
    Vec3 base;
    // With several parts in local space the primary part leads: the gizmo stands on it, matching
    // the orientation computeSpaceQuaternion takes. Otherwise it stands in the middle of the
    // selection.
    if (e.coordSpace == CoordSpace::Local && e.selectedObjectIds.size() > 1 && primary &&
        isMoveOrRotate(e.toolMode)) {
        base = primary->position;
    } else {
        base = computeSelectionCenter(e.selectedObjectIds);
    }
    if (isMoveOrRotate(e.toolMode) && e.selectedObjectIds.size() == 1) {
        if (const std::optional<Vec3> offset = computeManiLocateOffset()) {
            base = base + *offset;
        }
    }
    return base;
}

// In local space the handles take the primary part's orientation, or the last selected part's when
// no primary is set. A part without a mesh gives the world axes.
Quat GizmoSession::computeSpaceQuaternion() {
    if (!_stores.editor || _stores.editor->state().coordSpace == CoordSpace::World) {
        return IDENTITY_QUATERNION;
    }
    const EditorState& e = _stores.editor->state();
    std::optional<std::string> id = e.primarySelectionId;
    if (!id && !e.selectedObjectIds.empty()) {
        id = e.selectedObjectIds.back();
    }
    const SceneObject* mesh = id ? _meshes.mesh(*id) : nullptr;
    return mesh ? mesh->quaternion : IDENTITY_QUATERNION;
}

// Gives the gizmo what it needs to offer the reference points along z. A model with its own anchor
// gets none, because computeManipulatorAnchor returns that anchor before the index could shift it.
std::optional<manipulators::RefPositionContext> GizmoSession::computeRefPositionContext() {
    if (!_stores.editor || !_stores.objects || !_selectedMeshId) {
        return std::nullopt;
    }
    const EditorState& e = _stores.editor->state();
    if (!isMoveOrRotate(e.toolMode) || e.selectedObjectIds.size() != 1 ||
        computeModelAnchor(e.toolMode)) {
        return std::nullopt;
    }
    const BaseModel* model = _stores.objects->findObject(*_selectedMeshId);
    const SceneObject* mesh = _meshes.mesh(*_selectedMeshId);
    if (!model || !mesh || model->type() == ObjectType::Protractor ||
        model->type() == ObjectType::Picture || model->type() == ObjectType::TextBoard ||
        !mesh->tags.objectSize || !(mesh->tags.objectSize->z > 0)) {
        return std::nullopt;
    }
    // Carries the part's own position, not the shifted anchor, so the points stay put while the
    // gizmo moves between them.
    return manipulators::RefPositionContext{mesh->position, e.maniLocate};
}

}  // namespace tevro::scene
