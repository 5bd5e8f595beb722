/*
 * Draws and drives the handles that tilt the cut on one end of a part. show() stores the part's
 * pose, size, section and cuts and selects an end; from then on two live angles, _angleY and
 * _angleXZ, feed the cones, guide lines, red overlay and panel. Dragging, the wheel and typed
 * values all meet in applyAngle(), which limits the angle, redraws and reports the cut through
 * onSlantCutChange. The stored cuts change when the owner passes new ones to show() or update().
 * updateScale() has to run with the camera for the handles to keep their size on screen.
 */
#include "app/manipulators/SlantCutEditor.h"

#include <QWidget>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "app/manipulators/CutConeEditor.h"
#include "app/manipulators/cutHandles.h"
#include "app/manipulators/gizmoParts.h"
#include "app/render/Camera.h"
#include "core/geometry/slantCut.h"
#include "core/records/evaluateExpression.h"
#include "core/records/poseMath.h"

namespace tevro::manipulators {

namespace {

constexpr std::uint32_t SLANT_SELECT_COLOR = 0xFF2020;
constexpr float SLANT_SELECT_OPACITY = 0.2f;
// Lower orders draw first: the hover fill at 997, the selected fill and guides at 998, the cones
// at 999 and the outline at 1000.
constexpr int SLANT_FILL_ORDER = 998;
constexpr int SLANT_CONE_ORDER = 999;
constexpr int SLANT_OUTLINE_ORDER = 1000;
constexpr float SLANT_CONE_RADIUS = 0.04f * 2 / 3;
constexpr float SLANT_CONE_HEIGHT = 0.12f * 2 / 3;
constexpr int SLANT_CONE_SEGMENTS = 16;
constexpr double SLANT_CONE_OFFSET_M = 0.08;
constexpr float SLANT_GUIDE_OPACITY = 0.9f;
constexpr int SLANT_RIM_PIECES = 64;

char coneOfAxis(std::string_view axis) {
    return axis == SLANT_AXIS_Y ? 'A' : 'B';
}

std::string_view axisOfCone(char cone) {
    return cone == 'A' ? SLANT_AXIS_Y : SLANT_AXIS_XZ;
}

std::uint32_t coneColour(char cone) {
    return cone == 'A' ? EDGE_CONE_A_COLOR : EDGE_CONE_B_COLOR;
}

// A cone centred on its node, tip along +y.
std::shared_ptr<render::Drawable> slantCone(std::uint32_t colour) {
    auto cone = hittable(render::makeMesh(
        std::make_shared<render::Geometry>(coneAlongY(SLANT_CONE_RADIUS, SLANT_CONE_HEIGHT,
                                                      SLANT_CONE_SEGMENTS, -SLANT_CONE_HEIGHT / 2)),
        gizmoMaterial(render::Shading::Lambert, colour, 0.8f)));
    cone->renderOrder = SLANT_CONE_ORDER;
    cone->frustumCulled = false;
    return cone;
}

std::shared_ptr<render::Drawable> guideLine(const SlantGuide& guide, std::uint32_t colour) {
    auto line = render::makeLineSegments(
        std::make_shared<render::Geometry>(linesOf({qv(guide.from), qv(guide.to)})),
        gizmoMaterial(render::Shading::Unlit, colour, SLANT_GUIDE_OPACITY));
    line->renderOrder = SLANT_FILL_ORDER;
    line->frustumCulled = false;
    line->visible = guide.shown;
    return line;
}

// Turns a run of points into the pairs a segment list needs. A closed run of 4 gives 4 segments,
// the last from point 3 back to point 0; an open run of 2 gives one. The bound adds to i because n
// is unsigned, and n - 1 would wrap on an empty list.
std::shared_ptr<render::Drawable> fatLoop(const std::vector<QVector3D>& points, bool closed) {
    std::vector<QVector3D> pairs;
    const std::size_t n = points.size();
    for (std::size_t i = 0; i + (closed ? 0 : 1) < n; ++i) {
        pairs.push_back(points[i]);
        pairs.push_back(points[(i + 1) % n]);
    }
    auto material = gizmoMaterial(render::Shading::Unlit, SLANT_SELECT_COLOR, 1);
    material->transparent = false;
    material->lineWidth = SLANT_OUTLINE_WIDTH_PX;
    auto line = render::makeFatLines(std::make_shared<render::Geometry>(linesOf(pairs)), material);
    line->renderOrder = SLANT_OUTLINE_ORDER;
    line->frustumCulled = false;
    return line;
}

}  // namespace

// Sheets build their band from the whole clamped list. Other sections use the cut of this end
// alone, and findSlantCut() gives null when it has none.
std::shared_ptr<render::Drawable> slantEndFill(const Vec3& size, std::string_view crossSection,
                                               const std::vector<SlantCut>& cuts, int end,
                                               std::uint32_t colour, float opacity, int order) {
    const std::vector<SlantCut> clamped = clampSlantCuts(cuts, size);
    MeshData fill = isSheetSection(crossSection)
                        ? buildSlantEndBandGeometry(size, clamped, end)
                        : buildSlantEndCapGeometry(size, crossSection, findSlantCut(clamped, end), end);
    auto mesh = render::makeMesh(std::make_shared<render::Geometry>(std::move(fill)),
                                 gizmoMaterial(render::Shading::Unlit, colour, opacity));
    mesh->renderOrder = order;
    mesh->frustumCulled = false;
    return mesh;
}

SlantCutEditor::SlantCutEditor() : group(std::make_shared<render::Node>()) {
    group->visible = false;
}

// The panel sits under the container widget, which may delete it first. The QPointer is then null
// and the delete does nothing; otherwise the editor has to delete the panel itself.
SlantCutEditor::~SlantCutEditor() {
    hide();
    delete _panel.data();
}

std::optional<char> SlantCutEditor::hoveredCone() const {
    if (!_hovered) {
        return std::nullopt;
    }
    return coneOfAxis(_hovered->place.axis);
}

// ---------------------------------------------------------------- show, update, hide

void SlantCutEditor::show(const Vec3& position, const Quat& quaternion, const Vec3& size,
                          const std::vector<SlantCut>& cuts, std::string_view crossSection) {
    // Drops the previous part's drawables, hover and drag. The new values must be stored before
    // selectEnd(), which builds from them, and the group must be visible by then, because
    // refreshPanel() hides the panel while isShown() is false.
    hide();
    group->visible = true;
    group->position = qv(position);
    group->quaternion = qq(quaternion);
    _quaternion = quaternion;
    _size = size;
    _cutsRef = cuts;
    _crossSection = std::string(crossSection);
    selectEnd(cuts.empty() ? 0 : cuts.front().end);
}

// Keeps the selected end and the existing cones, so a drag in progress and the _hovered pointer
// survive. The section is not passed here, so a different one needs show().
void SlantCutEditor::update(const Vec3& position, const Quat& quaternion, const Vec3& size,
                            const std::vector<SlantCut>& cuts) {
    group->position = qv(position);
    group->quaternion = qq(quaternion);
    _quaternion = quaternion;
    _size = size;
    _cutsRef = cuts;
    if (_selectedEnd >= 0) {
        syncCurrentFromRef();
        placeCones();
        rebuildGuides();
        refreshSelectOverlay();
        refreshPanel();
    }
}

void SlantCutEditor::hide() {
    group->visible = false;
    _selectedEnd = -1;
    _hoveredEnd = -1;
    _hovered = nullptr;
    _drag.reset();
    clearOverlays();
    clearCones();
}

void SlantCutEditor::selectEndByIndex(int end) {
    if (isShown()) {
        selectEnd(end);
    }
}

// Throws away the drawables and builds them again for the new end. clearCones() also hides the
// panel, which refreshPanel() shows again. _hoveredEnd must go back to -1 with its fill, or
// setHoveredEnd() would see no change and draw nothing.
void SlantCutEditor::selectEnd(int end) {
    _selectedEnd = end;
    clearOverlays();
    clearCones();
    _hoveredEnd = -1;
    syncCurrentFromRef();
    refreshSelectOverlay();
    buildCones();
    placeCones();
    refreshPanel();
}

// Zeroing both angles first makes an end without a stored cut read as straight. A cut has one
// axis, so a 15 degree cut about XZ gives _angleY 0 and _angleXZ 15.
void SlantCutEditor::syncCurrentFromRef() {
    _angleY = 0;
    _angleXZ = 0;
    if (const SlantCut* cut = findSlantCut(_cutsRef, _selectedEnd)) {
        (cut->axis == SLANT_AXIS_XZ ? _angleXZ : _angleY) = cut->angleDeg;
    }
}

// ---------------------------------------------------------------- overlays

std::optional<SlantCut> SlantCutEditor::cutForOverlay(int end) const {
    // The selected end uses the live angles, which can run ahead of _cutsRef during a drag; other
    // ends use the stored list.
    if (end == _selectedEnd) {
        return currentCutForEnd(end, _angleY, _angleXZ);
    }
    if (const SlantCut* stored = findSlantCut(_cutsRef, end)) {
        return *stored;
    }
    return std::nullopt;
}

// Swaps the selected end's stored cut for the live one, keeps the rest and clamps the list as a
// whole. Keeping the old cut would leave two entries for that end.
std::vector<SlantCut> SlantCutEditor::sheetOverlayCuts() const {
    std::vector<SlantCut> cuts;
    for (const SlantCut& cut : _cutsRef) {
        if (cut.end != _selectedEnd) {
            cuts.push_back(cut);
        }
    }
    if (const std::optional<SlantCut> current = currentCutForEnd(_selectedEnd, _angleY, _angleXZ)) {
        cuts.push_back(*current);
    }
    return clampSlantCuts(cuts, _size);
}

std::shared_ptr<render::Drawable> SlantCutEditor::buildFill(int end, std::uint32_t colour,
                                                            float opacity, int order) const {
    std::vector<SlantCut> cuts;
    if (isSheet()) {
        cuts = sheetOverlayCuts();
    } else if (const std::optional<SlantCut> cut = cutForOverlay(end)) {
        cuts.push_back(*cut);
    }
    return slantEndFill(_size, _crossSection, cuts, end, colour, opacity, order);
}

std::shared_ptr<render::Drawable> SlantCutEditor::buildOutline(int end) const {
    if (isSheet()) {
        // A sheet's end is outlined by one open segment at y = 0. Without a segment the result is
        // null, and refreshSelectOverlay() adds no outline.
        const auto segment = slantEndEdgeSegment(_size, sheetOverlayCuts(), end);
        if (!segment) {
            return nullptr;
        }
        return fatLoop({QVector3D(float(segment->first.x), 0, float(segment->first.z)),
                        QVector3D(float(segment->second.x), 0, float(segment->second.z))},
                       false);
    }
    const std::optional<SlantCut> cut = cutForOverlay(end);
    const auto onEnd = [&](double x, double y) {
        const double z = cut ? slantCutOffsetAt(x, y, _size, *cut) : outEdge(end, _size);
        return QVector3D(float(x), float(y), float(z));
    };
    std::vector<QVector3D> rim;
    const double w = _size.x / 2;
    const double h = _size.y / 2;
    if (_crossSection == "circle") {
        // Each of the 64 steps is 5.625 degrees, so i = 16 lands at 90 degrees, on (0, w). The
        // loop stops short of 360 because fatLoop() closes the rim.
        for (int i = 0; i < SLANT_RIM_PIECES; ++i) {
            const double a = 2 * std::numbers::pi * i / SLANT_RIM_PIECES;
            rim.push_back(onEnd(w * std::cos(a), w * std::sin(a)));
        }
    } else {
        // Any section but a circle is outlined by the rectangle of its size, corners in order
        // around the rim.
        rim = {onEnd(w, h), onEnd(-w, h), onEnd(-w, -h), onEnd(w, -h)};
    }
    return fatLoop(rim, true);
}

void SlantCutEditor::refreshSelectOverlay() {
    dropDrawable(_selectFill);
    dropDrawable(_selectOutline);
    if (_selectedEnd < 0) {
        return;
    }
    _selectFill = buildFill(_selectedEnd, SLANT_SELECT_COLOR, SLANT_SELECT_OPACITY, SLANT_FILL_ORDER);
    group->add(_selectFill);
    _selectOutline = buildOutline(_selectedEnd);
    if (_selectOutline) {
        group->add(_selectOutline);
    }
}

void SlantCutEditor::setHoveredEnd(std::optional<int> end) {
    if (!isShown()) {
        return;
    }
    // The selected end has its own fill, so it counts as no hover. With end 0 selected, hovering 1
    // gives 1, while 0 or no end gives -1.
    const int next = !end || *end == _selectedEnd ? -1 : *end;
    if (next == _hoveredEnd) {
        return;
    }
    _hoveredEnd = next;
    dropDrawable(_hoverFill);
    if (next >= 0) {
        _hoverFill = buildFill(next, SLANT_HOVER_COLOR, SLANT_HOVER_OPACITY, SLANT_HOVER_ORDER);
        group->add(_hoverFill);
    }
}

void SlantCutEditor::clearOverlays() {
    dropDrawable(_selectFill);
    dropDrawable(_selectOutline);
    dropDrawable(_hoverFill);
}

// ---------------------------------------------------------------- cones

void SlantCutEditor::buildCones() {
    // Settles how many cones there are and makes their meshes. They are not yet placed, so
    // placeCones() has to follow, as it does in selectEnd().
    clearCones();
    const SlantHandles handles =
        placeSlantHandles(_selectedEnd, _size, isSheet(), _angleY, _angleXZ, 0);
    for (const SlantConePlace& place : handles.cones) {
        Cone cone{place, slantCone(coneColour(coneOfAxis(place.axis)))};
        group->add(cone.mesh);
        _cones.push_back(std::move(cone));
    }
    rebuildGuides();
}

// The guides depend on the cut only, not on the handle scale.
void SlantCutEditor::rebuildGuides() {
    for (auto& guide : _guides) {
        dropDrawable(guide);
    }
    _guides.clear();
    if (_selectedEnd < 0) {
        return;
    }
    const SlantHandles handles =
        placeSlantHandles(_selectedEnd, _size, isSheet(), _angleY, _angleXZ, 0);
    for (const SlantGuide& guide : handles.guides) {
        auto line = guideLine(guide, coneColour(coneOfAxis(guide.axis)));
        group->add(line);
        _guides.push_back(std::move(line));
    }
}

void SlantCutEditor::placeCones() {
    if (_selectedEnd < 0 || _cones.empty()) {
        return;
    }
    // The inputs match those of buildCones() apart from the offset, so places and cones are paired
    // by index. Positions are in the part's frame; the group carries them into the world.
    const SlantHandles handles = placeSlantHandles(_selectedEnd, _size, isSheet(), _angleY,
                                                   _angleXZ, _handleScale * SLANT_CONE_OFFSET_M);
    for (std::size_t i = 0; i < _cones.size() && i < handles.cones.size(); ++i) {
        Cone& cone = _cones[i];
        cone.place = handles.cones[i];
        cone.mesh->visible = cone.place.shown;
        cone.mesh->position = qv(cone.place.position);
        cone.mesh->quaternion = carrierTurnOnto(cone.place.up);
        const float s = float(_handleScale);
        cone.mesh->scale = QVector3D(s, s, s);
    }
    recolourCones();
}

void SlantCutEditor::recolourCones() {
    for (const Cone& cone : _cones) {
        // The drag is matched by axis and side, not by pointer, so the dragged cone stays lit
        // after the pointer slips off it.
        const bool lit = &cone == _hovered ||
                         (_drag && _drag->cone == coneOfAxis(cone.place.axis) &&
                          _drag->side == cone.place.side);
        setMaterialColor(*cone.mesh, lit ? GIZMO_HIGHLIGHT_COLOR
                                         : coneColour(coneOfAxis(cone.place.axis)));
    }
}

void SlantCutEditor::clearCones() {
    for (Cone& cone : _cones) {
        dropDrawable(cone.mesh);
    }
    _cones.clear();
    // _hovered points into _cones and would dangle once the vector is cleared.
    _hovered = nullptr;
    for (auto& guide : _guides) {
        dropDrawable(guide);
    }
    _guides.clear();
    if (_panel) {
        _panel->hide();
    }
}

void SlantCutEditor::updateScale(const render::Camera& camera) {
    if (!isShown()) {
        return;
    }
    // The matrix must be current before the scale is taken from the group's world position and the
    // panel anchor is mapped through it.
    group->updateWorldMatrix(true, false);
    _handleScale = gizmoScaleFactor(camera, group->worldPosition());
    placeCones();
    const QSizeF viewSize = _container ? QSizeF(_container->size()) : QSizeF();
    if (_panel && !_panel->isHidden() && _selectedEnd >= 0 && viewSize.width() > 0 &&
        viewSize.height() > 0) {
        const Vec3 anchor =
            placeSlantHandles(_selectedEnd, _size, isSheet(), _angleY, _angleXZ, 0).panelAnchor;
        const QVector2D px = projectToPixels(camera, group->worldMatrix().map(qv(anchor)),
                                             viewSize.width(), viewSize.height());
        _panel->placeAbove(QPointF(px.x(), px.y()));
    }
}

// ---------------------------------------------------------------- pointer

const SlantCutEditor::Cone* SlantCutEditor::coneHit(const render::Raycaster& raycaster) {
    // Hits that belong to no visible cone are passed over, so an overlay in front does not end the
    // search. The returned pointer lasts until _cones changes.
    for (const render::Intersection& hit : intersectShown(raycaster, *group)) {
        for (const Cone& cone : _cones) {
            if (hit.object == cone.mesh.get() && cone.mesh->visible) {
                return &cone;
            }
        }
    }
    return nullptr;
}

bool SlantCutEditor::onMouseMove(const render::Raycaster& raycaster) {
    if (!isShown() || _selectedEnd < 0) {
        return false;
    }
    const Cone* hit = coneHit(raycaster);
    if (hit != _hovered) {
        _hovered = hit;
        recolourCones();
    }
    return _hovered != nullptr;
}

bool SlantCutEditor::onMouseDown(const render::Raycaster& raycaster) {
    if (!isShown() || _selectedEnd < 0) {
        return false;
    }
    const Cone* hit = coneHit(raycaster);
    if (!hit) {
        return false;
    }
    _drag = Drag{coneOfAxis(hit->place.axis), hit->place.side};
    recolourCones();
    return true;
}

// Solves the drag in the part's own frame by carrying the pointer ray through the inverse of the
// group's matrix, so the part's pose does not affect the angle. The result is a new angle, not a
// step; without one the cut stays as it was.
void SlantCutEditor::onDrag(QVector2D pointerNdc, const render::Camera& camera, bool shiftHeld) {
    if (!_drag || _selectedEnd < 0) {
        return;
    }
    render::Raycaster raycaster;
    raycaster.setFromCamera(pointerNdc, camera);
    group->updateWorldMatrix(true, false);
    const render::Ray local = raycaster.ray.transformed(group->worldMatrix().inverted());
    const std::string_view axis = axisOfCone(_drag->cone);
    const double current = axis == SLANT_AXIS_Y ? _angleY : _angleXZ;
    const std::optional<double> angle =
        slantDragAngle(vec3Of(local.origin), vec3Of(local.direction), _selectedEnd, axis, _size,
                       current, _drag->side, shiftHeld);
    if (angle) {
        applyAngle(_selectedEnd, axis, *angle);
    }
}

void SlantCutEditor::onMouseUp() {
    _drag.reset();
    recolourCones();
}

// The side comes from the hovered cone, or is 1 when none is hovered. False tells the caller that
// the wheel changed nothing.
bool SlantCutEditor::applyWheelAdjustment(char cone, int steps) {
    if (!isShown() || _selectedEnd < 0 || steps == 0) {
        return false;
    }
    const std::string_view axis = axisOfCone(cone);
    const double current = axis == SLANT_AXIS_Y ? _angleY : _angleXZ;
    const int side = _hovered ? _hovered->place.side : 1;
    applyAngle(_selectedEnd, axis, slantWheelAngle(current, steps, side));
    return true;
}

// ---------------------------------------------------------------- angles

void SlantCutEditor::applyAngle(int end, std::string_view axis, double angle) {
    const double result = limitSlantAngle(_size, end, axis, angle, _cutsRef);
    // An end carries one cut about one axis, so setting one angle clears the other: with _angleY
    // at 20, turning cone B to 10 leaves 0 and 10.
    _angleY = axis == SLANT_AXIS_Y ? result : 0;
    _angleXZ = axis == SLANT_AXIS_Y ? 0 : result;
    placeCones();
    rebuildGuides();
    refreshSelectOverlay();
    refreshPanel();
    // Runs last, when angles and drawing agree, since the listener may answer with update(). It
    // gets the limited angle, and _cutsRef keeps the old cut until a new list is passed in.
    if (onSlantCutChange) {
        onSlantCutChange(SlantCut{end, std::string(axis), result});
    }
}

// ---------------------------------------------------------------- panel

void SlantCutEditor::attachPanelTo(QWidget* container) {
    if (!container) {
        return;
    }
    _container = container;
    // Qt hides a widget when its parent changes; refreshPanel() below shows it again if an end is
    // selected.
    if (_panel && _panel->parentWidget() != container) {
        _panel->setParent(container);
    }
    refreshPanel();
}

void SlantCutEditor::makePanel() {
    delete _panel.data();
    _panelWithB = !isSheet();
    _panel = EdgeCutPanel::anglesOnly(_container, _panelWithB);
    // Both callbacks hold this, so the panel must not outlive the editor; the destructor deletes
    // it.
    _panel->onCommit = [this](EdgeField field, const QString& text) {
        commitValue(field == EdgeField::B ? 'B' : 'A', text);
    };
    _panel->onFieldRequest = [this](EdgeField field) {
        beginValueInputForCone(field == EdgeField::B ? 'B' : 'A', QString());
    };
    _panel->hide();
}

void SlantCutEditor::refreshPanel() {
    if (!_container) {
        return;
    }
    if (!isShown() || _selectedEnd < 0) {
        if (_panel) {
            _panel->hide();
        }
        return;
    }
    // Equal values mean the wrong fields: true and true is a B field on a sheet, false and false a
    // missing B field on another section.
    if (!_panel || _panelWithB == isSheet()) {
        makePanel();
    }
    _panel->showAngles(_angleY, _angleXZ);
    if (_panel->isHidden()) {
        _panel->show();
        _panel->raise();
    }
}

bool SlantCutEditor::beginHoveredValueInputWithChar(const QString& character) {
    const char cone = _hovered ? coneOfAxis(_hovered->place.axis) : 'A';
    return beginValueInputForCone(cone, character, _hovered ? _hovered->place.side : 1);
}

bool SlantCutEditor::beginValueInputForCone(char cone, const std::optional<QString>& initial,
                                            std::optional<int> sideHint) {
    if (!isShown() || _selectedEnd < 0 || (cone == 'B' && isSheet())) {
        return false;
    }
    refreshPanel();
    if (!_panel) {
        return false;
    }
    const double current = cone == 'A' ? _angleY : _angleXZ;
    // Keeps the sign for commitValue(). A hint wins, otherwise the current angle decides: at -12
    // the side is -1, and typing 20 commits -20.
    _inputSide = sideHint ? *sideHint : (current < 0 ? -1 : 1);
    return _panel->beginEdit(cone == 'A' ? EdgeField::A : EdgeField::B, initial);
}

void SlantCutEditor::commitValue(char cone, const QString& text) {
    if (_selectedEnd < 0) {
        return;
    }
    const std::string_view axis = axisOfCone(cone);
    // The evaluator gets the current angle without its sign, because _inputSide puts the sign
    // back. With side -1, a result of -5 becomes 5.
    const double magnitude = std::abs(axis == SLANT_AXIS_Y ? _angleY : _angleXZ);
    const double typed = evaluateExpression(text.toStdString(), magnitude);
    if (!std::isfinite(typed)) {
        refreshPanel();
        return;
    }
    applyAngle(_selectedEnd, axis, _inputSide < 0 ? -typed : typed);
}

}  // namespace tevro::manipulators
