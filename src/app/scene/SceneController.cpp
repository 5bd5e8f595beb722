// The scene controller's lifecycle: the singleton, the scene set-up, the store
// hookup, mounting and teardown.
#include "app/scene/SceneController.h"
#include "app/scene/snapDotTexture.h"
#include "app/scene/RadialMenuControl.h"
#include "app/scene/MovableGroupView.h"
#include "app/scene/ViewPainter.h"
#include "core/geometry/TextureCache.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QWheelEvent>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <unordered_set>
#include <string>

#include "app/manipulators/HoverRenderer.h"
#include "app/manipulators/Manipulator.h"
#include "app/manipulators/ValueBalloon.h"
#include "app/manipulators/ScrewQuickButtons.h"
#include "app/manipulators/SnapRenderer.h"
#include "app/manipulators/SpaceNavigation.h"
#include "app/render/Environment.h"
#include "app/render/GlView.h"
#include "app/render/OutlineRenderer.h"
#include "app/render/Renderer.h"
#include "app/render/primitives.h"
#include "app/scene/AnnotationPlacementTools.h"
#include "app/scene/FacePlacementTools.h"
#include "app/scene/CommentPlacementPopup.h"
#include "app/scene/DimensionTools.h"
#include "app/scene/LabelOverlay.h"
#include "app/scene/OrbitControls.h"
#include "app/scene/viewWarmUp.h"
#include "core/model/WalkthroughStore.h"
#include "app/scene/playSfx.h"
#include "core/base/prefs/LeftPanelStore.h"
#include "core/model/AppModeStore.h"
#include "core/model/BaseModel.h"
#include "core/model/EditorStore.h"
#include "core/model/LayerStore.h"
#include "core/model/ObjectStore.h"

namespace tevro::scene {

// An event filter that hands the events to a function.
class SceneController::InputFilter : public QObject {
  public:
    explicit InputFilter(std::function<bool(QObject*, QEvent*)> handler)
        : _handler(std::move(handler)) {}
    // As Qt defines for event filters, true from the handler stops the event before the watched
    // object sees it and false lets it through.
    bool eventFilter(QObject* watched, QEvent* event) override { return _handler(watched, event); }

  private:
    std::function<bool(QObject*, QEvent*)> _handler;
};


namespace {

constexpr float ENVIRONMENT_INTENSITY = 0.25f;

// Makes a line object with empty geometry, so just the material and the tag are settled here. The
// axis lines alone are made with vertex colours, which lets one object carry several colours.
std::shared_ptr<render::Drawable> makeGridLines(const GridLineSet& set, bool vertexColors) {
    auto material =
        std::make_shared<render::Material>(render::Shading::Unlit, render::colorFromHex(set.color));
    material->vertexColors = vertexColors;
    auto lines = render::makeLineSegments(std::make_shared<render::Geometry>(), material);
    lines->tags.isFloorDecoration = true;
    return lines;
}

}  // namespace

// Builds what needs no container widget: the grid, the lights and the floor. The canvas, the
// camera controls and the tools follow in firstMount, so methods that may run before a mount have
// to cope with a null canvas.
SceneController::SceneController()
    : _painter(std::make_unique<ViewPainter>(*this)),
      _radial(std::make_unique<RadialMenuControl>(*this)),
      _movable(std::make_unique<MovableGroupView>(*this)) {
    _scene.background = render::colorFromHex(SCENE_BACKGROUND);
    // Text can be laid out after the frame that asked for it, so its arrival has to ask for a new
    // one.
    _meshes.setTextLaidOutListener([this] { requestRender(); });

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

    // With no editor store the label mode stays None, so no part shows a label until connectStores
    // passes the real stores.
    _partsLabelManager.init(nullptr, nullptr);

    _ambientLight =
        std::make_shared<render::Light>(render::LightKind::Ambient, QVector3D(1, 1, 1), 0.65f);
    _directionalLight =
        std::make_shared<render::Light>(render::LightKind::Directional, QVector3D(1, 1, 1), 1.0f);
    // The light stands about 10.7 units from the origin (the root of 25 + 64 + 25), well inside
    // the depth range of 0.1 to 30 given to its shadow camera.
    _directionalLight->position = QVector3D(5, 8, 5);
    _directionalLight->castShadow = true;
    _directionalLight->shadow.mapSize = 2048;
    render::OrthographicCamera& shadowCamera = _directionalLight->shadow.camera;
    // The shadow covers a box 10 units wide and high; parts outside it cast none. A larger box
    // would spread the same 2048 map over more ground and make the edges coarser.
    shadowCamera.left = -5;
    shadowCamera.right = 5;
    shadowCamera.top = 5;
    shadowCamera.bottom = -5;
    shadowCamera.near = 0.1f;
    shadowCamera.far = 30;
    // The bounds above are plain fields, so the matrix has to be worked out again after they
    // change.
    shadowCamera.updateProjectionMatrix();
    // Both offsets keep lit surfaces from shadowing themselves in stripes. Larger values would
    // visibly detach a shadow from the part that casts it.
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
    // The plane is built facing +z, and a turn of -90 degrees about x carries +z onto +y.
    const QQuaternion faceUp = QQuaternion::fromAxisAndAngle(1, 0, 0, -90);
    auto floorMaterial = std::make_shared<render::Material>(render::Shading::Unlit,
                                                            render::colorFromHex(FLOOR_COLOR));
    // Pushes the floor slightly back in depth, so that lines and surfaces at nearly the same
    // height win the depth test and do not flicker.
    floorMaterial->polygonOffset = {true, 1, 1};
    _floor = render::makeMesh(plane, floorMaterial);
    _floor->quaternion = faceUp;
    _floor->position = QVector3D(0, FLOOR_Y_M, 0);
    _floor->tags.isFloorDecoration = true;
    // The floor is unlit and so shows no shadow itself. This second plane at its own height draws
    // nothing but the shadow, at 30 percent strength.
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
}

SceneController::~SceneController() {
    dispose();
    // The player is reached through a function and not owned here. The settings function given to
    // it in connectStores points at the settings store, so it is taken away before that store can
    // go.
    sfxPlayer().setSettings({});
}

// Meant to run before mount: firstMount reads and follows the settings store, and
// setupEventListeners subscribes to the others. Calling this alone does not move those
// subscriptions to new stores.
void SceneController::connectStores(const SceneStores& stores) {
    _stores = stores;
    _partsLabelManager.init(stores.editor, stores.annotationTextSize);
    _movable->connectStores();
    // Sounds follow the settings as they are when each plays; none without them.
    std::function<SfxSettings()> sfxSettings;
    if (const SettingsStore* settings = stores.settings) {
        sfxSettings = [settings] {
            return SfxSettings{settings->state().sfxEnabled, settings->state().sfxVolume};
        };
    }
    sfxPlayer().setSettings(std::move(sfxSettings));
}

std::optional<manipulators::RefPositionContext> SceneController::computeRefPositionContext() {
    return _gizmo.computeRefPositionContext();
}

// ---------------------------------------------------------------- lifecycle

void SceneController::mount(QWidget* container) {
    if (!container) {
        return;
    }
    // The canvas is made once and then carried from container to container, so a later mount just
    // moves it and hooks it up again.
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
    // When the same container is mounted again, unmount has not run, and the old filter,
    // subscriptions and frame loop are still in place. They go before the new ones come, so
    // nothing runs double.
    removeResizeObserver();
    removeEventListeners();
    _frames.stop();
    _container = container;
    installResizeObserver(container);
    setupEventListeners();
    placeOverlays();
    startAnimationLoop();
}

// The order matters: the outline renderer needs the canvas's renderer, and the controls, the hover
// and the manipulator come before setupEventListeners, which brings the edge tool, the highlights
// and the walkthrough in line with the stores at once. The frame loop starts last.
void SceneController::firstMount(QWidget* container) {
    _container = container;
    _canvas = new render::GlView(container);
    render::Renderer& renderer = _canvas->renderer();
    renderer.setSamples(FrameLoop::CANVAS_SAMPLES);
    // The loop reports changed casters (invalidateShadowMap).
    renderer.shadowMapAutoUpdate = false;
    // Put off until the context exists, because the anisotropy limit and the renderer's name can
    // only be asked of a live OpenGL context.
    _canvas->onContextReady = [this] {
        if (render::Renderer* r = getRenderer()) {
            _meshes.textures().setAnisotropy(r->maxAnisotropy());
            partTextureCache().setTextureAnisotropy(r->maxAnisotropy());
        }
        const QOpenGLContext* context = QOpenGLContext::currentContext();
        const auto* name =
            context ? reinterpret_cast<const char*>(context->functions()->glGetString(GL_RENDERER))
                    : nullptr;
        // glGetString may return null, and a std::string must not be built from that; an empty
        // name simply counts as real hardware.
        const std::string renderer = name ? name : "";
        // llvmpipe and softpipe are Mesa's software rasterizers, which draw on the processor, so
        // the frame loop is told about them.
        _frames.setSoftwareRenderer(renderer.find("llvmpipe") != std::string::npos ||
                                    renderer.find("softpipe") != std::string::npos);
        if (render::Renderer* r = getRenderer()) {
            warmUpViewPrograms(*r, _scene.environment);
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
    _meshes.attachOutline(*_outlineRenderer);
    if (_stores.settings) {
        const SettingsState& s = _stores.settings->state();
        _outlineRenderer->setEnabled(s.outlineEnabled);
        // The settings hold the pitch in millimetres while the grid takes metres, hence the
        // division, here and in onSettingsChanged.
        setGridPitchAndDivisions(s.gridPitchMm / 1000, s.gridSubDiv);
        // The baseline for onSettingsChanged: the first change is compared with what has just been
        // applied.
        _seenSettings = s;
        _settingsSubscription = _stores.settings->subscribe(
            [this](const SettingsState& state) { onSettingsChanged(state); });
    }

    _cameras.createControls(container->width(), container->height());
    _selection.createHoverRenderer();
    _gizmo.createManipulator();
    createPlacementTools();

    installResizeObserver(container);
    setupEventListeners();
    _labelOverlay = new LabelOverlay(container);
    placeOverlays();

    // The subscription reports later changes, so the view options as they stand now are applied by
    // hand once.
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
        // Qt hides a widget when its parent changes, so the overlay is shown again below, and
        // raised to lie above the canvas.
        if (_labelOverlay->parentWidget() != _container) {
            _labelOverlay->setParent(_container);
        }
        _labelOverlay->setGeometry(_container->rect());
        _labelOverlay->show();
        _labelOverlay->raise();
    }
    _gizmo.attachBalloonTo(_container);
    // These two are moved along but not shown: they may be closed at the moment, and either may
    // not exist yet.
    for (QWidget* own : {static_cast<QWidget*>(_commentPopup.data()),
                         static_cast<QWidget*>(_screwQuickButtons.data())}) {
        if (own && own->parentWidget() != _container) {
            own->setParent(_container);
        }
    }
}

void SceneController::onSettingsChanged(const SettingsState& s) {
    requestRender();
    // Taken before _seenSettings is overwritten. With nothing seen yet the new state is compared
    // with itself, so no part of the view is redone.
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
        // A view shown again may have been laid out while hidden.
        const bool sized = event->type() == QEvent::Resize || event->type() == QEvent::Show ||
                           event->type() == QEvent::LayoutRequest;
        // The canvas and the label overlay are not in a layout, so they are fitted to the
        // container by hand before handleResize works with the new size.
        if (sized && watched == _container) {
            if (_canvas) {
                _canvas->setGeometry(_container->rect());
            }
            if (_labelOverlay) {
                _labelOverlay->setGeometry(_container->rect());
            }
            handleResize(_container);
        }
        // The filter just watches; the container still has to handle its own events.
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
    // Makes a repeated call start afresh, since the store subscriptions are appended to a list and
    // would otherwise pile up.
    removeEventListeners();
    _inputFilter = std::make_unique<InputFilter>(
        [this](QObject* watched, QEvent* event) { return handleCanvasEvent(watched, event); });
    _canvas->installEventFilter(_inputFilter.get());
    // Moves without a button reach the filter only when tracked: the hover needs them.
    _canvas->setMouseTracking(true);
    _listenersInstalled = true;
    // A key released in another window never reaches the view: let go of them all.
    _focusWindowConnection = QObject::connect(
        qGuiApp, &QGuiApplication::focusWindowChanged, _canvas, [this](QWindow* focused) {
            // A null window means that the whole application lost the focus. Focus on this view's
            // own window keeps the held keys.
            if (!_canvas || !focused || focused != _canvas->window()->windowHandle()) {
                resetCameraKeyState();
            }
        });

    if (_stores.editor) {
        // The tool and the state are recorded before subscribing, so that followEditorStore
        // compares the first change with what the view already shows.
        setEdgeToolActive(_stores.editor->state().toolMode == ToolMode::Edge);
        _seenEditor = _stores.editor->state();
        _storeSubscriptions.push_back(
            _stores.editor->subscribe([this](const EditorState& state) {
                // Hover, selection and view options live here.
                requestRender();
                followEditorStore(state);
            }));
        updateHighlights();
    }
    if (_stores.appMode) {
        // The lambda carries the last mode it saw as its own copy, so other changes of this store
        // cost one frame and no pass over the objects. The layer and paint subscriptions below
        // work the same way.
        _storeSubscriptions.push_back(_stores.appMode->subscribe(
            [this, mode = _stores.appMode->state().appMode](const AppModeState& state) mutable {
                requestRender();
                if (state.appMode != mode) {
                    mode = state.appMode;
                    applyAllObjectVisibilities();
                    // Walking is a design-mode view.
                    if (mode != AppMode::Design && _stores.walkthrough) {
                        _stores.walkthrough->exit();
                    }
                }
            }));
    }
    if (_stores.walkthrough) {
        _storeSubscriptions.push_back(_stores.walkthrough->subscribe(
            [this](const WalkthroughState&) { syncWalkthroughToStore(); }));
        // The walkthrough may already be running when the view is mounted, and no change would
        // report that.
        syncWalkthroughToStore();
    }
    if (_stores.layers) {
        _storeSubscriptions.push_back(_stores.layers->subscribe(
            [this, layers = _stores.layers->state().layers](const LayerState& state) mutable {
                requestRender();
                if (state.layers != layers) {
                    // Folders can hide or lock what is in them, so both the visibilities and the
                    // selection are gone over again.
                    layers = state.layers;
                    applyAllObjectVisibilities();
                    guardSelectionAgainstFolders();
                }
            }));
    }
    if (_stores.leftPanel) {
        _storeSubscriptions.push_back(_stores.leftPanel->subscribe(
            [this, paint = _stores.leftPanel->state().paintToolsActive()](
                const LeftPanelState& state) mutable {
                if (state.paintToolsActive() != paint) {
                    paint = state.paintToolsActive();
                    reattachManipulatorToSelection();
                }
            }));
    }
    if (_stores.objects) {
        // The models present now count as seen, so onObjectsChanged binds just those that turn up
        // later.
        _seenModels.clear();
        for (const auto& model : _stores.objects->objects()) {
            _seenModels.push_back(model.get());
        }
        _storeSubscriptions.push_back(
            _stores.objects->subscribe([this](const ObjectStoreState&) { onObjectsChanged(); }));
    }
    // Given the same list, so that these subscriptions end together with the others in
    // removeEventListeners.
    _movable->subscribe(_storeSubscriptions);
}

// Finds what changed by comparing model addresses with those of the last call: an address not seen
// before is bound to its mesh again, and the rest are left alone. This relies on edits replacing a
// model instead of altering it in place.
void SceneController::onObjectsChanged() {
    _meshes.forgetModels();
    requestRender();
    _gizmo.forgetDragSnaps();  // its models may be gone
    // Models are replaced on every edit: a new instance is a changed object.
    std::vector<const BaseModel*> now;
    // Some of these models may already be deleted. Their pointers serve as keys for the comparison
    // and must not be followed.
    const std::unordered_set<const BaseModel*> seen(_seenModels.begin(), _seenModels.end());
    for (const auto& model : _stores.objects->objects()) {
        now.push_back(model.get());
        if (!seen.count(model.get())) {
            _meshes.bindModel(model->id(), *model);
            applyObjectVisibility(model->id());
            // An undo brings fresh models for objects that stay selected.
            if (_stores.editor && !model->isSelected()) {
                // The store keeps the selection by id while each model carries its own flags, so a
                // fresh model for a selected id has to be given them again.
                const auto& selected = _stores.editor->state().selectedObjectIds;
                if (std::find(selected.begin(), selected.end(), model->id()) != selected.end()) {
                    model->setPrimary(effectivePrimary() == model->id());
                    model->setSelected(true);
                }
            }
        }
    }
    _seenModels = std::move(now);
    // An undo, a load or another edit may have moved the selection.
    if (_gizmo.manipulator() && !_gizmo.isGizmoDragging() &&
        !_gizmo.manipulator()->isRotationAnimating()) {
        // Left out during a gizmo drag or a running rotation animation, since attaching again
        // would pull the manipulator away in the middle of the movement.
        reattachManipulatorToSelection();
    }
}

void SceneController::removeEventListeners() {
    if (_inputFilter && _canvas) {
        _canvas->removeEventFilter(_inputFilter.get());
    }
    _inputFilter.reset();
    QObject::disconnect(_focusWindowConnection);
    _storeSubscriptions.clear();
    _movable->disposeAllMarkers();
    _listenersInstalled = false;
    // With the filter gone, the release that would end a drag, a box selection or a placement
    // never arrives, so each is ended here and does not carry over into the next mount.
    _cameras.endOrbitDrag();
    _selection.area().armed = false;
    _selection.area().selecting = false;
    _pressPoint.reset();
    removeSelectionBox();
    cancelPlacements();
}

// Takes the view out of its container but keeps the canvas, the tools and the settings
// subscription for the next mount; dispose is what ends them.
void SceneController::unmount() {
    // False closes the menu without running the slot that is lit.
    _radial->closeRadialMenu(false);
    // Effects end here rather than write to a view nobody sees (an open undo step closes).
    _cameras.finishEffects();
    commitWheelHistory();
    _gizmo.resetBalloonState();
    if (manipulators::ValueBalloon* b = balloon()) {
        // Taken out of the container like the canvas below, because Qt deletes child widgets
        // together with their parent.
        b->setParent(nullptr);
    }
    _frames.stop();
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
    // Cleared after removeResizeObserver, which needs it to take the filter off. From here on
    // placeOverlays returns at once.
    _container = nullptr;
}

// The destructor calls this too, so it can run a second time after an explicit call, and each step
// has to bear finding its part already gone.
void SceneController::dispose() {
    unmount();
    // Made in firstMount and kept through unmount, so the outline and the grid follow the settings
    // even while no container holds the view.
    _settingsSubscription.reset();
    if (_outlineRenderer) {
        _outlineRenderer->dispose();
        // The meshes were given a reference to the outline renderer, so they let go of it before
        // it is destroyed.
        _meshes.detachOutline();
        _outlineRenderer.reset();
    }
    _cameras.dispose();
    _frames.resetQuality();
    _annotationTools.reset();
    _faceTools.reset();
    _dimensionTools.reset();
    _selection.dispose();
    _gizmo.dispose();
    // Widgets may only be deleted while the application lives.
    if (QCoreApplication::instance()) {
        // Deleting a null pointer does nothing, so widgets that were never made or are already
        // gone need no check. The canvas goes last: the outline renderer that used its renderer no
        // longer exists by now.
        delete _commentPopup.data();
        delete _screwQuickButtons.data();
        delete _labelOverlay.data();
        delete _canvas.data();
    }
    _partsLabelManager.dispose();
}

}  // namespace tevro::scene
