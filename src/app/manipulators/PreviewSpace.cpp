// The preview of a standard or part model before it is added or replaces parts.
#include "app/manipulators/PreviewSpace.h"

#include "app/render/Camera.h"
#include "app/render/Light.h"
#include "app/render/Renderer.h"
#include "app/render/WorldBounds.h"
#include "app/scene/MeshMirror.h"
#include "app/scene/qtValues.h"
#include "core/base/consoleLog.h"
#include "core/base/i18n/I18n.h"
#include "core/catalog/dmeshCatalog.h"
#include "core/model/BaseModel.h"
#include "core/model/modelFromPlain.h"
#include "core/model/partModelRecord.h"
#include "core/records/ModelEnvironment.h"
#include "core/records/recordFactories.h"

#include <algorithm>

namespace tevro::manipulators {

namespace {

// Parts of other types passed to setReplaceMode are ignored; they are neither hidden nor given a
// replacement.
constexpr ObjectType REPLACEABLE_TYPES[] = {
    ObjectType::Lumber, ObjectType::Board,    ObjectType::Cylinder,      ObjectType::RoundBoard,
    ObjectType::Tube,   ObjectType::WaveBoard, ObjectType::WireMesh, ObjectType::SteelProfile,
    ObjectType::Boolean,
};

bool isReplaceable(ObjectType type) {
    return std::find(std::begin(REPLACEABLE_TYPES), std::end(REPLACEABLE_TYPES), type) !=
           std::end(REPLACEABLE_TYPES);
}

// The lowest point of a node's world box; 0 without geometry.
double bottomOf(render::Node& node) {
    // The box is in world space, so matrices are brought up to date first. Callers measure before
    // the node is lifted or spun.
    node.updateWorldMatrix();
    const render::Box3 box = render::worldBox(node);
    return box.isEmpty() ? 0 : box.min.y();
}

}  // namespace

// Gives the height of the centre above the floor when the model rests on it, which is half of
// whichever size is vertical for that type. A panel with y = 1.2 gives 0.6. A round board uses the
// smaller of x and z, so 0.4 by 0.2 gives 0.1.
double standardFloorOffset(const Standard& standard) {
    const Vec3& s = standard.size;
    if (standard.targetType == "extrude") {
        const std::string shape = standard.extrudeShape.value_or("");
        return (shape.empty() || shape == "panel" || shape == "text") ? s.y / 2 : s.z / 2;
    }
    if (standard.targetType == "roundBoard") {
        return s.z < s.x ? s.z / 2 : s.x / 2;
    }
    return s.y / 2;
}

PreviewSpace::PreviewSpace() {
    _ambientLight = std::make_shared<render::Light>(render::LightKind::Ambient, QVector3D(1, 1, 1), 0.75f);
    _directionalLight =
        std::make_shared<render::Light>(render::LightKind::Directional, QVector3D(1, 1, 1), 2.0f);
    // The lights carry no preview tag, which is why removePreviews leaves them in the scene.
    _directionalLight->position = QVector3D(10, 10, -10);
    _scene.add(_ambientLight);
    _scene.add(_directionalLight);
}

PreviewSpace::~PreviewSpace() = default;

render::Scene& PreviewSpace::scene() {
    // The environment is copied on each call, so the preview follows later changes to the main
    // scene's lighting. Without a main scene the last values stay.
    if (const render::Scene* main = _link.mainScene ? _link.mainScene() : nullptr) {
        _scene.environment = main->environment;
        _scene.environmentIntensity = main->environmentIntensity;
    }
    return _scene;
}

std::vector<render::Node*> PreviewSpace::subMeshes() const {
    std::vector<render::Node*> out;
    for (const auto& mesh : _previewSubMeshes) {
        out.push_back(mesh.get());
    }
    return out;
}

std::vector<render::Node*> PreviewSpace::replacementMeshes() const {
    std::vector<render::Node*> out;
    for (const auto& mesh : _replacementMeshes) {
        out.push_back(mesh.get());
    }
    return out;
}

// Runs a record through model, source mesh and mirror to get a node that can be drawn. All of them
// travel together in Built, and a missing model or an empty mirror root gives nullopt.
std::optional<PreviewSpace::Built> PreviewSpace::buildRecord(const ObjectRecord& record) {
    Built built;
    built.model = modelFromPlain(record);
    if (!built.model) {
        return std::nullopt;
    }
    built.source = std::make_unique<SceneObject>(built.model->createMesh());
    built.mirror = std::make_unique<scene::MeshMirror>(nullptr, true);
    built.mirror->sync(*built.source);
    built.node = built.mirror->root();
    if (!built.node) {
        return std::nullopt;
    }
    // removePreviews finds nodes by this tag alone; an untagged node would stay in the scene after
    // its Built is gone.
    built.node->tags.isPreviewMesh = true;
    return built;
}

// Every standard exception raised on the way is caught here and turned into a warning and nullopt,
// so callers need only test the result. A given size overrides the standard's own, as replace mode
// needs to fit each part.
std::optional<PreviewSpace::Built> PreviewSpace::buildStandard(const Standard& standard,
                                                               const std::string& setId,
                                                               const std::optional<Vec3>& size) {
    try {
        const std::optional<ObjectType> type = objectTypeFromText(standard.targetType);
        if (!type) {
            throw std::runtime_error("unknown target type " + standard.targetType);
        }
        ObjectRecord record = applyStandardToObject(newObjectRecord(*type), standard, setId);
        // The record starts at the origin because the callers place the node themselves.
        record.position = {};
        if (size) {
            record.size = *size;
        }
        auto built = buildRecord(record);
        if (!built) {
            throw std::runtime_error("no mesh");
        }
        return built;
    } catch (const std::exception& e) {
        consoleWarn("PreviewSpace: failed to build mesh for standard " + standard.id + ": " +
                    e.what());
        return std::nullopt;
    }
}

// The node must be added and stored before the move, which empties built. The main model has to be
// added first: placeSpinning reads its orientation from _built.front().
void PreviewSpace::addToScene(Built built, bool main) {
    _scene.add(built.node);
    if (main) {
        _previewMesh = built.node;
    }
    _built.push_back(std::move(built));
}

// Builds the main model and its sub parts as one set and works out how high the set must sit. Only
// a failure of the main model returns false; a sub part that cannot be resolved or built is left
// out and the rest still shows.
bool PreviewSpace::buildPolygonSet(const std::string& modelName) {
    const std::optional<PartModel> model = resolvePartModel(modelName);
    if (!model) {
        consoleWarn("PreviewSpace: .dmesh 未解決 " + modelName);
        return false;
    }
    std::string name = model->label.value_or(polygonNameFromModelName(modelName));
    if (name.empty()) {
        name = t("objects.defaultPolygon");
    }
    ObjectRecord record = partModelRecord(modelName, *model, {});
    record.name = name;
    auto main = buildRecord(record);
    if (!main) {
        consoleWarn("PreviewSpace: failed to build polygon preview " + name);
        return false;
    }
    // Measured before addToScene, since the move leaves main without its node.
    double lowest = bottomOf(*main->node);
    addToScene(std::move(*main), true);
    const Vec3 base = model->offset.value_or(Vec3{});
    for (const std::string& subPart : model->subPartsNames) {
        const std::string path = dmeshSubPartModelName(modelName, subPart);
        const std::optional<PartModel> sub = resolvePartModel(path);
        if (!sub) {
            consoleWarn("PreviewSpace: サブパーツが解決できません " + path);
            continue;
        }
        auto built = buildRecord(partModelRecord(path, *sub, {}));
        if (!built) {
            continue;
        }
        const Vec3 offset = sub->offset.value_or(Vec3{});
        // Both offsets share one frame, so subtracting the main model's offset gives the sub
        // part's place relative to the main mesh. A base y of 0.2 and a sub y of 0.5 give 0.3.
        const QVector3D local(float(offset.x - base.x), float(offset.y - base.y),
                              float(offset.z - base.z));
        // The sub part still sits at its unplaced position, so its local height is added by hand.
        // A bottom of -0.4 with a local y of 0.3 counts as -0.1.
        lowest = std::min(lowest, bottomOf(*built->node) + local.y());
        _previewSubMeshes.push_back(built->node);
        _previewSubLocalOffsets.push_back(local);
        addToScene(std::move(*built), false);
    }
    // Negated, the lowest point becomes the height at which the main mesh's origin puts the set on
    // the floor: -0.25 gives 0.25.
    _previewSetFloorYForMain = -lowest;
    return true;
}

// The answer depends on which selection is set, so the setters store the new selection before they
// call startAdd. For a polygon it is 0 until buildPolygonSet has measured the set.
double PreviewSpace::restingHeight() const {
    if (_currentStandard) {
        return standardFloorOffset(*_currentStandard);
    }
    return _currentPolygonModelName ? _previewSetFloorYForMain : 0;
}

void PreviewSpace::placeSpinning() {
    if (!_previewMesh) {
        return;
    }
    // The built orientation of the main mesh is its record's.
    const QQuaternion built = scene::toQt(_built.front().model->record().quaternion);
    // The spin is applied after the built orientation, so the model turns about the world's
    // vertical axis however it was laid down.
    _previewMesh->quaternion = _spinRotation * built;
    _previewMesh->position = _addPosition;
    for (std::size_t i = 0; i < _previewSubMeshes.size(); ++i) {
        _previewSubMeshes[i]->quaternion = _previewMesh->quaternion;
        // Rotating the offsets by the main mesh's orientation turns the set as one rigid body. An
        // offset of (1, 0, 0) after a quarter turn about y becomes (0, 0, -1).
        _previewSubMeshes[i]->position =
            _addPosition + _previewMesh->quaternion.rotatedVector(_previewSubLocalOffsets[i]);
    }
    if (_link.requestRender) {
        _link.requestRender();
    }
}

// Enters add mode with an empty preview and a fresh position. _spinRotation is kept, so a newly
// chosen model carries on at the angle of the one before it.
void PreviewSpace::startAdd() {
    _mode = PreviewMode::Add;
    _acceptingFreeze = false;
    removePreviews();
    const QVector3D target = _link.cameraTarget ? _link.cameraTarget() : QVector3D();
    // Only x and z come from the camera target; the height is the resting height plus a lift, so
    // the preview hovers above the floor wherever the camera looks.
    _addPosition = QVector3D(target.x(), float(restingHeight() + PREVIEW_LIFT_M), target.z());
}

// Brings hidden parts back and forgets them, but leaves _mode alone; the caller must set the next
// mode.
void PreviewSpace::leaveReplaceMode() {
    if (_mode == PreviewMode::Replace) {
        restoreTargets();
    }
    _replaceTargets.clear();
}

void PreviewSpace::setStandard(const Standard& standard, const std::string& setId) {
    leaveReplaceMode();
    _currentStandard = standard;
    _currentSetId = setId;
    // Standard and polygon exclude each other. Left set, the old name would let
    // prepareAcceptAddPolygon accept a standard's preview.
    _currentPolygonModelName.reset();
    startAdd();
    if (auto built = buildStandard(standard, setId, std::nullopt)) {
        addToScene(std::move(*built), true);
        placeSpinning();
        if (_link.ensureVisible) {
            _link.ensureVisible({_previewMesh.get()});
        }
    }
}

void PreviewSpace::setPolygon(const std::string& modelName) {
    leaveReplaceMode();
    _currentStandard.reset();
    _currentSetId.reset();
    _currentPolygonModelName = modelName;
    startAdd();
    if (!buildPolygonSet(modelName)) {
        return;
    }
    // The resting height is known only now.
    _addPosition.setY(float(restingHeight() + PREVIEW_LIFT_M));
    placeSpinning();
    if (_link.ensureVisible) {
        std::vector<render::Node*> meshes{_previewMesh.get()};
        for (render::Node* sub : subMeshes()) {
            meshes.push_back(sub);
        }
        _link.ensureVisible(meshes);
    }
}

// Hides each replaceable part and puts the current standard, fitted to that part's size, in its
// place. Without a chosen standard nothing changes, and if no part qualifies the spinning add
// preview is shown.
void PreviewSpace::setReplaceMode(const std::vector<ObjectRecord>& objects) {
    if (!_currentStandard || !_currentSetId) {
        return;
    }
    removePreviews();
    // Parts hidden by an earlier call get their visibility back before it is recorded below.
    // Otherwise a second call in a row would save the hidden state as the original, and the parts
    // would never reappear.
    leaveReplaceMode();
    std::vector<const ObjectRecord*> replaceable;
    for (const ObjectRecord& object : objects) {
        if (isReplaceable(object.type())) {
            replaceable.push_back(&object);
        }
    }
    if (replaceable.empty()) {
        startAdd();
        if (auto built = buildStandard(*_currentStandard, *_currentSetId, std::nullopt)) {
            addToScene(std::move(*built), true);
            placeSpinning();
        }
        return;
    }
    _mode = PreviewMode::Replace;
    const ObjectType standardType =
        objectTypeFromText(_currentStandard->targetType).value_or(ObjectType::Board);
    for (const ObjectRecord* object : replaceable) {
        PreviewReplaceTarget target{object->id, object->type(), object->position,
                                    object->quaternion, object->size, true};
        if (SceneObject* mesh = _link.meshOf ? _link.meshOf(object->id) : nullptr) {
            // The true state is saved, not assumed, so a part that was already hidden stays hidden
            // after the preview ends.
            target.meshOriginalVisible = mesh->visible;
            mesh->visible = false;
        }
        _replaceTargets.push_back(target);
        const Vec3 size =
            replacementSize(_currentStandard->size, object->size, standardType, object->type());
        auto built = buildStandard(*_currentStandard, *_currentSetId, size);
        if (!built) {
            continue;
        }
        built->node->position = scene::toQt(object->position);
        built->node->quaternion = scene::toQt(object->quaternion);
        _replacementMeshes.push_back(built->node);
        // The first replacement that builds becomes the main preview mesh; later ones are added
        // beside it.
        addToScene(std::move(*built), _previewMesh == nullptr);
    }
    if (_link.requestRender) {
        _link.requestRender();
    }
}

// Undoes replace mode without dropping the selection: the parts reappear and the same standard
// spins again as an add preview. In other modes it does nothing.
void PreviewSpace::releaseReplaceMode() {
    if (_mode != PreviewMode::Replace) {
        return;
    }
    restoreTargets();
    _replaceTargets.clear();
    removePreviews();
    if (_currentStandard && _currentSetId) {
        startAdd();
        if (auto built = buildStandard(*_currentStandard, *_currentSetId, std::nullopt)) {
            addToScene(std::move(*built), true);
            placeSpinning();
        }
    } else {
        _mode = PreviewMode::Idle;
    }
}

// First half of accepting: it straightens and freezes the preview and reports its height now and
// at rest, while the preview stays in the scene. acceptAdd later ends it.
std::optional<PreviewAddPrepared> PreviewSpace::prepareAcceptAdd() {
    if (_mode != PreviewMode::Add || !_previewMesh || !_currentStandard || !_currentSetId) {
        return std::nullopt;
    }
    _spinRotation = QQuaternion();
    placeSpinning();
    // From here update leaves the mesh alone, so the spin cannot turn it again. startAdd,
    // clearStandard and dispose lift the freeze.
    _acceptingFreeze = true;
    return PreviewAddPrepared{_previewMesh, _previewMesh->position.y(),
                              standardFloorOffset(*_currentStandard), *_currentStandard,
                              *_currentSetId};
}

std::optional<PreviewPolygonPrepared> PreviewSpace::prepareAcceptAddPolygon() {
    if (_mode != PreviewMode::Add || !_previewMesh || !_currentPolygonModelName) {
        return std::nullopt;
    }
    _spinRotation = QQuaternion();
    placeSpinning();
    for (std::size_t i = 0; i < _previewSubMeshes.size(); ++i) {
        // placeSpinning gave the sub parts the main mesh's orientation and rotated offsets; they
        // are now set unturned at their plain offsets from the main mesh.
        _previewSubMeshes[i]->quaternion = QQuaternion();
        _previewSubMeshes[i]->position = _previewMesh->position + _previewSubLocalOffsets[i];
    }
    _acceptingFreeze = true;
    return PreviewPolygonPrepared{_previewMesh, _previewSubMeshes, _previewMesh->position.y(),
                                  _previewSetFloorYForMain, *_currentPolygonModelName};
}

std::optional<PreviewAccepted> PreviewSpace::acceptAdd(const Vec3& position) {
    if (_mode != PreviewMode::Add || !_currentStandard || !_currentSetId) {
        return std::nullopt;
    }
    // The selection is copied out first because clearStandard resets both optionals.
    PreviewAccepted accepted{*_currentStandard, *_currentSetId, position};
    clearStandard();
    return accepted;
}

std::vector<PreviewReplacement> PreviewSpace::acceptReplace() {
    if (_mode != PreviewMode::Replace || !_currentStandard || !_currentSetId) {
        return {};
    }
    std::vector<PreviewReplacement> out;
    for (const PreviewReplaceTarget& target : _replaceTargets) {
        out.push_back({target.id, *_currentStandard, *_currentSetId});
    }
    // The list of ids is already complete here, so the originals can be shown again and the
    // targets dropped. The caller gets parts in their former visibility and makes the real
    // replacement.
    restoreTargets();
    _replaceTargets.clear();
    removePreviews();
    _mode = PreviewMode::Idle;
    _currentStandard.reset();
    _currentSetId.reset();
    return out;
}

// Meant to be called repeatedly; each call advances the spin by one fixed step, so the speed
// follows the call rate. Without a target the preview keeps turning where it is.
void PreviewSpace::update(const std::optional<QVector3D>& target) {
    if (_mode != PreviewMode::Add || !_previewMesh || _acceptingFreeze) {
        return;
    }
    if (target) {
        // The height is recomputed and the target's y ignored, so the preview keeps its lift while
        // following.
        _addPosition =
            QVector3D(target->x(), float(restingHeight() + PREVIEW_LIFT_M), target->z());
    }
    // On the world side of what has turned so far.
    _spinRotation =
        QQuaternion::fromAxisAndAngle(0, 1, 0, float(PREVIEW_SPIN_STEP_RAD * 180 / 3.14159265358979323846)) *
        _spinRotation;
    placeSpinning();
}

void PreviewSpace::drawOver(render::Renderer& renderer, render::Camera& camera,
                            const render::Scene& main) {
    if (!visible()) {
        return;
    }
    render::Scene& preview = _scene;
    preview.environment = main.environment;
    preview.environmentIntensity = main.environmentIntensity;
    // Both settings belong to the shared renderer, so they are saved here and put back after the
    // pass; left changed, they would carry over into the next main render.
    const bool autoClear = renderer.autoClear;
    const bool shadows = renderer.shadowsEnabled;
    // In front of the design: only depth is cleared.
    renderer.clearDepth();
    renderer.autoClear = false;
    renderer.shadowsEnabled = false;
    renderer.render(preview, camera);
    renderer.autoClear = autoClear;
    renderer.shadowsEnabled = shadows;
}

void PreviewSpace::removePreviews() {
    // Nodes are collected first because removing a child while walking the child list would
    // disturb the loop.
    std::vector<render::Node*> doomed;
    for (const auto& child : _scene.children()) {
        if (child->tags.isPreviewMesh) {
            doomed.push_back(child.get());
        }
    }
    for (render::Node* node : doomed) {
        _scene.remove(node);
    }
    // Models, sources and mirrors are released only after their nodes have left the scene.
    // _previewMesh becomes null here, which stops placeSpinning and update until something new is
    // built.
    _built.clear();
    _previewMesh.reset();
    _previewSubMeshes.clear();
    _previewSubLocalOffsets.clear();
    _replacementMeshes.clear();
    _previewSetFloorYForMain = 0;
}

// Gives the listed parts their saved visibility but keeps the list; each caller clears it
// afterwards.
void PreviewSpace::restoreTargets() {
    for (const PreviewReplaceTarget& target : _replaceTargets) {
        // A part removed meanwhile is skipped.
        if (SceneObject* mesh = _link.meshOf ? _link.meshOf(target.id) : nullptr) {
            mesh->visible = target.meshOriginalVisible;
        }
    }
    if (_link.requestRender) {
        _link.requestRender();
    }
}

void PreviewSpace::clearStandard() {
    if (_mode == PreviewMode::Replace) {
        // This has to come before the mode and the target list are reset, since both are needed to
        // know what to show again.
        restoreTargets();
    }
    _mode = PreviewMode::Idle;
    _currentStandard.reset();
    _currentSetId.reset();
    _currentPolygonModelName.reset();
    _replaceTargets.clear();
    _acceptingFreeze = false;
    removePreviews();
    if (_link.requestRender) {
        _link.requestRender();
    }
}

void PreviewSpace::dispose() {
    removePreviews();
    _mode = PreviewMode::Idle;
    _currentStandard.reset();
    _currentSetId.reset();
    _replaceTargets.clear();
    // Unlike clearStandard, this also zeroes the spin, so a later preview starts from its built
    // orientation. It makes no call through _link and asks for no redraw.
    _spinRotation = QQuaternion();
    _acceptingFreeze = false;
}

}  // namespace tevro::manipulators
