// The scene controller's side of the placement tools: making them at the first
// mount, the floor point under the pointer, and the read-outs they pin in the
// world projected for the label overlay.
#include "app/manipulators/ScrewQuickButtons.h"
#include "app/render/Raycaster.h"
#include "app/scene/AnnotationPlacementTools.h"
#include "app/scene/FacePlacementTools.h"
#include "app/scene/CommentPlacementPopup.h"
#include "app/scene/DimensionTools.h"
#include "app/scene/SceneController.h"
#include "app/scene/snapDotTexture.h"
#include "core/geometry/wireMeshTextures.h"
#include "core/model/BaseModel.h"
#include "core/model/EditorStore.h"
#include "core/model/ObjectStore.h"

namespace tevro::scene {

// The three tools are made in any case, while the popup and the screw buttons need the container.
// The rest of the code therefore tests each pointer before using it.
void SceneController::createPlacementTools() {
    _dimensionTools = std::make_unique<DimensionTools>(*this, snapDotTexture(_meshes.textures()));
    _annotationTools = std::make_unique<AnnotationPlacementTools>(*this);
    _faceTools = std::make_unique<FacePlacementTools>(*this);
    if (!_container) {
        return;
    }
    _commentPopup = new CommentPlacementPopup(*this, _container);
    manipulators::ScrewQuickHandlers handlers;
    handlers.onToggleOrientation = [this](const BaseModel& m) {
        // The present orientation is read before the edit and captured by value. Anything other
        // than "horizontal" turns into "horizontal".
        const bool horizontal = m.record().as<ScrewRecord>().orientation == "horizontal";
        applyScrewQuickChange(m.id(), [horizontal](ScrewRecord& screw) {
            screw.orientation = horizontal ? "vertical" : "horizontal";
        });
    };
    handlers.onCycleLayout = [this](const BaseModel& m, const std::string& layout) {
        // The layout is captured by reference, which relies on the change running before
        // applyScrewQuickChange returns. The screw type below depends on the same.
        applyScrewQuickChange(m.id(), [&layout](ScrewRecord& screw) { screw.layout = layout; });
    };
    handlers.onToggleScrewType = [this](const BaseModel& m, const std::string& type) {
        applyScrewQuickChange(m.id(), [&type](ScrewRecord& screw) { screw.screwType = type; });
    };
    handlers.onToggleShowDimension = [this](const BaseModel& m) {
        // The flag is flipped inside the edit, from the value in the record being edited, so
        // nothing has to be captured.
        applyScrewQuickChange(
            m.id(), [](ScrewRecord& screw) { screw.showDimension = !screw.showDimension; });
    };
    // The buttons get a lookup by id, so they can fetch the current model each time. It yields
    // null when there is no object store.
    _screwQuickButtons = new manipulators::ScrewQuickButtons(
        std::move(handlers),
        [this](const std::string& id) -> const BaseModel* {
            return _stores.objects ? _stores.objects->findObject(id) : nullptr;
        },
        _container);
}

manipulators::ScrewQuickButtons* SceneController::screwQuickButtons() const {
    return _screwQuickButtons.data();
}

// The id is taken by value, so it stays valid even if the edit replaces the model it was read
// from.
void SceneController::applyScrewQuickChange(std::string id,
                                            const std::function<void(ScrewRecord&)>& change) {
    if (!_stores.objects) {
        return;
    }
    // Each press is its own undo step and marks the design changed.
    _stores.objects->runInHistoryStep([&] {
        // The edit must come before the rebuild, so that the new mesh is made from the changed
        // record. Both sit inside the same history step.
        _stores.objects->edit<ScrewRecord>(id, change);
        rebuildMesh(id);
    });
    requestRender();
}

// Shows the row only when exactly one object is selected, it is a screw, it has a render node and
// that node lies within the camera's depth range. Every other case hides the row.
void SceneController::updateScrewQuickButtons(float width, float height) {
    if (!_screwQuickButtons) {
        return;
    }
    const std::vector<std::string> selected =
        _stores.editor ? _stores.editor->state().selectedObjectIds : std::vector<std::string>{};
    const BaseModel* model =
        selected.size() == 1 && _stores.objects ? _stores.objects->findObject(selected[0]) : nullptr;
    const render::Node* node =
        model && model->type() == ObjectType::Screw ? _meshes.lastRenderNode(selected[0]) : nullptr;
    if (!node) {
        _screwQuickButtons->hideRow();
        return;
    }
    const QVector3D ndc = _cameras.active().project(node->worldPosition());
    // Depth outside -1 to 1 lies before the near plane or beyond the far plane, where the
    // projected x and y would still give a misleading place on screen.
    if (ndc.z() < -1 || ndc.z() > 1) {
        _screwQuickButtons->hideRow();
        return;
    }
    _screwQuickButtons->showFor(selected[0]);
    // Turns normalized coordinates into pixels, with y flipped because screen y grows downwards.
    // In an 800 by 600 view, (0.5, 0.5) becomes (600, 150).
    const QPointF anchor((ndc.x() + 1) / 2 * width, (1 - ndc.y()) / 2 * height);
    // The anchor is in the overlay's own pixels, so it is mapped to the overlay's parent. Without
    // an overlay it is used as it is.
    _screwQuickButtons->placeAt(_labelOverlay ? _labelOverlay->mapToParent(anchor.toPoint()) : anchor);
}

CommentPlacementPopup* SceneController::commentPopup() const {
    return _commentPopup.data();
}

// The first tool that takes the click ends the chain, so the order dimension, annotation, face is
// also their priority. Right presses and keys follow the same order.
bool SceneController::placementClick(const PointerClick& click) {
    return (_dimensionTools && _dimensionTools->handleClick(click)) ||
           (_annotationTools && _annotationTools->handleClick(click)) ||
           (_faceTools && _faceTools->handleClick());
}

bool SceneController::placementRightPress() {
    return (_dimensionTools && _dimensionTools->handleRightPress()) ||
           (_annotationTools && _annotationTools->handleRightPress()) ||
           (_faceTools && _faceTools->handleRightPress());
}

// Unlike a click, a move is passed to every tool, and none of them can hold it back from the
// others.
void SceneController::placementPointerMove() {
    if (_dimensionTools) {
        _dimensionTools->handlePointerMove();
    }
    if (_annotationTools) {
        _annotationTools->handlePointerMove();
    }
    if (_faceTools) {
        _faceTools->handlePointerMove();
    }
}

bool SceneController::placementKey(const ViewKey& key) {
    return (_dimensionTools && _dimensionTools->handleKey(key)) ||
           (_annotationTools && _annotationTools->handleKey(key)) ||
           (_faceTools && _faceTools->handleKey(key));
}

// All tools hear of the change with both modes, so each can tell whether it is being left or
// entered.
void SceneController::placementToolChange(ToolMode before, ToolMode after) {
    if (_dimensionTools) {
        _dimensionTools->handleToolChange(before, after);
    }
    if (_annotationTools) {
        _annotationTools->handleToolChange(before, after);
    }
    if (_faceTools) {
        _faceTools->handleToolChange(before, after);
    }
}

// The editor store must exist, and onDoubleClick tests it before calling. False means the
// selection is not a single comment, and the caller then focuses on the selection.
bool SceneController::openCommentEditor(QPointF canvasPx) {
    const std::vector<std::string>& ids = _stores.editor->state().selectedObjectIds;
    const BaseModel* model =
        ids.size() == 1 && _stores.objects ? _stores.objects->findObject(ids[0]) : nullptr;
    if (!model || model->type() != ObjectType::Comment) {
        return false;
    }
    const ObjectRecord& r = model->record();
    // Position, arrow point, rotation and text come from the existing record. Only the screen
    // point comes from the double click.
    CommentPlacement edit;
    edit.position = r.position;
    edit.arrowPoint = r.as<CommentRecord>().arrowPoint;
    edit.quaternion = r.quaternion;
    edit.screen = {canvasPx.x(), canvasPx.y()};
    edit.editingId = r.id;
    edit.initialText = r.as<CommentRecord>().text;
    _stores.editor->beginCommentPlacement(edit);
    return true;
}

void SceneController::cancelPlacements() {
    if (_dimensionTools) {
        _dimensionTools->cancelAll();
    }
    if (_annotationTools) {
        _annotationTools->cancelAll();
    }
    if (_faceTools) {
        _faceTools->cancelAll();
    }
}

// Works from the last pointer position kept by the selection, not from an argument. The result is
// empty without a floor or when the ray misses it.
std::optional<Vec3> SceneController::raycastFloorPoint() {
    if (!_floor) {
        return std::nullopt;
    }
    // Both world matrices are brought up to date first, since a camera or floor moved after the
    // last frame would otherwise give a point from its old place.
    _cameras.active().updateWorldMatrix();
    _floor->updateWorldMatrix(true, false);
    render::Raycaster caster;
    caster.setFromCamera(QVector2D(_selection.lastMouseNdc()), _cameras.active());
    const std::vector<render::Intersection> hits = caster.intersectObject(*_floor, false);
    if (hits.empty()) {
        return std::nullopt;
    }
    const QVector3D& p = hits.front().point;
    return Vec3{p.x(), p.y(), p.z()};
}

std::vector<BoxLabel> SceneController::placementLabels(float width, float height) const {
    std::vector<BoxLabel> out;
    // The drag labels come first and those of the dimension tools are appended, and both then go
    // through the same projection.
    std::vector<manipulators::AnchoredLabel> labels = _dragLabels.labels();
    if (_dimensionTools) {
        const std::vector<manipulators::AnchoredLabel> tools = _dimensionTools->labels();
        labels.insert(labels.end(), tools.begin(), tools.end());
    }
    for (const manipulators::AnchoredLabel& label : labels) {
        const QVector3D ndc = _cameras.active().project(
            QVector3D(float(label.position.x), float(label.position.y), float(label.position.z)));
        // Labels outside the near and far planes are dropped, so the result can be shorter than
        // the list of labels.
        if (ndc.z() < -1 || ndc.z() > 1) {
            continue;
        }
        BoxLabel box;
        box.center = QPointF((ndc.x() + 1) / 2 * width, (1 - ndc.y()) / 2 * height);
        box.text = QString::fromStdString(label.text);
        // Adding 0.5 before the cast rounds to the nearest step: an alpha of 0.5 gives 127.5, then
        // 128.
        box.background = QColor(255, 255, 255, int(label.style.backgroundAlpha * 255 + 0.5));
        const std::uint32_t rgb = label.style.borderRgb;
        // The colour is packed as red, green, blue from the high byte down: 0x336699 gives 51, 102
        // and 153.
        box.border = QColor(int(rgb >> 16) & 0xFF, int(rgb >> 8) & 0xFF, int(rgb) & 0xFF);
        box.borderPx = label.style.borderPx;
        box.fontPx = label.style.fontPx;
        box.monospace = label.style.monospace;
        box.bold = label.style.bold;
        out.push_back(box);
    }
    return out;
}

}  // namespace tevro::scene
