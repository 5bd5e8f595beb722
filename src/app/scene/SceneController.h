// The single owner of the 3D view: the scene with its lights, floor, shadow
// catcher and grid; the registry of the meshes that show the document's
// objects; the outline and the part-name labels. It can exist long before any
// view does (the scene is built at once); the GL canvas, the controls and the
// outline come with the first mount and survive unmounting, so every later
// mount reuses them.
// It mounts the view and wires four parts that each keep their own state:
// FrameLoop (frame/: the loop, the graphics quality, single frames),
// ViewCamera (camera/: cameras, orbit controls, eases and effects, walking,
// the navigation cube), SelectionInput (selection/: the pick ray, the hover,
// the box and the edge tool's picks) and GizmoSession (gizmo/: the gizmo and
// its drags, the value balloon, the wheel). The methods below that name a
// part forward to it, for the callers outside the view.
// The lifecycle is in SceneController.cpp, the pointer and key dispatch in
// SceneControllerPointer.cpp and SceneControllerKeys.cpp, the view options in
// SceneControllerViewOptions.cpp, the labels and resizing around each frame in
// SceneControllerFrame.cpp; the meshes are kept by MeshRegistry and reached
// through SceneControllerMeshes.cpp.
#pragma once

#include <QMatrix4x4>
#include <QPointF>
#include <QPointer>
#include <QRect>
#include <QVector2D>
#include <QVector3D>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/render/Camera.h"
#include "app/render/Drawable.h"
#include "app/render/GlView.h"
#include "app/render/Light.h"
#include "app/render/Raycaster.h"
#include "app/manipulators/dragMath.h"
#include "app/manipulators/pickOrdering.h"
#include "app/render/Scene.h"
#include "app/scene/AnnotationDragLabels.h"
#include "app/scene/areaSelection.h"
#include "app/scene/EffectRunner.h"
#include "app/scene/LabelOverlay.h"
#include "app/scene/OrbitControls.h"
#include "app/scene/cameraShake.h"
#include "app/scene/dragSnapSet.h"
#include "app/scene/edgePicking.h"
#include "app/scene/camera/ViewCamera.h"
#include "app/scene/frame/FrameLoop.h"
#include "app/scene/gizmo/GizmoSession.h"
#include "app/scene/selection/SelectionInput.h"
#include "app/scene/MeshRegistry.h"
#include "app/scene/MovablePlayback.h"
#include "app/scene/PartsLabelManager.h"
#include "app/scene/PickCandidates.h"
#include "app/scene/SceneStores.h"
#include "app/scene/annotationPass.h"
#include "app/scene/sceneDefaults.h"
#include "app/scene/viewInput.h"
#include "app/scene/WalkGroundCandidates.h"
#include "app/scene/WalkthroughSaved.h"
#include "core/base/Subscription.h"
#include "core/base/prefs/SettingsStore.h"
#include "core/geometry/FloorGrid.h"
#include "core/model/SceneSink.h"

class QEvent;
class QKeyEvent;
class QMouseEvent;
class QWheelEvent;
class QObject;
class QWidget;

namespace tevro::render {
class OutlineRenderer;
class Renderer;
}  // namespace tevro::render

namespace tevro {
class TimerSource;
}

namespace tevro::manipulators {
class HoverRenderer;
class PreviewSpace;
class ScrewQuickButtons;
class Manipulator;
class SnapRenderer;
class SpaceNavigation;
class ValueBalloon;
struct BalloonAnchor;
struct EdgeCutChange;
struct RefPositionContext;
struct SizeAndCentre;
}  // namespace tevro::manipulators

namespace tevro::scene {

class AnnotationPlacementTools;
class CommentPlacementPopup;
class DimensionTools;
class FacePlacementTools;
class ModelLookup;
class MovableGroupView;
class OrbitControls;
class RadialMenuControl;
class ViewPainter;

class SceneController : public SceneSink, public MovablePlayback {
  public:
    SceneController();
    ~SceneController() override;
    SceneController(const SceneController&) = delete;
    SceneController& operator=(const SceneController&) = delete;

    // The stores to read, set before the first mount; label mode and text size are followed.
    void connectStores(const SceneStores& stores);
    const SceneStores& stores() const { return _stores; }

    // Puts the view into the container (it fills it). The first mount creates the
    // canvas, the controls and the outline; later ones re-attach them.
    void mount(QWidget* container);
    // Stops the loop, listeners and subscriptions, takes the canvas out; the rest stays.
    void unmount();
    void dispose();
    bool isMounted() const { return _container != nullptr; }
    QWidget* container() const { return _container; }

    // SceneSink: the stores register, replace and drop meshes through these.
    // Each of them wakes the loop; the mirrors tell whether a frame is needed.
    void addMesh(const std::string& id, SceneObject mesh, BaseModel& model) override;
    // Many at once: the meshes are built on worker threads, then registered here in order.
    void addMeshes(const std::vector<BaseModel*>& models) override;
    void removeMesh(const std::string& id) override;
    // The caller may change the mesh.
    SceneObject* getMesh(const std::string& id) override;
    void rebuildMesh(const std::string& id) override;
    void notifyModelReplaced(const std::string& id, BaseModel& model) override;
    void syncDrawModeForMesh(const std::string& id, BaseModel& model) override;
    void refreshOutlineFor(const std::string& id) override;
    void applyAllObjectVisibilities() override;
    Vec3 orbitTarget() const override;
    void playSfx(const std::string& name) override;

    // MovablePlayback, and the movable mode with its playback and recording
    // (MovableGroupView.cpp, MovablePlayer.cpp).
    void startMovablePlay(const std::vector<MovableGroupRecord>& groups) override;
    void stopMovablePlay() override;
    void pauseMovablePlay() override;
    void resumeMovablePlay() override;
    MovableGroupView& movable() { return *_movable; }

    // Registers a mesh without a model: no draw mode, tint, outline or label.
    void addMeshWithoutModel(const std::string& id, SceneObject mesh);
    void applyObjectVisibility(const std::string& id);
    void syncFolderTintForModel(BaseModel& model);
    void rebuildAllMeshes();
    void refreshPartsLabel(const std::string& id);
    // The renderer's node for an object (brought up to date), or null. The caller may change it.
    render::Node* getRenderNode(const std::string& id);
    std::vector<std::string> registeredIds() const { return _meshes.ids(); }

    render::Renderer* getRenderer() const;
    // The accessors below that hand out something to change wake the loop.
    render::Scene& getScene() {
        requestRender();
        return _scene;
    }
    render::Camera& getActiveCamera() { return _cameras.active(); }
    render::PerspectiveCamera& camera() { return _cameras.perspective(); }
    render::OrthographicCamera& orthoCamera() { return _cameras.ortho(); }
    QVector3D getCameraTarget() const { return _cameras.target(); }
    bool isInteractionLocked() const;
    OrbitControls* controls() const { return _cameras.controls(); }
    render::OutlineRenderer* outlineRenderer() const { return _outlineRenderer.get(); }
    PartsLabelManager& partsLabels() {
        requestRender();
        return _partsLabelManager;
    }
    LabelOverlay* labelOverlay() const { return _labelOverlay; }
    render::GlView* canvas() const { return _canvas; }
    const FloorGrid& floorGrid() const { return _floorGrid; }
    render::Drawable& floor() {
        requestRender();
        return *_floor;
    }
    render::Drawable& floorShadow() {
        requestRender();
        return *_floorShadow;
    }
    render::Node& floorGridNode() {
        requestRender();
        return *_gridGroup;
    }
    render::Light& keyLight() {
        requestRender();
        return *_directionalLight;
    }
    float floorLiftScale() const { return _floorLiftScale; }

    // The spinning preview of the part-import dialogs: rests on the orbit target's
    // height at the target, turns 0.6 rad/s; the controller owns and disposes it.
    void setImportPreviewMesh(std::shared_ptr<render::Node> mesh);
    void clearImportPreview();
    void spinImportPreview();
    render::Node* importPreviewMesh() const { return _importPreviewMesh.get(); }
    // The preview of stock before it is added, drawn over the view; its owner
    // keeps it past the view. None: nothing is previewed.
    void setPreviewSpace(manipulators::PreviewSpace* preview) { _previewSpace = preview; }
    manipulators::PreviewSpace* previewSpace() const { return _previewSpace; }

    // Project loading puts the saved view back (the orthographic camera stays).
    // Until the view moves, `documentView` gives back the numbers it was given:
    // the camera works in float, a saved file must not drift.
    void restoreCamera(const Vec3& position, const Vec3& target) {
        _cameras.restoreCamera(position, target);
    }
    void restoreCamera(const QVector3D& position, const QVector3D& target) {
        _cameras.restoreCamera(position, target);
    }
    // Leaves the orthographic view and eases back to the home view ("hyuin");
    // at home already it only leaves the orthographic view.
    void goHome() { _cameras.goHome(); }
    DocumentView documentView() const { return _cameras.documentView(); }
    // The saved view of a design: position and target and, orthographic, the
    // locked face, zoom and extents. Restoring leaves any orthographic view
    // first; zoom or extents that cannot be used are fitted afresh.
    void restoreDocumentView(const DocumentView& view) { _cameras.restoreDocumentView(view); }

    // View options (the toolbar and menus store them in the editor store beside).
    void setDrawMode(DrawMode mode) {
        requestRender();
        _meshes.setDrawMode(mode);
    }
    void setFloorVisible(bool visible);
    void setShadowEnabled(bool enabled);
    void setFov(double degrees) { _cameras.setFov(degrees); }
    void setBackgroundColor(const QVector3D& srgb);
    // The centre colour is taken and has no effect (the centre lines are the axes).
    void setGridColor(std::uint32_t centre, std::uint32_t main,
                      std::optional<std::uint32_t> sub = {});
    void setGridPitchAndDivisions(double pitchM, double subDivisions);
    void setAxesColor(const RgbTriple& x, const RgbTriple& z);
    void updateFloorLift();

    // The render loop (frame/FrameLoop.cpp) runs while mounted but draws only on a
    // change: the camera, the meshes, a frame someone asked for, the size, or a
    // change reported here.
    FrameLoop& frames() { return _frames; }
    void startAnimationLoop() { _frames.start(); }
    // Something the view shows changed: the next frame is drawn.
    void requestRender() { _frames.requestRender(); }
    // Draws the scene (and the outline when on) into the canvas at once; no
    // labels, no controls or animations advanced. Without a canvas nothing happens.
    void renderOnce() { _frames.renderOnce(); }
    // renderOnce, then the canvas read back (null without a canvas).
    QImage captureFrame() { return _frames.captureFrame(); }
    void handleResize(QWidget* container);
    void applyPixelRatioFromSettings() { _frames.applyPixelRatioFromSettings(); }
    void measureFps() { _frames.measureFps(); }
    std::optional<int> getCurrentFps() const { return _frames.currentFps(); }
    std::optional<float> getCurrentPixelRatio() const { return _frames.currentPixelRatio(); }
    // Outlines drawn over what `target` holds now, for a camera and output height.
    void renderOutlineForOffscreen(render::Renderer& target, render::Camera& camera,
                                   int targetHeightPx) {
        _frames.renderOutlineForOffscreen(target, camera, targetHeightPx);
    }
    // The software path (no multisampling) for renderers that rasterise on the
    // CPU: on, off, or (nullopt, the default) on when GL_RENDERER names llvmpipe
    // or softpipe. Only antialiasing differs from the other path, and with the
    // automatic graphics quality the resolution while the view moves (down to
    // half); the first frame at rest is drawn at the full ratio again.
    void setSoftwarePath(std::optional<bool> on) { _frames.setSoftwarePath(on); }
    bool isSoftwarePathActive() const { return _frames.isSoftwarePathActive(); }
    // Frames the loop has drawn since the instance was made (frames without a change draw nothing).
    std::uint64_t framesRendered() const { return _frames.framesRendered(); }
    bool isLoopRunning() const { return _frames.isRunning(); }
    // How many sets of input listeners and store subscriptions are installed (0 or 1).
    int listenerSets() const { return _listenersInstalled ? 1 : 0; }
    // Replaces the steady clock the frame rate is measured with (tests).
    void setClock(std::function<double()> clock) { _frames.setClock(std::move(clock)); }
    // The loop's frame: what follows the camera, and the labels over the canvas after a draw.
    void followCamera();
    void updateLabels();
    // What the frame loop draws, read without waking it.
    render::Scene& drawnScene() { return _scene; }
    MeshRegistry& meshes() { return _meshes; }
    bool isShadowEnabled() const { return _shadowEnabled; }
    // What the gizmo shares with the view: the comment handle picked, the labels
    // a drag shows, and the cut editor's feed.
    const std::optional<std::string>& activeCommentHandle() const { return _activeCommentHandle; }
    AnnotationDragLabels& dragLabels() { return _dragLabels; }
    // Hands the selected part's cuts to its cut editor; false for a part without one.
    bool passEdgeCutsToManipulator();
    // The editor state the view last followed (none before the listeners).
    const std::optional<EditorState>& seenEditor() const { return _seenEditor; }
    // What the painter, the radial menu and the movable mode share with the view.
    double now() const { return _frames.now(); }
    TimerSource& timers() const { return _gizmo.timers(); }
    bool isMeshSelectableByArea(const std::string& id, const ModelLookup& models) const;
    // The registered meshes with their renderer copies current: as the last frame
    // left them when nothing changed since, else brought up to date here.
    std::vector<MeshRegistry::Registered> currentMeshes();
    // The registered nodes that picks may hit (visible, unlocked), in registration order.
    std::vector<std::pair<std::string, render::Node*>> pickableNodes();

    // Selection and picking (SceneControllerSelection.cpp). The selection lives
    // in the editor store; the controller keeps only the primary's mesh.
    void selectObject(const std::optional<std::string>& id);
    // The ids sharing the object's non-zero group, in document order; the id alone otherwise.
    std::vector<std::string> getGroupMemberIds(const std::string& id) const;
    std::vector<std::string> expandWithGroupMembers(const std::vector<std::string>& ids) const;
    void deselectMesh();
    void restoreSelectionFromStore() { updateHighlights(); }
    // Makes the models' selected and primary flags match the store.
    void updateHighlights();
    static std::vector<std::string> unionSelectionIds(const std::vector<std::string>& base,
                                                      const std::vector<std::string>& added);
    bool isMeshSelectableByArea(const std::string& id) const;
    // What the pointer picks: the pick ray, the hover, the box and the edge
    // tool's picks (selection/SelectionInput.cpp).
    SelectionInput& selection() { return _selection; }
    void removeSelectionBox() { _selection.removeSelectionBox(); }
    // The pick ray through a point of the canvas (pixels).
    void setPickRay(QPointF canvasPx) { _selection.setPickRay(canvasPx); }
    // The ray the last setPickRay (or hover) cast.
    const render::Raycaster& pickRaycaster() const { return _selection.pickRaycaster(); }
    PickCandidates collectPickCandidates() { return _selection.collectPickCandidates(); }
    void performClickSelection(const PointerClick& click);
    render::Node* findCommentOrRegisteredContainer(render::Node* hit) const {
        return _selection.findCommentOrRegisteredContainer(hit);
    }
    // The object whose mesh the selection sits on, or nothing.
    const std::optional<std::string>& selectedMeshId() const { return _selectedMeshId; }
    // True when the object is visible and unlocked, itself and through its folders
    // (an id without a record counts as both).
    bool isPickable(const std::string& id) const;

    // Pointer input (SceneControllerPointer.cpp).
    void onMouseDown(QMouseEvent& event);
    void onMouseMove(QMouseEvent& event);
    void onMouseUp(QMouseEvent& event);
    void onDoubleClick(QMouseEvent& event);
    // Every selected object turned back to no rotation, in one undo step.
    void resetRotationOfSelection();
    // The hover target from the pointer in device coordinates; `gizmoHovered`
    // when a gizmo part lies under it.
    void updateHoverHighlight(QPointF ndc, double width, double height, bool gizmoHovered) {
        _selection.updateHoverHighlight(ndc, width, height, gizmoHovered);
    }
    // Every registered mesh as snapping sees it, world matrices brought up to date.
    std::vector<manipulators::SnapMesh> snapMeshes();
    const manipulators::HoverTarget* hoverTarget() const { return _selection.hoverTarget(); }
    manipulators::HoverRenderer* hoverRenderer() const { return _selection.hoverRenderer(); }
    // Hides the hover marks and paint previews, forgets the hover target (before a capture).
    void clearHoverVisuals() { _selection.clearHoverVisuals(); }
    // Painting in the view while the paint panel is open (ViewPainter.cpp).
    ViewPainter& viewPainter() { return *_painter; }
    // The radial menu held open over a part (RadialMenuControl.cpp); while it is
    // open the orbit controls rest and the hover marks are hidden.
    RadialMenuControl& radialMenu() { return *_radial; }
    void radialMenuOpened();
    void radialMenuClosed();
    bool isAreaSelecting() const { return _selection.isAreaSelecting(); }
    // The rectangle on screen while one is drawn (canvas pixels).
    std::optional<QRect> selectionBoxRect() const { return _selection.selectionBoxRect(); }

    // Area selection (selection/SelectionInputArea.cpp).
    void createSelectionBox() { _selection.createSelectionBox(); }
    // The box selection for the rectangle from the press to this canvas point.
    void updateAreaSelectionPreview(QPointF canvasPx, bool shift) {
        _selection.updateAreaSelectionPreview(canvasPx, shift);
    }

    // The edge tool: edge and face picks for the edge-cut editor and the box's
    // edge branch (selection/SelectionInputEdges.cpp), and the cut edits
    // (SceneControllerEdges.cpp).
    void updateEdgeToolHover(QPointF ndc, double width, double height) {
        _selection.updateEdgeToolHover(ndc, width, height);
    }
    // True when the press picked edges (Shift: other parts' edges, Ctrl: all twelve).
    bool handleEdgeToolPress(QPointF canvasPx, bool shift, bool ctrl) {
        return _selection.handleEdgeToolPress(canvasPx, shift, ctrl);
    }
    void updateAreaEdgeSelectionPreview(QPointF canvasPx) {
        _selection.updateAreaEdgeSelectionPreview(canvasPx);
    }
    void performAreaEdgeSelection(QPointF canvasPx, bool shift) {
        _selection.performAreaEdgeSelection(canvasPx, shift);
    }
    // Opens an undo step unless a drag or wheel run holds one; true when it did.
    bool beginStandaloneEdgeCutHistory();
    void handleManipulatorEdgeCutChange(const manipulators::EdgeCutChange& change);
    void handleManipulatorRoundEdgeCutChange(const RoundEdgeCut& cut);
    void handleManipulatorSlantCutChange(const SlantCut& cut);
    // Slanted ends: the end of a part under the pick ray, and the press that picks one.
    std::optional<int> slantEndUnderPickRay(const std::string& id) {
        return _selection.slantEndUnderPickRay(id);
    }
    bool tryHandleSlantEndMouseDown(QPointF canvasPx) {
        return _selection.tryHandleSlantEndMouseDown(canvasPx);
    }
    void setSlantHoverOverlay(const std::string& id = {}, std::optional<int> end = {}) {
        _selection.setSlantHoverOverlay(id, end);
    }

    // The gizmo (gizmo/GizmoSession.cpp, drags in gizmo/GizmoSessionDrag.cpp):
    // made by the first mount, it follows the tool and the selection.
    GizmoSession& gizmo() { return _gizmo; }
    void updateTransformMode() override { _gizmo.updateTransformMode(); }
    void refreshManipulatorPosition() override { _gizmo.refreshManipulatorPosition(); }
    void reattachManipulatorToSelection() { _gizmo.reattachManipulatorToSelection(); }
    // Movable mode: whether some motion drives the part, and whether every selected part is so.
    bool isObjectUnderMovableGroup(const std::string& id) const {
        return _gizmo.isObjectUnderMovableGroup(id);
    }
    bool isSelectionMovableEditableMaterials() const {
        return _gizmo.isSelectionMovableEditableMaterials();
    }
    bool tryAttachManipulator(const Vec3& anchor, const Quat& orientation, const Vec3& size,
                              const Quat& space) {
        return _gizmo.tryAttachManipulator(anchor, orientation, size, space);
    }
    void applyResizeHandleConfigForPrimary() { _gizmo.applyResizeHandleConfigForPrimary(); }
    Vec3 computeManipulatorAnchor() { return _gizmo.computeManipulatorAnchor(); }
    Vec3 computeSelectionCenter(const std::vector<std::string>& ids) {
        return _gizmo.computeSelectionCenter(ids);
    }
    std::optional<Vec3> computeManiLocateOffset() { return _gizmo.computeManiLocateOffset(); }
    std::optional<Vec3> computeModelAnchor(ToolMode tool) {
        return _gizmo.computeModelAnchor(tool);
    }
    Quat computeSpaceQuaternion() { return _gizmo.computeSpaceQuaternion(); }
    std::optional<manipulators::RefPositionContext> computeRefPositionContext();
    void setManipulatorVisible(bool visible) { _gizmo.setManipulatorVisible(visible); }
    manipulators::Manipulator* manipulator() const { return _gizmo.manipulator(); }
    manipulators::SnapRenderer* snapRenderer() const { return _gizmo.snapRenderer(); }
    // Vertex snapping applies: the setting, inverted while Shift is held in a drag.
    bool isSnapActive() const { return _gizmo.isSnapActive(); }
    // Shift went down (without Ctrl or Meta) or up: a running drag snaps again at once.
    void updateShiftSnapCancelDuringDrag(bool held) {
        _gizmo.updateShiftSnapCancelDuringDrag(held);
    }
    bool isGizmoDragging() const { return _gizmo.isGizmoDragging(); }
    // setManipulatorVisible(false) holds the gizmo hidden whatever the selection says.
    bool isManipulatorVisibleSuppressed() const { return _gizmo.isManipulatorVisibleSuppressed(); }

    // The value balloon and typed values (gizmo/GizmoSessionBalloon.cpp).
    manipulators::ValueBalloon* balloon() const { return _gizmo.balloon(); }
    const std::optional<BalloonInput>& balloonInput() const { return _gizmo.balloonInput(); }
    void beginManipulatorBalloon(BalloonOrigin origin = {}) {
        _gizmo.beginManipulatorBalloon(origin);
    }
    // Re-places the balloon beside its handle, or gives it to a newly hovered handle.
    void refreshBalloonScreenPos() { _gizmo.refreshBalloonScreenPos(); }
    bool shouldRebuildBalloonForHover() const { return _gizmo.shouldRebuildBalloonForHover(); }
    // The point pushed `offsetPx` further away from the base on the screen.
    std::optional<QPointF> computeBalloonScreenPos(const Vec3& world,
                                                   const std::optional<Vec3>& base,
                                                   double offsetPx) {
        return _gizmo.computeBalloonScreenPos(world, base, offsetPx);
    }
    double balloonOffsetPx() const { return _gizmo.balloonOffsetPx(); }
    // Pixels of the view, or none without a canvas.
    std::optional<QPointF> worldToScreen(const Vec3& world) { return _gizmo.worldToScreen(world); }
    void applyBalloonMoveDelta(double mm) { _gizmo.applyBalloonMoveDelta(mm); }
    void applyBalloonRotateDelta(double deg) { _gizmo.applyBalloonRotateDelta(deg); }
    void applyBalloonResizeDelta(double mm) { _gizmo.applyBalloonResizeDelta(mm); }
    void applyBalloonProtractorAngleDelta(double deg) {
        _gizmo.applyBalloonProtractorAngleDelta(deg);
    }
    // The wheel's commit timer and the balloon's button repeat (tests pass a hand-run one).
    void setTimerSource(TimerSource* timers) { _gizmo.setTimerSource(timers); }

    // The wheel over gizmos (gizmo/GizmoSessionWheel.cpp). True when a handle took
    // the notch; otherwise the view zooms.
    bool onWheel(const QWheelEvent& event) { return _gizmo.onWheel(event); }
    bool isManipulatorWheelTarget() const { return _gizmo.isManipulatorWheelTarget(); }
    std::optional<std::string> computeWheelBalloonKey() const {
        return _gizmo.computeWheelBalloonKey();
    }
    void scheduleWheelHistoryCommit() { _gizmo.scheduleWheelHistoryCommit(); }
    void commitWheelHistory() { _gizmo.commitWheelHistory(); }
    bool isWheelHistoryPending() const { return _gizmo.isWheelHistoryPending(); }
    void refreshWheelBalloon(const std::optional<std::string>& key, int direction) {
        _gizmo.refreshWheelBalloon(key, direction);
    }
    void updateHoverBalloon(QPointF canvasPx) { _gizmo.updateHoverBalloon(canvasPx); }

    // Keys over the view (SceneControllerKeys.cpp): the steps before the keymap
    // and the ones after it; the release.
    KeyOutcome onKeyDownBeforeLookup(const ViewKey& key);
    KeyOutcome onKeyDownAfterLookup(const ViewKey& key);
    void onKeyUp(const ViewKey& key);
    // Undo and redo for every entry point: the wheel's and any open step first.
    void performUndo();
    void performRedo();
    // A typed character for the edge-cut editor's value; answers whether it took it.
    std::function<bool(const std::string& character)> edgeValueInput;

    // The cameras and how they move (camera/ViewCamera.cpp). Eased moves run
    // 300 ms, ease-out cubic, are never cancelled and write to the camera in use.
    ViewCamera& cameras() { return _cameras; }
    // On: the orthographic camera takes the perspective view at the target's
    // distance. Both ways the face lock ends; the editor store is not touched.
    void setOrthographic(bool on) { _cameras.setOrthographic(on); }
    // The orthographic view (in the store too) locked to a face, or to none.
    void enterOrthographic(const std::optional<std::string>& face) {
        _cameras.enterOrthographic(face);
    }
    void enterOrthographicWithFace(const std::optional<std::string>& face) {
        enterOrthographic(face);
    }
    void exitOrthographic() { _cameras.exitOrthographic(); }
    void exitOrthographicMode() { exitOrthographic(); }
    bool isOrthoLocked() const { return _cameras.isOrthoLocked(); }
    const std::optional<std::string>& orthoLockedFace() const { return _cameras.orthoLockedFace(); }
    // Eases to a preset direction at the same distance ("hyuin"); unknown names do nothing.
    void setPresetView(const std::string& name) { _cameras.setPresetView(name); }
    // A preset view, then the orthographic view locked to it (the view keys).
    void showFace(const std::string& face) { _cameras.showFace(face); }
    void panCameraTo(const QVector3D& point) { _cameras.panCameraTo(point); }
    void focusOnSelection();
    // Dollies (or zooms, orthographic) so that the meshes fit with a margin.
    void ensurePreviewMeshesVisible(const std::vector<render::Node*>& meshes) {
        _cameras.ensurePreviewMeshesVisible(meshes);
    }
    void animateCameraDolly(const QVector3D& destination) {
        _cameras.animateCameraDolly(destination);
    }
    void animateOrthoZoom(double zoom) { _cameras.animateOrthoZoom(zoom); }
    // True when a trackpad gesture panned or orbited the view.
    bool tryTrackpadPanOrRotate(const WheelGesture& wheel) {
        return _cameras.tryTrackpadPanOrRotate(wheel);
    }
    // The held camera keys ("space", "z", "x") remap the mouse buttons.
    void updateCameraKeyState(const std::string& key, bool held) {
        _cameras.updateCameraKeyState(key, held);
    }
    void applyCameraKeyMode() { _cameras.applyCameraKeyMode(); }
    void resetCameraKeyState() { _cameras.resetCameraKeyState(); }
    bool isCameraKeyModeActive() const { return _cameras.isCameraKeyModeActive(); }
    // While a slide's motion plays, presses in the view only turn the camera.
    bool isMovablePlayingBySlide() const;
    // The key and fill lights for this frame (they follow the camera when set so).
    void updateFollowLights();
    render::Light& fillLight() { return *_fillLight; }

    // Walking through the design (camera/ViewCameraWalkthrough.cpp): the view
    // follows the walk-through store while its listeners are installed.
    bool isWalkthroughActive() const { return _cameras.isWalkthroughActive(); }
    // A slide's camera move takes over from where the walker stands.
    void exitWalkthroughForSlidePlayback() { _cameras.exitWalkthroughForSlidePlayback(); }
    void syncWalkthroughToStore() { _cameras.syncWalkthroughToStore(); }
    void enterWalkthrough() { _cameras.enterWalkthrough(); }
    void exitWalkthrough(bool forced = false) { _cameras.exitWalkthrough(forced); }
    void applyWalkthroughLook() { _cameras.applyWalkthroughLook(); }
    // One walking step for the frame time (ms).
    void updateWalkthrough(double timeMs) { _cameras.updateWalkthrough(timeMs); }
    // The highest surface under the eye and 0.12 m around it, never below the floor.
    double detectWalkthroughGroundHeight(double x, double z) {
        return _cameras.detectWalkthroughGroundHeight(x, z);
    }
    double walkthroughYaw() const { return _cameras.walkthroughYaw(); }
    double walkthroughPitch() const { return _cameras.walkthroughPitch(); }
    using WalkKeys = ViewCamera::WalkKeys;
    WalkKeys& walkthroughKeys() { return _cameras.walkthroughKeys(); }
    // The drag look: from the press point to where the pointer is now (pixels).
    void setWalkthroughDrag(std::optional<QPointF> origin, QPointF current) {
        _cameras.setWalkthroughDrag(origin, current);
    }

    // The navigation cube in the top-right 150 x 150 px (camera/ViewCameraSpaceNavigation.cpp),
    // in the design and movable modes. Points in pixels from the canvas's top left.
    manipulators::SpaceNavigation* spaceNavigation() const { return _cameras.spaceNavigation(); }
    void renderSpaceNavigation() { _cameras.renderSpaceNavigation(); }
    bool isPointInSpaceNavigation(double x, double y) const {
        return _cameras.isPointInSpaceNavigation(x, y);
    }
    std::optional<QVector2D> toSpaceNavigationLocal(double x, double y) const {
        return _cameras.toSpaceNavigationLocal(x, y);
    }
    // True when a face was hit and the view turned to it.
    bool handleSpaceNavigationClick(double x, double y) {
        return _cameras.handleSpaceNavigationClick(x, y);
    }
    // True when the pointer is over the cube's square.
    bool updateSpaceNavigationHover(double x, double y) {
        return _cameras.updateSpaceNavigationHover(x, y);
    }

    // Effects (camera/ViewCameraEffects.cpp), on the frame clock. Unmounting and
    // disposing end every one of them.
    // The first step comes with the next frame.
    int runAnimation(double durationMs, std::function<void(double progress)> step,
                     std::function<void()> done = {}) {
        return _cameras.runAnimation(durationMs, std::move(step), std::move(done));
    }
    void animate(int durationMs, Easing easing, std::function<void(double)> onFrame,
                 std::function<void()> onDone) override {
        _cameras.animate(durationMs, easing, std::move(onFrame), std::move(onDone));
    }
    void after(int delayMs, std::function<void()> fn) override {
        _cameras.after(delayMs, std::move(fn));
    }
    void cameraShake() override { playCameraShake(); }
    // 600 ms of fading noise around the camera's pose; overlapping shakes end
    // where the first began.
    void playCameraShake(std::function<void()> done = {}) {
        _cameras.playCameraShake(std::move(done));
    }
    bool isCameraShaking() const { return _cameras.isCameraShaking(); }
    // The mesh (with its extra meshes) falls `distance` in 250 ms, lands with
    // "zushin" and shakes the camera; `done` comes after the shake.
    void playDropEffectForMesh(const std::shared_ptr<render::Node>& mesh, double distance = 0.8,
                               const std::vector<std::shared_ptr<render::Node>>& extras = {},
                               std::function<void()> done = {}) {
        _cameras.playDropEffectForMesh(mesh, distance, extras, std::move(done));
    }
    // The same for an object's registered mesh; nothing without one.
    void playMeshDropEffect(const std::string& id, double distance = 0.8,
                            std::function<void()> done = {}) {
        _cameras.playMeshDropEffect(id, distance, std::move(done));
    }
    // Runs the effects for the clock's time (each frame does).
    void advanceEffects() { _cameras.advanceEffects(); }
    bool hasRunningEffects() const { return _cameras.hasRunningEffects(); }

    // The placement tools (SceneControllerPlacement.cpp): the dimension,
    // ordinate and measure tools, made by the first mount.
    DimensionTools* dimensionTools() const { return _dimensionTools.get(); }
    AnnotationPlacementTools* annotationTools() const { return _annotationTools.get(); }
    FacePlacementTools* faceTools() const { return _faceTools.get(); }
    CommentPlacementPopup* commentPopup() const;
    manipulators::ScrewQuickButtons* screwQuickButtons() const;
    // A single selected comment opens the text box at the pointer for an edit
    // (double click); false when the selection is anything else.
    bool openCommentEditor(QPointF canvasPx);
    // Where the ray through the last pointer position meets the floor, or none.
    std::optional<Vec3> raycastFloorPoint();

    // Screen-constant annotations (SceneControllerAnnotations.cpp), for a
    // camera and a render size in pixels: the view runs them every frame;
    // offscreen renders (print sheets, thumbnails) call applySceneStateForRender
    // at their own size first, which also leaves out comment handles and
    // selection rectangles. Restore the view with applyAnnotationPass after.
    void applySceneStateForRender(render::Camera& camera, int width, int height);
    void applyDimensionMeshScales(const render::Camera& camera, double heightPx);
    void applyCommentMeshUpdates(const render::Camera& camera, double width, double height,
                                 CommentUpdateOptions options = {});
    void updatePictureMeshes(const render::Camera& camera);
    // All three for the active camera at the canvas size.
    void applyAnnotationPass();

  private:
    class InputFilter;

    bool writeEdgeCuts(const std::string& id, const std::vector<EdgeCut>& changed);
    bool writeCutList(const std::string& id, const char* key, const std::vector<EdgeCut>& cuts);
    // The wheel's, a held button's and any other open undo step; false without a store.
    bool closeOpenSteps();

    void firstMount(QWidget* container);
    void setupEventListeners();
    void removeEventListeners();
    void installResizeObserver(QWidget* container);
    void removeResizeObserver();
    void placeOverlays();
    void onSettingsChanged(const SettingsState& settings);
    void onObjectsChanged();
    void createPlacementTools();
    AnnotationObjectLookup annotationObjects() const;
    double annotationTextScale() const;
    // The placement tools' share of the input; each answers whether a tool took it.
    bool placementClick(const PointerClick& click);
    bool placementRightPress();
    void placementPointerMove();
    bool placementKey(const ViewKey& key);
    void placementToolChange(ToolMode before, ToolMode after);
    void cancelPlacements();
    // Shows the screw's quick buttons under a single selected screw, else hides them.
    void updateScrewQuickButtons(float width, float height);
    // One undo step that changes the record and rebuilds its mesh (the id is
    // copied: the change replaces the model that owns the caller's string).
    void applyScrewQuickChange(std::string id, const std::function<void(ScrewRecord&)>& change);
    std::vector<BoxLabel> placementLabels(float width, float height) const;
    void updateGrid();

    // Mouse input over the canvas goes to the pointer dispatch.
    bool handleCanvasEvent(QObject* watched, QEvent* event);
    void followEditorStore(const EditorState& state);
    void guardSelectionAgainstFolders();
    void applyToolFallback(const EditorState& state);
    std::optional<std::string> effectivePrimary() const;
    bool isPickable(const BaseModel* model) const;
    void selectByClick(const PickCandidates& picked, const PointerClick& click);


    SceneStores _stores;
    FrameLoop _frames{*this};
    ViewCamera _cameras{*this};
    render::Scene _scene;
    FloorGrid _floorGrid;
    std::uint32_t _gridRevision = ~0u;
    std::shared_ptr<render::Node> _gridGroup;
    std::shared_ptr<render::Drawable> _gridSub, _gridMain, _gridAxis;
    PartsLabelManager _partsLabelManager;
    std::shared_ptr<render::Light> _ambientLight, _directionalLight, _fillLight;
    std::shared_ptr<render::Drawable> _floor, _floorShadow;
    float _floorLiftScale = 1;
    std::shared_ptr<render::Node> _importPreviewMesh;
    manipulators::PreviewSpace* _previewSpace = nullptr;
    std::optional<double> _importPreviewLastTime;
    MeshRegistry _meshes{_scene, _partsLabelManager, _stores};
    AnnotationDragLabels _dragLabels{_meshes, _stores};
    bool _shadowEnabled = true;

    // Made by the first mount.
    QPointer<render::GlView> _canvas;
    QPointer<LabelOverlay> _labelOverlay;
    std::unique_ptr<render::OutlineRenderer> _outlineRenderer;
    std::optional<SettingsState> _seenSettings;
    Subscription _settingsSubscription;

    // Per mount.
    QPointer<QWidget> _container;
    std::unique_ptr<InputFilter> _resizeObserver;
    std::unique_ptr<InputFilter> _inputFilter;
    bool _listenersInstalled = false;
    std::vector<Subscription> _storeSubscriptions;
    QMetaObject::Connection _focusWindowConnection;
    std::vector<const BaseModel*> _seenModels;

    // Selection and pointer state.
    std::optional<std::string> _selectedMeshId;
    std::optional<std::string> _activeCommentHandle;
    SelectionInput _selection{*this};
    std::optional<EditorState> _seenEditor;
    std::optional<QPointF> _pressPoint;  // the left press that may click, canvas pixels
    bool _pressConsumed = false;

    // The gizmo and the gesture it runs, the value balloon and the wheel.
    GizmoSession _gizmo{*this};

    std::unique_ptr<DimensionTools> _dimensionTools;
    std::unique_ptr<AnnotationPlacementTools> _annotationTools;
    std::unique_ptr<FacePlacementTools> _faceTools;
    QPointer<CommentPlacementPopup> _commentPopup;
    QPointer<manipulators::ScrewQuickButtons> _screwQuickButtons;
    // Last: its previews go back onto the meshes before anything else goes.
    std::unique_ptr<ViewPainter> _painter;
    std::unique_ptr<RadialMenuControl> _radial;
    std::unique_ptr<MovableGroupView> _movable;
};

}  // namespace tevro::scene
