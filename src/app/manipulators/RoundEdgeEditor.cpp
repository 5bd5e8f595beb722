/*
 * Draws one selected end of a round part and turns pointer and panel input into cut values for it.
 * show and update store the pose, radius, length and a copy of the cuts. selectEnd then rebuilds
 * the highlight and cones for one end, while placeCones only moves the existing cones to match
 * _values. A press tries the cones first and the end rings second. Edits leave through
 * notifyChange, but _cutsRef changes only when the owner calls show or update, so the owner has to
 * feed accepted cuts back.
 */
#include "app/manipulators/RoundEdgeEditor.h"

#include <QWidget>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "app/manipulators/cutHandles.h"
#include "app/manipulators/gizmoParts.h"
#include "app/render/Camera.h"
#include "app/render/Raycaster.h"
#include "core/geometry/roundGeometry.h"
#include "core/records/poseMath.h"

namespace tevro::manipulators {

namespace {

constexpr float RING_PICK_TUBE = 0.008f;
constexpr int RING_PICK_RADIAL = 8;
constexpr int RING_PICK_TUBULAR = 32;
constexpr int RING_PICK_ORDER = 998;
constexpr int RING_HIGHLIGHT_ORDER = 1000;

// A torus round the z axis at height z.
MeshData ringPickTorus(float radius, float tube, float z) {
    std::vector<QVector3D> corners;
    const auto at = [&](int i, int j) {
        const float u = 2 * float(std::numbers::pi) * float(i) / RING_PICK_TUBULAR;
        const float v = 2 * float(std::numbers::pi) * float(j) / RING_PICK_RADIAL;
        const float r = radius + tube * std::cos(v);
        return QVector3D(r * std::cos(u), r * std::sin(u), z + tube * std::sin(v));
    };
    for (int i = 0; i < RING_PICK_TUBULAR; ++i) {
        for (int j = 0; j < RING_PICK_RADIAL; ++j) {
            const QVector3D a = at(i, j), b = at(i + 1, j), c = at(i + 1, j + 1), d = at(i, j + 1);
            corners.insert(corners.end(), {a, b, c, a, c, d});
        }
    }
    return trianglesOf(corners);
}

// Makes 64 separate segments as point pairs, 128 points in all. Each inner point is stored twice,
// as the end of one segment and the start of the next, and k = 64 comes back to the start angle.
std::shared_ptr<render::Drawable> ringHighlight(float radius, float z) {
    std::vector<QVector3D> pairs;
    for (int i = 0; i < ROUND_EDGE_HIGHLIGHT_PIECES; ++i) {
        for (const int k : {i, i + 1}) {
            const float u = 2 * float(std::numbers::pi) * float(k) / ROUND_EDGE_HIGHLIGHT_PIECES;
            pairs.emplace_back(radius * std::cos(u), radius * std::sin(u), z);
        }
    }
    auto material = gizmoMaterial(render::Shading::Unlit, EDGE_HIGHLIGHT_COLOR, 1);
    material->lineWidth = ROUND_EDGE_HIGHLIGHT_WIDTH_PX;
    auto line = render::makeFatLines(std::make_shared<render::Geometry>(linesOf(pairs)), material);
    line->renderOrder = RING_HIGHLIGHT_ORDER;
    line->frustumCulled = false;
    return line;
}

}  // namespace

RoundEdgeEditor::RoundEdgeEditor()
    : CutConeEditor("panel.property.roundEdgeMode",
                    {std::string(EDGE_MODE_ROUND), 0, 0, DEFAULT_CHAMFER_DEG}) {}

// The call to hide resolves to this class's own version and drops the rings, highlight and cones
// while the members holding them still exist.
RoundEdgeEditor::~RoundEdgeEditor() {
    hide();
}

// Takes the axial depth of the first stored cut that belongs to another end, or 0 when there is
// none. With end 0 selected and depths 2 on end 0 and 3 on end 1 it gives 3. limits and
// onPanelMode pass this on, so the allowed depth at one end can depend on the other.
double RoundEdgeEditor::otherEndDepthB() const {
    for (const RoundEdgeCut& cut : _cutsRef) {
        if (cut.edgeIndex != _selectedEdge) {
            return cut.faceBDist;
        }
    }
    return 0;
}

EdgeCutLimits RoundEdgeEditor::limits() const {
    if (_selectedEdge < 0) {
        return {};
    }
    return roundEdgeLimits(_values.mode, _radius, _length, otherEndDepthB());
}

// ---------------------------------------------------------------- show, update, hide

void RoundEdgeEditor::show(const Vec3& position, const Quat& quaternion, const Vec3& size,
                           const std::vector<RoundEdgeCut>& cuts) {
    // Everything from an earlier part goes first, and the pose, size and cuts must be set before
    // the rings and the selection, which are built from them.
    hide();
    group->visible = true;
    setPose(position, quaternion);
    _radius = size.x / 2;
    _length = size.z;
    _cutsRef = cuts;
    buildPickRings();
    if (!_cutsRef.empty()) {
        // A copy, so that the pointer handed to selectEnd does not point into _cutsRef.
        const RoundEdgeCut first = _cutsRef.front();
        selectEnd(first.edgeIndex, &first);
    } else {
        selectEnd(0, nullptr);
    }
}

void RoundEdgeEditor::update(const Vec3& position, const Quat& quaternion, const Vec3& size,
                             const std::vector<RoundEdgeCut>& cuts) {
    setPose(position, quaternion);
    _cutsRef = cuts;
    // Rings are rebuilt only when the size differs. A change of pose or depth alone keeps the
    // drawables, so that an update arriving in answer to an edit merely moves the cones.
    if (size.x / 2 != _radius || size.z != _length) {
        _radius = size.x / 2;
        _length = size.z;
        buildPickRings();
        dropDrawable(_highlight);
        if (const std::optional<double> z = roundEndZ(_selectedEdge, _length)) {
            _highlight = ringHighlight(float(_radius), float(*z));
            group->add(_highlight);
        }
    }
    if (_selectedEdge >= 0) {
        // With no stored cut for the selected end, the present values stay as they are. The angle
        // is also left alone, because a stored cut carries only a mode and two depths.
        if (const RoundEdgeCut* cut = findEdgeCut(_cutsRef, _selectedEdge)) {
            _values.mode = cut->mode;
            _values.distA = cut->faceADist;
            _values.distB = cut->faceBDist;
        }
        placeCones();
    }
}

void RoundEdgeEditor::hide() {
    group->visible = false;
    resetPointer();
    for (auto& ring : _pickRings) {
        dropDrawable(ring);
    }
    _pickRings.clear();
    clearDrawing();
}

// The position of a ring in _pickRings is its end number, 0 or 1, and onMouseDown relies on this.
// roundEndZ is dereferenced unchecked here, so it must yield a height for both ends.
void RoundEdgeEditor::buildPickRings() {
    for (auto& ring : _pickRings) {
        dropDrawable(ring);
    }
    _pickRings.clear();
    for (const int end : {0, 1}) {
        auto ring = hittable(render::makeMesh(
            std::make_shared<render::Geometry>(
                ringPickTorus(float(_radius), RING_PICK_TUBE, float(*roundEndZ(end, _length)))),
            gizmoMaterial(render::Shading::Unlit, 0xFFFF00, 0)));
        ring->renderOrder = RING_PICK_ORDER;
        ring->frustumCulled = false;
        group->add(ring);
        _pickRings.push_back(ring);
    }
}

void RoundEdgeEditor::clearDrawing() {
    dropDrawable(_highlight);
    clearCones();
}

void RoundEdgeEditor::selectEdgeByIndex(int end, const RoundEdgeCut* cut) {
    if (isShown()) {
        // The cut is copied before selectEnd clears the drawing and replaces the values, so the
        // caller's record need not outlast those steps.
        const std::optional<RoundEdgeCut> held = cut ? std::optional(*cut) : std::nullopt;
        selectEnd(end, held ? &*held : nullptr);
    }
}

// Switches the selection without notifying the listener, since choosing an end is not an edit. An
// end without a height leaves the drawing cleared and builds nothing new. The values must be set
// before placeCones reads them.
void RoundEdgeEditor::selectEnd(int end, const RoundEdgeCut* cut) {
    clearDrawing();
    const std::optional<double> z = roundEndZ(end, _length);
    if (!z) {
        return;
    }
    _selectedEdge = end;
    _highlight = ringHighlight(float(_radius), float(*z));
    group->add(_highlight);
    if (cut) {
        // The present angle is passed along because the stored cut has none of its own.
        _values = valuesFromStoredCut(cut, _values.angleDeg);
    } else {
        _values = {std::string(EDGE_MODE_ROUND), 0, 0, DEFAULT_CHAMFER_DEG};
    }
    buildCones(false);
    placeCones();
}

// ---------------------------------------------------------------- drawing

void RoundEdgeEditor::placeCones() {
    const std::optional<int> s = roundEndSign(_selectedEdge);
    const std::optional<double> z = roundEndZ(_selectedEdge, _length);
    if (!s || !z || !_coneA) {
        return;
    }
    _coneAGroup->position = qv(Vec3{_radius - _values.distA, 0, *z});
    _coneAGroup->quaternion = carrierTurnOnto({-1, 0, 0});
    _coneBGroup->position = qv(Vec3{_radius, 0, *z - *s * _values.distB});
    _coneBGroup->quaternion = carrierTurnOnto({0, 0, -double(*s)});
    refreshPanel();
}

std::optional<Vec3> RoundEdgeEditor::panelAnchor() const {
    const std::optional<double> z = roundEndZ(_selectedEdge, _length);
    return z ? std::optional(Vec3{_radius, 0, *z}) : std::nullopt;
}

// ---------------------------------------------------------------- pointer

bool RoundEdgeEditor::onMouseMove(const render::Raycaster& raycaster) {
    return hoverHandles(raycaster, _pickRings);
}

bool RoundEdgeEditor::onMouseDown(const render::Raycaster& raycaster, QPointF pointerPx,
                                  QSizeF viewSize) {
    if (!isShown()) {
        return false;
    }
    const std::vector<render::Intersection> hits = intersectShown(raycaster, *group);
    // Cones come before rings, so a press where both overlap starts a drag and does not reselect
    // the end.
    if (startConeDrag(hits, pointerPx, viewSize)) {
        return true;
    }
    for (std::size_t i = 0; i < _pickRings.size(); ++i) {
        const render::Drawable* ring = _pickRings[i].get();
        // Any hit on a ring counts, not just the nearest one. If the ray meets both rings, end 0
        // wins because it is tested first.
        if (std::any_of(hits.begin(), hits.end(),
                        [ring](const render::Intersection& h) { return h.object == ring; })) {
            selectEnd(int(i), findEdgeCut(_cutsRef, int(i)));
            return true;
        }
    }
    return false;
}

// Both directions point into the material, matching the offsets in placeCones, so moving along
// them means a deeper cut.
std::optional<Vec3> RoundEdgeEditor::coneDragDirection(EdgeCone cone) const {
    const std::optional<int> s = roundEndSign(_selectedEdge);
    if (!s) {
        return std::nullopt;
    }
    return cone == 'A' ? Vec3{-1, 0, 0} : Vec3{0, 0, -double(*s)};
}

// ---------------------------------------------------------------- values

void RoundEdgeEditor::onPanelMode(std::string_view mode) {
    if (!isShown() || _selectedEdge < 0) {
        return;
    }
    // The new values are set before the notification, which reads them from _values.
    setValues(switchRoundEdgeMode(_values, mode, _radius, _length, otherEndDepthB()));
    notifyChange();
}

void RoundEdgeEditor::notifyChange() {
    if (!onEdgeCutChange || _selectedEdge < 0) {
        return;
    }
    // The listener is called through a copy, so it may replace or clear onEdgeCutChange while it
    // is still running.
    const auto listener = onEdgeCutChange;
    listener(RoundEdgeCut{_selectedEdge, _values.mode, _values.distA, _values.distB});
}

}  // namespace tevro::manipulators
