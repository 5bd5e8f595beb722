/*
 * Runs three tools over the view: dimensions between two points or across a part's face, chains of
 * ordinate dimensions from one origin, and distance measuring. Clicks, moves, right presses and
 * keys go to a tool by the editor's current mode, and each tool keeps its progress in members that
 * are cleared when the mode leaves it. What the pointer rests on comes from the view's hover
 * target. Previews stand in the scene apart from the object store; a confirming click writes the
 * records there.
 */
#include "app/scene/DimensionTools.h"

#include <cmath>
#include <numbers>

#include "app/manipulators/snapping.h"
#include "app/render/Drawable.h"
#include "app/render/Texture.h"
#include "app/scene/AnnotationDragLabels.h"
#include "app/scene/SceneController.h"
#include "core/geometry/dimensionGeometry.h"
#include "core/model/BaseModel.h"
#include "core/model/DimensionModel.h"
#include "core/model/EditorStore.h"
#include "core/model/LayerStore.h"
#include "core/model/ObjectStore.h"
#include "core/records/newUuid.h"
#include "core/records/poseMath.h"
#include "core/records/recordFactories.h"
#include "core/records/units.h"
#include "core/records/vectorMath.h"

namespace tevro::scene {

namespace {

constexpr int ORDINATE_ORIGIN_RENDER_ORDER = 2;
// A first click gives just one end, so the preview starts with a second one a millimetre away
// until the pointer moves.
constexpr double PREVIEW_SEED_LENGTH_M = 0.001;
// Below this the offset direction runs practically along the dimension and names no side to turn
// to.
constexpr double ORDINATE_MIN_PROJECTION = 1e-9;

double distanceBetween(const Vec3& a, const Vec3& b) {
    return length(b - a);
}

Vec3 droppedToFloor(const Vec3& p) {
    return {p.x, 0, p.z};
}

// A hovered face of another type is not offered the pair of face dimensions; clicks on it place
// points instead.
bool isFaceDimensionType(ObjectType type) {
    return type == ObjectType::Lumber || type == ObjectType::Board;
}

}  // namespace

// Index 3 gives "yMinus"; an index of 6 or more has no face and gives nothing.
std::optional<std::string> faceAxisOfMaterialIndex(std::uint32_t materialIndex) {
    static constexpr const char* FACES[6] = {"xPlus", "xMinus", "yPlus", "yMinus", "zPlus", "zMinus"};
    if (materialIndex >= 6) {
        return std::nullopt;
    }
    return FACES[materialIndex];
}

// Turns the dimension about its own length, local Z, until local X points to the offset side. With
// X at (1, 0, 0), Z at (0, 0, 1) and an offset of (0, 1, 0), the cosine is 0 and the cross product
// runs along +Z, so the turn is +90 degrees; an offset of (0, -1, 0) gives -90.
Quat computeOrdinateQuaternion(const Vec3& start, const Vec3& end, const Vec3& offsetDir) {
    Quat q = quaternionForDimension(start, end);
    // The half turn about local X flips local Z. It comes before the axes are read, because the
    // projection and the sign below both rest on Z.
    if (isDimensionReversed(q, start, end)) {
        q = q * axisAngle({1, 0, 0}, std::numbers::pi);
    }
    const std::array<Vec3, 3> axes = quaternionAxes(q);
    const Vec3& localX = axes[0];
    const Vec3& localZ = axes[2];
    // The part of the offset along the dimension is taken out, as no turn about Z can follow it.
    const Vec3 projected = offsetDir - localZ * dot(offsetDir, localZ);
    if (length(projected) < ORDINATE_MIN_PROJECTION) {
        return q;
    }
    const Vec3 target = normalized(projected);
    // Rounding can push the product just past 1, where acos gives no number.
    const double cosAngle = std::clamp(dot(localX, target), -1.0, 1.0);
    // acos gives an angle from 0 to pi without a direction; the cross product supplies it.
    const double sign = dot(cross(localX, target), localZ) < 0 ? -1 : 1;
    return normalized(q * axisAngle({0, 0, 1}, sign * std::acos(cosAngle)));
}

DimensionTools::DimensionTools(SceneController& view, std::shared_ptr<render::Texture> dotTexture)
    : _view(view), _dotTexture(std::move(dotTexture)) {
    _measureRenderer =
        std::make_unique<manipulators::MeasureRenderer>(_view.getScene(), _dotTexture);
    _dimensionPreviewLabel.style = dragLabelStyle();
}

DimensionTools::~DimensionTools() {
    dispose();
}

// Removing a preview asks the view for a new frame, so the view must still be alive here, also
// when the destructor makes the call.
void DimensionTools::dispose() {
    cancelAll();
    if (_measureRenderer) {
        _measureRenderer->dispose();
    }
}

void DimensionTools::cancelAll() {
    clearDimensionPlacement();
    clearOrdinatePlacement();
    _measureStartPoint.reset();
    if (_measureRenderer) {
        _measureRenderer->hide();
    }
}

// Without an editor store the mode counts as move, and the handlers that ask for it leave the
// event alone.
ToolMode DimensionTools::tool() const {
    const EditorStore* editor = _view.stores().editor;
    return editor ? editor->state().toolMode : ToolMode::Move;
}

const DimensionModel* DimensionTools::previewModel() const {
    return _dimensionPreview ? static_cast<const DimensionModel*>(&_dimensionPreview->model())
                             : nullptr;
}

// Needs an open placement preview. The cast holds because makePreview() builds it from a dimension
// record.
DimensionModel& DimensionTools::previewDimension() {
    return static_cast<DimensionModel&>(_dimensionPreview->model());
}

const render::Node* DimensionTools::previewNode() const {
    return _dimensionPreview ? _dimensionPreview->node().get() : nullptr;
}

// The index is not checked: 0 and 1 are valid while a face preview is up, none otherwise.
const render::Node* DimensionTools::facePreviewNode(int i) const {
    return _dimensionFacePreviewMeshes[std::size_t(i)]->node().get();
}

// ---------------------------------------------------------------- dispatch

bool DimensionTools::handleClick(const PointerClick& click) {
    // True means that the click belonged to the tool, even if it placed nothing.
    switch (tool()) {
        case ToolMode::AddDimension:
            handleDimensionPlacementClick();
            return true;
        case ToolMode::AddOrdinateDimension:
            handleOrdinateDimensionClick();
            return true;
        case ToolMode::MeasureDistance:
            handleMeasureDistanceClick(click);
            return true;
        default:
            return false;
    }
}

bool DimensionTools::handleRightPress() {
    if (tool() != ToolMode::AddDimension) {
        return false;
    }
    // Before the first point, over a usable face, the press changes the layout of the face pair;
    // otherwise it turns the single dimension.
    if (!_dimensionPlacementFirstPoint && resolveFaceDimensionInput()) {
        _dimensionFacePattern = std::string(nextDimensionFacePattern(_dimensionFacePattern));
        updateDimensionFacePreview();
    } else {
        // Steps go 0, 1, 2, 3 and back to 0. A step taken before the first click is kept for the
        // dimension that follows.
        _dimensionPlacementRotationStep = (_dimensionPlacementRotationStep + 1) % 4;
        updateDimensionPlacementPreview();
    }
    _view.requestRender();
    return true;
}

void DimensionTools::handlePointerMove() {
    switch (tool()) {
        case ToolMode::AddDimension:
            // At most one of the two shows something: the first needs a first point, the second
            // needs there to be none.
            updateDimensionPlacementPreview();
            updateDimensionFacePreview();
            break;
        case ToolMode::MeasureDistance:
            updateMeasureHover();
            break;
        default:
            break;
    }
}

bool DimensionTools::handleKey(const ViewKey& key) {
    EditorStore* editor = _view.stores().editor;
    if (!editor) {
        return false;
    }
    const bool escape = key.key == "escape";
    switch (tool()) {
        case ToolMode::AddDimension:
            if (!escape) {
                return false;
            }
            clearDimensionPlacement();
            editor->setToolMode(ToolMode::Move);
            return true;
        case ToolMode::AddOrdinateDimension:
            // Enter and escape both end the chain. Its dimensions went to the store click by
            // click, so they stay.
            if (!escape && key.key != "enter") {
                return false;
            }
            clearOrdinatePlacement();
            editor->setToolMode(ToolMode::Move);
            if (!escape) {
                _view.updateTransformMode();
            }
            return true;
        case ToolMode::MeasureDistance:
            if (!escape) {
                return false;
            }
            // The first escape drops the start point, and a second one leaves the tool.
            if (_measureStartPoint) {
                _measureStartPoint.reset();
                _measureRenderer->setStartPoint(std::nullopt);
                _view.requestRender();
            } else {
                editor->setToolMode(ToolMode::Move);
            }
            return true;
        default:
            return false;
    }
}

// A click or key may have cleared the old tool before changing the mode; clearing again then finds
// nothing to remove. This is also where a mode changed from elsewhere loses its previews.
void DimensionTools::handleToolChange(ToolMode before, ToolMode after) {
    if (before == ToolMode::AddDimension) {
        clearDimensionPlacement();
    }
    if (before == ToolMode::AddOrdinateDimension) {
        clearOrdinatePlacement();
    }
    if (before == ToolMode::MeasureDistance) {
        _measureRenderer->hide();
        _measureStartPoint.reset();
    }
    if (after == ToolMode::MeasureDistance) {
        _measureRenderer->show();
        _measureRenderer->setStartPoint(std::nullopt);
        _measureStartPoint.reset();
    }
    _view.requestRender();
}

std::optional<Vec3> hoverPlacementPoint(const manipulators::HoverTarget* target) {
    if (!target) {
        return std::nullopt;
    }
    // Over a vertex its own position is taken, so that the end sits exactly on the corner and not
    // where the pointer happens to be.
    return target->kind == manipulators::HoverKind::Vertex ? target->position : target->point;
}

std::optional<Vec3> DimensionTools::getHoverPlacementPoint() const {
    return hoverPlacementPoint(_view.hoverTarget());
}

std::vector<manipulators::AnchoredLabel> DimensionTools::labels() const {
    std::vector<manipulators::AnchoredLabel> out = _measureRenderer->visibleLabels();
    if (_dimensionPreview && _dimensionPreviewLabel.visible) {
        out.push_back(_dimensionPreviewLabel);
    }
    return out;
}

void DimensionTools::finishPlacement() {
    _view.stores().editor->setToolMode(ToolMode::Move);
    _view.updateTransformMode();
}

// ---------------------------------------------------------------- previews

std::unique_ptr<ScenePreview> DimensionTools::makePreview(const Vec3& start, const Vec3& end,
                                                          const std::optional<Quat>& quaternion) {
    ObjectRecord record = createDimensionRecord(start, end);
    // With none given, the record keeps the orientation its factory chose.
    if (quaternion) {
        record.quaternion = *quaternion;
    }
    return std::make_unique<ScenePreview>(record, "isDimensionPreview");
}

void DimensionTools::syncPreview(ScenePreview& preview) {
    preview.sync(_view.getScene());
    _view.requestRender();
}

// Leaves the caller's pointer null, so a second call does nothing and asks for no frame.
void DimensionTools::removePreview(std::unique_ptr<ScenePreview>& preview) {
    if (!preview) {
        return;
    }
    preview.reset();
    _view.requestRender();
}

void DimensionTools::scalePreviews(const AnnotationCamera& camera, double textScale) {
    const auto scale = [&](ScenePreview& preview) {
        applyPreviewDimensionScales(preview.mesh(), camera, textScale);
        preview.resync();
    };
    if (_dimensionPreview) {
        scale(*_dimensionPreview);
    }
    for (const auto& preview : _dimensionFacePreviewMeshes) {
        scale(*preview);
    }
}

// Call it after each change of the preview: both the text and the anchor come from the model's
// present size and pose.
void DimensionTools::refreshDragLabel() {
    if (!_dimensionPreview) {
        _dimensionPreviewLabel.visible = false;
        return;
    }
    const DimensionModel& model = previewDimension();
    _dimensionPreviewLabel.position = model.localToWorld(model.getTextAnchorLocal());
    _dimensionPreviewLabel.text = formatDimensionLabel(model);
    _dimensionPreviewLabel.visible = true;
}

// ---------------------------------------------------------------- dimension tool

void DimensionTools::handleDimensionPlacementClick() {
    ObjectStore* objects = _view.stores().objects;
    if (!objects) {
        return;
    }
    const std::optional<Vec3> point = getHoverPlacementPoint();
    if (!_dimensionPlacementFirstPoint) {
        // The face pair comes first: over a usable face this one click places both dimensions, and
        // no first point is kept.
        if (tryConfirmFaceDimensionAtClick() || !point) {
            return;
        }
        _dimensionPlacementFirstPoint = *point;
        _dimensionPreview = makePreview(*point, *point + Vec3{PREVIEW_SEED_LENGTH_M, 0, 0}, {});
        // From here on the tool measures between points, so the face pair must not stay in the
        // scene.
        clearDimensionFacePreview();
        syncPreview(*_dimensionPreview);
        refreshDragLabel();
        return;
    }
    const Vec3 first = *_dimensionPlacementFirstPoint;
    Vec3 end;
    // A click on nothing measures the height: from (1, 2.4, 3) the end drops to (1, 0, 3), a
    // dimension of 2.4 m. A first point on the floor has no such drop, and the click is ignored.
    if (point) {
        end = *point;
    } else if (first.y > PLACEMENT_MIN_DISTANCE_M) {
        end = droppedToFloor(first);
    } else {
        return;
    }
    // Ends this close make no usable dimension; the placement stays open for another click.
    if (distanceBetween(first, end) < PLACEMENT_MIN_DISTANCE_M) {
        return;
    }
    DimensionOptions options;
    // Unturned, the orientation is left for the store to choose.
    if (_dimensionPlacementRotationStep != 0) {
        options.quaternion = applyDimensionRotationStep(quaternionForDimension(first, end));
    }
    // Resets the step and the first point, so the orientation above is worked out before it and
    // `first` is a copy.
    clearDimensionPlacement();
    const std::string id = objects->addDimensionByPoints(first, end, options);
    finishPlacement();
    _view.selectObject(id);
}

// Needs a first point. While the pointer still rests on it, or on nothing, the preview shows the
// drop to the floor, if the point is high enough to have one.
std::optional<Vec3> DimensionTools::dimensionPreviewEnd() const {
    const Vec3 first = *_dimensionPlacementFirstPoint;
    const std::optional<Vec3> point = getHoverPlacementPoint();
    if (point && distanceBetween(first, *point) >= PLACEMENT_MIN_DISTANCE_M) {
        return point;
    }
    if (first.y > PLACEMENT_MIN_DISTANCE_M) {
        return droppedToFloor(first);
    }
    return std::nullopt;
}

void DimensionTools::updateDimensionPlacementPreview() {
    if (!_dimensionPlacementFirstPoint || !_dimensionPreview) {
        return;
    }
    const std::optional<Vec3> end = dimensionPreviewEnd();
    // With no end to show, the last preview stays as it was.
    if (!end) {
        return;
    }
    const Vec3 first = *_dimensionPlacementFirstPoint;
    DimensionModel& model = previewDimension();
    const Quat q = applyDimensionRotationStep(quaternionForDimension(first, *end));
    // The rebuild below is handed a size and a centre but no orientation, so record and mesh both
    // get it here.
    model.record().quaternion = q;
    _dimensionPreview->mesh().quaternion = q;
    // The length goes into z while x and y are kept. Ends at (0, 0, 0) and (0, 0, 2) give a length
    // of 2 and a centre at (0, 0, 1).
    const Vec3 size{model.record().size.x, model.record().size.y, distanceBetween(first, *end)};
    RebuildOptions options;
    // This runs on pointer moves, so the costly parts of a rebuild are left out.
    options.skipExpensive = true;
    model.rebuildMeshInPlace(_dimensionPreview->mesh(), size, (first + *end) * 0.5, options);
    syncPreview(*_dimensionPreview);
    refreshDragLabel();
}

// Multiplied on the right, the turn is about the dimension's own Z, its length, so the ends stay
// where they are. Step 1 is 90 degrees, step 3 is 270.
Quat DimensionTools::applyDimensionRotationStep(const Quat& quaternion) const {
    if (_dimensionPlacementRotationStep == 0) {
        return quaternion;
    }
    return normalized(quaternion * axisAngle({0, 0, 1}, _dimensionPlacementRotationStep *
                                                            std::numbers::pi / 2));
}

// Also puts the turn and the face layout back to their defaults, so callers must read those first.
void DimensionTools::clearDimensionPlacement() {
    _dimensionPlacementFirstPoint.reset();
    _dimensionPlacementRotationStep = 0;
    _dimensionFacePattern = "default";
    _dimensionPreviewLabel.visible = false;
    removePreview(_dimensionPreview);
    clearDimensionFacePreview();
}

void DimensionTools::clearDimensionFacePreview() {
    for (std::unique_ptr<ScenePreview>& preview : _dimensionFacePreviewMeshes) {
        removePreview(preview);
    }
    _dimensionFacePreviewMeshes.clear();
    // Without this reset, coming back to the same face would compare against a pair that is gone.
    _dimensionFacePreviewKey.reset();
}

// Gives a result for a hovered face of a lumber or board that the object store knows. The model
// pointer is the store's, so it is meant for use at once, before the store changes.
std::optional<FaceDimensionInput> DimensionTools::resolveFaceDimensionInput() const {
    const manipulators::HoverTarget* target = _view.hoverTarget();
    ObjectStore* objects = _view.stores().objects;
    if (!target || !objects || target->kind != manipulators::HoverKind::Face ||
        !target->materialIndex) {
        return std::nullopt;
    }
    const BaseModel* model = objects->findObject(target->objectId);
    if (!model || !isFaceDimensionType(model->type())) {
        return std::nullopt;
    }
    const std::optional<std::string> face = faceAxisOfMaterialIndex(*target->materialIndex);
    if (!face) {
        return std::nullopt;
    }
    return FaceDimensionInput{target->objectId, model, *face};
}

bool DimensionTools::tryConfirmFaceDimensionAtClick() {
    const std::optional<FaceDimensionInput> input = resolveFaceDimensionInput();
    ObjectStore* objects = _view.stores().objects;
    if (!input || !objects) {
        return false;
    }
    const ObjectRecord& part = input->model->record();
    // Worked out before the placement is cleared, which would put the chosen layout back to
    // "default", and before the store changes under `part`.
    const DimensionPair pair = computeFaceDimensionPair(
        {part.position, part.quaternion, part.size}, input->faceAxis, _dimensionFacePattern);
    clearDimensionPlacement();
    // Both dimensions are one gesture: one undo step.
    const std::vector<std::string> ids = objects->runInHistoryStep([&] {
        std::vector<ObjectRecord> records;
        // Without a layer store the records go to layer 0.
        const int layerId = _view.stores().layers ? _view.stores().layers->state().activeLayerId : 0;
        for (const DimensionEnds* ends : {&pair.dim1, &pair.dim2}) {
            ObjectRecord record = createDimensionRecord(ends->start, ends->end);
            record.quaternion = ends->quaternion;
            record.layerId = layerId;
            records.push_back(std::move(record));
        }
        std::vector<std::string> added = objects->appendRecordsNoHistory(std::move(records));
        if (_view.stores().layers) {
            _view.stores().layers->requestExpand(layerId);
        }
        return added;
    });
    finishPlacement();
    // Comes after the return to the move tool, so both new dimensions end up selected there.
    _view.stores().editor->selectObjects(ids);
    return true;
}

void DimensionTools::updateDimensionFacePreview() {
    // Once a first point is set, or under another tool, the input counts as empty and the pair is
    // removed.
    const std::optional<FaceDimensionInput> input =
        _dimensionPlacementFirstPoint || tool() != ToolMode::AddDimension
            ? std::nullopt
            : resolveFaceDimensionInput();
    if (!input) {
        clearDimensionFacePreview();
        return;
    }
    const FacePreviewKey key{input->objectId, input->faceAxis, _dimensionFacePattern};
    // Moving within one face changes neither object, face nor layout, so the pair is kept rather
    // than built again at each move.
    if (_dimensionFacePreviewKey == key && !_dimensionFacePreviewMeshes.empty()) {
        return;
    }
    clearDimensionFacePreview();
    const ObjectRecord& part = input->model->record();
    const DimensionPair pair = computeFaceDimensionPair(
        {part.position, part.quaternion, part.size}, input->faceAxis, _dimensionFacePattern);
    for (const DimensionEnds* ends : {&pair.dim1, &pair.dim2}) {
        std::unique_ptr<ScenePreview> preview = makePreview(ends->start, ends->end, ends->quaternion);
        makeTranslucentPreview(preview->mesh(), FACE_PREVIEW_OPACITY, FACE_PREVIEW_RENDER_ORDER);
        syncPreview(*preview);
        _dimensionFacePreviewMeshes.push_back(std::move(preview));
    }
    // Stored last, because the clearing above resets it.
    _dimensionFacePreviewKey = key;
}

// ---------------------------------------------------------------- ordinate tool

void DimensionTools::handleOrdinateDimensionClick() {
    const std::optional<Vec3> point = getHoverPlacementPoint();
    // A click on nothing ends the chain and the tool; the dimensions already placed stay.
    if (!point) {
        clearOrdinatePlacement();
        finishPlacement();
        return;
    }
    if (!_ordinatePendingOrigin) {
        _ordinatePendingOrigin = *point;
        const manipulators::HoverTarget* target = _view.hoverTarget();
        // Kept so that the second click can measure along the axes of the part the origin was
        // taken from.
        _ordinateOriginObjectId = target && !target->objectId.empty()
                                      ? std::optional<std::string>(target->objectId)
                                      : std::nullopt;
        showOrdinateOriginPreview(*point);
        return;
    }
    // From the third click on, the axis and offset side are fixed, and each point is measured
    // along them from the same origin.
    if (_ordinateChain) {
        addOrdinateDimensionAt(*point);
        return;
    }
    const Vec3 origin = *_ordinatePendingOrigin;
    // A point this near the origin does not tell which axis is meant.
    if (distanceBetween(origin, *point) < PLACEMENT_MIN_DISTANCE_M) {
        return;
    }
    std::array<Vec3, 3> axes = WORLD_AXES;
    // A turned part is measured along its own edges. If the origin lay on no object, or the part
    // is gone by now, the world axes are used.
    if (_ordinateOriginObjectId && _view.stores().objects) {
        if (const BaseModel* model = _view.stores().objects->findObject(*_ordinateOriginObjectId)) {
            axes = quaternionAxes(model->record().quaternion);
        }
    }
    const std::optional<Vec3> axis = nearestAxisDirection(origin, *point, axes);
    if (!axis) {
        return;
    }
    OrdinateChain chain;
    chain.groupId = newUuid();
    chain.origin = origin;
    chain.axis = *axis;
    chain.offsetDir = perpendicularOffsetDirection(*axis, origin, *point);
    chain.offsetDistance = ORDINATE_OFFSET;
    // Stored before the call below, which reads it: the second click both fixes the axis and
    // places the first dimension.
    _ordinateChain = std::move(chain);
    addOrdinateDimensionAt(*point);
}

void DimensionTools::addOrdinateDimensionAt(const Vec3& point) {
    ObjectStore* objects = _view.stores().objects;
    if (!_ordinateChain || !objects) {
        return;
    }
    OrdinateChain& chain = *_ordinateChain;
    // A point that yields no segment adds nothing and leaves the chain as it was.
    const std::optional<OrdinateSegment> segment = ordinateSegment(chain.origin, chain.axis, point);
    if (!segment) {
        return;
    }
    // The text level depends on the distance and level of the dimension before it, so the order of
    // the clicks matters and both are kept below for the next one.
    const int level = ordinateTextLevel(segment->distance, chain.lastDistance, chain.lastTextLevel,
                                        ORDINATE_TEXT_GAP);
    DimensionOptions options;
    options.quaternion = computeOrdinateQuaternion(segment->start, segment->end, chain.offsetDir);
    options.ordinateGroupId = chain.groupId;
    options.ordinateIsOrigin = true;
    options.ordinateTextLevel = level;
    options.auxWidth = ordinateAuxWidth(chain.offsetDistance);
    const std::string id = objects->addDimensionByPoints(segment->start, segment->end, options);
    chain.dimensionIds.push_back(id);
    chain.lastDistance = segment->distance;
    chain.lastTextLevel = level;
}

void DimensionTools::showOrdinateOriginPreview(const Vec3& point) {
    // Removes an earlier dot first, as the member can hold just one.
    clearOrdinateOriginPreview();
    MeshData data;
    data.positions = {float(point.x), float(point.y), float(point.z)};
    auto material = std::make_shared<render::Material>(
        render::Shading::Unlit, render::colorFromHex(ORDINATE_ORIGIN_COLOR));
    material->pointSize = ORDINATE_ORIGIN_SIZE_PX;
    material->map = _dotTexture;
    material->transparent = true;
    // Keeps the dot visible when the origin lies behind or inside a part.
    material->depthTest = false;
    _ordinateOriginPreview =
        render::makePoints(std::make_shared<render::Geometry>(std::move(data)), material);
    _ordinateOriginPreview->renderOrder = ORDINATE_ORIGIN_RENDER_ORDER;
    // The geometry is one point without extent, while the dot covers several pixels; culling by
    // bounds could drop it at the view's edge.
    _ordinateOriginPreview->frustumCulled = false;
    _ordinateOriginPreview->name = "ordinateOrigin";
    _view.getScene().add(_ordinateOriginPreview);
}

void DimensionTools::clearOrdinateOriginPreview() {
    if (!_ordinateOriginPreview) {
        return;
    }
    _ordinateOriginPreview->removeFromParent();
    // The dot texture is shared with the measure overlay: only this sprite's own parts go.
    _ordinateOriginPreview->materials.front()->map.reset();
    _ordinateOriginPreview->disposeResources();
    _ordinateOriginPreview.reset();
    _view.requestRender();
}

void DimensionTools::clearOrdinatePlacement() {
    _ordinatePendingOrigin.reset();
    _ordinateOriginObjectId.reset();
    _ordinateChain.reset();
    clearOrdinateOriginPreview();
}

// ---------------------------------------------------------------- measure tool

std::optional<Vec3> DimensionTools::measurePoint() const {
    // A vertex under the pointer wins; anything else, a face included, gives the floor point along
    // the ray.
    const manipulators::HoverTarget* target = _view.hoverTarget();
    if (target && target->kind == manipulators::HoverKind::Vertex) {
        return target->position;
    }
    std::optional<Vec3> floor = _view.raycastFloorPoint();
    if (floor) {
        // Takes out the ray's rounding, so that floor points lie exactly at height 0.
        floor->y = 0;
    }
    return floor;
}

// The snap mark follows the pointer before the first click too; the measured end needs a start
// point.
void DimensionTools::updateMeasureHover() {
    const std::optional<Vec3> point = measurePoint();
    _measureRenderer->setSnapHover(point);
    if (_measureStartPoint) {
        _measureRenderer->updateEnd(point);
    }
    _view.requestRender();
}

void DimensionTools::handleMeasureDistanceClick(const PointerClick& click) {
    const std::optional<Vec3> point = measurePoint();
    if (!point) {
        return;
    }
    if (!_measureStartPoint) {
        _measureStartPoint = *point;
        _measureRenderer->setStartPoint(*point);
        _view.requestRender();
        return;
    }
    if (distanceBetween(*_measureStartPoint, *point) < PLACEMENT_MIN_DISTANCE_M) {
        return;
    }
    // With shift the distance is kept as a dimension and the next click starts afresh. Without it
    // nothing is stored and the clicked point becomes the new start: clicks at A, B and C measure
    // A to B, then B to C.
    if (click.shift) {
        if (ObjectStore* objects = _view.stores().objects) {
            objects->addDimensionByPoints(*_measureStartPoint, *point);
        }
        _measureStartPoint.reset();
        _measureRenderer->setStartPoint(std::nullopt);
    } else {
        _measureStartPoint = *point;
        _measureRenderer->setStartPoint(*point);
        // The old end belongs to the finished distance; the next pointer move sets a new one.
        _measureRenderer->updateEnd(std::nullopt);
    }
    _view.requestRender();
}

}  // namespace tevro::scene
