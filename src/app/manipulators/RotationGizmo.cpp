/*
 * Builds a gizmo with three ring handles and three quarter-turn cubes, and turns a ring drag into
 * an angle about one axis. hitTest records the hovered ring, startDrag takes it as the active axis
 * and fixes the centre and start angle in pixels, drag returns the total turn since then, and
 * endDrag or hide restores the parts. Cubes are not dragged: detectCubeClick reports the axis of a
 * clicked one. During a drag, the ring area under the pointer picks the step size, which is kept
 * in _selectedPrecision. The axis index 0 to 2 links parts, colours and names throughout.
 */
#include "app/manipulators/RotationGizmo.h"

#include <cmath>
#include <numbers>

#include "app/manipulators/MoveGizmo.h"
#include "app/manipulators/dragMath.h"
#include "app/manipulators/gizmoParts.h"
#include "app/render/Camera.h"
#include "app/render/primitives.h"
#include "core/records/vectorMath.h"

namespace tevro::manipulators {

namespace {

constexpr float RING_RADIUS = 0.27f;
constexpr float RING_HALF_WIDTH = 0.025f;
constexpr float CUBE_DISTANCE = 0.3375f;
constexpr float TURN_CUBE_SIZE = 0.08f * 2 / 3;
constexpr float HIGHLIGHT_OPACITY = 0.28f;
constexpr double HIGHLIGHT_FACTOR = 1.25;

struct PrecisionRingSpec {
    float inner, outer;
    double colorFactor;
    float opacity;
    double precision;
};
// Inner radius, outer radius, colour factor, opacity and step in degrees: coarse steps near the
// centre, fine ones further out. The bands share their borders at 0.30 and 0.40, so there is no
// gap between them where a pointer would pick none.
constexpr PrecisionRingSpec PRECISION_RINGS[3] = {
    {0.0f, 0.30f, 0.8, 0.15f, 5},
    {0.30f, 0.40f, 1.0, 0.10f, 1},
    {0.40f, 0.50f, 1.2, 0.08f, 0.1},
};

// The plane of each axis's rotation, from the gizmo's xy plane (Conventions).
QQuaternion axisPlaneTurn(int axis) {
    // In a product the right-hand turn is applied first. The ring handle, centred on local +x,
    // ends up halfway between two axes: +x and +y for index 0, +x and +z for 1, +y and +z for 2,
    // so the three handles stay apart.
    switch (axis) {
        case 0:
            return QQuaternion::fromAxisAndAngle(0, 0, 1, 45);
        case 1:
            return QQuaternion::fromAxisAndAngle(0, 1, 0, -45) *
                   QQuaternion::fromAxisAndAngle(1, 0, 0, 90);
        default:
            return QQuaternion::fromAxisAndAngle(1, 0, 0, -45) *
                   QQuaternion::fromAxisAndAngle(0, 1, 0, -90);
    }
}

// Returns two points per tick, from the outer radius inwards; a step of 5 gives 72 ticks and 144
// points. The step is cut to a whole number and has to be at least 1 for the loop to advance.
std::vector<QVector3D> tickPairs(float outer, double everyDeg,
                                 float (*length)(int degrees)) {
    std::vector<QVector3D> pairs;
    for (int d = 0; d < 360; d += int(everyDeg)) {
        const float a = float(d) * float(std::numbers::pi / 180);
        const float l = length(d);
        pairs.emplace_back(outer * std::cos(a), outer * std::sin(a), 0);
        pairs.emplace_back((outer - l) * std::cos(a), (outer - l) * std::sin(a), 0);
    }
    return pairs;
}

// Turns culling off and sets the drawing rank: 998 for the precision area, 999 for the guide, 1000
// for handles and cubes.
std::shared_ptr<render::Drawable> part(std::shared_ptr<render::Drawable> d, int order) {
    d->renderOrder = order;
    d->frustumCulled = false;
    return d;
}

}  // namespace

char rotationAxisName(int axis) {
    return axis == 0 ? 'x' : axis == 1 ? 'y' : 'z';
}

RotationGizmo::RotationGizmo() : group(std::make_shared<render::Node>()) {
    group->layers.enable(GIZMO_LAYER);
    for (int axis = 0; axis < 3; ++axis) {
        buildAxis(axis);
    }
    _dragRaycaster.layers.set(GIZMO_LAYER);
    hideAuxiliaries();
    group->visible = false;
}

void RotationGizmo::buildAxis(int axis) {
    AxisParts& p = _axes[std::size_t(axis)];
    const std::uint32_t color = AXIS_COLORS[axis];
    p.turned = std::make_shared<render::Node>();
    p.turned->quaternion = axisPlaneTurn(axis);
    group->add(p.turned);

    // The ring handle: a band with an arrowhead at each end and a wider, undrawn hit band.
    p.ring.group = std::make_shared<render::Node>();
    auto band = hittable(part(render::makeMesh(std::make_shared<render::Geometry>(ringSector(
                                                   RING_RADIUS - RING_HALF_WIDTH,
                                                   RING_RADIUS + RING_HALF_WIDTH, -10, 10, 8)),
                                               gizmoMaterial(render::Shading::Lambert, color, 0.8f)),
                              1000));
    // Two triangles, each with its base at 10 degrees, from radius 0.21 to 0.33, and its tip at
    // 20, so they continue the band that ends at 10 on both sides.
    std::vector<QVector3D> heads;
    for (float sign : {-1.0f, 1.0f}) {
        const float base = sign * 10 * float(std::numbers::pi / 180);
        const float tip = sign * 20 * float(std::numbers::pi / 180);
        heads.emplace_back(0.21f * std::cos(base), 0.21f * std::sin(base), 0.0005f);
        heads.emplace_back(0.33f * std::cos(base), 0.33f * std::sin(base), 0.0005f);
        heads.emplace_back(RING_RADIUS * std::cos(tip), RING_RADIUS * std::sin(tip), 0.0005f);
    }
    auto arrowheads = hittable(part(render::makeMesh(std::make_shared<render::Geometry>(trianglesOf(heads)),
                                                     gizmoMaterial(render::Shading::Lambert, color, 0.8f)),
                                    1000));
    auto hitMaterial = gizmoMaterial(render::Shading::Unlit, color, 0);
    hitMaterial->visible = false;
    p.ring.hitBand = hittable(part(
        render::makeMesh(std::make_shared<render::Geometry>(ringSector(0.23f, 0.31f, -20, 20, 16)),
                         hitMaterial),
        1000));
    // The hit band is left out of this list because the list is what gets recoloured; classify
    // checks it separately.
    p.ring.meshes = {band, arrowheads};
    for (const auto& m : {band, arrowheads, p.ring.hitBand}) {
        p.ring.group->add(m);
    }
    p.turned->add(p.ring.group);

    p.guide = part(render::makeMesh(std::make_shared<render::Geometry>(
                                        ringSector(0.268f, 0.272f, 20, 340, 57)),
                                    gizmoMaterial(render::Shading::Unlit, color, 0.3f)),
                   999);
    p.turned->add(p.guide);

    p.precisionGroup = std::make_shared<render::Node>();
    for (int r = 0; r < 3; ++r) {
        const PrecisionRingSpec& spec = PRECISION_RINGS[r];
        PrecisionRing& ring = p.precisionRings[std::size_t(r)];
        ring.baseColor = scaleColor(color, spec.colorFactor);
        ring.baseOpacity = spec.opacity;
        ring.precision = spec.precision;
        ring.mesh = hittable(part(
            render::makeMesh(std::make_shared<render::Geometry>(
                                 ringSector(spec.inner, spec.outer, 0, 360, 64)),
                             gizmoMaterial(render::Shading::Unlit, ring.baseColor, spec.opacity)),
            998));
        p.precisionGroup->add(ring.mesh);
    }
    // Tick lengths by degree: on the 5-degree scale, 30 runs from 0.30 in to 0.26 and 35 to 0.28.
    // On the 1-degree scale, 30 runs from 0.40 to 0.30, across the whole middle band.
    const auto coarse = [](int d) { return d % 30 == 0 ? 0.04f : 0.02f; };
    const auto fine = [](int d) { return d % 30 == 0 ? 0.1f : d % 5 == 0 ? 0.05f : 0.015f; };
    p.precisionGroup->add(part(
        render::makeLineSegments(std::make_shared<render::Geometry>(linesOf(tickPairs(0.30f, 5, coarse))),
                                 gizmoMaterial(render::Shading::Unlit, 0x888888, 1)),
        998));
    p.precisionGroup->add(part(
        render::makeLineSegments(std::make_shared<render::Geometry>(linesOf(tickPairs(0.40f, 1, fine))),
                                 gizmoMaterial(render::Shading::Unlit, 0x666666, 1)),
        998));
    p.turned->add(p.precisionGroup);

    // The quarter-turn cube sits on the axis it turns about, not turned itself.
    const QVector3D along = qv(gizmoAxisDirection(axis));
    p.cube.group = std::make_shared<render::Node>();
    auto cube = hittable(part(
        render::makeMesh(std::make_shared<render::Geometry>(
                             render::boxMeshData(TURN_CUBE_SIZE, TURN_CUBE_SIZE, TURN_CUBE_SIZE)),
                         gizmoMaterial(render::Shading::Lambert, color, 0.6f)),
        1000));
    auto cubeEdges = part(render::makeLineSegments(std::make_shared<render::Geometry>(boxEdges(TURN_CUBE_SIZE)),
                                                   gizmoMaterial(render::Shading::Unlit, color, 1)),
                          1000);
    p.cube.meshes = {cube};
    p.cube.group->add(cube);
    p.cube.group->add(cubeEdges);
    p.cube.group->position = along * CUBE_DISTANCE;
    group->add(p.cube.group);
    // Runs from the centre to 0.2975, a little short of the cube's near face at about 0.311.
    p.cubeLine = part(render::makeLineSegments(std::make_shared<render::Geometry>(linesOf(
                                                   {QVector3D(), along * (CUBE_DISTANCE - 0.04f)})),
                                               gizmoMaterial(render::Shading::Unlit, color, 0.7f)),
                      1000);
    group->add(p.cubeLine);
}

// The handle's sector is centred on 0 degrees, so its middle is local +x at RING_RADIUS.
QVector3D RotationGizmo::ringHandleWorldPoint(int axis) const {
    return _axes[std::size_t(axis)].turned->worldMatrix().map(QVector3D(RING_RADIUS, 0, 0));
}

QVector3D RotationGizmo::cubeWorldPoint(int axis) const {
    return _axes[std::size_t(axis)].cube.group->worldPosition();
}

bool RotationGizmo::isGuideShown(int axis) const {
    return _axes[std::size_t(axis)].guide->visible;
}

// Recognises the lit ring by its opacity. The exact comparison works because
// highlightPrecisionRing writes the same constant and no base opacity equals it.
int RotationGizmo::highlightedPrecisionRing(int axis) const {
    const AxisParts& p = _axes[std::size_t(axis)];
    for (int r = 0; r < 3; ++r) {
        if (p.precisionRings[std::size_t(r)].mesh->materials[0]->opacity == HIGHLIGHT_OPACITY) {
            return r;
        }
    }
    return -1;
}

void RotationGizmo::setSpaceQuaternion(const Quat& q) {
    _spaceQuat = q;
    group->quaternion = qq(q);
}

void RotationGizmo::show(const Vec3& point) {
    group->position = qv(point);
    group->visible = true;
}

void RotationGizmo::updateScale(const render::Camera& camera) {
    if (!group->visible) {
        return;
    }
    const float s = float(ROTATION_GIZMO_SCALE * gizmoScaleFactor(camera, group->position));
    group->scale = QVector3D(s, s, s);
}

void RotationGizmo::hide() {
    group->visible = false;
    _hoveredFreeAxis = _hoveredCubeAxis = -1;
    endDrag();
}

// Returns 0 for a ring handle, 1 for a cube and 2 for anything else, with axis set to the owner or
// to -1. The precision rings fall under 2, so callers look past them to whatever lies behind.
int RotationGizmo::classify(const render::Node* object, int& axis) const {
    for (int a = 0; a < 3; ++a) {
        const AxisParts& p = _axes[std::size_t(a)];
        axis = a;
        if (object == p.ring.hitBand.get()) {
            return 0;
        }
        for (const auto& m : p.ring.meshes) {
            if (object == m.get()) {
                return 0;
            }
        }
        if (object == p.cube.meshes[0].get()) {
            return 1;
        }
    }
    axis = -1;
    return 2;
}

bool RotationGizmo::hitTest(const render::Raycaster& raycaster) {
    // Refusing during a drag keeps the active ring's highlight and precision area from being
    // reset.
    if (!group->visible || isDragging()) {
        return false;
    }
    const auto hits = intersectShown(raycaster, *group);
    resetHighlights();
    hideAuxiliaries();
    _hoveredFreeAxis = _hoveredCubeAxis = -1;
    for (const render::Intersection& hit : hits) {
        int axis = -1;
        const int kind = classify(hit.object, axis);
        if (kind == 0) {
            _hoveredFreeAxis = axis;
            for (const auto& m : _axes[std::size_t(axis)].ring.meshes) {
                setMaterialColor(*m, GIZMO_HIGHLIGHT_COLOR);
            }
            showAuxiliaries(axis);
            return true;
        }
        if (kind == 1) {
            _hoveredCubeAxis = axis;
            setMaterialColor(*_axes[std::size_t(axis)].cube.meshes[0], GIZMO_HIGHLIGHT_COLOR);
            return true;
        }
    }
    return false;
}

void RotationGizmo::showAuxiliaries(int axis) {
    _axes[std::size_t(axis)].guide->visible = true;
    _axes[std::size_t(axis)].precisionGroup->visible = true;
}

void RotationGizmo::hideAuxiliaries() {
    for (AxisParts& p : _axes) {
        for (PrecisionRing& r : p.precisionRings) {
            setMaterialColor(*r.mesh, r.baseColor);
            r.mesh->materials[0]->opacity = r.baseOpacity;
        }
        p.guide->visible = false;
        p.precisionGroup->visible = false;
    }
}

// Lights the active axis's ring whose step matches, within 1e-9, and puts the others back to their
// base look; an empty value or a step no ring has leaves none lit.
void RotationGizmo::highlightPrecisionRing(std::optional<double> precision) {
    if (_activeType < 0 || _activeType > 2) {
        return;
    }
    for (PrecisionRing& r : _axes[std::size_t(_activeType)].precisionRings) {
        const bool lit = precision && std::abs(r.precision - *precision) < 1e-9;
        setMaterialColor(*r.mesh, lit ? scaleColor(r.baseColor, HIGHLIGHT_FACTOR) : r.baseColor);
        r.mesh->materials[0]->opacity = lit ? HIGHLIGHT_OPACITY : r.baseOpacity;
    }
}

std::optional<char> RotationGizmo::detectCubeClick(const render::Raycaster& raycaster) {
    if (!group->visible) {
        return std::nullopt;
    }
    for (const render::Intersection& hit : intersectShown(raycaster, *group)) {
        int axis = -1;
        const int kind = classify(hit.object, axis);
        if (kind == 0) {
            return std::nullopt;  // a ring in front of a cube wins
        }
        if (kind == 1) {
            return rotationAxisName(axis);
        }
    }
    return std::nullopt;
}

bool RotationGizmo::startDrag(QVector2D pointerPx, const Vec3& anchor, const render::Camera& camera,
                              double width, double height) {
    if (_hoveredFreeAxis < 0) {
        return false;
    }
    _activeType = _hoveredFreeAxis;
    const Vec3 axisVector = rotate(_spaceQuat, gizmoAxisDirection(_activeType));
    // An axis pointing away from the viewer makes its turn look reversed on screen, so drag flips
    // the sign.
    _isAxisReversed = dot(axisVector, vec3Of(camera.worldDirection())) > 0;
    _rotationCenter = projectToPixels(camera, qv(anchor), width, height);
    _rotationStartAngle = computeAngle(pointerPx);
    _totalRotationAngle = 0;
    for (int a = 0; a < 3; ++a) {
        AxisParts& p = _axes[std::size_t(a)];
        p.ring.group->visible = a == _activeType;
        p.cube.group->visible = false;
        p.cubeLine->visible = false;
        if (a != _activeType) {
            p.guide->visible = false;
            p.precisionGroup->visible = false;
        }
    }
    showAuxiliaries(_activeType);
    // The step chosen in an earlier drag still applies until the pointer meets a ring.
    highlightPrecisionRing(_selectedPrecision);
    return true;
}

double RotationGizmo::computeAngle(QVector2D pointerPx) const {
    return screenAngleDeg(pointerPx.x() - _rotationCenter.x(), pointerPx.y() - _rotationCenter.y());
}

std::optional<AxisRotation> RotationGizmo::drag(QVector2D pointerPx, QVector2D ndc,
                                                const render::Camera& camera, bool shift,
                                                bool ctrl) {
    if (_activeType < 0) {
        return std::nullopt;
    }
    // Measured from the start angle on every call, so rounding to steps does not build up; the
    // caller gets the total turn, not the change since the last call.
    const double raw = rotationDragRaw(_rotationStartAngle, computeAngle(pointerPx));
    double step = CTRL_ROTATION_STEP_DEG;
    if (!ctrl) {
        _dragRaycaster.setFromCamera(ndc, camera);
        // The rays are tested against world matrices, which have to match the group's current
        // place and scale.
        group->updateWorldMatrix(true, true);
        const AxisParts& p = _axes[std::size_t(_activeType)];
        std::optional<double> found;
        float nearest = 0;
        for (const PrecisionRing& r : p.precisionRings) {
            const auto hits = _dragRaycaster.intersectObject(*r.mesh, false);
            // Equal distances keep the inner, coarser ring, as on a shared border.
            if (!hits.empty() && (!found || hits.front().distance < nearest)) {
                found = r.precision;
                nearest = hits.front().distance;
            }
        }
        // Off the rings the last step stays in force. With ctrl this block is skipped, so the
        // chosen step returns when ctrl is released.
        if (found) {
            _selectedPrecision = *found;
        }
        step = _selectedPrecision;
    }
    const RotationStep stepped = stepRotationAngle(raw, step, shift);
    _snappedTo45 = stepped.snappedTo45;
    // A snap to 45 degrees overrides the step, so no ring is lit.
    highlightPrecisionRing(_snappedTo45 ? std::nullopt : std::optional<double>(step));
    _totalRotationAngle = _isAxisReversed ? -stepped.angle : stepped.angle;
    // Negating zero gives -0.0, which compares equal to 0; this turns it into plain zero.
    if (_totalRotationAngle == 0) {
        _totalRotationAngle = 0;
    }
    return AxisRotation{rotationAxisName(_activeType), _totalRotationAngle};
}

// Also called from hide, so it has to work when no drag is running.
void RotationGizmo::endDrag() {
    _activeType = ROTATION_NONE;
    _snappedTo45 = false;
    resetHighlights();
    hideAuxiliaries();
    for (AxisParts& p : _axes) {
        p.ring.group->visible = true;
        p.cube.group->visible = true;
        p.cubeLine->visible = true;
    }
}

void RotationGizmo::resetHighlights() {
    for (int a = 0; a < 3; ++a) {
        AxisParts& p = _axes[std::size_t(a)];
        for (const auto& m : p.ring.meshes) {
            setMaterialColor(*m, AXIS_COLORS[a]);
        }
        setMaterialColor(*p.cube.meshes[0], AXIS_COLORS[a]);
    }
}

}  // namespace tevro::manipulators
