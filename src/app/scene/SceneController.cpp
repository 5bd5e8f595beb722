// The scene controller: scene set-up, lifecycle, the mesh registry, view
// options and the frame pipeline.
#include "app/scene/SceneController.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QOpenGLContext>
#include <QWheelEvent>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <exception>

#include "app/panels/notify.h"
#include "app/render/Environment.h"
#include "app/render/GlView.h"
#include "app/render/OutlineRenderer.h"
#include "app/render/Renderer.h"
#include "app/render/WorldBounds.h"
#include "app/render/primitives.h"
#include "app/scene/LabelOverlay.h"
#include "app/scene/OrbitControls.h"
#include "app/scene/drawModes.h"
#include "core/base/consoleLog.h"
#include "core/base/i18n/I18n.h"
#include "core/model/AppModeStore.h"
#include "core/model/BaseModel.h"
#include "core/model/EditorStore.h"
#include "core/model/LayerStore.h"
#include "core/model/ObjectStore.h"
#include "core/model/layerList.h"

namespace tevro::scene {

// An event filter that hands the events to a function.
class SceneController::InputFilter : public QObject {
  public:
    explicit InputFilter(std::function<bool(QObject*, QEvent*)> handler)
        : _handler(std::move(handler)) {}
    bool eventFilter(QObject* watched, QEvent* event) override { return _handler(watched, event); }

  private:
    std::function<bool(QObject*, QEvent*)> _handler;
};

std::unique_ptr<SceneController> SceneController::_instance;

namespace {

constexpr float ORBIT_DAMPING = 0.5f;
constexpr double IMPORT_PREVIEW_SPIN_RAD_PER_S = 0.6;
constexpr int CANVAS_SAMPLES = 4;
constexpr float ENVIRONMENT_INTENSITY = 0.25f;
// Added to each linear-light channel of the background to make the floor.
constexpr float FLOOR_LIGHTEN = 10.0f / 255.0f;

float srgbToLinear(float c) {
    return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f);
}
float linearToSrgb(float c) {
    return c <= 0.0031308f ? c * 12.92f : 1.055f * std::pow(c, 1 / 2.4f) - 0.055f;
}

std::shared_ptr<render::Drawable> makeGridLines(const GridLineSet& set, bool vertexColors) {
    auto material =
        std::make_shared<render::Material>(render::Shading::Unlit, render::colorFromHex(set.color));
    material->vertexColors = vertexColors;
    auto lines = render::makeLineSegments(std::make_shared<render::Geometry>(), material);
    lines->tags.isFloorDecoration = true;
    return lines;
}

void fillGridLines(render::Drawable& lines, const GridLineSet& set) {
    MeshData data;
    data.positions = set.positions;
    lines.geometry->setData(std::move(data));
    if (!set.colors.empty()) {
        lines.geometry->setColors(set.colors);
    }
    lines.materials.front()->color = render::colorFromHex(set.color);
}

}  // namespace

SceneController& SceneController::getInstance() {
    if (!_instance) {
        _instance = std::make_unique<SceneController>();
    }
    return *_instance;
}

void SceneController::resetInstance() {
    if (_instance) {
        _instance->dispose();
        _instance.reset();
    }
}

bool SceneController::hasInstance() {
    return _instance != nullptr;
}

SceneController::SceneController() : _clock(render::FrameDriver::steadyClock()) {
    _scene.background = render::colorFromHex(SCENE_BACKGROUND);
    _camera.position = CAMERA_HOME_POSITION;
    _camera.lookAt(CAMERA_HOME_TARGET);
    _camera.updateProjectionMatrix();
    _camera.updateWorldMatrix();

    _gridGroup = std::make_shared<render::Node>();
    _gridGroup->tags.isFloorDecoration = true;
    _gridSub = makeGridLines(_floorGrid.subLines(), false);
    _gridMain = makeGridLines(_floorGrid.mainLines(), false);
    _gridAxis = makeGridLines(_floorGrid.axisLines(), true);
    _gridGroup->add(_gridSub);
    _gridGroup->add(_gridMain);
    _gridGroup->add(_gridAxis);
    _floorGrid.rebuild(1, 1);
    updateGrid();
    _scene.add(_gridGroup);

    _partsLabelManager.init(nullptr, nullptr);

    _ambientLight =
        std::make_shared<render::Light>(render::LightKind::Ambient, QVector3D(1, 1, 1), 0.65f);
    _directionalLight =
        std::make_shared<render::Light>(render::LightKind::Directional, QVector3D(1, 1, 1), 1.0f);
    _directionalLight->position = QVector3D(5, 8, 5);
    _directionalLight->castShadow = true;
    _directionalLight->shadow.mapSize = 2048;
    render::OrthographicCamera& shadowCamera = _directionalLight->shadow.camera;
    shadowCamera.left = -5;
    shadowCamera.right = 5;
    shadowCamera.top = 5;
    shadowCamera.bottom = -5;
    shadowCamera.near = 0.1f;
    shadowCamera.far = 30;
    shadowCamera.updateProjectionMatrix();
    _directionalLight->shadow.bias = -0.0005f;
    _directionalLight->shadow.normalBias = 0.02f;
    _directionalLight->target = std::make_shared<render::Node>();
    _fillLight =
        std::make_shared<render::Light>(render::LightKind::Directional, QVector3D(1, 1, 1), 0.55f);
    _fillLight->position = QVector3D(0, 5, 5);
    _scene.add(_ambientLight);
    _scene.add(_directionalLight);
    _scene.add(_directionalLight->target);
    _scene.add(_fillLight);

    // One plane, laid face up, for the floor and its shadow catcher.
    auto plane = std::make_shared<render::Geometry>(render::planeMeshData(20, 20));
    const QQuaternion faceUp = QQuaternion::fromAxisAndAngle(1, 0, 0, -90);
    auto floorMaterial = std::make_shared<render::Material>(render::Shading::Unlit,
                                                            render::colorFromHex(FLOOR_COLOR));
    floorMaterial->polygonOffset = {true, 1, 1};
    _floor = render::makeMesh(plane, floorMaterial);
    _floor->quaternion = faceUp;
    _floor->position = QVector3D(0, FLOOR_Y_M, 0);
    _floor->tags.isFloorDecoration = true;
    auto shadowMaterial =
        std::make_shared<render::Material>(render::Shading::ShadowOnly, QVector3D(0, 0, 0));
    shadowMaterial->opacity = 0.3f;
    _floorShadow = render::makeMesh(plane, shadowMaterial);
    _floorShadow->quaternion = faceUp;
    _floorShadow->position = QVector3D(0, FLOOR_SHADOW_Y_M, 0);
    _floorShadow->receiveShadow = true;
    _floorShadow->tags.isFloorDecoration = true;
    _scene.add(_floor);
    _scene.add(_floorShadow);

    _orthoCamera.position = _camera.position;
    _orthoCamera.lookAt(QVector3D(0, 0, 0));
    _orthoCamera.updateProjectionMatrix();
    _orthoCamera.updateWorldMatrix();
}

SceneController::~SceneController() {
    dispose();
}

void SceneController::connectStores(const SceneStores& stores) {
    _stores = stores;
    _partsLabelManager.init(stores.editor, stores.annotationTextSize);
}

// ---------------------------------------------------------------- registry

BaseModel* SceneController::findModel(const std::string& id) const {
    if (!_stores.objects) {
        return nullptr;
    }
    for (const auto& model : _stores.objects->objects()) {
        if (model->id() == id) {
            return model.get();
        }
    }
    return nullptr;
}

void SceneController::registerEntry(const std::string& id, SceneObject mesh, BaseModel* model) {
    if (_meshes.count(id)) {
        removeMesh(id);
    }
    Entry entry;
    entry.mesh = std::make_unique<SceneObject>(std::move(mesh));
    entry.mirror =
        std::make_unique<MeshMirror>(&_textures, model && isSolidBodyType(model->type()));
    entry.model = model;
    Entry& stored = _meshes.emplace(id, std::move(entry)).first->second;
    _meshOrder.push_back(id);
    syncEntry(stored);
}

void SceneController::addMesh(const std::string& id, SceneObject mesh, BaseModel& model) {
    registerEntry(id, std::move(mesh), &model);
    Entry& entry = _meshes.at(id);
    applyObjectVisibility(id);
    model.attachMesh(entry.mesh.get());
    syncDrawModeForMesh(id, model);
    syncFolderTintForModel(model);
    syncEntry(entry);
    if (_outlineRenderer) {
        if (auto* drawable = dynamic_cast<render::Drawable*>(entry.mirror->root().get())) {
            _outlineRenderer->add(*drawable, objectTypeText(model.type()));
        }
    }
    _partsLabelManager.attachLabel(id, model);
}

void SceneController::addMeshWithoutModel(const std::string& id, SceneObject mesh) {
    registerEntry(id, std::move(mesh), nullptr);
}

void SceneController::removeMesh(const std::string& id) {
    auto found = _meshes.find(id);
    if (found == _meshes.end()) {
        return;
    }
    Entry& entry = found->second;
    _partsLabelManager.detachLabel(id);
    const std::shared_ptr<render::Node> root = entry.mirror->root();
    if (_outlineRenderer && root) {
        _outlineRenderer->remove(*root);
    }
    // The model may already be gone; only a model still in the document is unbound.
    if (entry.model && findModel(id) == entry.model) {
        entry.model->detachMesh();
    }
    if (root) {
        _scene.remove(root.get());
        render::disposeSubtree(*root);
    }
    _meshes.erase(found);
    std::erase(_meshOrder, id);
}

SceneObject* SceneController::getMesh(const std::string& id) {
    auto found = _meshes.find(id);
    return found == _meshes.end() ? nullptr : found->second.mesh.get();
}

render::Node* SceneController::getRenderNode(const std::string& id) {
    auto found = _meshes.find(id);
    if (found == _meshes.end()) {
        return nullptr;
    }
    syncEntry(found->second);
    return found->second.mirror->root().get();
}

std::vector<std::string> SceneController::registeredIds() const {
    return _meshOrder;
}

void SceneController::rebuildMesh(const std::string& id) {
    BaseModel* model = findModel(id);
    if (!model) {
        return;
    }
    removeMesh(id);
    SceneObject mesh;
    try {
        mesh = model->createMesh();
    } catch (const std::exception& e) {
        consoleError(std::string("[SceneController] rebuildMesh failed: ") + e.what());
        return;
    }
    addMesh(id, std::move(mesh), *model);
}

void SceneController::rebuildAllMeshes() {
    if (!_stores.objects) {
        return;
    }
    std::vector<std::string> ids;
    for (const auto& model : _stores.objects->objects()) {
        ids.push_back(model->id());
    }
    for (const std::string& id : ids) {
        rebuildMesh(id);
    }
}

void SceneController::notifyModelReplaced(const std::string& id, BaseModel& model) {
    if (auto found = _meshes.find(id); found != _meshes.end()) {
        found->second.model = &model;
    }
    _partsLabelManager.replaceModelRef(id, model);
}

void SceneController::refreshPartsLabel(const std::string& id) {
    _partsLabelManager.refreshLabel(id);
}

void SceneController::refreshOutlineFor(const std::string& id) {
    auto found = _meshes.find(id);
    if (found == _meshes.end()) {
        return;
    }
    Entry& entry = found->second;
    // The geometry may have been rebuilt in place: copy everything again.
    const std::shared_ptr<render::Node> old = entry.mirror->root();
    if (_outlineRenderer && old) {
        _outlineRenderer->remove(*old);
    }
    entry.mirror->invalidate();
    if (old) {
        _scene.remove(old.get());
        render::disposeSubtree(*old);
    }
    syncEntry(entry);
}

void SceneController::syncEntry(Entry& entry) {
    const std::shared_ptr<render::Node> old = entry.mirror->root();
    const std::uint64_t geometryBefore = entry.mirror->geometryChanges();
    const bool replaced = entry.mirror->sync(*entry.mesh);
    const std::shared_ptr<render::Node>& root = entry.mirror->root();
    if (replaced) {
        if (old) {
            if (_outlineRenderer) {
                _outlineRenderer->remove(*old);
            }
            _scene.remove(old.get());
            render::disposeSubtree(*old);
        }
        _scene.add(root);
    }
    if (_outlineRenderer && entry.model &&
        (replaced || geometryBefore != entry.mirror->geometryChanges())) {
        if (auto* drawable = dynamic_cast<render::Drawable*>(root.get())) {
            _outlineRenderer->refresh(*drawable, objectTypeText(entry.model->type()));
        }
    }
}

std::vector<render::Node*> SceneController::meshRoots() const {
    std::vector<render::Node*> roots;
    roots.reserve(_meshes.size());
    for (const auto& [id, entry] : _meshes) {
        if (entry.mirror->root()) {
            roots.push_back(entry.mirror->root().get());
        }
    }
    return roots;
}

void SceneController::syncAllEntries() {
    for (auto& [id, entry] : _meshes) {
        syncEntry(entry);
    }
}

// ---------------------------------------------------------------- visibility

void SceneController::applyObjectVisibility(const std::string& id) {
    auto found = _meshes.find(id);
    if (found == _meshes.end()) {
        return;
    }
    Entry& entry = found->second;
    BaseModel* model = entry.model ? entry.model : findModel(id);
    if (!model) {
        return;
    }
    const ObjectRecord& record = model->record();
    static const std::vector<LayerRecord> NO_LAYERS;
    const std::vector<LayerRecord>& layers =
        _stores.layers ? _stores.layers->state().layers : NO_LAYERS;
    entry.mesh->visible = isObjectEffectivelyVisible(layers, record.layerId, record.visible);
    syncFolderTintForModel(*model);
}

void SceneController::syncFolderTintForModel(BaseModel& model) {
    if (!model.isFolderColorTarget()) {
        return;
    }
    std::optional<ColorRgb> tint;
    if (_stores.layers) {
        const LayerRecord* own = findLayer(_stores.layers->state().layers, model.record().layerId);
        if (own && own->colorMode) {
            tint = own->color;
        }
    }
    model.setFolderTint(tint);
}

void SceneController::applyAllObjectVisibilities() {
    for (const std::string& id : _meshOrder) {
        applyObjectVisibility(id);
    }
}

// ---------------------------------------------------------------- draw modes

DrawMode SceneController::currentDrawMode() const {
    return _stores.editor ? _stores.editor->state().drawMode : _drawMode;
}

void SceneController::applyDrawMode(Entry& entry, DrawMode mode, bool forMeshSync) {
    if (!entry.model) {
        return;
    }
    const ObjectType type = entry.model->type();
    DrawModeFlags flags = drawModeFlags(mode);
    if (type == ObjectType::Screw) {
        setSubtreeOnTop(*entry.mesh, flags.onTop);
    } else if (isSolidBodyType(type)) {
        if (entry.model->record().dummy) {
            if (!forMeshSync) {
                return;
            }
            flags = {false, true, false};
        }
        applyFaceEdgeVisibility(*entry.mesh, flags.faces, flags.edges, flags.onTop);
    }
}

void SceneController::setDrawMode(DrawMode mode) {
    _drawMode = mode;
    for (auto& [id, entry] : _meshes) {
        applyDrawMode(entry, mode, false);
    }
}

void SceneController::syncDrawModeForMesh(const std::string& id, BaseModel& model) {
    auto found = _meshes.find(id);
    if (found == _meshes.end()) {
        return;
    }
    found->second.model = &model;
    applyDrawMode(found->second, currentDrawMode(), true);
}

// ---------------------------------------------------------------- view options

render::Renderer* SceneController::getRenderer() const {
    return _canvas ? &_canvas->renderer() : nullptr;
}

QVector3D SceneController::getCameraTarget() const {
    return _controls ? _controls->target : QVector3D(0, 0, 0);
}

Vec3 SceneController::orbitTarget() const {
    const QVector3D t = getCameraTarget();
    return {t.x(), t.y(), t.z()};
}

void SceneController::playSfx(const std::string&) {}

bool SceneController::isInteractionLocked() const {
    return _stores.appMode && _stores.appMode->isCutListOrPrintMode();
}

void SceneController::restoreCamera(const QVector3D& position, const QVector3D& target) {
    _camera.position = position;
    _initialTarget = target;
    if (_controls) {
        _controls->target = target;
        _camera.lookAt(target);
        _controls->update();
    } else {
        _camera.lookAt(target);
    }
    _camera.updateWorldMatrix();
}

void SceneController::setFloorVisible(bool visible) {
    _floor->visible = visible;
    _floorShadow->visible = visible;
    _gridGroup->visible = visible;
}

void SceneController::setShadowEnabled(bool enabled) {
    _shadowEnabled = enabled;
    _directionalLight->castShadow = enabled;
    if (render::Renderer* renderer = getRenderer()) {
        renderer->shadowsEnabled = enabled;
    }
}

void SceneController::setFov(double degrees) {
    if (std::abs(_camera.fov - float(degrees)) < 1e-6f) {
        return;
    }
    _camera.fov = float(degrees);
    _camera.updateProjectionMatrix();
}

void SceneController::setBackgroundColor(const QVector3D& srgb) {
    _scene.background = srgb;
    QVector3D floor;
    for (int i = 0; i < 3; ++i) {
        floor[i] = linearToSrgb(std::min(1.0f, srgbToLinear(srgb[i]) + FLOOR_LIGHTEN));
    }
    _floor->materials.front()->color = floor;
}

void SceneController::setGridColor(std::uint32_t, std::uint32_t main,
                                   std::optional<std::uint32_t> sub) {
    _floorGrid.setLineColors(main, sub.value_or(main));
    updateGrid();
}

void SceneController::setGridPitchAndDivisions(double pitchM, double subDivisions) {
    _floorGrid.rebuild(pitchM, subDivisions, FloorGrid::DEFAULT_HALF_EXTENT_M);
    updateGrid();
}

void SceneController::setAxesColor(const RgbTriple& x, const RgbTriple& z) {
    _floorGrid.setAxisColors(x, z);
    updateGrid();
}

void SceneController::updateGrid() {
    if (_floorGrid.revision() == _gridRevision) {
        return;
    }
    _gridRevision = _floorGrid.revision();
    fillGridLines(*_gridSub, _floorGrid.subLines());
    fillGridLines(*_gridMain, _floorGrid.mainLines());
    fillGridLines(*_gridAxis, _floorGrid.axisLines());
}

void SceneController::updateFloorLift() {
    float s = 1;
    if (_controls) {
        const QVector3D d = _controls->target - _activeCamera->position;
        const float length = d.length();
        if (length > 1e-9f) {
            s = std::min(1.0f, (std::abs(d.y()) / length) / FLOOR_LIFT_FULL_ELEVATION);
        }
    }
    if (std::abs(s - _floorLiftScale) < 0.01f) {
        return;
    }
    _floorLiftScale = s;
    _floor->position.setY(FLOOR_Y_M * s);
    _floorShadow->position.setY(FLOOR_SHADOW_Y_M * s);
    _floorGrid.setLiftScale(s);
    updateGrid();
}

void SceneController::followOrbitTarget() {
    // The 10 m shadow frustum goes where the user looks.
    const QVector3D target = getCameraTarget();
    _directionalLight->target->position = target;
    _directionalLight->position = target + QVector3D(5, 8, 5);
}

void SceneController::setImportPreviewMesh(std::shared_ptr<render::Node> mesh) {
    clearImportPreview();
    if (!mesh) {
        return;
    }
    mesh->position = QVector3D();
    mesh->updateWorldMatrix();
    const render::Box3 box = render::worldBox(*mesh);
    const QVector3D target = getCameraTarget();
    mesh->position =
        QVector3D(target.x(), target.y() - (box.isEmpty() ? 0 : box.min.y()), target.z());
    mesh->tags.isImportPreviewMesh = true;
    _importPreviewMesh = std::move(mesh);
    _importPreviewLastTime.reset();
    _scene.add(_importPreviewMesh);
}

void SceneController::clearImportPreview() {
    if (!_importPreviewMesh) {
        return;
    }
    _scene.remove(_importPreviewMesh.get());
    render::disposeSubtree(*_importPreviewMesh);
    _importPreviewMesh.reset();
    _importPreviewLastTime.reset();
}

void SceneController::spinImportPreview() {
    if (!_importPreviewMesh) {
        return;
    }
    const double time = now();
    const double dt = _importPreviewLastTime ? (time - *_importPreviewLastTime) / 1000 : 0;
    _importPreviewLastTime = time;
    const float degrees = float(dt * IMPORT_PREVIEW_SPIN_RAD_PER_S * 180 / 3.14159265358979);
    _importPreviewMesh->quaternion =
        QQuaternion::fromAxisAndAngle(0, 1, 0, degrees) * _importPreviewMesh->quaternion;
}

// ---------------------------------------------------------------- lifecycle

void SceneController::mount(QWidget* container) {
    if (!container) {
        return;
    }
    if (!_canvas) {
        firstMount(container);
        return;
    }
    if (_container && _container != container) {
        unmount();
    }
    _canvas->setParent(container);
    _canvas->show();
    handleResize(container);
    removeResizeObserver();
    removeEventListeners();
    if (_animationId) {
        _canvas->frames().cancelFrame(_animationId);
        _animationId = 0;
    }
    _container = container;
    installResizeObserver(container);
    setupEventListeners();
    placeOverlays();
    startAnimationLoop();
}

void SceneController::firstMount(QWidget* container) {
    _container = container;
    _canvas = new render::GlView(container);
    render::Renderer& renderer = _canvas->renderer();
    renderer.setSamples(CANVAS_SAMPLES);
    _canvas->onContextReady = [this] {
        if (render::Renderer* r = getRenderer()) {
            _textures.setAnisotropy(r->maxAnisotropy());
        }
    };
    _canvas->setGeometry(container->rect());
    _canvas->show();
    applyPixelRatioFromSettings();
    handleResize(container);
    renderer.shadowsEnabled = _shadowEnabled;

    _scene.environment = render::makeRoomEnvironment();
    _scene.environmentIntensity = ENVIRONMENT_INTENSITY;

    _outlineRenderer = std::make_unique<render::OutlineRenderer>(
        &renderer,
        render::OutlineRenderer::Options{OUTLINE_WIDTH_PX, render::colorFromHex(OUTLINE_COLOR), 1});
    for (auto& [id, entry] : _meshes) {
        if (auto* drawable = dynamic_cast<render::Drawable*>(entry.mirror->root().get());
            drawable && entry.model) {
            _outlineRenderer->add(*drawable, objectTypeText(entry.model->type()));
        }
    }
    if (_stores.settings) {
        const SettingsState& s = _stores.settings->state();
        _outlineRenderer->setEnabled(s.outlineEnabled);
        setGridPitchAndDivisions(s.gridPitchMm / 1000, s.gridSubDiv);
        _seenSettings = s;
        _settingsSubscription = _stores.settings->subscribe(
            [this](const SettingsState& state) { onSettingsChanged(state); });
    }

    _camera.aspect =
        container->height() > 0 ? float(container->width()) / float(container->height()) : 1;
    _camera.updateProjectionMatrix();

    _controls = std::make_unique<OrbitControls>(&_camera);
    _controls->enableDamping = true;
    _controls->dampingFactor = ORBIT_DAMPING;
    _controls->zoomToCursor = true;
    _controls->target = _initialTarget;
    _controls->update();

    installResizeObserver(container);
    setupEventListeners();
    _labelOverlay = new LabelOverlay(container);
    placeOverlays();

    if (_stores.editor) {
        const EditorState& e = _stores.editor->state();
        setShadowEnabled(e.showShadow);
        setFloorVisible(e.showFloor);
        setFov(perspectiveFov(e.perspectiveStrength));
        setDrawMode(e.drawMode);
    }
    startAnimationLoop();
}

void SceneController::placeOverlays() {
    if (!_container) {
        return;
    }
    if (_labelOverlay) {
        if (_labelOverlay->parentWidget() != _container) {
            _labelOverlay->setParent(_container);
        }
        _labelOverlay->setGeometry(_container->rect());
        _labelOverlay->show();
        _labelOverlay->raise();
    }
}

void SceneController::onSettingsChanged(const SettingsState& s) {
    const SettingsState before = _seenSettings.value_or(s);
    _seenSettings = s;
    if (s.outlineEnabled != before.outlineEnabled && _outlineRenderer) {
        _outlineRenderer->setEnabled(s.outlineEnabled);
    }
    if (s.gridPitchMm != before.gridPitchMm || s.gridSubDiv != before.gridSubDiv) {
        setGridPitchAndDivisions(s.gridPitchMm / 1000, s.gridSubDiv);
    }
    if (s.text3dFontFamily != before.text3dFontFamily || s.lengthUnit != before.lengthUnit) {
        rebuildAllMeshes();
    }
    if (s.graphicsQuality != before.graphicsQuality ||
        s.manualPixelRatioStep != before.manualPixelRatioStep) {
        applyPixelRatioFromSettings();
    }
}

void SceneController::installResizeObserver(QWidget* container) {
    removeResizeObserver();
    _resizeObserver = std::make_unique<InputFilter>([this](QObject* watched, QEvent* event) {
        if (event->type() == QEvent::Resize && watched == _container) {
            if (_canvas) {
                _canvas->setGeometry(_container->rect());
            }
            if (_labelOverlay) {
                _labelOverlay->setGeometry(_container->rect());
            }
            handleResize(_container);
        }
        return false;
    });
    container->installEventFilter(_resizeObserver.get());
}

void SceneController::removeResizeObserver() {
    if (_resizeObserver && _container) {
        _container->removeEventFilter(_resizeObserver.get());
    }
    _resizeObserver.reset();
}

void SceneController::setupEventListeners() {
    if (!_canvas) {
        return;
    }
    removeEventListeners();
    _inputFilter = std::make_unique<InputFilter>(
        [this](QObject* watched, QEvent* event) { return handleCanvasEvent(watched, event); });
    _canvas->installEventFilter(_inputFilter.get());
    _listenersInstalled = true;

    if (_stores.editor) {
        setEdgeToolActive(_stores.editor->state().toolMode == ToolMode::Edge);
        _storeSubscriptions.push_back(_stores.editor->subscribe(
            [this, tool = _stores.editor->state().toolMode](const EditorState& state) mutable {
                if (state.toolMode != tool) {
                    tool = state.toolMode;
                    setEdgeToolActive(tool == ToolMode::Edge);
                }
            }));
    }
    if (_stores.appMode) {
        _storeSubscriptions.push_back(_stores.appMode->subscribe(
            [this, mode = _stores.appMode->state().appMode](const AppModeState& state) mutable {
                if (state.appMode != mode) {
                    mode = state.appMode;
                    applyAllObjectVisibilities();
                }
            }));
    }
    if (_stores.layers) {
        _storeSubscriptions.push_back(_stores.layers->subscribe(
            [this, layers = _stores.layers->state().layers](const LayerState& state) mutable {
                if (state.layers != layers) {
                    layers = state.layers;
                    applyAllObjectVisibilities();
                }
            }));
    }
    if (_stores.objects) {
        _seenModels.clear();
        for (const auto& model : _stores.objects->objects()) {
            _seenModels.push_back(model.get());
        }
        _storeSubscriptions.push_back(
            _stores.objects->subscribe([this](const ObjectStoreState&) { onObjectsChanged(); }));
    }
}

void SceneController::onObjectsChanged() {
    // Models are replaced on every edit: a new instance is a changed object.
    std::vector<const BaseModel*> now;
    for (const auto& model : _stores.objects->objects()) {
        now.push_back(model.get());
        if (std::find(_seenModels.begin(), _seenModels.end(), model.get()) == _seenModels.end()) {
            if (auto found = _meshes.find(model->id()); found != _meshes.end()) {
                found->second.model = model.get();
            }
            applyObjectVisibility(model->id());
        }
    }
    _seenModels = std::move(now);
}

void SceneController::removeEventListeners() {
    if (_inputFilter && _canvas) {
        _canvas->removeEventFilter(_inputFilter.get());
    }
    _inputFilter.reset();
    _storeSubscriptions.clear();
    _listenersInstalled = false;
    _dragAction = 0;
}

void SceneController::unmount() {
    if (_canvas && _animationId) {
        _canvas->frames().cancelFrame(_animationId);
    }
    _animationId = 0;
    removeResizeObserver();
    removeEventListeners();
    // Out of the container, so that the container can go without taking them along.
    if (_canvas) {
        _canvas->hide();
        _canvas->setParent(nullptr);
    }
    if (_labelOverlay) {
        _labelOverlay->hide();
        _labelOverlay->setParent(nullptr);
    }
    _container = nullptr;
}

void SceneController::dispose() {
    unmount();
    _settingsSubscription.reset();
    if (_outlineRenderer) {
        _outlineRenderer->dispose();
        _outlineRenderer.reset();
    }
    _controls.reset();
    _autoQuality.reset();
    // Widgets may only be deleted while the application lives.
    if (QCoreApplication::instance()) {
        delete _labelOverlay.data();
        delete _canvas.data();
    }
    _partsLabelManager.dispose();
}

// ---------------------------------------------------------------- input

bool SceneController::handleCanvasEvent(QObject*, QEvent* event) {
    if (!_controls || !_canvas) {
        return false;
    }
    const QSizeF view(_canvas->width(), _canvas->height());
    switch (event->type()) {
        case QEvent::MouseButtonPress: {
            auto* mouse = static_cast<QMouseEvent*>(event);
            OrbitControls::Action action = OrbitControls::Action::None;
            if (mouse->button() == Qt::LeftButton) {
                action = _controls->leftButton;
            } else if (mouse->button() == Qt::MiddleButton) {
                action = _controls->middleButton;
            } else if (mouse->button() == Qt::RightButton) {
                action = _controls->rightButton;
            }
            if (action != OrbitControls::Action::None && _dragAction == 0) {
                _dragAction = int(action);
                _dragLast = mouse->position();
                return true;
            }
            return false;
        }
        case QEvent::MouseMove: {
            if (_dragAction == 0) {
                return false;
            }
            auto* mouse = static_cast<QMouseEvent*>(event);
            const QPointF delta = mouse->position() - _dragLast;
            _dragLast = mouse->position();
            if (_dragAction == int(OrbitControls::Action::Rotate)) {
                _controls->rotateByPixels(delta, view);
            } else {
                _controls->panByPixels(delta, view);
            }
            return true;
        }
        case QEvent::MouseButtonRelease: {
            auto* mouse = static_cast<QMouseEvent*>(event);
            if (_dragAction != 0 && mouse->buttons() == Qt::NoButton) {
                _dragAction = 0;
                return true;
            }
            return false;
        }
        case QEvent::Wheel: {
            auto* wheel = static_cast<QWheelEvent*>(event);
            const double steps = wheel->angleDelta().y() / 120.0;
            _controls->zoomStep(steps, wheel->position(), view);
            return true;
        }
        case QEvent::ContextMenu:
            return true;  // the right button orbits
        default:
            return false;
    }
}

// ---------------------------------------------------------------- frames

double SceneController::now() const {
    return _clock();
}

void SceneController::startAnimationLoop() {
    if (!_canvas) {
        return;
    }
    if (_animationId) {
        _canvas->frames().cancelFrame(_animationId);
        _animationId = 0;
    }
    frame(0);
}

bool SceneController::canRender() const {
    return _canvas && _canvas->renderer().isInitialized() &&
           QOpenGLContext::currentContext() == _canvas->context() && _canvas->context();
}

void SceneController::frame(double) {
    // Ask for the next frame first, so that a failure below does not stop the loop.
    _animationId = _canvas->frames().requestFrame([this](double t) { frame(t); });
    try {
        if (_controls) {
            _controls->update();
        }
        spinImportPreview();
        followOrbitTarget();
        updateFloorLift();
        updateGrid();
        syncAllEntries();
        if (!canRender()) {
            return;
        }
        renderMainPasses(true);
    } catch (const std::exception& e) {
        consoleError(std::string("[SceneController] frame failed: ") + e.what());
    }
}

void SceneController::renderMainPasses(bool loopFrame) {
    render::Renderer& renderer = _canvas->renderer();
    _activeCamera->updateWorldMatrix();
    renderer.shadowsEnabled = _shadowEnabled;
    renderer.render(_scene, *_activeCamera);
    if (loopFrame) {
        ++_framesRendered;
        if (_autoQuality) {
            _autoQuality->update([&renderer](double r) { renderer.setPixelRatio(float(r)); },
                                 now());
        }
        measureFps();
    }
    if (_outlineRenderer && _outlineRenderer->isEnabled()) {
        _outlineRenderer->syncTransforms(meshRoots());
        renderer.autoClear = false;
        try {
            _outlineRenderer->renderOutline(*_activeCamera);
        } catch (...) {
            renderer.autoClear = true;
            throw;
        }
        renderer.autoClear = true;
    }
    if (loopFrame) {
        updateLabels();
    }
}

void SceneController::renderOnce() {
    if (!_canvas) {
        return;
    }
    _canvas->makeCurrent();
    if (!canRender()) {
        return;
    }
    syncAllEntries();
    renderMainPasses(false);
}

QImage SceneController::captureFrame() {
    if (!_canvas) {
        return {};
    }
    renderOnce();
    if (!canRender()) {
        return {};
    }
    return _canvas->renderer().readPixels();
}

void SceneController::updateLabels() {
    if (!_labelOverlay || !_container) {
        return;
    }
    const float w = float(_labelOverlay->width());
    const float h = float(_labelOverlay->height());
    std::vector<ScreenLabel> labels;
    for (const auto& [id, label] : _partsLabelManager.labels()) {
        if (!label.shown) {
            continue;
        }
        auto found = _meshes.find(id);
        if (found == _meshes.end() || !found->second.mirror->root()) {
            continue;
        }
        const render::Node& node = *found->second.mirror->root();
        if (!node.isVisibleInWorld()) {
            continue;
        }
        const QVector3D ndc = _activeCamera->project(node.worldPosition());
        if (ndc.z() < -1 || ndc.z() > 1) {
            continue;
        }
        labels.push_back({QPointF((ndc.x() + 1) / 2 * w, (1 - ndc.y()) / 2 * h),
                          QString::fromStdString(label.text), ndc.z()});
    }
    _labelOverlay->setLabels(std::move(labels), _partsLabelManager.fontPx(),
                             _partsLabelManager.haloPx());
}

void SceneController::handleResize(QWidget* container) {
    if (!_canvas || !container) {
        return;
    }
    const int w = container->width();
    const int h = container->height();
    if (w <= 0 || h <= 0) {
        return;
    }
    _camera.aspect = float(w) / float(h);
    _camera.updateProjectionMatrix();
    const float halfWidth = (_orthoCamera.top - _orthoCamera.bottom) / 2 * float(w) / float(h);
    _orthoCamera.left = -halfWidth;
    _orthoCamera.right = halfWidth;
    _orthoCamera.updateProjectionMatrix();
    _canvas->renderer().setSize(QSize(w, h));
    if (_labelOverlay) {
        _labelOverlay->resize(w, h);
    }
}

void SceneController::applyPixelRatioFromSettings() {
    if (!_canvas) {
        return;
    }
    const double device = _canvas->devicePixelRatioF();
    render::Renderer& renderer = _canvas->renderer();
    if (_stores.settings && _stores.settings->state().graphicsQuality == GraphicsQuality::Manual) {
        _autoQuality.reset();
        const int step = _stores.settings->state().manualPixelRatioStep;
        const bool inTable = step >= 0 && step < int(PIXEL_RATIO_STEPS.size());
        renderer.setPixelRatio(float(inTable ? PIXEL_RATIO_STEPS[std::size_t(step)] : device));
        return;
    }
    if (!_autoQuality) {
        _autoQuality = std::make_unique<AdaptivePixelRatio>(defaultPixelRatioStep(device), now());
        _autoQuality->setOnStepChanged([](double) {
            NotifyOptions options;
            options.severity = "info";
            notify(t("notify.graphicsQualityDown"), options);
        });
    }
    renderer.setPixelRatio(float(PIXEL_RATIO_STEPS[std::size_t(_autoQuality->step())]));
}

void SceneController::measureFps() {
    const double time = now();
    ++_fpsFrameCount;
    if (_fpsLastTime == 0) {
        _fpsLastTime = time;
        _fpsFrameCount = 0;
        return;
    }
    if (time - _fpsLastTime >= 1000) {
        _lastMeasuredFps = _fpsFrameCount;
        _fpsLastTime = time;
        _fpsFrameCount = 0;
    }
}

std::optional<float> SceneController::getCurrentPixelRatio() const {
    if (!_canvas) {
        return std::nullopt;
    }
    return _canvas->renderer().pixelRatio();
}

void SceneController::renderOutlineForOffscreen(render::Renderer& target, render::Camera& camera,
                                                int targetHeightPx) {
    if (!_outlineRenderer || !_outlineRenderer->isEnabled()) {
        return;
    }
    const int canvasHeight =
        _container ? _container->height() : (_canvas ? _canvas->renderer().size().height() : 0);
    const float scale = canvasHeight > 0 ? float(targetHeightPx) / float(canvasHeight) : 1;
    const auto restoreWidth =
        _outlineRenderer->overrideLinewidth(_outlineRenderer->getLinewidth() * scale);
    const bool autoClear = target.autoClear;
    target.autoClear = false;
    try {
        _outlineRenderer->syncTransforms(meshRoots());
        _outlineRenderer->renderOutline(camera, &target);
    } catch (...) {
        target.autoClear = autoClear;
        restoreWidth();
        throw;
    }
    target.autoClear = autoClear;
    restoreWidth();
}

}  // namespace tevro::scene
