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

constexpr double CLICK_THRESHOLD_PX = 5;
constexpr double BOX_THRESHOLD_PX = 5;

// Set by the side panel's splitters and the folder tree while one is dragged.
bool isSidePanelResizing() {
    return qApp && qApp->property("resizingSidePanel").toBool();
}

}  // namespace

// The rectangle drawn over the view while a box is dragged.
class SelectionBox : public QWidget {
  public:
    explicit SelectionBox(QWidget* parent) : QWidget(parent) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_StyledBackground);
        setStyleSheet("background-color: rgba(0, 120, 212, 38); border: 1px solid #0078d4;");
    }
};

bool SceneController::isOrbitButton(Qt::MouseButton button) const {
    if (!_controls || !_controls->enabled) {
        return false;
    }
    const OrbitControls::Action action = button == Qt::LeftButton     ? _controls->leftButton
                                         : button == Qt::MiddleButton ? _controls->middleButton
                                         : button == Qt::RightButton  ? _controls->rightButton
                                                                      : OrbitControls::Action::None;
    return action != OrbitControls::Action::None;
}

bool SceneController::isMovablePlayingBySlide() const {
    return _movable && _movable->player().isPlayingBySlide();
}

void SceneController::beginOrbitDrag(const QMouseEvent& event) {
    const Qt::MouseButton button = event.button();
    if (isOrbitButton(button) && _dragAction == 0) {
        _dragAction = int(button == Qt::LeftButton     ? _controls->leftButton
                          : button == Qt::MiddleButton ? _controls->middleButton
                                                       : _controls->rightButton);
        _dragLast = event.position();
    }
}

void SceneController::onMouseDown(QMouseEvent& event) {
    if (_walkthroughActive) {
        if (event.button() == Qt::LeftButton) {
            setWalkthroughDrag(event.position(), event.position());
        }
        return;
    }
    commitWheelHistory();
    const Qt::MouseButton button = event.button();
    if (_radial->isOpen()) {
        // A click on a menu no longer held picks the sector under it; nothing else responds.
        if (button == Qt::LeftButton && !_radial->store().state().session->pressing) {
            _radial->updateRadialMenuHover(event.position());
            _radial->closeRadialMenu(true);
        }
        return;
    }
    if (isMovablePlayingBySlide()) {
        beginOrbitDrag(event);
        return;
    }
    if (button == Qt::LeftButton) {
        _radial->beginRadialPress(event.position());
    }
    if (button == Qt::RightButton && !isInteractionLocked() && placementRightPress()) {
        return;
    }
    if (button == Qt::RightButton && _manipulator && _canvas && !isInteractionLocked() &&
        _canvas->width() > 0 && _canvas->height() > 0) {
        const QPointF p = event.position();
        _activeCamera->updateWorldMatrix();
        if (_manipulator->tryReverseCubeClick(
                QVector2D(float(p.x() / _canvas->width() * 2 - 1),
                          float(1 - p.y() / _canvas->height() * 2)),
                *_activeCamera)) {
            return;
        }
    }
    const QPointF at = event.position();
    const bool overCube = isPointInSpaceNavigation(at.x(), at.y());
    if (button == Qt::LeftButton && overCube && !_gizmoDragging && !_camKeyModeActive) {
        // The cube takes the press, whether it hit a face or not.
        _pressPoint.reset();
        _areaSelect.armed = false;
        handleSpaceNavigationClick(at.x(), at.y());
        return;
    }
    if (button == Qt::RightButton && _spaceNavigationOrthoLocked && !overCube) {
        // A locked face view gives orbiting back on the right button.
        exitOrthographic();
    }
    if (button != Qt::LeftButton || _camKeyModeActive) {
        // The orbit controls take the other buttons, and all of them while a camera key is held.
        beginOrbitDrag(event);
        return;
    }
    _pressConsumed = false;
    _pressPoint = event.position();
    _areaSelect.start = event.position();
    _areaSelect.selecting = false;
    if (isInteractionLocked()) {
        // The release may still select; nothing else responds.
        _areaSelect.armed = false;
        return;
    }
    if (_painter->isPaintPanelOpen()) {
        // The panel turns presses into strokes and boxes: no gizmo, no edge pick.
        const bool picking =
            _stores.paintTool && _stores.paintTool->state().paintScope == PaintScope::Pick;
        if (_painter->isInPaintMode() && !picking && _painter->beginPaintStroke(event.position())) {
            _pressConsumed = true;
            _areaSelect.armed = false;
            return;
        }
        _areaSelect.armed = true;
        return;
    }
    if (_stores.editor && _stores.editor->state().toolMode == ToolMode::Edge) {
        const Qt::KeyboardModifiers m = event.modifiers();
        if (handleEdgeToolPress(event.position(), m.testFlag(Qt::ShiftModifier),
                                m.testFlag(Qt::ControlModifier) || m.testFlag(Qt::MetaModifier))) {
            _pressConsumed = true;
            _areaSelect.armed = false;
            return;
        }
    }
    if (beginGizmoDrag(event.position())) {
        _pressConsumed = true;
        _areaSelect.armed = false;
        return;
    }
    if (isSidePanelResizing()) {
        _pressPoint.reset();
        _areaSelect.armed = false;
        return;
    }
    _areaSelect.armed = true;
    _areaSelect.baseIds =
        _stores.editor ? _stores.editor->state().selectedObjectIds : std::vector<std::string>{};
    _areaSelect.lastIds.reset();
}

void SceneController::onMouseMove(QMouseEvent& event) {
    if (!_canvas) {
        return;
    }
    _pointerOverCanvas = true;
    if (_walkthroughActive) {
        _walkthroughDragCurrent = event.position();
        return;
    }
    if (isSidePanelResizing()) {
        return;
    }
    if (_radial->isOpen()) {
        _radial->updateRadialMenuHover(event.position());
        return;
    }
    _radial->pressMoved(event.position());
    if (_dragAction != 0) {
        const QSizeF view(_canvas->width(), _canvas->height());
        const QPointF delta = event.position() - _dragLast;
        _dragLast = event.position();
        if (_dragAction == int(OrbitControls::Action::Rotate)) {
            _controls->rotateByPixels(delta, view);
        } else if (_dragAction == int(OrbitControls::Action::Dolly)) {
            _controls->dollyByPixels(delta.y());
        } else {
            _controls->panByPixels(delta, view);
        }
        // The frame compares the camera with the last one drawn.
        _canvas->frames().wake();
        return;
    }
    if (isInteractionLocked()) {
        return;
    }
    if (_gizmoDragging) {
        dragGizmo(event);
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
    if (buttons == Qt::NoButton &&
        updateSpaceNavigationHover(event.position().x(), event.position().y())) {
        _canvas->setCursor(Qt::PointingHandCursor);
        return;
    }
    if (buttons == Qt::NoButton) {
        const double w = _canvas->width();
        const double h = _canvas->height();
        const QPointF p = event.position();
        const QPointF ndc = w > 0 && h > 0 ? QPointF(p.x() / w * 2 - 1, -(p.y() / h) * 2 + 1)
                                           : QPointF();
        bool gizmoHovered = false;
        if (_manipulator && w > 0 && h > 0) {
            _activeCamera->updateWorldMatrix();
            gizmoHovered = _manipulator->onMouseMove(QVector2D(ndc), *_activeCamera);
        }
        // The paint panel's cursor first, then the hand over a gizmo part.
        _canvas->setCursor(_painter->resolvePaintCursor().value_or(
            QCursor(gizmoHovered ? Qt::PointingHandCursor : Qt::ArrowCursor)));
        if (w > 0 && h > 0) {
            updateHoverHighlight(ndc, w, h, gizmoHovered);
            updateHoverBalloon(p);
            placementPointerMove();
        }
    }
    if (!(buttons & Qt::LeftButton)) {
        _areaSelect.armed = false;
        if (_areaSelect.selecting) {
            _areaSelect.selecting = false;
            removeSelectionBox();
            _painter->clearAreaPaintPreview();
        }
        return;
    }
    const QPointF d = event.position() - _areaSelect.start;
    if (_areaSelect.armed && !_areaSelect.selecting &&
        (std::abs(d.x()) > BOX_THRESHOLD_PX || std::abs(d.y()) > BOX_THRESHOLD_PX)) {
        _areaSelect.selecting = true;
        createSelectionBox();
    }
    if (_areaSelect.selecting) {
        updateSelectionBoxGeometry(event.position());
        if (_painter->isPaintPanelOpen()) {
            _painter->updateAreaPaintPreview(
                ScreenRect::spanning(_areaSelect.start, event.position()), _canvas->width(),
                _canvas->height());
        } else if (_stores.editor && _stores.editor->state().toolMode == ToolMode::Edge) {
            updateAreaEdgeSelectionPreview(event.position());
        } else if (_stores.editor) {
            updateAreaSelectionPreview(event.position(),
                                       event.modifiers().testFlag(Qt::ShiftModifier));
        }
    }
}

void SceneController::onMouseUp(QMouseEvent& event) {
    if (_walkthroughActive) {
        if (event.button() == Qt::LeftButton) {
            setWalkthroughDrag(std::nullopt, event.position());
        }
        return;
    }
    _radial->cancelRadialPress();
    if (_radial->isOpen()) {
        if (event.button() == Qt::LeftButton) {
            _radial->closeRadialMenu(true);
        }
        return;
    }
    // A left drag of a camera key mode ends like the other buttons' drags.
    const bool leftOrbit = event.button() == Qt::LeftButton && _dragAction != 0 && !_pressPoint;
    if (event.button() != Qt::LeftButton || leftOrbit) {
        const Qt::MouseButtons orbiting = Qt::LeftButton | Qt::RightButton | Qt::MiddleButton;
        if (_dragAction != 0 && !(event.buttons() & orbiting)) {
            _dragAction = 0;
        }
        return;
    }
    _areaSelect.armed = false;
    if (_painter->endPaintStroke()) {
        // The stroke's ends select nothing.
        _pressPoint.reset();
        return;
    }
    if (_gizmoDragging) {
        endGizmoDrag(event.position());
        _pressPoint.reset();
        return;
    }
    const bool shift = event.modifiers().testFlag(Qt::ShiftModifier);
    if (_areaSelect.selecting && _painter->isPaintPanelOpen()) {
        _areaSelect.selecting = false;
        removeSelectionBox();
        _painter->performAreaPaint(ScreenRect::spanning(_areaSelect.start, event.position()),
                                   _canvas->width(), _canvas->height());
        _pressPoint.reset();
        return;
    }
    if (_areaSelect.selecting) {
        _areaSelect.selecting = false;
        endAreaSelection(event.position(), shift, true);
        _pressPoint.reset();
        return;
    }
    if (!_pressPoint) {
        return;
    }
    const QPointF d = event.position() - *_pressPoint;
    _pressPoint.reset();
    if (!_pressConsumed && std::hypot(d.x(), d.y()) < CLICK_THRESHOLD_PX) {
        const Qt::KeyboardModifiers m = event.modifiers();
        performClickSelection({event.position(), m.testFlag(Qt::ShiftModifier),
                               m.testFlag(Qt::ControlModifier), m.testFlag(Qt::MetaModifier)});
    }
}

void SceneController::onDoubleClick(QMouseEvent& event) {
    if (event.button() != Qt::LeftButton || !_stores.editor || isMovablePlayingBySlide() ||
        _stores.editor->state().selectedObjectIds.empty() ||
        (_manipulator && _manipulator->isAnyHandleHovered())) {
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
    const std::vector<std::string> ids = _stores.editor->state().selectedObjectIds;
    if (ids.empty()) {
        return;
    }
    _stores.objects->runInHistoryStep([&] {
        for (const std::string& id : ids) {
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

void SceneController::updateHoverHighlight(QPointF ndc, double width, double height,
                                           bool gizmoHovered) {
    if (!_hoverRenderer || !_stores.editor) {
        return;
    }
    _lastMouseNdc = ndc;
    if (_painter->isInPaintMode()) {
        _hoverTarget.reset();
        _hoverRenderer->hide();
        if (_stores.paintTool->state().paintScope == PaintScope::Pick) {
            _painter->clearPaintHoverHighlight();
        } else {
            _painter->updatePaintHoverHighlight(ndc);
        }
        requestRender();
        return;
    }
    _painter->clearPaintHoverHighlight();
    const ToolMode tool = _stores.editor->state().toolMode;
    const auto meshOf = [this](const std::string& id) -> const SceneObject* {
        return _meshes.mesh(id);
    };
    if (tool == ToolMode::Edge && width > 0 && height > 0) {
        updateEdgeToolHover(ndc, width, height);
        return;
    }
    if (gizmoHovered || tool == ToolMode::Edge || width <= 0 || height <= 0) {
        clearHoverVisuals();
        return;
    }
    manipulators::PickSnapOptions options;
    options.includeVertices = tool == ToolMode::AddDimension ||
                              tool == ToolMode::AddOrdinateDimension ||
                              tool == ToolMode::AddProtractor || tool == ToolMode::AddComment ||
                              tool == ToolMode::MeasureDistance;
    _activeCamera->updateWorldMatrix();
    std::optional<manipulators::HoverTarget> target = manipulators::pickSnapCandidates(
        ndc, *_activeCamera, width, height, snapMeshes(), options);
    _hoverTarget = target ? std::make_unique<manipulators::HoverTarget>(*target) : nullptr;
    switch (tool) {
        case ToolMode::AddScrew:
        case ToolMode::AddPicture:
        case ToolMode::AddComment:
        case ToolMode::AddTextBoard:
        case ToolMode::MeasureDistance:
            _hoverRenderer->hide();
            break;
        case ToolMode::AddDimension:
            if (_hoverTarget && _hoverTarget->kind == manipulators::HoverKind::Vertex) {
                _hoverRenderer->update(_hoverTarget.get(), meshOf);
            } else {
                _hoverRenderer->hide();
            }
            break;
        default:
            _hoverRenderer->update(_hoverTarget.get(), meshOf);
            break;
    }
    requestRender();
}

void SceneController::clearHoverVisuals() {
    _hoverTarget.reset();
    setSlantHoverOverlay();
    if (_hoverRenderer) {
        _hoverRenderer->hide();
    }
    _painter->clearPaintHoverHighlight();
    _painter->clearAreaPaintPreview();
    requestRender();
}

std::vector<manipulators::SnapMesh> SceneController::snapMeshes() {
    std::vector<manipulators::SnapMesh> out;
    static const std::vector<LayerRecord> NO_LAYERS;
    const auto& layers = _stores.layers ? _stores.layers->state().layers : NO_LAYERS;
    for (const MeshRegistry::Registered& r : currentMeshes()) {
        if (!r.node) {
            continue;
        }
        const BaseModel* model = r.model;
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
    _areaSelect.armed = false;
    if (_controls) {
        _controls->enabled = false;
    }
    _hoverTarget.reset();
    if (_hoverRenderer) {
        _hoverRenderer->hide();
    }
    requestRender();
}

void SceneController::radialMenuClosed() {
    if (_controls) {
        _controls->enabled = true;
    }
    requestRender();
}

// ---------------------------------------------------------------- area selection

void SceneController::createSelectionBox() {
    removeSelectionBox();
    if (!_canvas) {
        return;
    }
    _selectionBox = new SelectionBox(_canvas->parentWidget());
    _selectionBox->raise();
    _selectionBox->show();
}

void SceneController::removeSelectionBox() {
    delete _selectionBox.data();
    _selectionBox = nullptr;
}

std::optional<QRect> SceneController::selectionBoxRect() const {
    if (!_selectionBox) {
        return std::nullopt;
    }
    return _selectionBox->geometry();
}

void SceneController::updateSelectionBoxGeometry(QPointF canvasPx) {
    if (!_selectionBox || !_canvas) {
        return;
    }
    const ScreenRect r = ScreenRect::spanning(_areaSelect.start, canvasPx);
    const QPoint origin = _canvas->mapTo(_canvas->parentWidget(), QPoint(0, 0));
    _selectionBox->setGeometry(QRect(QPoint(int(r.left), int(r.top)) + origin,
                                     QSize(int(r.right - r.left), int(r.bottom - r.top))));
}

void SceneController::updateAreaSelectionPreview(QPointF canvasPx, bool shift) {
    if (!_canvas || !_stores.editor) {
        return;
    }
    const ScreenRect rect = ScreenRect::spanning(_areaSelect.start, canvasPx);
    const double w = _canvas->width();
    const double h = _canvas->height();
    if (w <= 0 || h <= 0) {
        return;
    }
    _activeCamera->updateWorldMatrix();
    const QMatrix4x4 viewProjection =
        _activeCamera->projectionMatrix() * _activeCamera->worldMatrix().inverted();
    // The ids' strings are kept from move to move, so that they rarely allocate.
    std::vector<std::string>& touched = _areaSelect.touched;
    std::size_t count = 0;
    bool grouped = false;
    static const std::vector<LayerRecord> NO_LAYERS;
    PickableFolders folders(_stores.layers ? _stores.layers->state().layers : NO_LAYERS);
    _areaSelect.crossings.begin(viewProjection, w, h, rect);
    const std::vector<MeshRegistry::Registered> meshes = currentMeshes();
    for (std::size_t slot = 0; slot < meshes.size(); ++slot) {
        const MeshRegistry::Registered& r = meshes[slot];
        if (!r.node || !r.node->visible || !r.model || !folders.pickable(r.model->record())) {
            continue;
        }
        if (_areaSelect.crossings.crosses(slot, *r.node)) {
            if (count == touched.size()) {
                touched.push_back(r.id);
            } else {
                touched[count] = r.id;
            }
            ++count;
            grouped = grouped || r.model->record().groupId != 0;
        }
    }
    touched.resize(count);
    std::vector<std::string> expanded;
    if (grouped) {
        expanded = expandWithGroupMembers(touched);  // each mesh is met once: no group, no change
    }
    const std::vector<std::string>& found = grouped ? expanded : touched;
    std::vector<std::string> added;
    if (shift) {
        added = unionSelectionIds(_areaSelect.baseIds, found);
    }
    const std::vector<std::string>& next = shift ? added : found;
    if (areaSelectionUnchanged(next)) {
        return;
    }
    struct Previewing {
        bool& flag;
        ~Previewing() { flag = false; }
    } previewing{_areaSelect.previewing = true};
    _stores.editor->selectObjects(next);
    _areaSelect.lastIds = next;  // into the last move's strings
    // The store's listener has followed the selection, unless it listens to
    // another store (stores connected after the mount) or to none.
    const auto& selected = _stores.editor->state().selectedObjectIds;
    if (!_seenEditor || _seenEditor->selectedObjectIds != selected) {
        updateHighlights();
    }
}

bool SceneController::areaSelectionUnchanged(const std::vector<std::string>& next) const {
    // Selecting them again would change nothing in the store, yet every
    // listener would run (highlights, the gizmo over the whole selection).
    const EditorState& state = _stores.editor->state();
    return _areaSelect.lastIds == next && state.selectedObjectIds == next &&
           !state.selectedFolderId && state.maniLocate == 1;
}

void SceneController::endAreaSelection(QPointF canvasPx, bool shift, bool select) {
    removeSelectionBox();
    if (!select || !_stores.editor) {
        return;
    }
    if (_stores.editor->state().toolMode == ToolMode::Edge) {
        if (_hoverRenderer) {
            _hoverRenderer->hide();
        }
        performAreaEdgeSelection(canvasPx, shift);
        return;
    }
    updateAreaSelectionPreview(canvasPx, shift);
}

// ---------------------------------------------------------------- event routing

bool SceneController::handleCanvasEvent(QObject*, QEvent* event) {
    if (!_controls || !_canvas) {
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
            onDoubleClick(*mouse);
            return true;
        }
        case QEvent::Wheel: {
            auto* wheel = static_cast<QWheelEvent*>(event);
            if (tryTrackpadPanOrRotate(wheelGestureOf(*wheel)) || onWheel(*wheel)) {
                return true;
            }
            const double steps = wheel->angleDelta().y() / 120.0;
            _controls->zoomStep(steps, wheel->position(), QSizeF(_canvas->width(), _canvas->height()));
            _canvas->frames().wake();
            return true;
        }
        case QEvent::KeyPress:
        case QEvent::KeyRelease: {
            // Shift during a gizmo drag turns snapping over without pointer motion.
            auto* key = static_cast<QKeyEvent*>(event);
            if (key->key() == Qt::Key_Shift && !key->isAutoRepeat()) {
                const Qt::KeyboardModifiers m = key->modifiers();
                const bool ctrl = m.testFlag(Qt::ControlModifier) || m.testFlag(Qt::MetaModifier);
                updateShiftSnapCancelDuringDrag(event->type() == QEvent::KeyPress && !ctrl);
            }
            return false;
        }
        case QEvent::Leave:
            _pointerOverCanvas = false;
            clearHoverVisuals();
            return false;
        case QEvent::ContextMenu:
            return true;  // the right button orbits
        default:
            return false;
    }
}

}  // namespace tevro::scene
