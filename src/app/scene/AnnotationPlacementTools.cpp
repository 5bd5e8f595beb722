/*
 * Runs the tools that place comments, text boards and protractors, and the dragging of a selected
 * comment's handles. The editor's tool mode picks the branch for each click, right press, pointer
 * move and key. Pointer moves keep a translucent or live preview at the hover point, right presses
 * step its orientation, and a click uses the same orientation for the real object. Boards and
 * protractors are added to the object store at once, after which the tool returns to Move with the
 * new object selected; a comment is first handed to the editor as a pending placement.
 */
#include "app/scene/AnnotationPlacementTools.h"

#include <cmath>
#include <numbers>

#include "app/manipulators/snapping.h"
#include "app/render/Camera.h"
#include "app/render/Scene.h"
#include "app/scene/DimensionTools.h"
#include "app/scene/SceneController.h"
#include "core/base/i18n/I18n.h"
#include "core/model/BaseModel.h"
#include "core/model/CommentModel.h"
#include "core/model/ObjectStore.h"
#include "core/records/poseMath.h"
#include "core/records/recordFactories.h"
#include "core/records/vectorMath.h"
#include "core/records/writeObjectRecord.h"

namespace tevro::scene {

namespace {

constexpr double QUARTER_TURN = std::numbers::pi / 2;
constexpr Vec3 AXIS_X{1, 0, 0};
constexpr Vec3 AXIS_Y{0, 1, 0};
constexpr Vec3 AXIS_Z{0, 0, 1};

Json poseOverrides(const Vec3& position, const Quat& quaternion) {
    return Json{{"position", jsonVec3(position)}, {"quaternion", jsonQuat(quaternion)}};
}

// Depth first, starting with the object itself; the first match wins, and null means the role is
// nowhere in the tree.
SceneObject* findByRole(SceneObject& object, std::string_view role) {
    if (object.tags.hasRole(role)) {
        return &object;
    }
    for (SceneObject& child : object.children) {
        if (SceneObject* found = findByRole(child, role)) {
            return found;
        }
    }
    return nullptr;
}

}  // namespace

// Patterns 1 to 4 are quarter turns about y; 5 to 8 tilt by -90 degrees about x and then turn
// about z. Pattern 7 gives (7 - 1) % 4 = 2, so the tilt is combined with a half turn. The pattern
// must be at least 1, or the remainder goes negative.
Quat quaternionFromCommentDispPattern(int pattern) {
    const Quat base = pattern >= 5 ? axisAngle(AXIS_X, -QUARTER_TURN) : IDENTITY_QUATERNION;
    const int turns = (pattern - 1) % 4;
    if (turns == 0) {
        return base;
    }
    return normalized(base * axisAngle(pattern >= 5 ? AXIS_Z : AXIS_Y, turns * QUARTER_TURN));
}

// Three groups of four: 1 to 4 untilted, 5 to 8 tilted +90 degrees about x, 9 to 12 tilted -90
// degrees about z. The turn within a group is always about y. Pattern 11 gives (11 - 1) % 4 = 2, a
// half turn on the z tilt.
Quat dispPatternQuaternion(int pattern) {
    const Quat base = pattern >= 9   ? axisAngle(AXIS_Z, -QUARTER_TURN)
                      : pattern >= 5 ? axisAngle(AXIS_X, QUARTER_TURN)
                                     : IDENTITY_QUATERNION;
    return normalized(base * axisAngle(AXIS_Y, ((pattern - 1) % 4) * QUARTER_TURN));
}

// Cycles through 1 to 12: 11 gives 12, and 12 or more goes back to 1.
int nextDispPattern(int pattern) {
    return pattern >= 12 ? 1 : pattern + 1;
}

// The order matches the material groups of boxMeshData. A missing index, or one of 6 and above,
// counts as the top face.
std::string faceKeyFromMaterialIndex(std::optional<std::uint32_t> materialIndex) {
    static constexpr const char* KEYS[6] = {"+X", "-X", "+Y", "-Y", "+Z", "-Z"};
    return materialIndex && *materialIndex < 6 ? KEYS[*materialIndex] : "+Y";
}

// The shortest rotation from one direction to the other; both must have length 1, since the dot
// product is used as the cosine. Adding 1 to it gives the half-angle quaternion once normalised.
// For perpendicular vectors d is 0 and the cross product has length 1, so w becomes about 0.707, a
// quarter turn.
Quat quaternionFromUnitVectors(const Vec3& from, const Vec3& to) {
    const double d = dot(from, to);
    // Near opposite vectors both the cross product and 1 + d approach zero, which leaves nothing
    // to normalise.
    if (d < -1 + 1e-9) {
        // Opposite: half a turn about any axis across `from`.
        Vec3 axis = cross(AXIS_X, from);
        // `from` lies along x, so its cross product with x vanishes and y serves instead.
        if (length(axis) < 1e-6) {
            axis = cross(AXIS_Y, from);
        }
        return axisAngle(normalized(axis), std::numbers::pi);
    }
    const Vec3 c = cross(from, to);
    return normalized(Quat{c.x, c.y, c.z, 1 + d});
}

// Tells whether the existing preview mesh can be kept. Two absent keys match, one absent key does
// not. Position is not part of the key, so sliding along one face or over the floor keeps the
// mesh.
bool isSameTextBoardPreviewKey(const std::optional<TextBoardPreviewKey>& a,
                               const std::optional<TextBoardPreviewKey>& b) {
    if (!a || !b) {
        return !a && !b;
    }
    if (a->onFace != b->onFace || a->step != b->step) {
        return false;
    }
    // Object and face count only for a board on a face; on the floor the rotation step alone
    // decides.
    return !a->onFace || (a->objectId == b->objectId && a->faceKey == b->faceKey);
}

AnnotationPlacementTools::AnnotationPlacementTools(SceneController& view) : _view(view) {}

// Clearing a preview asks the view to render, so the view must outlive this object.
AnnotationPlacementTools::~AnnotationPlacementTools() {
    cancelAll();
}

void AnnotationPlacementTools::cancelAll() {
    clearCommentPreview();
    clearTextBoardPreview();
    clearProtractorPlacement();
}

// Adapts the comment and protractor previews to the camera, then resyncs them so that the render
// copy picks up the changed mesh. The comment's overlay is placed from its text position and arrow
// point.
void AnnotationPlacementTools::scalePreviews(const AnnotationCamera& camera, double textScale) {
    if (_commentPreview) {
        const ObjectRecord& r = _commentPreview->model().record();
        if (const auto* comment = r.tryAs<CommentRecord>()) {
            applyCommentPreviewOverlay(_commentPreview->mesh(), camera,
                                       {r.position, comment->arrowPoint});
            _commentPreview->resync();
        }
    }
    if (_protractorPreview) {
        applyPreviewDimensionScales(_protractorPreview->mesh(), camera, textScale);
        _protractorPreview->resync();
    }
}

// ---------------------------------------------------------------- comment handles

namespace {

// The one selected object when it is a comment, in the move tool.
const BaseModel* selectedComment(SceneController& view) {
    const EditorStore* editor = view.stores().editor;
    const ObjectStore* objects = view.stores().objects;
    // Exactly one selected object is required; with several there is no single comment whose
    // handles could be meant.
    if (!editor || !objects || editor->state().toolMode != ToolMode::Move ||
        editor->state().selectedObjectIds.size() != 1) {
        return nullptr;
    }
    const BaseModel* model = objects->findObject(editor->state().selectedObjectIds.front());
    return model && model->record().tryAs<CommentRecord>() ? model : nullptr;
}

}  // namespace

// Names the handle under the pointer. Only the front candidate counts, and it must be a handle
// belonging to the selected comment, so a handle behind another object or on another comment gives
// nothing.
std::optional<std::string> AnnotationPlacementTools::commentHandleClicked(
    const PickCandidates& picked) const {
    const BaseModel* comment = selectedComment(_view);
    if (!comment || picked.candidates.empty()) {
        return std::nullopt;
    }
    const render::Node* hit = picked.candidates.front().source.object;
    render::Node* root = _view.getRenderNode(comment->id());
    const SceneObject* mesh = _view.getMesh(comment->id());
    if (!hit || !root || !mesh || !hit->tags.isCommentHandle ||
        picked.candidates.front().container != root) {
        return std::nullopt;
    }
    // The renderer's copy runs parallel to the mesh: the same index names the handle.
    const auto& overlays = root->tags.overlayChildren;
    // Handles are compared by node address, overlays first and then ordinary children. Both sizes
    // bound the loop, so a mesh and a render copy of different lengths are never read past the
    // shorter one.
    for (std::size_t i = 0; i < overlays.size() && i < mesh->overlayChildren.size(); ++i) {
        if (overlays[i].get() == hit) {
            return mesh->overlayChildren[i].tags.commentHandle;
        }
    }
    const auto& children = root->children();
    for (std::size_t i = 0; i < children.size() && i < mesh->children.size(); ++i) {
        if (children[i].get() == hit) {
            return mesh->children[i].tags.commentHandle;
        }
    }
    return std::nullopt;
}

// Stores the position and arrow point at the press, which every later step starts from. The old
// drag is dropped first, so without a selected comment none is active. No named handle means the
// middle one.
void AnnotationPlacementTools::beginCommentHandleDrag(
    const std::optional<std::string>& activeHandle) {
    _commentDrag.reset();
    if (const BaseModel* comment = selectedComment(_view)) {
        const ObjectRecord& r = comment->record();
        _commentDrag = CommentDrag{r.id, r.position, r.as<CommentRecord>().arrowPoint,
                                   activeHandle.value_or("middle")};
    }
}

// The delta is the whole movement since the press, not since the last step, because it is applied
// to the stored start values each time. Steps therefore do not add up, and a snap in one step
// leaves no trace in the next. Returns the snap that was applied, if there was one.
std::optional<manipulators::MoveSnapResult> AnnotationPlacementTools::applyCommentHandleDrag(
    const Vec3& delta, const std::vector<manipulators::SnapMesh>* snapMeshes,
    const render::Camera& camera) {
    ObjectStore* objects = _view.stores().objects;
    if (!_commentDrag || !objects || !objects->findObject(_commentDrag->id)) {
        return std::nullopt;
    }
    const CommentDrag& d = *_commentDrag;
    CommentHandleDrag next =
        CommentModel::computeHandleDragResult(d.handle, delta, d.startPosition, d.startArrowPoint);
    std::optional<manipulators::MoveSnapResult> snap;
    // Only handles that carry the arrow tip snap; a null mesh list turns snapping off.
    if (snapMeshes && (d.handle == "arrow" || d.handle == "middle")) {
        const QVector3D tip(float(next.arrowPoint.x), float(next.arrowPoint.y),
                            float(next.arrowPoint.z));
        // In perspective the snap gets the distance from the camera to the tip; without
        // perspective it gets a constant 1.
        const double distance =
            camera.isPerspective() ? double((camera.worldPosition() - tip).length()) : 1.0;
        snap = manipulators::computePointSnap(next.arrowPoint, *snapMeshes, d.id, distance);
        if (snap) {
            next.arrowPoint = next.arrowPoint + snap->offset;
            // The middle handle passes the same offset to the text, so snapping does not change
            // the arrow's length or direction.
            if (d.handle == "middle") {
                next.position = next.position + snap->offset;
            }
        }
    }
    objects->edit<CommentRecord>(d.id, [&](ObjectRecord& r, CommentRecord& comment) {
        r.position = next.position;
        comment.arrowPoint = next.arrowPoint;
    });
    // Moves the scene mesh along with the record just edited.
    if (SceneObject* mesh = _view.getMesh(d.id)) {
        mesh->position = next.position;
    }
    return snap;
}

// Without an editor this reports Move, so the dispatchers below fall through to their default
// branch.
ToolMode AnnotationPlacementTools::tool() const {
    const EditorStore* editor = _view.stores().editor;
    return editor ? editor->state().toolMode : ToolMode::Move;
}

// Uses the editor without a null check, so call it only when a placement tool is active, which
// tool() reports only if there is an editor. The mode changes before the selection, so the new
// object is selected under the Move tool.
void AnnotationPlacementTools::finishPlacement(const std::string& id) {
    _view.stores().editor->setToolMode(ToolMode::Move);
    _view.updateTransformMode();
    _view.selectObject(id);
}

// ---------------------------------------------------------------- dispatch

bool AnnotationPlacementTools::handleClick(const PointerClick& click) {
    // The result says whether a placement tool took the click, not whether something was placed: a
    // click on empty space is still consumed while such a tool is active.
    switch (tool()) {
        case ToolMode::AddComment: {
            const PickCandidates picked = _view.collectPickCandidates();
            if (!picked.candidates.empty()) {
                const QVector3D& p = picked.candidates.front().source.point;
                beginCommentPlacementFromIntersection(Vec3{p.x(), p.y(), p.z()}, click);
            }
            return true;
        }
        case ToolMode::AddTextBoard:
            handleTextBoardPlacementClick();
            return true;
        case ToolMode::AddProtractor:
            handleProtractorPlacementClick();
            return true;
        default:
            return false;
    }
}

// Steps the orientation of the active tool and refreshes its preview at once, without waiting for
// a pointer move.
bool AnnotationPlacementTools::handleRightPress() {
    switch (tool()) {
        case ToolMode::AddComment:
            // Stays within 1 to 8: 7 gives 8, and 8 % 8 + 1 gives 1.
            _commentDispPattern = _commentDispPattern % 8 + 1;
            updateCommentPreview();
            return true;
        case ToolMode::AddTextBoard:
            // Counts quarter turns from 0 to 3, then starts over.
            _textBoardPlacementRotationStep = (_textBoardPlacementRotationStep + 1) % 4;
            updateTextBoardPreview();
            return true;
        case ToolMode::AddProtractor:
            cycleProtractorDispPattern();
            updateProtractorPlacementPreview();
            return true;
        default:
            return false;
    }
}

void AnnotationPlacementTools::handlePointerMove() {
    switch (tool()) {
        case ToolMode::AddComment:
            updateCommentPreview();
            break;
        case ToolMode::AddTextBoard:
            updateTextBoardPreview();
            break;
        case ToolMode::AddProtractor:
            updateProtractorPlacementPreview();
            break;
        default:
            break;
    }
}

// Takes only Escape, and only in the three placement tools; false leaves the key to others.
bool AnnotationPlacementTools::handleKey(const ViewKey& key) {
    EditorStore* editor = _view.stores().editor;
    const ToolMode current = tool();
    if (!editor || key.key != "escape" ||
        (current != ToolMode::AddComment && current != ToolMode::AddTextBoard &&
         current != ToolMode::AddProtractor)) {
        return false;
    }
    if (current == ToolMode::AddComment && editor->state().pendingCommentPlacement) {
        return false;  // the text box takes its own Escape
    }
    if (current == ToolMode::AddProtractor) {
        clearProtractorPlacement();
    }
    editor->setToolMode(ToolMode::Move);
    return true;
}

// Cleans up after the tool being left, whichever tool comes next. Comment and text board
// orientations go back to their first step; the protractor's pattern is kept for its next use.
void AnnotationPlacementTools::handleToolChange(ToolMode before, ToolMode) {
    switch (before) {
        case ToolMode::AddComment:
            clearCommentPreview();
            _commentDispPattern = 1;
            break;
        case ToolMode::AddTextBoard:
            clearTextBoardPreview();
            _textBoardPlacementRotationStep = 0;
            break;
        case ToolMode::AddProtractor:
            clearProtractorPlacement();
            break;
        default:
            break;
    }
}

// ---------------------------------------------------------------- comments

void AnnotationPlacementTools::updateCommentPreview() {
    // Leaving the tool removes the preview. Past this check the editor exists, since tool()
    // reports AddComment only from an editor.
    if (tool() != ToolMode::AddComment) {
        clearCommentPreview();
        return;
    }
    if (_view.stores().editor->state().pendingCommentPlacement) {
        return;  // frozen while the text box is open
    }
    const manipulators::HoverTarget* target = _view.hoverTarget();
    if (!target) {
        clearCommentPreview();
        return;
    }
    const Vec3 point = *hoverPlacementPoint(target);
    // The key is the point rounded to a thousandth of a unit plus the pattern. A move from x =
    // 1.2341 to 1.2344 gives 1234 both times, so the preview is not rebuilt for it.
    const std::pair<std::array<long long, 3>, int> key{
        {std::llround(point.x * 1000), std::llround(point.y * 1000), std::llround(point.z * 1000)},
        _commentDispPattern};
    if (_commentPreview && _commentPreviewKey == key) {
        return;
    }
    // Must come before the new key is stored, because clearing also resets the key.
    clearCommentPreview();
    const ObjectRecord record = createCommentRecord(
        t("objects.defaultComment"), point + COMMENT_TEXT_OFFSET,
        Json{{"arrowPoint", jsonVec3(point)},
             {"quaternion", jsonQuat(quaternionFromCommentDispPattern(_commentDispPattern))}});
    _commentPreview = std::make_unique<ScenePreview>(record, "isCommentPreview");
    makeTranslucentPreview(_commentPreview->mesh(), COMMENT_PREVIEW_OPACITY,
                           ANNOTATION_PREVIEW_RENDER_ORDER);
    _commentPreview->sync(_view.getScene());
    _commentPreviewKey = key;
    _view.requestRender();
}

// Asks for a render only when there was a preview to remove, so repeated calls cost no frames.
void AnnotationPlacementTools::clearCommentPreview() {
    if (_commentPreview) {
        _commentPreview.reset();
        _view.requestRender();
    }
    _commentPreviewKey.reset();
}

// Creates no object: it gives the editor the arrow point, text position, orientation and click
// position as a pending placement. The offset and pattern are those of the preview, so the result
// matches what was shown. Returns false without an editor.
bool AnnotationPlacementTools::beginCommentPlacementFromIntersection(const Vec3& hitPoint,
                                                                     const PointerClick& click) {
    EditorStore* editor = _view.stores().editor;
    if (!editor) {
        return false;
    }
    CommentPlacement placement;
    placement.arrowPoint = hitPoint;
    placement.position = hitPoint + COMMENT_TEXT_OFFSET;
    placement.quaternion = quaternionFromCommentDispPattern(_commentDispPattern);
    placement.screen = {click.position.x(), click.position.y()};
    editor->beginCommentPlacement(placement);
    return true;
}

// ---------------------------------------------------------------- text boards

std::optional<AnnotationPlacementTools::BoardPlacement>
AnnotationPlacementTools::textBoardPlacement() {
    // Works out where a board would go now; the preview and the click both call it, so they agree.
    // A hovered face comes first, then the floor under the pointer, and nothing if both are
    // missing.
    const Quat turn = axisAngle(AXIS_Y, _textBoardPlacementRotationStep * QUARTER_TURN);
    const manipulators::HoverTarget* target = _view.hoverTarget();
    if (target && target->kind == manipulators::HoverKind::Face) {
        // Turns the board's y axis onto the face normal, normalised because the function needs
        // unit vectors. The quarter turns are about y, so they spin the board around that normal.
        const Quat onFace = quaternionFromUnitVectors(AXIS_Y, normalized(target->normal));
        return BoardPlacement{{target->point, normalized(onFace * turn)},
                              {true, target->objectId, faceKeyFromMaterialIndex(target->materialIndex),
                               _textBoardPlacementRotationStep}};
    }
    // Also reached when the hover target is something other than a face.
    if (const std::optional<Vec3> floor = _view.raycastFloorPoint()) {
        return BoardPlacement{{*floor, turn}, {false, {}, {}, _textBoardPlacementRotationStep}};
    }
    return std::nullopt;
}

// Replaces the preview outright. Clearing resets the key, so the caller has to store the new key
// after this call, not before.
void AnnotationPlacementTools::rebuildTextBoardPreviewMesh(const ObjectPose& pose) {
    clearTextBoardPreview();
    const ObjectRecord record =
        createTextBoardRecord(t("objects.defaultText"), poseOverrides(pose.position, pose.quaternion));
    _textBoardPreview = std::make_unique<ScenePreview>(record, "isTextBoardPreview");
    makeTranslucentPreview(_textBoardPreview->mesh(), TEXT_BOARD_PREVIEW_OPACITY,
                           ANNOTATION_PREVIEW_RENDER_ORDER);
    _textBoardPreview->sync(_view.getScene());
    ++_textBoardPreviewBuilds;
}

void AnnotationPlacementTools::updateTextBoardPreview() {
    if (tool() != ToolMode::AddTextBoard) {
        clearTextBoardPreview();
        return;
    }
    const std::optional<BoardPlacement> placement = textBoardPlacement();
    if (!placement) {
        clearTextBoardPreview();
        return;
    }
    if (!_textBoardPreview || !isSameTextBoardPreviewKey(_textBoardPreviewKey, placement->key)) {
        rebuildTextBoardPreviewMesh(placement->pose);
        _textBoardPreviewKey = placement->key;
    } else {
        // Same key: moving the existing mesh is enough, which avoids building the board and its
        // text on every pointer move.
        SceneObject& mesh = _textBoardPreview->mesh();
        mesh.position = placement->pose.position;
        mesh.quaternion = placement->pose.quaternion;
        _textBoardPreview->sync(_view.getScene());
    }
    _view.requestRender();
}

void AnnotationPlacementTools::clearTextBoardPreview() {
    if (_textBoardPreview) {
        _textBoardPreview.reset();
        _view.requestRender();
    }
    _textBoardPreviewKey.reset();
}

// With no placement under the pointer nothing happens and the tool stays active. After a placement
// the rotation step returns to 0, so the next board starts unturned.
void AnnotationPlacementTools::handleTextBoardPlacementClick() {
    ObjectStore* objects = _view.stores().objects;
    const std::optional<BoardPlacement> placement = textBoardPlacement();
    if (!objects || !placement) {
        return;
    }
    const std::string id = objects->addTextBoardAt(placement->pose);
    clearTextBoardPreview();
    _textBoardPlacementRotationStep = 0;
    finishPlacement(id);
}

// ---------------------------------------------------------------- protractors

void AnnotationPlacementTools::updateProtractorPlacementPreview() {
    if (tool() != ToolMode::AddProtractor) {
        return;
    }
    const manipulators::HoverTarget* target = _view.hoverTarget();
    if (!target) {
        // Hides the preview and keeps it, so it can be shown again without a rebuild when the
        // pointer returns to a target.
        if (_protractorPreview && _protractorPreview->node()) {
            _protractorPreview->mesh().visible = false;
            _protractorPreview->sync(_view.getScene());
            _view.requestRender();
        }
        return;
    }
    const Vec3 point = *hoverPlacementPoint(target);
    const Quat q = dispPatternQuaternion(_protractorDispPattern);
    // Built once and then only moved; a new pattern changes the orientation alone.
    if (!_protractorPreview) {
        _protractorPreview = std::make_unique<ScenePreview>(
            createProtractorRecord(poseOverrides(point, q)), "isProtractorPreview");
    }
    SceneObject& mesh = _protractorPreview->mesh();
    mesh.visible = true;
    mesh.position = point;
    mesh.quaternion = q;
    // The record is kept in step with the mesh, so both hold the same pose.
    _protractorPreview->model().record().position = point;
    _protractorPreview->model().record().quaternion = q;
    if (SceneObject* decor = findByRole(mesh, "protractorSelectionDecor")) {
        decor->visible = true;
    }
    _protractorPreview->sync(_view.getScene());
    _view.requestRender();
}

// Removes the preview but leaves the pattern alone, which the click handler relies on.
void AnnotationPlacementTools::clearProtractorPlacement() {
    if (_protractorPreview) {
        _protractorPreview.reset();
        _view.requestRender();
    }
}

void AnnotationPlacementTools::cycleProtractorDispPattern() {
    _protractorDispPattern = nextDispPattern(_protractorDispPattern);
}

void AnnotationPlacementTools::handleProtractorPlacementClick() {
    ObjectStore* objects = _view.stores().objects;
    const manipulators::HoverTarget* target = _view.hoverTarget();
    if (!objects || !target) {
        return;
    }
    // The point is copied out before the preview is cleared, and the pattern survives the
    // clearing, so the protractor lands in the pose last shown.
    const Vec3 point = *hoverPlacementPoint(target);
    clearProtractorPlacement();
    const std::string id =
        objects->addProtractorAt(point, dispPatternQuaternion(_protractorDispPattern));
    finishPlacement(id);
}

}  // namespace tevro::scene
