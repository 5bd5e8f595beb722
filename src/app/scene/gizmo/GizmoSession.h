// The gizmo over the selection and the gesture it runs: the manipulator made by
// the view's first mount and kept on the selection and tool, the start states
// of a drag with its snaps (vertex snaps, resize snaps, several parts resized
// together), the value balloon beside a handle with its typed values and
// held buttons, and the wheel over a handle with the undo step it holds open.
#pragma once

#include <QPointF>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/manipulators/dragMath.h"
#include "app/scene/MeshRegistry.h"
#include "app/scene/SceneStores.h"
#include "app/scene/dragSnapSet.h"
#include "app/scene/viewInput.h"
#include "core/model/EditorStore.h"

class QMouseEvent;
class QWheelEvent;

namespace tevro {
class TimerSource;
}

namespace tevro::manipulators {
class Manipulator;
class SnapRenderer;
class ValueBalloon;
struct BalloonAnchor;
struct RefPositionContext;
struct SizeAndCentre;
}  // namespace tevro::manipulators

namespace tevro::scene {

class SceneController;

class GizmoSession {
  public:
    explicit GizmoSession(SceneController& view);
    ~GizmoSession();
    GizmoSession(const GizmoSession&) = delete;
    GizmoSession& operator=(const GizmoSession&) = delete;

    // The gizmo (gizmo/GizmoSession.cpp): made by the first mount, it follows
    // the tool and the selection; dispose drops it.
    void createManipulator();
    void dispose();
    manipulators::Manipulator* manipulator() const;
    manipulators::SnapRenderer* snapRenderer() const;
    void updateTransformMode();
    void refreshManipulatorPosition();
    void reattachManipulatorToSelection();
    // Movable mode: whether some motion drives the part, and whether every selected part is so.
    bool isObjectUnderMovableGroup(const std::string& id) const;
    bool isSelectionMovableEditableMaterials() const;
    bool tryAttachManipulator(const Vec3& anchor, const Quat& orientation, const Vec3& size,
                              const Quat& space);
    void applyResizeHandleConfigForPrimary();
    Vec3 computeManipulatorAnchor();
    Vec3 computeSelectionCenter(const std::vector<std::string>& ids);
    std::optional<Vec3> computeManiLocateOffset();
    std::optional<Vec3> computeModelAnchor(ToolMode tool);
    Quat computeSpaceQuaternion();
    std::optional<manipulators::RefPositionContext> computeRefPositionContext();
    void setManipulatorVisible(bool visible);
    bool isManipulatorVisibleSuppressed() const { return _manipulatorVisibleSuppressed; }

    // Drags (gizmo/GizmoSessionDrag.cpp).
    // True when the press went to the gizmo (a drag started or a cube was clicked).
    bool beginGizmoDrag(QPointF canvasPx);
    void dragGizmo(const QMouseEvent& event);
    void endGizmoDrag(QPointF canvasPx);
    bool isGizmoDragging() const { return _gizmoDragging; }
    // Vertex snapping applies: the setting, inverted while Shift is held in a drag.
    bool isSnapActive() const;
    // Shift went down (without Ctrl or Meta) or up: a running drag snaps again at once.
    void updateShiftSnapCancelDuringDrag(bool held);
    // The snap targets are built afresh at the next drag (the parts changed).
    void forgetDragSnaps() { _dragSnaps = {}; }
    // Comments carried along by a move or turn of several parts, until the gesture ends.
    const std::map<std::string, Vec3>& dragArrowPoints() const { return _dragArrowPoints; }

    // The value balloon and typed values (gizmo/GizmoSessionBalloon.cpp).
    manipulators::ValueBalloon* balloon() const;
    const std::optional<BalloonInput>& balloonInput() const { return _balloonInput; }
    void beginManipulatorBalloon(BalloonOrigin origin = {});
    // Re-places the balloon beside its handle, or gives it to a newly hovered handle.
    void refreshBalloonScreenPos();
    bool shouldRebuildBalloonForHover() const;
    // The point pushed `offsetPx` further away from the base on the screen.
    std::optional<QPointF> computeBalloonScreenPos(const Vec3& world,
                                                   const std::optional<Vec3>& base,
                                                   double offsetPx);
    double balloonOffsetPx() const;
    // Pixels of the view, or none without a canvas.
    std::optional<QPointF> worldToScreen(const Vec3& world);
    void applyBalloonMoveDelta(double mm);
    void applyBalloonRotateDelta(double deg);
    void applyBalloonResizeDelta(double mm);
    void applyBalloonProtractorAngleDelta(double deg);
    void resetBalloonState();
    void commitBalloonHold();
    // The wheel's commit timer and the balloon's button repeat (tests pass a hand-run one).
    void setTimerSource(TimerSource* timers);
    TimerSource& timers() const;
    // The balloon goes into the view's container with the timers it repeats on.
    void attachBalloonTo(QWidget* container);

    // The wheel over gizmos (gizmo/GizmoSessionWheel.cpp). True when a handle took
    // the notch; otherwise the view zooms.
    bool onWheel(const QWheelEvent& event);
    bool isManipulatorWheelTarget() const;
    std::optional<std::string> computeWheelBalloonKey() const;
    void scheduleWheelHistoryCommit();
    void commitWheelHistory();
    bool isWheelHistoryPending() const { return _wheelHistoryPending; }
    void refreshWheelBalloon(const std::optional<std::string>& key, int direction);
    void updateHoverBalloon(QPointF canvasPx);

  private:
    struct DragStartState {
        Vec3 position;
        Quat quaternion;
        Vec3 size;
        std::optional<Vec3> startArrowPoint;  // comments: where the leader ends
    };
    // Rebuilds one part at a size; the size it took.
    Vec3 applyMeshResize(const std::string& id, const Vec3& size, const Vec3& position,
                         bool skipExpensive = true);
    void applyMoveSnap();
    std::optional<manipulators::SizeAndCentre> applyResizeSnap();
    void captureDragStartStates();
    void closeBalloonStep();
    void commitActiveResizeSnap();
    void commitDragTransformToStore();
    const DragSnapSet& dragSnapSet();
    const DragStartState* dragStartOf(const std::string& id) const;
    // The full rebuilds quick drag rebuilds left out (protractors, screws, beams).
    void finishDragRebuilds();
    void handleManipulatorAngleChange(double angle);
    void handleManipulatorMove(const Vec3& position);
    void handleManipulatorResize(const Vec3& size, const Vec3& position);
    void handleManipulatorRotation(char axis, double totalDeg);
    void handleManipulatorRotationDeltaStep(char axis, double deltaDeg);
    // A comment's leader end as the gesture has it now; none for other parts.
    std::optional<Vec3> liveArrowPointOf(const std::string& id) const;
    void openBalloonStep();
    bool paintPanelHidesGizmo() const;
    std::optional<manipulators::BalloonAnchor> persistentBalloonAnchor() const;
    void rehoverGizmo();
    void searchMultiResizeTargets();
    void setupManipulatorCallbacks();
    // The gesture's value in the balloon's unit while a handle is dragged.
    void updateDragBalloonValue();

    SceneController& _view;
    // The view's stores, meshes and selected mesh, read in place.
    const SceneStores& _stores;
    MeshRegistry& _meshes;
    const std::optional<std::string>& _selectedMeshId;
    // The part the cut editor was last shown for: another part starts it afresh.
    std::optional<std::string> _cutEditorObjectId;
    // The gizmo and the gesture it runs.
    std::unique_ptr<manipulators::SnapRenderer> _snapRenderer;
    std::unique_ptr<manipulators::Manipulator> _manipulator;
    bool _manipulatorVisibleSuppressed = false;
    bool _gizmoDragging = false;
    bool _dragShiftHeld = false;
    bool _wheelAdjusting = false;
    std::vector<std::pair<std::string, DragStartState>> _dragStartStates;
    std::optional<Vec3> _dragStartCenter;
    std::map<int, std::vector<manipulators::MultiResizeTarget>> _multiResizeTargets;
    std::optional<manipulators::ResizeSnapResult> _activeResizeSnap;
    std::optional<Vec3> _animRotationCenter;
    std::map<std::string, Vec3> _snapBasePos;  // each moving mesh before the snap's offset
    // The leader ends of comments carried along by a move or turn of several parts,
    // until the gesture writes them into the records.
    std::map<std::string, Vec3> _dragArrowPoints;
    DragSnapSet _dragSnaps;

    // The value balloon and the wheel.
    TimerSource* _timers = nullptr;
    std::optional<BalloonInput> _balloonInput;
    std::optional<std::string> _hoverBalloonLastKey;
    std::optional<std::string> _wheelBalloonLastKey;
    double _wheelBalloonAccumulated = 0;
    bool _wheelHistoryPending = false;
    int _wheelCommitTimer = 0;
    // A held − or + button is one undo step, closed at the release.
    bool _balloonHoldOpen = false;
};

}  // namespace tevro::scene
