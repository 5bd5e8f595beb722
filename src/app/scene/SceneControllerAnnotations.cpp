// The scene controller's per-frame annotation pass over the registered meshes,
// and the same pass for an offscreen render of another size.
#include <string_view>
#include <unordered_set>

#include "app/render/GlView.h"
#include "app/scene/AnnotationPlacementTools.h"
#include "app/scene/DimensionTools.h"
#include "app/scene/FacePlacementTools.h"
#include "app/scene/SceneController.h"
#include "app/scene/modelLookup.h"
#include "core/base/prefs/AnnotationTextSizeStore.h"
#include "core/model/BaseModel.h"
#include "core/model/EditorStore.h"
#include "core/model/LayerStore.h"
#include "core/model/ObjectStore.h"
#include "core/model/layerList.h"

namespace tevro::scene {

namespace {

// The requires test is settled at compile time for each record type the variant can hold, so a
// type with no billboard field still compiles and simply counts as not billboarded.
bool recordBillboard(const ObjectRecord& record) {
    return std::visit(
        [](const auto& fields) {
            if constexpr (requires { fields.billboard; }) {
                return bool(fields.billboard);
            } else {
                return false;
            }
        },
        record.fields);
}

}  // namespace

// Builds the per-id lookup that the passes below share. The returned function holds pointers to
// the layer list and the model lookup, and views into the selected ids, so it is meant for one
// pass: keeping it past a change to those stores would leave it reading stale or freed data.
AnnotationObjectLookup SceneController::annotationObjects() const {
    // Static, because the lookup keeps a pointer to the layer list after this method has returned;
    // a local empty vector would dangle.
    static const std::vector<LayerRecord> NO_LAYERS;
    static const std::vector<std::string> NO_IDS;
    const auto* layers = _stores.layers ? &_stores.layers->state().layers : &NO_LAYERS;
    // A pass changes neither the selection nor the document: it may look at
    // them as they stand, and through the registry's index kept between frames.
    const auto& ids = _stores.editor ? _stores.editor->state().selectedObjectIds : NO_IDS;
    // The set holds views, not copies, so the id strings stay owned by the editor store. The
    // shared pointer lets copies of the lookup use one set instead of rebuilding it.
    auto selected = std::make_shared<std::unordered_set<std::string_view>>(ids.begin(), ids.end());
    const AnnotationBillboardMode mode = _stores.settings
                                             ? _stores.settings->state().annotationBillboardMode
                                             : AnnotationBillboardMode::Individual;
    const ModelLookup* models = &_meshes.models();
    return [layers, selected, mode, models](const std::string& id) {
        AnnotationObjectState state;
        const BaseModel* model = models->find(id);
        // An id with no model gets the default state rather than an error.
        if (!model) {
            return state;
        }
        const ObjectRecord& r = model->record();
        state.visible = isObjectEffectivelyVisible(*layers, r.layerId, r.visible);
        state.selected = selected->contains(id);
        state.billboard = resolveAnnotationBillboard(mode, recordBillboard(r));
        state.restingQuaternion = r.quaternion;
        // Only comment records fill in the two ends: the record's own position and the point its
        // arrow aims at.
        if (const auto* comment = r.tryAs<CommentRecord>()) {
            state.commentEnds = CommentEnds{r.position, comment->arrowPoint};
        }
        return state;
    };
}

double SceneController::annotationTextScale() const {
    return _stores.annotationTextSize ? _stores.annotationTextSize->annotationTextScale() : 0.75;
}

void SceneController::applyDimensionMeshScales(const render::Camera& camera, double heightPx) {
    const AnnotationCamera view = annotationCameraOf(camera, heightPx);
    const AnnotationObjectLookup objects = annotationObjects();
    const double textScale = annotationTextScale();
    // Only the meshes it may change are taken to change (and synced after).
    for (const std::string& id : _meshes.ids()) {
        const SceneObject* seen = _meshes.peekMesh(id);
        // Looks through the read-only peek first, so meshes without dimension nodes are never
        // requested for change.
        if (!seen || !hasDimensionNodes(*seen)) {
            continue;
        }
        if (SceneObject* mesh = _meshes.mesh(id)) {
            applyDimensionScalesInTree(*mesh, view, textScale, objects);
        }
    }
    if (_dimensionTools) {
        _dimensionTools->scalePreviews(view, textScale);
    }
    if (_annotationTools) {
        _annotationTools->scalePreviews(view, textScale);
    }
    if (_faceTools) {
        _faceTools->scalePreviews(view, textScale);
    }
}

void SceneController::applyCommentMeshUpdates(const render::Camera& camera, double width,
                                              double height, CommentUpdateOptions options) {
    (void)width;  // the pixel size needs only the height
    const AnnotationCamera view = annotationCameraOf(camera, height);
    const AnnotationObjectLookup objects = annotationObjects();
    const double textScale = annotationTextScale();
    // Set here for every caller, overriding whatever the passed options held. With no editor store
    // the move tool counts as active.
    options.moveTool = !_stores.editor || _stores.editor->state().toolMode == ToolMode::Move;
    for (const std::string& id : _meshes.ids()) {
        const SceneObject* seen = _meshes.peekMesh(id);
        if (!seen || !seen->tags.hasRole("isComment")) {
            continue;
        }
        SceneObject* mesh = _meshes.mesh(id);
        AnnotationObjectState state = objects(id);
        // While an arrow point is being dragged, the ends come from the live mesh position and the
        // drag's point, in place of the values in the record.
        if (const auto moved = _gizmo.dragArrowPoints().find(id);
            moved != _gizmo.dragArrowPoints().end()) {
            state.commentEnds = CommentEnds{mesh->position, moved->second};
        }
        // Puts the record's rotation back before the update, so a comment that doesn't billboard
        // starts from its stored pose and not from one left on the mesh earlier.
        if (!state.billboard && state.restingQuaternion) {
            mesh->quaternion = *state.restingQuaternion;
        }
        applyCommentMeshUpdate(*mesh, view, textScale, state, options);
    }
}

void SceneController::updatePictureMeshes(const render::Camera& camera) {
    // The height is a fixed 1 and not the canvas's, so pixel sizes must not be worked out from
    // this view.
    const AnnotationCamera view = annotationCameraOf(camera, 1);
    const AnnotationObjectLookup objects = annotationObjects();
    for (const std::string& id : _meshes.ids()) {
        const SceneObject* seen = _meshes.peekMesh(id);
        if (seen && (seen->tags.hasRole("isPicture") || seen->tags.hasRole("isTextBoard"))) {
            applyPictureVisibility(*_meshes.mesh(id), view, objects(id));
        }
    }
}

void SceneController::applyAnnotationPass() {
    // A missing or zero-sized canvas counts as 1 pixel, which keeps a zero height out of the pixel
    // size calculation.
    const double height = _canvas && _canvas->height() > 0 ? _canvas->height() : 1;
    const double width = _canvas && _canvas->width() > 0 ? _canvas->width() : 1;
    // Must come first: the three steps below all read this camera.
    _cameras.active().updateWorldMatrix();
    applyCommentMeshUpdates(_cameras.active(), width, height);
    applyDimensionMeshScales(_cameras.active(), height);
    updatePictureMeshes(_cameras.active());
}

// Writes to the same registered meshes the screen uses, so the scales fitted to this camera and
// height stay on them until another pass overwrites them.
void SceneController::applySceneStateForRender(render::Camera& camera, int width, int height) {
    camera.updateWorldMatrix();
    applyDimensionMeshScales(camera, height);
    CommentUpdateOptions options;
    options.hideHandles = true;
    options.hideSelectionRect = true;
    applyCommentMeshUpdates(camera, width, height, options);
    _meshes.syncAll();
}

}  // namespace tevro::scene
