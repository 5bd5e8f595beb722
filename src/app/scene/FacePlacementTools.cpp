/*
 * Shows where a screw or picture would go for the hovered spot, and adds it to the object store on
 * a click. Pointer moves and clicks both go through one placement function per tool, which works
 * from the current hover, so a click does not depend on an earlier move. Each preview is cached
 * under a key and remade when the key changes, while its pose is written on every update. Hiding a
 * preview keeps the object but forgets the key; disposing drops both. After a successful placement
 * the editor returns to the Move tool with the new object selected.
 */
#include "app/scene/FacePlacementTools.h"

#include <cmath>

#include "app/manipulators/snapping.h"
#include "app/render/Drawable.h"
#include "app/render/Scene.h"
#include "app/scene/SceneController.h"
#include "app/scene/viewInput.h"
#include "core/geometry/annotationMeshes.h"
#include "core/geometry/storedPictures.h"
#include "core/model/BaseModel.h"
#include "core/model/LayerStore.h"
#include "core/model/ObjectStore.h"
#include "core/model/layerList.h"
#include "core/records/recordFactories.h"
#include "core/records/writeObjectRecord.h"

namespace tevro::scene {

namespace {

constexpr double SAME_THICKNESS_M = 1e-6;
constexpr double SAME_SIZE_M = 1e-6;
// Indexed by the hit's material index, so the order matters: index 2 gives "+Y". hoveredFace turns
// away indices above 5 before reading it.
static constexpr const char* FACE_KEYS_BY_INDEX[6] = {"+X", "-X", "+Y", "-Y", "+Z", "-Z"};

// Over other types screwPlacementForHover gives nothing, so the preview hides and a click adds no
// screw.
bool isScrewTarget(ObjectType type) {
    return type == ObjectType::Lumber || type == ObjectType::Board;
}

// Black, translucent, over everything: where the screws would go.
SceneObject screwFrame(const ScrewFacePlacement& placement) {
    SceneObject frame;
    frame.kind = SceneObjectKind::LineSegments;
    frame.geometry = screwPlacementFrame(placement);
    SceneMaterial m;
    m.kind = MaterialKind::Line;
    m.color = ColorRgb{0, 0, 0};
    m.transparent = true;
    m.opacity = SCREW_PREVIEW_OPACITY;
    m.depthTest = false;
    m.depthWrite = false;
    frame.materials = {m};
    frame.renderOrder = FACE_TOOL_PREVIEW_RENDER_ORDER;
    frame.frustumCulled = false;
    frame.pickable = false;
    return frame;
}

// Spans size.x by size.z; size.y is not used. The objectSize tag is left to applyPicturePreview,
// which sets it on every update.
SceneObject picturePlane(const PictureData& picture, const Vec3& size) {
    SceneObject plane;
    plane.geometry = buildPanelGeometry(size.x, size.z);
    SceneMaterial m;
    m.kind = MaterialKind::Basic;
    TextureRef texture;
    texture.source = StoredPictures::shared().source(picture.imageBase64);
    texture.clampToEdge = true;
    texture.mipmaps = false;
    // An image that cannot be read leaves the preview blank.
    if (texture.source) {
        texture.path = texture.source->path;
        m.map = texture;
    }
    m.transparent = true;
    m.opacity = PICTURE_PREVIEW_OPACITY;
    m.side = MaterialSide::Double;
    m.depthTest = false;
    m.depthWrite = false;
    plane.materials = {m};
    plane.renderOrder = FACE_TOOL_PREVIEW_RENDER_ORDER;
    plane.frustumCulled = false;
    plane.pickable = false;
    plane.tags.roles = {"isPicturePreview"};
    return plane;
}

// Compares x and z only, since the plane's geometry is built from just those two.
bool sameSize(const Vec3& a, const Vec3& b) {
    return std::abs(a.x - b.x) <= SAME_SIZE_M && std::abs(a.z - b.z) <= SAME_SIZE_M;
}

}  // namespace

// An empty `a` never matches, which is how hiding the preview forces a rebuild at the next hover.
// Thicknesses match within 1e-6 m, so 0.0380000 and 0.0380004 count as the same and rounding noise
// does not rebuild the preview.
bool isSameScrewPreviewKey(const std::optional<ScrewPreviewKey>& a, const ScrewPreviewKey& b) {
    return a && a->objectId == b.objectId && a->faceKey == b.faceKey &&
           a->mateObjectId == b.mateObjectId &&
           std::abs(a->mateThickness - b.mateThickness) <= SAME_THICKNESS_M;
}

// On the floor the object and face are ignored, so sliding across it keeps the preview and its
// texture. The step counts in both cases: going from step 0 to 1 on the same face is a new key.
bool isSamePicturePreviewKey(const std::optional<PicturePreviewKey>& shown,
                             const PicturePreviewKey& next) {
    if (!shown || shown->onFace != next.onFace || shown->step != next.step) {
        return false;
    }
    return !next.onFace || (shown->objectId == next.objectId && shown->faceKey == next.faceKey);
}

FacePlacementTools::FacePlacementTools(SceneController& view) : _view(view) {}

// Disposing a live preview asks the view for a render, so the view must still be usable when this
// runs.
FacePlacementTools::~FacePlacementTools() {
    cancelAll();
}

void FacePlacementTools::cancelAll() {
    disposeScrewPreview();
    disposePicturePreview();
}

// Only the screw preview is scaled here; the picture preview is a bare plane without dimensions. A
// hidden preview is skipped, and resync follows the scaling because that changes the mesh and not
// what is drawn from it.
void FacePlacementTools::scalePreviews(const AnnotationCamera& camera, double textScale) {
    if (_screwPreview && _screwPreview->mesh().visible) {
        applyPreviewDimensionScales(_screwPreview->mesh(), camera, textScale);
        _screwPreview->resync();
    }
}

// Without an editor store the answer is Move, so the handlers that switch on it do nothing and
// need no null check of their own.
ToolMode FacePlacementTools::tool() const {
    const EditorStore* editor = _view.stores().editor;
    return editor ? editor->state().toolMode : ToolMode::Move;
}

// Needs an editor store. handleClick gets this far only with one, because tool() reports a placing
// tool only when the store exists. Previews are not dropped here but in handleToolChange.
void FacePlacementTools::finishPlacement(const std::string& id) {
    _view.stores().editor->setToolMode(ToolMode::Move);
    _view.updateTransformMode();
    _view.selectObject(id);
}

// ---------------------------------------------------------------- dispatch

bool FacePlacementTools::handleClick() {
    // With a placing tool active the click counts as taken even when nothing could be placed.
    switch (tool()) {
        case ToolMode::AddScrew:
            handleScrewPlacementClick();
            return true;
        case ToolMode::AddPicture:
            handlePicturePlacementClick();
            return true;
        default:
            return false;
    }
}

bool FacePlacementTools::handleRightPress() {
    if (tool() != ToolMode::AddPicture) {
        return false;
    }
    // The step is advanced first, because the preview update reads it from the editor state to
    // build the pose and the key.
    _view.stores().editor->cyclePicturePlacementRotation();
    updatePicturePreview();
    return true;
}

bool FacePlacementTools::handleKey(const ViewKey& key) {
    const ToolMode current = tool();
    EditorStore* editor = _view.stores().editor;
    if (!editor || key.key != "escape" ||
        (current != ToolMode::AddScrew && current != ToolMode::AddPicture)) {
        return false;
    }
    // The pending picture is ended before the mode changes, the same order as after a successful
    // picture click.
    if (current == ToolMode::AddPicture) {
        editor->endPicturePlacement();
    }
    editor->setToolMode(ToolMode::Move);
    return true;
}

void FacePlacementTools::handlePointerMove() {
    switch (tool()) {
        case ToolMode::AddScrew:
            updateScrewPreview();
            break;
        case ToolMode::AddPicture:
            updatePicturePreview();
            break;
        default:
            break;
    }
}

// Acts only when a placing tool is really left; a change from AddPicture to AddPicture keeps its
// preview.
void FacePlacementTools::handleToolChange(ToolMode before, ToolMode after) {
    if (before == ToolMode::AddScrew && after != ToolMode::AddScrew) {
        disposeScrewPreview();
    }
    if (before == ToolMode::AddPicture && after != ToolMode::AddPicture) {
        disposePicturePreview();
    }
}

// Gives a hit only for a face with a material index of 0 to 5 whose object has both a model and a
// mesh. The pointers in the result are borrowed from the view and the store, so use them within
// the current call and do not keep them.
std::optional<FacePlacementTools::FaceHit> FacePlacementTools::hoveredFace() const {
    const manipulators::HoverTarget* target = _view.hoverTarget();
    ObjectStore* objects = _view.stores().objects;
    if (!target || target->kind != manipulators::HoverKind::Face || !objects ||
        !target->materialIndex || *target->materialIndex > 5) {
        return std::nullopt;
    }
    const BaseModel* model = objects->findObject(target->objectId);
    const SceneObject* mesh = _view.getMesh(target->objectId);
    if (!model || !mesh) {
        return std::nullopt;
    }
    return FaceHit{target, &model->record(), mesh, FACE_KEYS_BY_INDEX[*target->materialIndex]};
}

// ---------------------------------------------------------------- screws

std::optional<MateInfo> FacePlacementTools::computeMateThicknessForHover(const FaceHit& face,
                                                                         double thickness) const {
    // Not checked for null: the face comes from hoveredFace, which requires the object store.
    const ObjectStore* objects = _view.stores().objects;
    static const std::vector<LayerRecord> NO_LAYERS;
    const auto& layers = _view.stores().layers ? _view.stores().layers->state().layers : NO_LAYERS;
    std::vector<MateCandidate> candidates;
    // Candidates are the other objects with a visible mesh. The hovered object would otherwise be
    // found as its own mate, and screws and locked objects, whether locked themselves or through
    // their layer, are left out.
    for (const auto& model : objects->objects()) {
        const ObjectRecord& r = model->record();
        if (r.id == face.record->id || model->type() == ObjectType::Screw ||
            isObjectEffectivelyLocked(layers, r.layerId, r.locked)) {
            continue;
        }
        const SceneObject* mesh = _view.getMesh(r.id);
        if (mesh && mesh->visible) {
            candidates.push_back({r.id, &r, mesh});
        }
    }
    if (candidates.empty()) {
        return std::nullopt;
    }
    std::optional<MateInfo> mate =
        computeMateThickness(face.target->point, face.target->normal, thickness, candidates);
    if (!mate) {
        return std::nullopt;
    }
    // The mate result names its object only by id, so the candidate is looked up again to get the
    // record and mesh that the contact centre needs.
    for (const MateCandidate& c : candidates) {
        if (c.objectId == mate->mateObjectId) {
            mate->contactCenter = screwContactCenter(*face.record, *face.mesh, face.faceKey,
                                                     face.target->normal, *c.obj, *c.mesh);
        }
    }
    return mate;
}

std::optional<ScrewFacePlacement> FacePlacementTools::screwPlacementForHover() const {
    const std::optional<FaceHit> face = hoveredFace();
    if (!face || !isScrewTarget(face->record->type())) {
        return std::nullopt;
    }
    // Worked out in two passes: the plain placement supplies the thickness that the mate search
    // needs, and a mate found with it feeds a second computation. Without a mate the plain result
    // stands.
    const ScrewFacePlacement plain =
        computeScrewFacePlacement(*face->record, *face->mesh, face->faceKey);
    const std::optional<MateInfo> mate = computeMateThicknessForHover(*face, plain.thickness);
    if (!mate) {
        return plain;
    }
    return computeScrewFacePlacement(*face->record, *face->mesh, face->faceKey, &*mate);
}

void FacePlacementTools::rebuildScrewPreview(const ScrewFacePlacement& placement) {
    disposeScrewPreview();
    // The height is twice the placement's thickness, so 0.02 m gives 0.04 m.
    // handleScrewPlacementClick builds the same size; change both together or the preview will
    // differ from the placed screw.
    const Vec3 size{placement.width, 2 * placement.thickness, placement.depth};
    const ObjectRecord record = createScrewRecord(
        Json{{"size", jsonVec3(size)}, {"screwLength", jsonNumber(placement.suggestedLengthM)}});
    _screwPreview = std::make_unique<ScenePreview>(record, "isScrewPreview");
    SceneObject& group = _screwPreview->mesh();
    // Applied before the frame is added, so the frame keeps its own material and its render order,
    // one below the rest of the preview.
    makeTranslucentPreview(group, SCREW_PREVIEW_OPACITY, FACE_TOOL_PREVIEW_RENDER_ORDER + 1);
    group.children.push_back(screwFrame(placement));
    ++_screwPreviewBuilds;
}

void FacePlacementTools::updateScrewPreview() {
    const std::optional<ScrewFacePlacement> placement = screwPlacementForHover();
    if (!placement) {
        hideScrewPreview();
        return;
    }
    // The hover target cannot be null here, since a placement exists only when hoveredFace found
    // one.
    const ScrewPreviewKey key{_view.hoverTarget()->objectId, placement->faceKey,
                              placement->mateObjectId, placement->depth};
    if (!_screwPreview || !isSameScrewPreviewKey(_screwPreviewKey, key)) {
        rebuildScrewPreview(*placement);
        _screwPreviewKey = key;
    }
    // Written on every move, even when the key is unchanged, because the pose is not part of the
    // key.
    SceneObject& group = _screwPreview->mesh();
    group.position = placement->faceCenter;
    group.quaternion = placement->quaternion;
    group.visible = true;
    _screwPlacement = placement;
    _screwPreview->sync(_view.getScene());
    _view.requestRender();
}

void FacePlacementTools::handleScrewPlacementClick() {
    const std::optional<ScrewFacePlacement> placement = screwPlacementForHover();
    ObjectStore* objects = _view.stores().objects;
    if (!placement || !objects) {
        return;
    }
    const std::string id = objects->addScrewAt(
        placement->faceCenter, placement->quaternion,
        {placement->width, 2 * placement->thickness, placement->depth}, placement->suggestedLengthM);
    finishPlacement(id);
}

// The mesh is kept but the key is cleared, so the next hover rebuilds the preview even over the
// same face. A render is requested only if something was visible.
void FacePlacementTools::hideScrewPreview() {
    if (_screwPreview && _screwPreview->mesh().visible) {
        _screwPreview->mesh().visible = false;
        _screwPreview->sync(_view.getScene());
        _view.requestRender();
    }
    _screwPreviewKey.reset();
    _screwPlacement.reset();
}

void FacePlacementTools::disposeScrewPreview() {
    if (_screwPreview) {
        _screwPreview.reset();
        _view.requestRender();
    }
    _screwPreviewKey.reset();
    _screwPlacement.reset();
}

// ---------------------------------------------------------------- pictures

std::optional<FacePlacementTools::PicturePlacement> FacePlacementTools::picturePlacementForHover()
    const {
    // Reads the editor store without a check, so callers must have one: the move and right-press
    // paths know it from tool(), and the click path tests it.
    const EditorState& editor = _view.stores().editor->state();
    if (!editor.pendingPictureData) {
        return std::nullopt;
    }
    const double aspect = editor.pendingPictureData->aspectRatio;
    const int step = editor.picturePlacementRotationStep;
    // A hovered face wins over the floor, and unlike screws it may belong to any object type. With
    // neither there is no placement.
    if (const std::optional<FaceHit> face = hoveredFace()) {
        const PanelPlacement placed =
            computeFacePlacement(*face->record, *face->mesh, face->faceKey, aspect, true, step);
        return PicturePlacement{placed, {true, face->record->id, face->faceKey, step}};
    }
    if (const std::optional<Vec3> floor = _view.raycastFloorPoint()) {
        return PicturePlacement{floorPanelPlacement(*floor, aspect, step), {false, {}, "+Y", step}};
    }
    return std::nullopt;
}

// Three cases: a new key rebuilds the plane with its texture, the same key with another size swaps
// only the geometry, and otherwise just the pose changes.
void FacePlacementTools::applyPicturePreview(const PictureData& picture,
                                             const PicturePlacement& placement) {
    const Vec3& size = placement.pose.size;
    if (!_picturePreview || !isSamePicturePreviewKey(_picturePreviewKey, placement.key)) {
        disposePicturePreview();
        _picturePreview = std::make_unique<SceneObject>(picturePlane(picture, size));
        _picturePreviewKey = placement.key;
        ++_picturePreviewBuilds;
    } else if (!sameSize(_picturePreview->tags.objectSize.value_or(Vec3{}), size)) {
        // The texture stays; only the plane is made again.
        _picturePreview->geometry = buildPanelGeometry(size.x, size.z);
    }
    // Remembered for the sameSize test of the next update.
    _picturePreview->tags.objectSize = size;
    _picturePreview->position = placement.pose.position;
    _picturePreview->quaternion = placement.pose.quaternion;
    _picturePreview->visible = true;
    // The root is also added when it has no parent, so a detached preview returns to the scene
    // even if sync reports nothing.
    if (_pictureMirror.sync(*_picturePreview) || !_pictureMirror.root()->parent()) {
        _view.getScene().add(_pictureMirror.root());
    }
    _view.requestRender();
}

void FacePlacementTools::updatePicturePreview() {
    const std::optional<PicturePlacement> placement = picturePlacementForHover();
    if (!placement) {
        hidePicturePreview();
        return;
    }
    applyPicturePreview(*_view.stores().editor->state().pendingPictureData, *placement);
}

void FacePlacementTools::handlePicturePlacementClick() {
    EditorStore* editor = _view.stores().editor;
    ObjectStore* objects = _view.stores().objects;
    if (!editor || !objects) {
        return;
    }
    // With no picture waiting there is nothing to place, so the tool is left at once. A missing
    // placement, below, keeps the tool active for another try.
    if (!editor->state().pendingPictureData) {
        editor->setToolMode(ToolMode::Move);
        return;
    }
    const std::optional<PicturePlacement> placement = picturePlacementForHover();
    if (!placement) {
        return;
    }
    // Copied out of the editor state, so the picture does not depend on the pending slot while the
    // object is being added.
    const PictureData picture = *editor->state().pendingPictureData;
    const std::string id = objects->addPicture(
        picture, PicturePose{placement->pose.position, placement->pose.quaternion,
                             placement->pose.size});
    editor->endPicturePlacement();
    finishPlacement(id);
}

void FacePlacementTools::hidePicturePreview() {
    if (_picturePreview && _picturePreview->visible) {
        _picturePreview->visible = false;
        _pictureMirror.sync(*_picturePreview);
        _view.requestRender();
    }
    _picturePreviewKey.reset();
}

void FacePlacementTools::disposePicturePreview() {
    // `root` refers to the mirror's own pointer, so the node is detached and disposed before
    // invalidate is called on the mirror.
    if (const std::shared_ptr<render::Node>& root = _pictureMirror.root()) {
        root->removeFromParent();
        render::disposeSubtree(*root);
        _view.requestRender();
    }
    _pictureMirror.invalidate();
    _picturePreview.reset();
    _picturePreviewKey.reset();
}

}  // namespace tevro::scene
