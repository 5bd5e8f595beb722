/*
 * Routes attach, pointer and wheel calls to the gizmos of the current tool mode and hands their
 * results to optional callbacks; the part itself is changed by whoever listens. A press lets one
 * gizmo start a drag, onDrag feeds it, and onMouseUp ends it. Presses and wheel steps partly rely
 * on the hover state left by the last onMouseMove, so moves have to come first. Turns from cube
 * clicks and the wheel go through a queue that applies one step per requested frame. The balloon
 * anchors are computed from the gizmos' current positions.
 */
#include "app/manipulators/Manipulator.h"

#include <cmath>

#include "app/manipulators/gizmoParts.h"
#include "app/render/Camera.h"
#include "app/render/Node.h"
#include "core/records/vectorMath.h"

namespace tevro::manipulators {

namespace {

// The first two are lengths inside a gizmo's group and the third is multiplied by the resize
// gizmo's scale, so the distances grow with the handles.
constexpr double MOVE_BALLOON_DISTANCE = 0.55;
constexpr double PLANE_BALLOON_DISTANCE = 0.4;
constexpr double RESIZE_BALLOON_PUSH = 0.25;

bool hasGizmos(ToolMode mode) {
    return mode == ToolMode::Move || mode == ToolMode::Rotate || mode == ToolMode::Scale ||
           mode == ToolMode::Edge;
}

// A local point of a component's root in world space.
Vec3 componentPoint(const render::Node& group, const Vec3& local) {
    // Scales, then rotates, then moves. The x scale stands for all three axes, so this holds only
    // for a group scaled evenly.
    return vec3Of(group.position + group.quaternion.rotatedVector(qv(local) * group.scale.x()));
}

}  // namespace

Manipulator::Manipulator(render::Node& scene, std::function<void(std::function<void()>)> requestFrame,
                         std::function<void(const std::string&)> playSfx)
    : _requestFrame(std::move(requestFrame)), _playSfx(std::move(playSfx)) {
    // The ray tests the gizmo layer alone, so a part on another layer cannot block a handle.
    _raycaster.layers.set(GIZMO_LAYER);
    scene.add(_move.group);
    scene.add(_rotation.group);
    scene.add(_resize.group);
    scene.add(_protractorAngle.group);
    scene.add(_refPosition.group);
    scene.add(_planeMove.group);
    scene.add(_edge.group);
    scene.add(_edge.remoteGroup);
    scene.add(_roundEdge.group);
    scene.add(_slant.group);
    // The lambda looks at the member at the time of each change, so a callback set or replaced
    // after construction still takes effect. These lambdas capture this, so the object has to stay
    // at one address.
    _slant.onSlantCutChange = [this](const SlantCut& cut) {
        if (onSlantCutChange) {
            onSlantCutChange(cut);
        }
    };
    _roundEdge.onEdgeCutChange = [this](const RoundEdgeCut& cut) {
        if (onRoundEdgeCutChange) {
            onRoundEdgeCutChange(cut);
        }
    };
    _edge.onEdgeCutChange = [this](const EdgeCutChange& change) {
        if (onEdgeCutChange) {
            onEdgeCutChange(change);
        }
    };
    _refPosition.onChangeRequest = [this](int index) {
        if (onManiLocateChange) {
            onManiLocateChange(index);
        }
    };
}

Manipulator::~Manipulator() {
    dispose();
}

// The reference-position gizmo is left out because this class sends it only clicks.
bool Manipulator::isDragging() const {
    return _move.isDragging() || _planeMove.isDragging() || _rotation.isDragging() ||
           _resize.isDragging() || _protractorAngle.isDragging() || _edge.isDragging() || _roundEdge.isDragging() ||
           _slant.isDragging();
}

std::optional<int> Manipulator::activeMoveAxis() const {
    return _move.isDragging() ? std::optional<int>(_move.activeAxis()) : std::nullopt;
}

std::optional<int> Manipulator::activePlaneAxis() const {
    return _planeMove.isDragging() ? std::optional<int>(_planeMove.activePlane()) : std::nullopt;
}

std::optional<int> Manipulator::activeRotationAxis() const {
    return _rotation.isDragging() ? std::optional<int>(_rotation.activeAxis()) : std::nullopt;
}

// A negative index means nothing is hovered. Plane and reference-position hovers are not counted
// here; onMouseMove reports them through its result.
bool Manipulator::isAnyHandleHovered() const {
    return _move.hoveredAxis() >= 0 || _rotation.hoveredFreeAxis() >= 0 ||
           _rotation.hoveredCubeAxis() >= 0 || _resize.hoveredDirection() >= 0 ||
           isProtractorAngleHovered() || isHoveringEdgeCone() || _edge.hoveredEdge() >= 0 ||
           (_roundEdge.isShown() && (_roundEdge.hoveredCone() || _roundEdge.hoveredEdge() >= 0)) ||
           isHoveringSlantCone();
}

bool Manipulator::isProtractorAngleHovered() const {
    return _protractorAngle.isShown() && _protractorAngle.isHovered();
}

double Manipulator::protractorAngleValue() const {
    return _protractorAngle.isShown() ? _protractorAngle.currentAngle() : 0;
}

void Manipulator::overrideResizeState(const Vec3& size, const Vec3& position) {
    _resize.overrideCurrentSizeAndPosition(size, position);
}

void Manipulator::updateScale(const render::Camera& camera) {
    _move.updateScale(camera);
    _planeMove.updateScale(camera);
    _rotation.updateScale(camera);
    _resize.updateScale(camera);
    _protractorAngle.updateScale(camera);
    _refPosition.updateScale(camera);
    _edge.updateScale(camera);
    _roundEdge.updateScale(camera);
    _slant.updateScale(camera);
}

// Only a handle already on show is refreshed, so a call in another mode cannot bring it up.
void Manipulator::refreshRefPosition(const Vec3& centre, const Quat& quaternion, double length,
                                     int maniLocate) {
    if (_refPosition.isShown()) {
        _refPosition.show(centre, quaternion, length, maniLocate);
    }
}

// ---------------------------------------------------------------- attach

void Manipulator::attach(const Vec3& position, const Quat& quaternion, const Vec3& size,
                         const Quat& spaceQuaternion,
                         const std::optional<RefPositionContext>& refContext) {
    // Picked edges, the hovered cone and typed values outlive a rebuild of the part.
    if (_currentMode == ToolMode::Edge) {
        // After a change of editor kind the new editor is not shown yet, so none of these branches
        // returns and the code goes on to detach, which hides the old editor, and then to a fresh
        // show.
        if (_edgeEditor == EdgeEditorKind::Round && _roundEdge.isShown()) {
            _roundEdge.update(position, quaternion, size, _roundEdgeCutsRef);
            return;
        }
        if (_edgeEditor == EdgeEditorKind::Box && _edge.isShown()) {
            _edge.update(position, quaternion, size, _edgeCutsRef);
            return;
        }
        if (_edgeEditor == EdgeEditorKind::Slant && _slant.isShown()) {
            _slant.update(position, quaternion, size, _slantCutsRef);
            return;
        }
    }
    detach();
    switch (_currentMode) {
        case ToolMode::Move:
            _move.setSpaceQuaternion(spaceQuaternion);
            _move.show(position);
            _planeMove.setSpaceQuaternion(spaceQuaternion);
            _planeMove.show(position);
            break;
        case ToolMode::Rotate:
            _rotation.setSpaceQuaternion(spaceQuaternion);
            _rotation.show(position);
            break;
        case ToolMode::Scale:
            // The resize handles take the part's own rotation, since a size is measured along the
            // part's axes; the move and rotate gizmos take the space quaternion instead.
            _resize.showWithRotation(position, quaternion, size);
            break;
        case ToolMode::Edge:
            switch (_edgeEditor) {
                case EdgeEditorKind::Round:
                    _roundEdge.show(position, quaternion, size, _roundEdgeCutsRef);
                    break;
                case EdgeEditorKind::Slant:
                    _slant.show(position, quaternion, size, _slantCutsRef, _slantSection);
                    break;
                case EdgeEditorKind::Box:
                    _edge.show(position, quaternion, size, _edgeCutsRef);
                    break;
            }
            break;
        default:
            break;
    }
    const bool moveOrRotate = _currentMode == ToolMode::Move || _currentMode == ToolMode::Rotate;
    // The handle needs a context and a length along z of at least the minimum; a shorter part goes
    // without it.
    if (moveOrRotate && refContext && size.z >= REF_POSITION_MIN_LENGTH_M) {
        _refPosition.show(refContext->meshCenter, quaternion, size.z, refContext->maniLocate);
    }
}

// This also hides the protractor handle, which attach does not show again, so
// showProtractorAngleHandle has to be called after attach.
void Manipulator::detach() {
    _move.hide();
    _rotation.hide();
    _resize.hide();
    _protractorAngle.hide();
    _refPosition.hide();
    _planeMove.hide();
    _edge.hide();
    _roundEdge.hide();
    _slant.hide();
}

void Manipulator::showProtractorAngleHandle(const Vec3& position, const Quat& quaternion,
                                            double radius, double angle) {
    _protractorAngle.show(position, quaternion, radius, angle);
}

// ---------------------------------------------------------------- pointer

void Manipulator::setRay(QVector2D ndc, const render::Camera& camera) {
    _raycaster.setFromCamera(ndc, camera);
}

bool Manipulator::onMouseMove(QVector2D ndc, const render::Camera& camera) {
    if (!hasGizmos(_currentMode)) {
        return false;
    }
    setRay(ndc, camera);
    switch (_currentMode) {
        case ToolMode::Move:
            // The reference-position handle wins over the planes, and the planes over the arrows.
            // A hit returns before the later gizmos are tested, so their highlights are cleared by
            // hand; otherwise an old hover would stay and a press or wheel step could act on it.
            if (_refPosition.hitTest(_raycaster)) {
                _planeMove.resetHighlights();
                _move.clearHover();
                return true;
            }
            if (_planeMove.hitTest(_raycaster)) {
                _move.clearHover();
                return true;
            }
            return _move.hitTest(_raycaster);
        case ToolMode::Rotate:
            if (_refPosition.hitTest(_raycaster)) {
                return true;
            }
            return _rotation.hitTest(_raycaster);
        case ToolMode::Scale: {
            // Both tests run before their results are joined. Joining the calls directly with ||
            // would skip the angle test on a resize hit and leave its hover state out of date.
            const bool resize = _resize.hitTest(_raycaster);
            const bool angle = _protractorAngle.hitTest(_raycaster);
            return resize || angle;
        }
        case ToolMode::Edge:
            switch (_edgeEditor) {
                case EdgeEditorKind::Round: return _roundEdge.onMouseMove(_raycaster);
                case EdgeEditorKind::Slant: return _slant.onMouseMove(_raycaster);
                case EdgeEditorKind::Box: break;
            }
            return _edge.onMouseMove(_raycaster);
        default:
            return false;
    }
}

// The counterpart of the cube click in onMouseDown, turning by -90 instead of 90 degrees. A
// running turn does not block it: the new one is queued behind. False means that no cube was hit
// or that the mode or a drag ruled it out.
bool Manipulator::tryReverseCubeClick(QVector2D ndc, const render::Camera& camera) {
    if (_currentMode != ToolMode::Rotate || isDragging()) {
        return false;
    }
    setRay(ndc, camera);
    const std::optional<char> axis = _rotation.detectCubeClick(_raycaster);
    if (!axis) {
        return false;
    }
    queueQuarterTurn(*axis, -90);
    return true;
}

// True means a gizmo took the press. A click on a cube or a reference position returns false,
// since no drag follows, and sets _cubeClickHandled instead. Both flags are reset at the start, so
// they describe the latest press only.
bool Manipulator::onMouseDown(QVector2D ndc, QVector2D pointerPx, const Vec3& anchor,
                              const Vec3& objectSize, const render::Camera& camera, double width,
                              double height) {
    _cubeClickHandled = false;
    _edgeClickHandled = false;
    switch (_currentMode) {
        case ToolMode::Move: {
            setRay(ndc, camera);
            if (_refPosition.handleClick(_raycaster)) {
                _cubeClickHandled = true;
                return false;
            }
            // The hovered plane is the one found by the last onMouseMove. If its drag does not
            // start, the press goes on to the arrows. The arrows, hidden during a plane drag, come
            // back in onMouseUp, as do the planes after an arrow drag.
            if (_planeMove.hoveredPlane() >= 0 && _planeMove.startDrag(ndc, anchor)) {
                _move.group->visible = false;
                _refPosition.group->visible = false;
                return true;
            }
            const bool started = _move.startDrag(ndc, anchor);
            if (started) {
                _planeMove.group->visible = false;
                _refPosition.group->visible = false;
            }
            return started;
        }
        case ToolMode::Rotate: {
            setRay(ndc, camera);
            if (_refPosition.handleClick(_raycaster)) {
                _cubeClickHandled = true;
                return false;
            }
            // Cubes are tested before startDrag, so a press on one queues a turn and cannot begin
            // a free rotation.
            if (const std::optional<char> axis = _rotation.detectCubeClick(_raycaster)) {
                queueQuarterTurn(*axis, 90);
                _cubeClickHandled = true;
                return false;
            }
            return _rotation.startDrag(pointerPx, anchor, camera, width, height);
        }
        case ToolMode::Scale: {
            // The angle handle gets the press first; the resize handles are tried only if it
            // refuses.
            if (_protractorAngle.isShown()) {
                const Vec3 centre = _protractorAngle.centre();
                const Quat q = _protractorAngle.orientation();
                // The centre and a point one unit along the handle's local x axis are projected to
                // pixels, which gives the direction of that axis on the screen.
                const QVector2D c = projectToPixels(camera, qv(centre), width, height);
                const QVector2D b =
                    projectToPixels(camera, qv(centre + rotate(q, {1, 0, 0})), width, height);
                // Positive when the handle's y axis points away from the camera, so its plane is
                // seen from behind and angles run the other way on screen. With the camera at (0,
                // 5, 0), the centre at the origin and y upright, the product is -5: not flipped.
                const bool flipped =
                    dot(rotate(q, {0, 1, 0}), centre - vec3Of(camera.worldPosition())) > 0;
                if (_protractorAngle.startDrag(c, b, _protractorAngle.currentAngle(), flipped,
                                               pointerPx)) {
                    return true;
                }
            }
            return _resize.startDrag(ndc, objectSize, anchor);
        }
        case ToolMode::Edge: {
            setRay(ndc, camera);
            const QPointF px(pointerPx.x(), pointerPx.y());
            bool used = false;
            switch (_edgeEditor) {
                case EdgeEditorKind::Round:
                    used = _roundEdge.onMouseDown(_raycaster, px, QSizeF(width, height));
                    break;
                case EdgeEditorKind::Slant:
                    used = _slant.onMouseDown(_raycaster);
                    break;
                case EdgeEditorKind::Box:
                    used = _edge.onMouseDown(_raycaster, px, QSizeF(width, height), _edgeCutsRef);
                    break;
            }
            // A press that was used but started no drag counts as a click. The drag state has to
            // be read after the editor has handled the press, since that is what may start one.
            _edgeClickHandled = used && !isDragging();
            return used;
        }
        default:
            return false;
    }
}

void Manipulator::onDrag(QVector2D ndc, QVector2D pointerPx, const render::Camera& camera,
                         bool shift, bool alt, bool ctrl) {
    switch (_currentMode) {
        case ToolMode::Move: {
            // At most one of the two is dragging, because onMouseDown tries the arrows only when
            // no plane drag has started.
            const std::optional<Vec3> p = _planeMove.isDragging()
                                              ? _planeMove.drag(ndc, camera, shift, alt)
                                              : _move.drag(ndc, camera, shift, alt);
            if (p && onPositionChange) {
                onPositionChange(*p);
            }
            break;
        }
        case ToolMode::Rotate:
            if (const auto r = _rotation.drag(pointerPx, ndc, camera, shift, ctrl);
                r && onAxisRotation) {
                onAxisRotation(r->axis, r->totalDeg);
            }
            break;
        case ToolMode::Scale:
            // The angle and the resize handles share this mode, so the running drag decides. An
            // angle drag that gives no value sends nothing and does not fall through to resizing.
            if (_protractorAngle.isDragging()) {
                if (const auto a = _protractorAngle.drag(pointerPx, shift, alt); a && onAngleChange) {
                    onAngleChange(*a);
                }
            } else if (const auto r = _resize.drag(ndc, camera, shift, alt); r && onSizeChange) {
                onSizeChange(r->size, r->position);
            }
            break;
        case ToolMode::Edge:
            // The editors report their changes through the callbacks wired in the constructor, so
            // there is no result to pass on here.
            switch (_edgeEditor) {
                case EdgeEditorKind::Round:
                    _roundEdge.onDrag(QPointF(pointerPx.x(), pointerPx.y()), camera);
                    break;
                case EdgeEditorKind::Slant:
                    _slant.onDrag(ndc, camera, shift);
                    break;
                case EdgeEditorKind::Box:
                    _edge.onDrag(QPointF(pointerPx.x(), pointerPx.y()), camera);
                    break;
            }
            break;
        default:
            break;
    }
}

// Both drag states are read before endDrag clears them; read later, they would be false and the
// group hidden for the drag would stay hidden. Every gizmo is told to end, so the caller need not
// know which one was active.
void Manipulator::onMouseUp() {
    const bool planeDrag = _planeMove.isDragging();
    const bool arrowDrag = _move.isDragging();
    _move.endDrag();
    _rotation.endDrag();
    _resize.endDrag();
    _protractorAngle.endDrag();
    _planeMove.endDrag();
    _edge.onMouseUp();
    _roundEdge.onMouseUp();
    _slant.onMouseUp();
    if (planeDrag) {
        _move.group->visible = true;
    }
    if (arrowDrag) {
        _planeMove.group->visible = true;
    }
}

// The sign of the steps gives the direction. True means that the wheel was used up by a handle; no
// steps, a running drag or no hovered handle give false.
bool Manipulator::applyWheelAdjustment(int steps, double lengthStep) {
    if (steps == 0 || isDragging()) {
        return false;
    }
    switch (_currentMode) {
        case ToolMode::Move: {
            const int axis = _move.hoveredAxis();
            if (axis < 0) {
                return false;
            }
            // With a unit axis, 3 steps of 0.01 move the part 0.03 along the arrow, and -3 steps
            // the same distance back.
            const Vec3 next = _move.position() + _move.getWorldAxisVector(axis) * (steps * lengthStep);
            if (onPositionChange) {
                onPositionChange(next);
            }
            // The gizmos are moved here too, so a second wheel step that comes before the next
            // attach starts from the new position instead of repeating the first.
            _move.syncPosition(next);
            _planeMove.syncPosition(next);
            return true;
        }
        case ToolMode::Scale: {
            // A hovered angle handle goes before the resize handles, and its answer is final even
            // when it gives no angle.
            if (isProtractorAngleHovered()) {
                const std::optional<double> angle = _protractorAngle.applyWheelAdjustment(steps);
                if (angle && onAngleChange) {
                    onAngleChange(*angle);
                }
                return angle.has_value();
            }
            const int direction = _resize.hoveredDirection();
            const auto r = _resize.applyWheelAdjustment(direction, steps, lengthStep);
            if (r && onSizeChange) {
                onSizeChange(r->size, r->position);
            }
            return r.has_value();
        }
        case ToolMode::Rotate: {
            const int axis = _rotation.hoveredFreeAxis();
            if (axis < 0) {
                return false;
            }
            // A single step, so the whole turn lands on one frame, but still in order behind the
            // turns already waiting.
            animateAxisRotation(rotationAxisName(axis), steps * WHEEL_ROTATION_DEG, 1);
            return true;
        }
        case ToolMode::Edge: {
            const std::optional<EdgeCone> cone = activeEdgeHoveredCone();
            if (!cone) {
                return false;
            }
            switch (_edgeEditor) {
                case EdgeEditorKind::Round: return _roundEdge.applyWheelAdjustment(*cone, steps);
                case EdgeEditorKind::Slant: return _slant.applyWheelAdjustment(*cone, steps);
                case EdgeEditorKind::Box: break;
            }
            return _edge.applyWheelAdjustment(*cone, steps);
        }
        default:
            return false;
    }
}

// ---------------------------------------------------------------- rotation queue

void Manipulator::queueQuarterTurn(char axis, double degrees) {
    // The sound belongs to the click: it plays once as the turn is queued, not once per step.
    if (_playSfx) {
        _playSfx("gou");
    }
    animateAxisRotation(axis, degrees, QUARTER_TURN_STEPS);
}

// Splits the turn into equal parts behind those already waiting: 90 degrees in 6 steps would queue
// six of 15. Turns added during a run become part of it, so the start and end callbacks fire once
// for the whole run.
void Manipulator::animateAxisRotation(char axis, double totalDeg, int steps) {
    if (steps <= 0) {
        return;
    }
    // An empty queue alone does not mean a new run: while the last step is being delivered the
    // queue is already empty, but the pending flag is still set, so a turn added by that callback
    // continues the run.
    if (_rotationAnimQueue.empty() && !_rotationAnimPending && onRotationAnimQueueStart) {
        onRotationAnimQueueStart(axis);
    }
    for (int i = 0; i < steps; ++i) {
        _rotationAnimQueue.push_back({axis, totalDeg / steps});
    }
    // A pending frame will reach the new steps by itself. Asking for another would start a second
    // chain and apply two steps per frame.
    if (!_rotationAnimPending) {
        requestAnimationStep();
    }
}

void Manipulator::requestAnimationStep() {
    _rotationAnimPending = true;
    // Without a frame source the steps stay queued with the pending flag set, until
    // finishRotationAnimation applies them.
    if (!_requestFrame) {
        return;
    }
    // The frame may come after this object is gone or after the run was finished early. The weak
    // pointer covers the first case and has to be tested before _animGeneration, which is a
    // member. The generation covers the second: a frame asked for at 4 does nothing once the count
    // is 5.
    const std::weak_ptr<bool> alive = _alive;
    const std::uint64_t generation = _animGeneration;
    _requestFrame([this, alive, generation] {
        if (const auto a = alive.lock(); a && *a && generation == _animGeneration) {
            stepRotationAnimation();
        }
    });
}

void Manipulator::stepRotationAnimation() {
    if (!_rotationAnimQueue.empty()) {
        const RotationAnimStep step = _rotationAnimQueue.front();
        // The step leaves the queue before the callback runs, so a turn queued from the callback
        // is added behind the steps that are really left.
        _rotationAnimQueue.pop_front();
        if (onAxisRotationDeltaStep) {
            onAxisRotationDeltaStep(step.axis, step.deltaDeg);
        }
    }
    if (!_rotationAnimQueue.empty()) {
        requestAnimationStep();
        return;
    }
    // The flag is cleared before the end callback, so a turn queued from inside it starts a new
    // run with its own start callback and frame.
    _rotationAnimPending = false;
    if (onRotationAnimQueueEnd) {
        onRotationAnimQueueEnd();
    }
}

// Applies the remaining steps at once, so the turn still reaches its full angle, and then reports
// the end. When nothing is running it returns early and no end is reported.
void Manipulator::finishRotationAnimation() {
    if (!isRotationAnimating()) {
        return;
    }
    ++_animGeneration;  // the frame already asked for finds nothing left to do
    // The pending flag is still set here, so a turn added by the callback joins the queue without
    // asking for a frame, and this loop applies it as well.
    while (!_rotationAnimQueue.empty()) {
        const RotationAnimStep step = _rotationAnimQueue.front();
        _rotationAnimQueue.pop_front();
        if (onAxisRotationDeltaStep) {
            onAxisRotationDeltaStep(step.axis, step.deltaDeg);
        }
    }
    _rotationAnimPending = false;
    if (onRotationAnimQueueEnd) {
        onRotationAnimQueueEnd();
    }
}

// ---------------------------------------------------------------- balloon anchors

BalloonAnchor Manipulator::moveAnchor(int axis) const {
    // The distance is measured inside the group, so it follows the gizmo's size: at scale 2 the
    // point lies 1.1 from the group's position along the arrow.
    return {componentPoint(*_move.group, gizmoAxisDirection(axis) * MOVE_BALLOON_DISTANCE),
            _move.position()};
}

BalloonAnchor Manipulator::planeAnchor(int plane) const {
    const auto [a, b] = PlaneMoveGizmo::getPlaneAxes(plane);
    // The sum of the two axes puts the point on the plane's diagonal: for x and y it is (0.4, 0.4,
    // 0) before scaling.
    const Vec3 local = (gizmoAxisDirection(a) + gizmoAxisDirection(b)) * PLANE_BALLOON_DISTANCE;
    return {componentPoint(*_planeMove.group, local), _planeMove.position()};
}

BalloonAnchor Manipulator::rotationAnchor() const {
    return {vec3Of(_rotation.group->position), std::nullopt};
}

BalloonAnchor Manipulator::protractorAnchor() const {
    return {_protractorAngle.centre(), std::nullopt};
}

std::optional<BalloonAnchor> Manipulator::resizeAnchor(int direction) const {
    const std::optional<Vec3> p = getResizeHandleWorldPos(direction);
    if (!p) {
        return std::nullopt;
    }
    return BalloonAnchor{*p, _resize.currentPosition()};
}

// Empty when no drag is running, during a drag in one of the edge editors, and when a resize
// handle has no position to give.
std::optional<BalloonAnchor> Manipulator::getActiveBalloonAnchor() const {
    if (_move.isDragging()) {
        return moveAnchor(_move.activeAxis());
    }
    if (_planeMove.isDragging()) {
        return planeAnchor(_planeMove.activePlane());
    }
    if (_rotation.isDragging()) {
        return rotationAnchor();
    }
    if (_protractorAngle.isDragging()) {
        return protractorAnchor();
    }
    if (_resize.isDragging()) {
        return resizeAnchor(_resize.activeDirection());
    }
    return std::nullopt;
}

// The order decides when two handles are hovered: the angle handle comes before the resize
// handles, as in applyWheelAdjustment. Hovered planes and edge handles give no anchor.
std::optional<BalloonAnchor> Manipulator::getHoverBalloonAnchor() const {
    if (_move.hoveredAxis() >= 0) {
        return moveAnchor(_move.hoveredAxis());
    }
    if (_rotation.hoveredFreeAxis() >= 0) {
        return rotationAnchor();
    }
    if (isProtractorAngleHovered()) {
        return protractorAnchor();
    }
    if (_resize.hoveredDirection() >= 0) {
        return resizeAnchor(_resize.hoveredDirection());
    }
    return std::nullopt;
}

// Finds an anchor by name, with no drag or hover needed. For the two move kinds the index is an
// axis or plane from 0 to 2; for "resize" it is a direction, which getResizeHandleWorldPos checks;
// the other kinds ignore it. An unknown name gives none.
std::optional<BalloonAnchor> Manipulator::getPersistentBalloonAnchor(const std::string& kind,
                                                                     int index) const {
    if (kind == "move" && index >= 0 && index < 3) {
        return moveAnchor(index);
    }
    if (kind == "plane-move" && index >= 0 && index < 3) {
        return planeAnchor(index);
    }
    if (kind == "rotate") {
        return rotationAnchor();
    }
    if (kind == "resize") {
        return resizeAnchor(index);
    }
    if (kind == "protractor-angle") {
        return protractorAnchor();
    }
    return std::nullopt;
}

// Goes half the size out from the centre along the handle's direction, then a little further so
// the balloon clears the handle. For a size of 2 on that axis and a scale of 1, the face is 1 from
// the centre and the result 1.25.
std::optional<Vec3> Manipulator::getResizeHandleWorldPos(int direction) const {
    const int axis = resizeAxisIndex(direction);
    if (axis < 0 || !_resize.isHandleShown(direction)) {
        return std::nullopt;
    }
    const Vec3 c = _resize.currentPosition();
    const Vec3 p = c + rotate(_resize.orientation(),
                              resizeLocalDirection(direction) * (_resize.currentSize()[axis] / 2));
    const Vec3 out = p - c;
    // A part with almost no size on this axis leaves no outward direction to normalise, so the
    // point is returned without the push.
    if (length(out) < 1e-9) {
        return p;
    }
    // A scale of 0 counts as 1, which keeps the push from vanishing.
    const double s = _resize.scale() == 0 ? 1 : _resize.scale();
    return p + normalized(out) * (RESIZE_BALLOON_PUSH * s);
}

void Manipulator::attachBalloonTo(QWidget* container, TimerSource* timers) {
    // The balloon is created on the first call and kept, so the timers given with a later call
    // have no effect while it exists.
    if (!_balloon) {
        _balloon = new ValueBalloon(timers);
    }
    _balloon->attach(container);
    _edge.attachPanelTo(container);
    _roundEdge.attachPanelTo(container);
    _slant.attachPanelTo(container);
}

void Manipulator::dispose() {
    *_alive = false;
    delete _balloon.data();
    for (render::Node* group : {_move.group.get(), _rotation.group.get(), _resize.group.get(),
                                _protractorAngle.group.get(), _refPosition.group.get(),
                                _planeMove.group.get(), _edge.group.get(),
                                _edge.remoteGroup.get(), _roundEdge.group.get(),
                                _slant.group.get()}) {
        // The destructor calls dispose again after an explicit call; groups that have already left
        // the scene have no parent and are skipped.
        if (group->parent()) {
            group->removeFromParent();
        }
    }
}

}  // namespace tevro::manipulators
