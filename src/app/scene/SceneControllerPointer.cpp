// The scene controller's pointer input: one dispatch for press, move, release
// and double click in a fixed order (orbiting, the click and box thresholds,
// box selection, click selection), the hover under the pointer, and the area
// selection rectangle with its live selection.
#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>
#include <QWidget>

#include <algorithm>
#include <cstddef>

#include "app/manipulators/HoverRenderer.h"
#include "app/manipulators/Manipulator.h"
#include "app/manipulators/snapping.h"
#include "app/render/GlView.h"
#include "app/scene/MovableGroupView.h"
#include "app/scene/OrbitControls.h"
#include "app/scene/PickableFolders.h"
#include "app/scene/SceneController.h"
#include "app/scene/RadialMenuControl.h"
#include "app/scene/ViewPainter.h"
#include "app/scene/modelLookup.h"
#include "app/scene/screenRect.h"
#include "core/model/BaseModel.h"
#include "core/model/EditorStore.h"
#include "core/model/LayerStore.h"
#include "core/model/ObjectStore.h"
#include "core/model/layerList.h"
#include "core/paint/PaintToolStore.h"
#include "core/records/writeObjectRecord.h"

namespace tevro::scene {

namespace {

// A click needs a straight distance below this value, while a box needs one axis to exceed its own
// threshold. A drag of 4 px right and 4 px down is about 5.7 px long, so it is neither.
constexpr double CLICK_THRESHOLD_PX = 5;
constexpr double BOX_THRESHOLD_PX = 5;

// Set by the side panel's splitters and the folder tree while one is dragged.
bool isSidePanelResizing() {
    // The flag travels as a property of the application object, so the widgets that set it and
    // this view need not know each other.
    return qApp && qApp->property("resizingSidePanel").toBool();
}

}  // namespace

bool SceneController::isMovablePlayingBySlide() const {
    return _movable && _movable->player().isPlayingBySlide();
}

// Works as a chain in which the first taker ends the press: walking, open menu, slide playback,
// right-button tools, cube, orbiting, and then the left button's paint, edge, gizmo and box.
// Moving a step changes who wins when two could respond.
void SceneController::onMouseDown(QMouseEvent& event) {
    if (_cameras.isWalkthroughActive()) {
        if (event.button() == Qt::LeftButton) {
            setWalkthroughDrag(event.position(), event.position());
        }
        return;
    }
    // An open wheel step is closed before the press can start a change of its own, so the two do
    // not run together in the history.
    commitWheelHistory();
    const Qt::MouseButton button = event.button();
    if (_radial->isOpen()) {
        // A click on a menu no longer held picks the sector under it; nothing else responds.
        if (button == Qt::LeftButton && !_radial->store().state().session->pressing) {
            // The hover is refreshed at the press position first, so the menu closes on the sector
            // under this click and not on the one hovered last.
            _radial->updateRadialMenuHover(event.position());
            _radial->closeRadialMenu(true);
        }
        return;
    }
    if (isMovablePlayingBySlide()) {
        _cameras.beginOrbitDrag(event);
        return;
    }
    // Armed before the later checks, so a left press can still grow into the radial menu whichever
    // of them takes it. onMouseMove reports motion to it and onMouseUp cancels it.
    if (button == Qt::LeftButton) {
        _radial->beginRadialPress(event.position());
    }
    // For the right button the placement tools come first, then the gizmo's cube, and orbiting
    // gets what is left.
    if (button == Qt::RightButton && !isInteractionLocked() && placementRightPress()) {
        return;
    }
    // The size test guards the divisions below against a canvas without width or height.
    if (button == Qt::RightButton && _gizmo.manipulator() && _canvas && !isInteractionLocked() &&
        _canvas->width() > 0 && _canvas->height() > 0) {
        const QPointF p = event.position();
        _cameras.active().updateWorldMatrix();
        // Pixels become normalized coordinates with y pointing up: in an 800 by 600 canvas, (600,
        // 150) becomes (0.5, 0.5).
        if (_gizmo.manipulator()->tryReverseCubeClick(
                QVector2D(float(p.x() / _canvas->width() * 2 - 1),
                          float(1 - p.y() / _canvas->height() * 2)),
                _cameras.active())) {
            return;
        }
    }
    const QPointF at = event.position();
    const bool overCube = isPointInSpaceNavigation(at.x(), at.y());
    if (button == Qt::LeftButton && overCube && !_gizmo.isGizmoDragging() &&
        !_cameras.isCameraKeyModeActive()) {
        // The cube takes the press, whether it hit a face or not.
        _pressPoint.reset();
        // With the press point cleared and the box disarmed, the coming release neither clicks nor
        // selects.
        _selection.area().armed = false;
        handleSpaceNavigationClick(at.x(), at.y());
        return;
    }
    // There is no return after leaving the locked view, so the same press goes on to start the
    // orbit just below.
    if (button == Qt::RightButton && _cameras.isOrthoLocked() && !overCube) {
        // A locked face view gives orbiting back on the right button.
        exitOrthographic();
    }
    if (button != Qt::LeftButton || _cameras.isCameraKeyModeActive()) {
        // The orbit controls take the other buttons, and all of them while a camera key is held.
        _cameras.beginOrbitDrag(event);
        return;
    }
    // From here on the press is a plain left one. The press point marks a possible click, and the
    // consumed flag vetoes that click when a tool or the gizmo has taken the press.
    _pressConsumed = false;
    _pressPoint = event.position();
    _selection.area().start = event.position();
    _selection.area().selecting = false;
    if (isInteractionLocked()) {
        // The release may still select; nothing else responds.
        _selection.area().armed = false;
        return;
    }
    if (_painter->isPaintPanelOpen()) {
        // The panel turns presses into strokes and boxes: no gizmo, no edge pick.
        const bool picking =
            _stores.paintTool && _stores.paintTool->state().paintScope == PaintScope::Pick;
        // With the pick scope, or when no stroke begins, the press arms the box instead, which the
        // release turns into an area paint.
        if (_painter->isInPaintMode() && !picking && _painter->beginPaintStroke(event.position())) {
            _pressConsumed = true;
            _selection.area().armed = false;
            return;
        }
        _selection.area().armed = true;
        return;
    }
    // The edge tool is asked before the gizmo. A press it does not take goes on to the gizmo and
    // then to the box.
    if (_stores.editor && _stores.editor->state().toolMode == ToolMode::Edge) {
        const Qt::KeyboardModifiers m = event.modifiers();
        if (handleEdgeToolPress(event.position(), m.testFlag(Qt::ShiftModifier),
                                m.testFlag(Qt::ControlModifier) || m.testFlag(Qt::MetaModifier))) {
            _pressConsumed = true;
            _selection.area().armed = false;
            return;
        }
    }
    if (_gizmo.beginGizmoDrag(event.position())) {
        _pressConsumed = true;
        _selection.area().armed = false;
        return;
    }
    if (isSidePanelResizing()) {
        _pressPoint.reset();
        _selection.area().armed = false;
        return;
    }
    _selection.area().armed = true;
    // The selection is copied at the press, before a live preview of the box can change it. The
    // last preview result is cleared so that nothing carries over from an earlier box.
    _selection.area().baseIds =
        _stores.editor ? _stores.editor->state().selectedObjectIds : std::vector<std::string>{};
    _selection.area().lastIds.reset();
}

// Follows the order of onMouseDown: whatever owns the current drag gets the motion and returns,
// and only a move that nobody owns reaches the hover and the selection box.
void SceneController::onMouseMove(QMouseEvent& event) {
    if (!_canvas) {
        return;
    }
    _selection.setPointerOverCanvas(true);
    if (_cameras.isWalkthroughActive()) {
        _cameras.moveWalkthroughDrag(event.position());
        return;
    }
    if (isSidePanelResizing()) {
        return;
    }
    if (_radial->isOpen()) {
        _radial->updateRadialMenuHover(event.position());
        return;
    }
    // The waiting radial press hears of the motion before an orbit drag can take the event and
    // return.
    _radial->pressMoved(event.position());
    if (_cameras.orbitDragTo(event.position())) {
        return;
    }
    // Tested after orbiting, so the camera can still be turned while editing is locked.
    if (isInteractionLocked()) {
        return;
    }
    if (_gizmo.isGizmoDragging()) {
        _gizmo.dragGizmo(event);
        return;
    }
    const Qt::MouseButtons buttons = event.buttons();
    if (_painter->isStrokeActive()) {
        // A release outside the view ends the stroke here.
        if (buttons & Qt::LeftButton) {
            _painter->continuePaintStroke(event.position());
        } else {
            _painter->endPaintStroke();
        }
        return;
    }
    // The cube reacts only while no button is down, so a drag passing over it keeps going. When it
    // is hovered, the hover of parts beneath it is not updated.
    if (buttons == Qt::NoButton &&
        updateSpaceNavigationHover(event.position().x(), event.position().y())) {
        _canvas->setCursor(Qt::PointingHandCursor);
        return;
    }
    if (buttons == Qt::NoButton) {
        const double w = _canvas->width();
        const double h = _canvas->height();
        const QPointF p = event.position();
        // An empty canvas gives the origin in place of a division by zero, and the work that
        // depends on the size is skipped below.
        const QPointF ndc = w > 0 && h > 0 ? QPointF(p.x() / w * 2 - 1, -(p.y() / h) * 2 + 1)
                                           : QPointF();
        bool gizmoHovered = false;
        if (_gizmo.manipulator() && w > 0 && h > 0) {
            _cameras.active().updateWorldMatrix();
            gizmoHovered = _gizmo.manipulator()->onMouseMove(QVector2D(ndc), _cameras.active());
        }
        // The paint panel's cursor first, then the hand over a gizmo part.
        _canvas->setCursor(_painter->resolvePaintCursor().value_or(
            QCursor(gizmoHovered ? Qt::PointingHandCursor : Qt::ArrowCursor)));
        // The gizmo result is passed on so that the highlight can take account of a handle lying
        // over a part.
        if (w > 0 && h > 0) {
            updateHoverHighlight(ndc, w, h, gizmoHovered);
            updateHoverBalloon(p);
            placementPointerMove();
        }
    }
    // Plain hovering ends here as well. If a box was still open, the left button was released
    // without this view hearing of it, so the box and its paint preview are dropped and nothing is
    // selected.
    if (!(buttons & Qt::LeftButton)) {
        _selection.area().armed = false;
        if (_selection.area().selecting) {
            _selection.area().selecting = false;
            removeSelectionBox();
            _painter->clearAreaPaintPreview();
        }
        return;
    }
    const QPointF d = event.position() - _selection.area().start;
    // Once the threshold is passed the box stays open, even if the pointer comes back close to its
    // start.
    if (_selection.area().armed && !_selection.area().selecting &&
        (std::abs(d.x()) > BOX_THRESHOLD_PX || std::abs(d.y()) > BOX_THRESHOLD_PX)) {
        _selection.area().selecting = true;
        createSelectionBox();
    }
    if (_selection.area().selecting) {
        _selection.updateSelectionBoxGeometry(event.position());
        // The paint panel is asked before the tool mode, so with the panel open the box previews
        // paint even in the edge tool.
        if (_painter->isPaintPanelOpen()) {
            _painter->updateAreaPaintPreview(
                ScreenRect::spanning(_selection.area().start, event.position()), _canvas->width(),
                _canvas->height());
        } else if (_stores.editor && _stores.editor->state().toolMode == ToolMode::Edge) {
            updateAreaEdgeSelectionPreview(event.position());
        } else if (_stores.editor) {
            updateAreaSelectionPreview(event.position(),
                                       event.modifiers().testFlag(Qt::ShiftModifier));
        }
    }
}

// Undoes what onMouseDown set up, in a matching order. Each branch that ends a drag also clears
// the press point, so the end of a drag is not read as a click.
void SceneController::onMouseUp(QMouseEvent& event) {
    if (_cameras.isWalkthroughActive()) {
        if (event.button() == Qt::LeftButton) {
            setWalkthroughDrag(std::nullopt, event.position());
        }
        return;
    }
    // Cancelled before the menu is tested: a press too short to open the menu ends here and
    // carries on as an ordinary release.
    _radial->cancelRadialPress();
    if (_radial->isOpen()) {
        if (event.button() == Qt::LeftButton) {
            _radial->closeRadialMenu(true);
        }
        return;
    }
    // A left drag of a camera key mode ends like the other buttons' drags.
    const bool leftOrbit =
        event.button() == Qt::LeftButton && _cameras.isOrbitDragging() && !_pressPoint;
    if (event.button() != Qt::LeftButton || leftOrbit) {
        const Qt::MouseButtons orbiting = Qt::LeftButton | Qt::RightButton | Qt::MiddleButton;
        // Qt leaves the released button out of buttons(), so the orbit ends only when the last of
        // the three goes up. Releasing right while middle is still down keeps it running.
        if (_cameras.isOrbitDragging() && !(event.buttons() & orbiting)) {
            _cameras.endOrbitDrag();
        }
        return;
    }
    _selection.area().armed = false;
    if (_painter->endPaintStroke()) {
        // The stroke's ends select nothing.
        _pressPoint.reset();
        return;
    }
    if (_gizmo.isGizmoDragging()) {
        _gizmo.endGizmoDrag(event.position());
        _pressPoint.reset();
        return;
    }
    const bool shift = event.modifiers().testFlag(Qt::ShiftModifier);
    // The panel's box is tested before the ordinary one, so with the panel open the same rectangle
    // paints and does not select.
    if (_selection.area().selecting && _painter->isPaintPanelOpen()) {
        _selection.area().selecting = false;
        removeSelectionBox();
        _painter->performAreaPaint(ScreenRect::spanning(_selection.area().start, event.position()),
                                   _canvas->width(), _canvas->height());
        _pressPoint.reset();
        return;
    }
    if (_selection.area().selecting) {
        _selection.area().selecting = false;
        _selection.endAreaSelection(event.position(), shift, true);
        _pressPoint.reset();
        return;
    }
    // Empty when the press went to the cube, the radial menu or a side panel drag, and such a
    // release selects nothing.
    if (!_pressPoint) {
        return;
    }
    // The offset is taken before the point is cleared, and the point is cleared whether or not a
    // click follows.
    const QPointF d = event.position() - *_pressPoint;
    _pressPoint.reset();
    // A press consumed by a tool or the gizmo does not select, however little the pointer moved.
    if (!_pressConsumed && std::hypot(d.x(), d.y()) < CLICK_THRESHOLD_PX) {
        const Qt::KeyboardModifiers m = event.modifiers();
        performClickSelection({event.position(), m.testFlag(Qt::ShiftModifier),
                               m.testFlag(Qt::ControlModifier), m.testFlag(Qt::MetaModifier)});
    }
}

// The selection it needs normally comes from the first click, whose release has already run. A
// hovered gizmo handle blocks it, so quick presses on a handle do not move the camera.
void SceneController::onDoubleClick(QMouseEvent& event) {
    if (event.button() != Qt::LeftButton || !_stores.editor || isMovablePlayingBySlide() ||
        _stores.editor->state().selectedObjectIds.empty() ||
        (_gizmo.manipulator() && _gizmo.manipulator()->isAnyHandleHovered())) {
        return;
    }
    if (!openCommentEditor(event.position())) {
        focusOnSelection();
    }
}

void SceneController::resetRotationOfSelection() {
    if (!_stores.editor || !_stores.objects) {
        return;
    }
    // A copy is taken, so the loop does not depend on the editor's list staying unchanged while
    // the edits run.
    const std::vector<std::string> ids = _stores.editor->state().selectedObjectIds;
    if (ids.empty()) {
        return;
    }
    // All selected objects share one history step, so a single undo brings back every rotation.
    _stores.objects->runInHistoryStep([&] {
        for (const std::string& id : ids) {
            // The mesh and the record are set separately, so the view agrees with the model
            // without a rebuild, and an id that has only one of the two is still handled.
            if (SceneObject* mesh = _meshes.mesh(id)) {
                mesh->quaternion = IDENTITY_QUATERNION;
            }
            if (_stores.objects->findObject(id)) {
                _stores.objects->edit(id,
                                      [](ObjectRecord& r) { r.quaternion = IDENTITY_QUATERNION; });
            }
        }
    });
    requestRender();
}

// The entries hold pointers to the mesh, node and model, so they are good only as long as those
// objects live. Collect them again after meshes are added or removed.
std::vector<manipulators::SnapMesh> SceneController::snapMeshes() {
    std::vector<manipulators::SnapMesh> out;
    // The static empty list gives the reference below something lasting to bind to when there is
    // no layer store.
    static const std::vector<LayerRecord> NO_LAYERS;
    const auto& layers = _stores.layers ? _stores.layers->state().layers : NO_LAYERS;
    for (const MeshRegistry::Registered& r : currentMeshes()) {
        // Registered meshes without a render node are left out, so the result can be shorter than
        // the registry.
        if (!r.node) {
            continue;
        }
        const BaseModel* model = r.model;
        // An object counts as locked through its own flag or its layer. A mesh without a model
        // counts as unlocked.
        const bool locked =
            model && isObjectEffectivelyLocked(layers, model->record().layerId,
                                               model->record().locked);
        out.push_back({r.id, &r.mesh, r.node, model, locked});
    }
    return out;
}

void SceneController::radialMenuOpened() {
    // The press that opened the menu neither clicks nor draws a box.
    _pressPoint.reset();
    _selection.area().armed = false;
    // Orbiting is switched off while the menu is open, and radialMenuClosed must follow to switch
    // it on again.
    if (_cameras.controls()) {
        _cameras.controls()->enabled = false;
    }
    _selection.hideHover();
    requestRender();
}

void SceneController::radialMenuClosed() {
    if (_cameras.controls()) {
        _cameras.controls()->enabled = true;
    }
    requestRender();
}

// ---------------------------------------------------------------- area selection

// ---------------------------------------------------------------- event routing

bool SceneController::handleCanvasEvent(QObject*, QEvent* event) {
    // Until the controls and the canvas exist, events are reported as not handled. The wheel case
    // below uses both without further tests.
    if (!_cameras.controls() || !_canvas) {
        return false;
    }
    switch (event->type()) {
        case QEvent::MouseButtonPress:
            onMouseDown(*static_cast<QMouseEvent*>(event));
            return true;
        case QEvent::MouseMove:
            onMouseMove(*static_cast<QMouseEvent*>(event));
            return true;
        case QEvent::MouseButtonRelease:
            onMouseUp(*static_cast<QMouseEvent*>(event));
            return true;
        case QEvent::MouseButtonDblClick: {
            auto* mouse = static_cast<QMouseEvent*>(event);
            // Qt sends the second press as a double click: it clicks as well.
            onMouseDown(*mouse);
            // Must follow the press: onMouseDown sets up the click state first, and only then is
            // the comment opened or the camera focused.
            onDoubleClick(*mouse);
            return true;
        }
        case QEvent::Wheel: {
            auto* wheel = static_cast<QWheelEvent*>(event);
            // The trackpad gesture is tried first, then the controller's own wheel handling, and
            // zooming gets only what both declined.
            if (tryTrackpadPanOrRotate(wheelGestureOf(*wheel)) || onWheel(*wheel)) {
                return true;
            }
            // Qt reports 120 units for one notch of a common wheel: 240 gives two steps, and a
            // finer device sending 60 gives half a step.
            const double steps = wheel->angleDelta().y() / 120.0;
            _cameras.controls()->zoomStep(steps, wheel->position(),
                                          QSizeF(_canvas->width(), _canvas->height()));
            // This path does not go through requestRender, so the canvas is woken directly to show
            // the new zoom.
            _canvas->frames().wake();
            return true;
        }
        case QEvent::KeyPress:
        case QEvent::KeyRelease: {
            // Shift during a gizmo drag turns snapping over without pointer motion.
            auto* key = static_cast<QKeyEvent*>(event);
            // Auto-repeats are skipped so that one hold of Shift switches once. The event is still
            // reported as not handled and goes on to the usual key handling.
            if (key->key() == Qt::Key_Shift && !key->isAutoRepeat()) {
                const Qt::KeyboardModifiers m = key->modifiers();
                const bool ctrl = m.testFlag(Qt::ControlModifier) || m.testFlag(Qt::MetaModifier);
                // True only for a press without Ctrl or Meta. Every release passes false, which
                // agrees with onKeyDownBeforeLookup and onKeyUp.
                updateShiftSnapCancelDuringDrag(event->type() == QEvent::KeyPress && !ctrl);
            }
            return false;
        }
        case QEvent::Leave:
            // No further moves arrive once the pointer is outside, so the highlight has to be
            // cleared here or it would stay on the last part.
            _selection.setPointerOverCanvas(false);
            clearHoverVisuals();
            return false;
        case QEvent::ContextMenu:
            return true;  // the right button orbits
        default:
            return false;
    }
}

}  // namespace tevro::scene
