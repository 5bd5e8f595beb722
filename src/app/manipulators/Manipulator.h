// The one gizmo facade of the 3D view: it shows the gizmos of the tool mode at
// an anchor, hit-tests them on layer 1, turns presses, drags, wheel steps and
// quarter-turn clicks into positions, angles and sizes, and reports them
// through its listeners. It changes nothing in the document itself.
#pragma once

#include <QPointer>
#include <QVector2D>

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/manipulators/EdgeCutEditor.h"
#include "app/manipulators/MoveGizmo.h"
#include "app/manipulators/PlaneMoveGizmo.h"
#include "app/manipulators/ProtractorAngleHandle.h"
#include "app/manipulators/RefPositionHandles.h"
#include "app/manipulators/ResizeHandles.h"
#include "app/manipulators/RoundEdgeEditor.h"
#include "app/manipulators/SlantCutEditor.h"
#include "app/manipulators/RotationGizmo.h"
#include "app/manipulators/ValueBalloon.h"
#include "app/render/Raycaster.h"
#include "core/model/EditorStore.h"

namespace tevro::render {
class Camera;
class Node;
}  // namespace tevro::render

namespace tevro::manipulators {

// The centre of the single selected part and the anchor index, for the reference cubes.
struct RefPositionContext {
    Vec3 meshCenter;
    int maniLocate = 1;
};

// Where a value balloon stands and the gizmo centre it is pushed away from.
struct BalloonAnchor {
    Vec3 pos;
    std::optional<Vec3> basePos;
};

struct RotationAnimStep {
    char axis = 'x';
    double deltaDeg = 0;
};

inline constexpr int QUARTER_TURN_STEPS = 8;
inline constexpr double WHEEL_ROTATION_DEG = 0.5;

class Manipulator {
  public:
    // The component groups go into the scene; `requestFrame` runs a callback on
    // the next animation frame, `playSfx` plays an interface sound.
    Manipulator(render::Node& scene, std::function<void(std::function<void()>)> requestFrame,
                std::function<void(const std::string&)> playSfx);
    ~Manipulator();
    Manipulator(const Manipulator&) = delete;
    Manipulator& operator=(const Manipulator&) = delete;

    std::function<void(const Vec3& position)> onPositionChange;
    std::function<void(const Vec3& size, const Vec3& position)> onSizeChange;
    std::function<void(char axis, double totalDeg)> onAxisRotation;
    std::function<void()> onAxisRotationStart;
    std::function<void(double angle)> onAngleChange;
    std::function<void(int index)> onManiLocateChange;
    std::function<void(char axis)> onRotationAnimQueueStart;
    std::function<void(char axis, double deltaDeg)> onAxisRotationDeltaStep;
    std::function<void()> onRotationAnimQueueEnd;
    std::function<void(const EdgeCutChange& change)> onEdgeCutChange;
    std::function<void(const RoundEdgeCut& cut)> onRoundEdgeCutChange;
    std::function<void(const SlantCut& cut)> onSlantCutChange;

    bool isDragging() const;
    bool isRotationAnimating() const { return !_rotationAnimQueue.empty() || _rotationAnimPending; }
    std::optional<BalloonAnchor> getActiveBalloonAnchor() const;
    std::optional<BalloonAnchor> getHoverBalloonAnchor() const;
    // kind "move" (axis), "plane-move" (plane), "rotate", "resize" (resizeDir), "protractor-angle".
    std::optional<BalloonAnchor> getPersistentBalloonAnchor(const std::string& kind, int index) const;
    std::optional<Vec3> getResizeHandleWorldPos(int direction) const;
    double rotationPrecision() const { return _rotation.currentPrecision(); }
    bool isRotationSnappedTo45() const { return _rotation.isSnappedTo45(); }
    int activeResizeDirection() const { return _resize.activeDirection(); }
    std::optional<int> activeMoveAxis() const;
    std::optional<int> activePlaneAxis() const;
    std::optional<int> activeRotationAxis() const;
    int activeMoveHoveredAxis() const { return _move.hoveredAxis(); }
    int activeResizeHoveredDirection() const { return _resize.hoveredDirection(); }
    int activeRotationHoveredAxis() const { return _rotation.hoveredFreeAxis(); }
    bool isAnyHandleHovered() const;
    bool isProtractorAngleHovered() const;
    bool isProtractorAngleDragging() const { return _protractorAngle.isDragging(); }
    double protractorAngleValue() const;
    void overrideResizeState(const Vec3& size, const Vec3& position);
    bool consumeCubeClickHandled() { return std::exchange(_cubeClickHandled, false); }
    bool cubeClickHandledPeek() const { return _cubeClickHandled; }
    bool consumeEdgeClickHandled() { return std::exchange(_edgeClickHandled, false); }
    void updateScale(const render::Camera& camera);
    void refreshRefPosition(const Vec3& centre, const Quat& quaternion, double length,
                            int maniLocate);
    void animateAxisRotation(char axis, double totalDeg, int steps);
    // Plays what is left of a running queue at once, with its end report.
    void finishRotationAnimation();
    void setMode(ToolMode mode) { _currentMode = mode; }
    ToolMode mode() const { return _currentMode; }
    void attach(const Vec3& position, const Quat& quaternion, const Vec3& size,
                const Quat& spaceQuaternion = IDENTITY_QUATERNION,
                const std::optional<RefPositionContext>& refContext = std::nullopt);
    Quat getRotationSpaceQuaternion() const { return _rotation.spaceQuaternion(); }
    Quat getMoveSpaceQuaternion() const { return _move.spaceQuaternion(); }
    void detach();
    bool onMouseMove(QVector2D ndc, const render::Camera& camera);
    bool tryReverseCubeClick(QVector2D ndc, const render::Camera& camera);
    bool onMouseDown(QVector2D ndc, QVector2D pointerPx, const Vec3& anchor, const Vec3& objectSize,
                     const render::Camera& camera, double width, double height);
    void onDrag(QVector2D ndc, QVector2D pointerPx, const render::Camera& camera, bool shift,
                bool alt, bool ctrl = false);
    void onMouseUp();
    // One wheel step of +1 or -1 over a hovered handle; `lengthStep` is the unit's step.
    bool applyWheelAdjustment(int steps, double lengthStep);
    void setResizeHandleConfig(const ResizeHandleConfig& config) { _resize.setHandleConfig(config); }
    void showProtractorAngleHandle(const Vec3& position, const Quat& quaternion, double radius,
                                   double angle);
    void hideProtractorAngleHandle() { _protractorAngle.hide(); }
    // The one value balloon, made by the first attach and put into the view's
    // container by every later one; null before.
    void attachBalloonTo(QWidget* container, TimerSource* timers = nullptr);
    ValueBalloon* balloon() const { return _balloon.data(); }
    void dispose();

    // The edge tool's cut editor for box parts; the cut list is the selected record's.
    void setEdgeCutsRef(std::vector<EdgeCut> cuts) { _edgeCutsRef = std::move(cuts); }
    void selectEdge(int edge, const EdgeCut* cut, bool additive = false);
    void selectEdges(const std::vector<int>& edges, bool additive = false,
                     const std::vector<int>& preferred = {});
    void addEdgeRemoteEdges(const std::string& objectId, const std::vector<int>& edges,
                            const Vec3& size, const Vec3& position, const Quat& quaternion);
    void toggleEdgeRemoteEdge(const std::string& objectId, int edge, const Vec3& size,
                              const Vec3& position, const Quat& quaternion);
    void clearEdgeRemoteSelections();
    std::optional<EdgeCone> activeEdgeHoveredCone() const;
    bool isHoveringEdgeCone() const { return activeEdgeHoveredCone().has_value(); }
    bool isHoveringEdgePick() const;
    bool beginEdgeValueInputWithChar(const QString& character);
    const EdgeCutEditor& edgeCutEditor() const { return _edge; }
    EdgeCutEditor& edgeCutEditor() { return _edge; }
    // Round parts take the round-edge editor in the edge tool instead, and parts
    // with slanted ends the slant-cut editor with their cross-section.
    enum class EdgeEditorKind { Box, Round, Slant };
    void setUseRoundEdge(bool use) { setEdgeEditor(use ? EdgeEditorKind::Round : EdgeEditorKind::Box); }
    void useSlantCutEditor(std::string_view crossSection);
    bool usingRoundEdge() const { return _edgeEditor == EdgeEditorKind::Round; }
    bool usingSlantCut() const { return _edgeEditor == EdgeEditorKind::Slant; }
    void setSlantCutsRef(std::vector<SlantCut> cuts) { _slantCutsRef = std::move(cuts); }
    void selectSlantEnd(int end) { _slant.selectEndByIndex(end); }
    void setHoveredSlantEnd(std::optional<int> end) { _slant.setHoveredEnd(end); }
    bool isHoveringSlantCone() const { return _slant.isShown() && _slant.hoveredCone(); }
    SlantCutEditor& slantCutEditor() { return _slant; }
    void setRoundEdgeCutsRef(std::vector<RoundEdgeCut> cuts) { _roundEdgeCutsRef = std::move(cuts); }
    void selectRoundEdge(int end, const RoundEdgeCut* cut) { _roundEdge.selectEdgeByIndex(end, cut); }
    RoundEdgeEditor& roundEdgeEditor() { return _roundEdge; }

    // The components, for the view's tests and pictures.
    const MoveGizmo& moveGizmo() const { return _move; }
    const PlaneMoveGizmo& planeMoveGizmo() const { return _planeMove; }
    const RotationGizmo& rotationGizmo() const { return _rotation; }
    const ResizeHandles& resizeHandles() const { return _resize; }
    const ProtractorAngleHandle& protractorAngleHandle() const { return _protractorAngle; }
    const RefPositionHandles& refPositionHandles() const { return _refPosition; }
    // The animation frames asked for and not run yet.
    bool hasPendingAnimationFrame() const { return _rotationAnimPending; }

  private:
    void setEdgeEditor(EdgeEditorKind kind);
    void setRay(QVector2D ndc, const render::Camera& camera);
    void queueQuarterTurn(char axis, double degrees);
    void requestAnimationStep();
    void stepRotationAnimation();
    BalloonAnchor moveAnchor(int axis) const;
    BalloonAnchor planeAnchor(int plane) const;
    BalloonAnchor rotationAnchor() const;
    BalloonAnchor protractorAnchor() const;
    std::optional<BalloonAnchor> resizeAnchor(int direction) const;

    MoveGizmo _move;
    RotationGizmo _rotation;
    ResizeHandles _resize;
    ProtractorAngleHandle _protractorAngle;
    RefPositionHandles _refPosition;
    PlaneMoveGizmo _planeMove;
    EdgeCutEditor _edge;
    std::vector<EdgeCut> _edgeCutsRef;
    RoundEdgeEditor _roundEdge;
    std::vector<RoundEdgeCut> _roundEdgeCutsRef;
    SlantCutEditor _slant;
    std::vector<SlantCut> _slantCutsRef;
    std::string _slantSection = "rect";
    EdgeEditorKind _edgeEditor = EdgeEditorKind::Box;
    render::Raycaster _raycaster;
    ToolMode _currentMode = ToolMode::Move;
    bool _cubeClickHandled = false;
    bool _edgeClickHandled = false;
    std::deque<RotationAnimStep> _rotationAnimQueue;
    bool _rotationAnimPending = false;
    std::uint64_t _animGeneration = 0;
    std::function<void(std::function<void()>)> _requestFrame;
    std::function<void(const std::string&)> _playSfx;
    // The container owns it while attached; the facade deletes what is left.
    QPointer<ValueBalloon> _balloon;
    // Cleared when the facade goes, so that a frame asked for earlier does nothing.
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

}  // namespace tevro::manipulators
