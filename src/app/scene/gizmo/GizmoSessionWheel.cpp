// The wheel over a hovered gizmo handle: one length step, half a degree on a
// ring or a tenth of a degree on a protractor per notch, quick notches one undo
// step committed after a second of quiet; and the balloons of the wheel and of
// hovering. A notch that changes nothing is left to the camera's zoom.
#include <QWheelEvent>

#include "app/manipulators/Manipulator.h"
#include "app/manipulators/ValueBalloon.h"
#include "app/panels/TimerSource.h"
#include "app/render/GlView.h"
#include "app/scene/MovableGroupView.h"
#include "app/scene/SceneController.h"
#include "core/model/EditorStore.h"
#include "core/model/ObjectStore.h"
#include "core/records/units.h"

namespace tevro::scene {

namespace {

// A trackpad scrolls by pixels or in phases; a wheel notch by angle alone.
bool isTrackpadScroll(const QWheelEvent& event) {
    // One sign is enough: a pixel delta, or a phase other than NoScrollPhase. onWheel turns such
    // events down, so a scroll gesture over a handle never edits the object.
    return !event.pixelDelta().isNull() || event.phase() != Qt::NoScrollPhase;
}

}  // namespace

// The key joins the tool's name and the hovered handle's index, as in "move:2", so moving to
// another handle or switching tools gives a different key. Both balloons compare keys to notice
// that, and an empty result means there is nothing for the wheel to turn.
std::optional<std::string> GizmoSession::computeWheelBalloonKey() const {
    if (!_manipulator || !_stores.editor) {
        return std::nullopt;
    }
    const manipulators::Manipulator& m = *_manipulator;
    switch (_stores.editor->state().toolMode) {
        case ToolMode::Move:
            if (m.activeMoveHoveredAxis() >= 0) {
                return "move:" + std::to_string(m.activeMoveHoveredAxis());
            }
            break;
        case ToolMode::Scale:
            // The protractor is asked before the arrows and wins if both report a hover;
            // refreshWheelBalloon tests in the same order, so key and value agree.
            if (m.isProtractorAngleHovered()) {
                return std::string("scale:protractor");
            }
            if (m.activeResizeHoveredDirection() >= 0) {
                return "scale:" + std::to_string(m.activeResizeHoveredDirection());
            }
            break;
        case ToolMode::Rotate:
            if (m.activeRotationHoveredAxis() >= 0) {
                return "rotate:" + std::to_string(m.activeRotationHoveredAxis());
            }
            break;
        default:
            break;
    }
    return std::nullopt;
}

// False under the Edge tool, which has no key; onWheel therefore deals with Edge before it asks
// here.
bool GizmoSession::isManipulatorWheelTarget() const {
    return computeWheelBalloonKey().has_value();
}

bool GizmoSession::onWheel(const QWheelEvent& event) {
    if (!_manipulator || !_view.canvas() || !_stores.objects || _view.isInteractionLocked() ||
        _gizmoDragging || _manipulator->isDragging() || isTrackpadScroll(event) ||
        event.angleDelta().y() == 0) {
        return false;
    }
    // Only the sign of the angle counts: a delta of 240 makes one step, just as 120 does.
    const int direction = event.angleDelta().y() > 0 ? 1 : -1;
    if (_stores.editor && _stores.editor->state().toolMode == ToolMode::Edge) {
        // A notch on a cone: the editor's own panel shows the value.
        if (!_manipulator->isHoveringEdgeCone()) {
            return false;
        }
        if (!_wheelHistoryPending) {
            _stores.objects->saveSnapshot();
            _wheelHistoryPending = true;
        }
        if (!_manipulator->applyWheelAdjustment(direction, lengthStep())) {
            return false;
        }
        scheduleWheelHistoryCommit();
        _view.requestRender();
        return true;
    }
    if (!isManipulatorWheelTarget()) {
        return false;
    }
    // Only the first notch of a burst takes the snapshot, and it does so before the adjustment;
    // later notches find the flag set and join the same undo step.
    if (!_wheelHistoryPending) {
        _stores.objects->saveSnapshot();
        _view.movable().beginAxisGesture();
        _wheelHistoryPending = true;
    }
    // Read before the adjustment, because rehoverGizmo below may change the hover: the balloon
    // belongs to the handle this notch turned.
    const std::optional<std::string> key = computeWheelBalloonKey();
    // A notch runs as a whole drag in miniature: start states are captured, the change is applied
    // with _wheelAdjusting set, and the drag's leftovers are cleared. The clearing comes before
    // the test of the result, so a notch without effect leaves no start states to a later drag.
    captureDragStartStates();
    _wheelAdjusting = true;
    const bool changed = _manipulator->applyWheelAdjustment(direction, lengthStep());
    _wheelAdjusting = false;
    _dragStartStates.clear();
    _multiResizeTargets.clear();
    _dragStartCenter.reset();
    if (!changed) {
        return false;
    }
    rehoverGizmo();
    refreshWheelBalloon(key, direction);
    scheduleWheelHistoryCommit();
    _view.requestRender();
    return true;
}

// Each call restarts the wait, so the quiet is counted from the last notch: with a second's wait,
// notches at 0, 400 and 900 ms are committed together at 1900 ms.
void GizmoSession::scheduleWheelHistoryCommit() {
    if (_wheelCommitTimer) {
        timers().cancelTimer(std::exchange(_wheelCommitTimer, 0));
    }
    _wheelCommitTimer = timers().startTimer(WHEEL_HISTORY_COMMIT_MS, [this] {
        // The timer has fired, so its id is zeroed first; commitWheelHistory would otherwise
        // cancel a spent timer.
        _wheelCommitTimer = 0;
        commitWheelHistory();
    });
}

// Works from the timer or from an earlier direct call, which stops the timer. The pending flag is
// taken and cleared in one go, so a second call does nothing.
void GizmoSession::commitWheelHistory() {
    if (_wheelCommitTimer) {
        timers().cancelTimer(std::exchange(_wheelCommitTimer, 0));
    }
    if (!std::exchange(_wheelHistoryPending, false)) {
        return;
    }
    // The moved transform has to reach the store before the snapshot is committed. The tool is
    // read now, not at the notch, so a pending move must be committed before the tool changes.
    if (_stores.editor && _stores.editor->state().toolMode == ToolMode::Move) {
        commitDragTransformToStore();
    }
    if (_stores.objects) {
        _stores.objects->commitPendingSnapshot();
    }
    _view.movable().endAxisGesture();
}

void GizmoSession::refreshWheelBalloon(const std::optional<std::string>& key, int direction) {
    if (!_manipulator || !key || !_stores.editor) {
        return;
    }
    // Another handle starts its sum at zero. On a ring at half a degree a notch, three up and one
    // down show 1.0.
    if (key != _wheelBalloonLastKey) {
        _wheelBalloonLastKey = key;
        _wheelBalloonAccumulated = 0;
        beginManipulatorBalloon({true, false});
    }
    manipulators::ValueBalloon* b = balloon();
    const ToolMode tool = _stores.editor->state().toolMode;
    if (b && tool == ToolMode::Move) {
        _wheelBalloonAccumulated += direction * lengthStep();
        b->updateValue(_wheelBalloonAccumulated);
    } else if (b && tool == ToolMode::Rotate) {
        _wheelBalloonAccumulated += direction * manipulators::WHEEL_ROTATION_DEG;
        b->updateValue(_wheelBalloonAccumulated);
    } else if (b && tool == ToolMode::Scale) {
        if (_manipulator->isProtractorAngleHovered()) {
            // Scale shows the value itself, not a sum of notches: here the protractor's angle,
            // below the primary mesh's size.
            b->updateValue(_manipulator->protractorAngleValue());
        } else if (const SceneObject* primary =
                       _selectedMeshId ? _meshes.mesh(*_selectedMeshId) : nullptr) {
            const int arrow = _manipulator->activeResizeHoveredDirection();
            const Vec3 size = primary->tags.objectSize.value_or(Vec3{});
            b->updateValue(arrow == 0 || arrow == 3   ? size.x
                           : arrow == 1 || arrow == 2 ? size.z
                                                      : 0);
        }
    }
    refreshBalloonScreenPos();
}

// Runs on pointer moves: entering a handle opens the balloon, staying on it moves the balloon
// along, leaving hides it. An expanded balloon or a running drag is left alone.
void GizmoSession::updateHoverBalloon(QPointF canvasPx) {
    manipulators::ValueBalloon* b = balloon();
    const SceneObject* primary = _selectedMeshId ? _meshes.mesh(*_selectedMeshId) : nullptr;
    if (!b || !primary || b->isExpanded() || _gizmoDragging || !_stores.editor) {
        return;
    }
    if (_stores.editor->state().toolMode == ToolMode::Edge) {
        if (_hoverBalloonLastKey) {
            _hoverBalloonLastKey.reset();
            b->forceHide();
        }
        return;
    }
    const std::optional<std::string> key = computeWheelBalloonKey();
    if (!key) {
        // A hover balloon stays while the pointer is on it, or it would vanish on the way from
        // handle to balloon. The key is kept, so leaving the balloon later still hides it.
        if (b->isPersistent() || (_hoverBalloonLastKey && b->hitTestScreen(canvasPx))) {
            return;
        }
        // The key tells that hovering opened this balloon; one opened otherwise is not hidden
        // here.
        if (_hoverBalloonLastKey) {
            _hoverBalloonLastKey.reset();
            b->forceHide();
            _balloonInput.reset();
        }
        return;
    }
    if (key == _hoverBalloonLastKey) {
        refreshBalloonScreenPos();
        return;
    }
    _hoverBalloonLastKey = key;
    beginManipulatorBalloon({false, true});
}

}  // namespace tevro::scene
