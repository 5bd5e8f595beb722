/*
 * Lets the user pick edges of a box, set how deep the cut on them reaches, and hands the result to
 * a listener. A pointer press is offered to the cones first and then to the tubes around the
 * edges; a hit edge becomes the primary one, whose values feed the cones and the panel. One set of
 * values serves the selected edges and those of other parts, and notifyChange fits it to the size
 * of each part before reporting. Selection calls do nothing while the editor is not shown, and
 * update brings in a new pose, size and cuts without changing the selection.
 */
#include "app/manipulators/EdgeCutEditor.h"

#include <QWidget>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "app/manipulators/cutHandles.h"
#include "app/manipulators/gizmoParts.h"
#include "app/render/Camera.h"
#include "app/render/Raycaster.h"
#include "core/geometry/beamGeometry.h"
#include "core/records/poseMath.h"
#include "core/records/units.h"

namespace tevro::manipulators {

namespace {

constexpr int EDGE_PICK_SEGMENTS = 8;
constexpr int EDGE_PICK_ORDER = 998;
constexpr int EDGE_HIGHLIGHT_ORDER = 1000;

// An open tube along y of the given length, centred on the origin.
MeshData edgePickTube(float radius, float length, int segments) {
    std::vector<QVector3D> corners;
    const float h = length / 2;
    // Each step adds one flat side as two triangles, so 8 segments give 48 corners; side 0 spans 0
    // to 45 degrees. The ends stay open.
    for (int i = 0; i < segments; ++i) {
        const float a0 = 2 * float(std::numbers::pi) * float(i) / float(segments);
        const float a1 = 2 * float(std::numbers::pi) * float(i + 1) / float(segments);
        const QVector3D b0(radius * std::cos(a0), -h, radius * std::sin(a0));
        const QVector3D b1(radius * std::cos(a1), -h, radius * std::sin(a1));
        const QVector3D t0(b0.x(), h, b0.z());
        const QVector3D t1(b1.x(), h, b1.z());
        corners.insert(corners.end(), {b0, t0, b1, b1, t0, t1});
    }
    return trianglesOf(corners);
}

// The ends are used as given, so the caller chooses their space: local to the part for lines under
// group, already posed for lines under remoteGroup.
std::shared_ptr<render::Drawable> edgeHighlightLine(const Vec3& a, const Vec3& b) {
    auto material = gizmoMaterial(render::Shading::Unlit, EDGE_HIGHLIGHT_COLOR, 0.95f);
    material->lineWidth = EDGE_HIGHLIGHT_WIDTH_PX;
    auto line = render::makeFatLines(
        std::make_shared<render::Geometry>(linesOf({qv(a), qv(b)})), material);
    line->renderOrder = EDGE_HIGHLIGHT_ORDER;
    line->frustumCulled = false;
    return line;
}

// Clearing the list alone would release only its own share of each drawable; a node it was added
// to could still hold it, so each one goes through dropDrawable first.
void dropDrawables(std::vector<std::shared_ptr<render::Drawable>>& drawables) {
    for (auto& d : drawables) {
        dropDrawable(d);
    }
    drawables.clear();
}

// An edge without end points yields the origin, which looks like a real position, so the callers
// check getBoxEdge first.
Vec3 edgeMidpoint(int edge, const Vec3& size) {
    const auto ends = getBoxEdgeEndpoints(edge, size);
    return ends ? (ends->first + ends->second) * 0.5 : Vec3{};
}

bool containsEdge(const std::vector<int>& edges, int edge) {
    return std::find(edges.begin(), edges.end(), edge) != edges.end();
}

}  // namespace

// remoteGroup is not added to group: its lines already carry the pose of their own part and must
// not get this part's pose on top.
EdgeCutEditor::EdgeCutEditor()
    : CutConeEditor("panel.property.edgeMode", {}), remoteGroup(std::make_shared<render::Node>()) {}

// Virtual calls made during this cleanup still reach the overrides of this class; from the base
// destructor they no longer would.
EdgeCutEditor::~EdgeCutEditor() {
    hide();
}

std::size_t EdgeCutEditor::highlightLineCount() const {
    std::size_t count = _highlightLines.size();
    for (const auto& [id, entry] : _remoteSelections) {
        count += entry.lines.size();
    }
    return count;
}

// Own and remote edges count together: 2 selected here and 3 on other parts give 5. The panel and
// the mode fallback work with this total.
std::size_t EdgeCutEditor::edgeCount() const {
    std::size_t count = _selectedEdges.size();
    for (const auto& [id, entry] : _remoteSelections) {
        count += entry.edgeIndices.size();
    }
    return count;
}

// Only this part's selected edges are counted here, unlike in edgeCount, because the limits come
// from this part's size and cuts.
EdgeCutLimits EdgeCutEditor::limits() const {
    return edgeCutLimits(_selectedEdge, _objectSize, _edgeCutsRef, _selectedEdges.size());
}

// The pointer leads into _edgeCutsRef and is valid only until show or update replaces that list.
// With two cuts on one edge the first wins; null means the edge has none.
const EdgeCut* EdgeCutEditor::storedCut(int edge) const {
    for (const EdgeCut& cut : _edgeCutsRef) {
        if (cut.edgeIndex == edge) {
            return &cut;
        }
    }
    return nullptr;
}

// ---------------------------------------------------------------- show, update, hide

void EdgeCutEditor::show(const Vec3& position, const Quat& quaternion, const Vec3& size,
                         const std::vector<EdgeCut>& edgeCuts) {
    // Starting from a hidden state drops the selection, the remote edges and the drawings of the
    // part shown before.
    hide();
    group->visible = true;
    setPose(position, quaternion);
    _objectSize = size;
    _edgeCutsRef = edgeCuts;
    buildPickCylinders();
    // The first stored cut opens as the selection. Without cuts there are only the tubes to pick
    // from, and cones appear once an edge is selected.
    if (!_edgeCutsRef.empty()) {
        const EdgeCut first = _edgeCutsRef.front();
        _selectedEdges = {first.edgeIndex};
        selectPrimary(first.edgeIndex, &first);
    }
}

void EdgeCutEditor::update(const Vec3& position, const Quat& quaternion, const Vec3& size,
                           const std::vector<EdgeCut>& edgeCuts) {
    setPose(position, quaternion);
    _edgeCutsRef = edgeCuts;
    // Tubes and highlights are built from the size alone in the part's own space, so a change of
    // pose needs no rebuild.
    if (!(size == _objectSize)) {
        _objectSize = size;
        buildPickCylinders();
        rebuildHighlights();
    }
    if (_selectedEdge >= 0) {
        // The stored cut wins over the values held here, for example after an undo. If the edge
        // has no stored cut the current values stay, and the angle is kept in both cases.
        if (const EdgeCut* cut = storedCut(_selectedEdge)) {
            _values.mode = cut->mode;
            _values.distA = cut->faceADist;
            _values.distB = cut->faceBDist;
        }
        placeCones();
        refreshPanel();
    }
}

void EdgeCutEditor::hide() {
    group->visible = false;
    resetPointer();
    _selectedEdges.clear();
    clearRemoteSelections();
    clearPickCylinders();
    clearHighlights();
    clearCones();
}

// Fills _pickCylinders in the order of BOX_EDGES. onMouseDown takes the position in this list as
// the edge index, so the order must match the indices and no edge may be left out.
void EdgeCutEditor::buildPickCylinders() {
    clearPickCylinders();
    const QVector3D up(0, 1, 0);
    for (const BoxEdge& edge : BOX_EDGES) {
        const auto ends = getBoxEdgeEndpoints(edge.index, _objectSize);
        if (!ends) {
            continue;
        }
        const QVector3D a = qv(ends->first);
        const QVector3D b = qv(ends->second);
        // The opacity of 0 keeps the tube unseen while it can still be hit by the ray.
        auto cylinder = hittable(render::makeMesh(
            std::make_shared<render::Geometry>(
                edgePickTube(EDGE_PICK_RADIUS, (b - a).length(), EDGE_PICK_SEGMENTS)),
            gizmoMaterial(render::Shading::Unlit, 0xFFFF00, 0)));
        cylinder->position = (a + b) / 2;
        // The tube is modelled along y around the origin, so it is turned from y onto the edge and
        // moved to the edge's middle.
        cylinder->quaternion = QQuaternion::rotationTo(up, (b - a).normalized());
        cylinder->renderOrder = EDGE_PICK_ORDER;
        cylinder->frustumCulled = false;
        cylinder->name = "edgePick" + std::to_string(edge.index);
        group->add(cylinder);
        _pickCylinders.push_back(cylinder);
    }
}

void EdgeCutEditor::clearPickCylinders() {
    dropDrawables(_pickCylinders);
}

// ---------------------------------------------------------------- selection

void EdgeCutEditor::selectPrimary(int edge, const EdgeCut* cut) {
    _selectedEdge = edge;
    clearHighlights();
    clearCones();
    if (!getBoxEdge(edge)) {
        return;
    }
    // The current angle is passed along so that it can carry over to the newly selected edge; cut
    // may be null.
    const EdgeCutValues values = valuesFromStoredCut(cut, _values.angleDeg);
    _values = values;
    // Cones must exist before they are placed, since placeCones returns at once without them.
    buildCones(true);
    placeCones();
    refreshPanel();
    rebuildHighlights();
}

void EdgeCutEditor::selectEdgeByIndex(int edge, const EdgeCut* cut, bool additive) {
    if (!isShown() || !getBoxEdge(edge)) {
        return;
    }
    // The cut may live in the list that selecting replaces.
    const std::optional<EdgeCut> held = cut ? std::optional<EdgeCut>(*cut) : std::nullopt;
    if (!additive) {
        _selectedEdges = {edge};
        selectPrimary(edge, held ? &*held : nullptr);
        return;
    }
    // An additive pick of a selected edge takes it out again, but the last one stays: with {3, 5}
    // picking 5 leaves {3}, and picking 3 then keeps {3}.
    if (containsEdge(_selectedEdges, edge) && _selectedEdges.size() > 1) {
        deselectEdge(edge);
        return;
    }
    if (!containsEdge(_selectedEdges, edge)) {
        _selectedEdges.push_back(edge);
    }
    selectPrimary(edge, held ? &*held : nullptr);
    // One more edge can rule out the current mode, so this runs after the list has grown.
    applyFallbackMode();
}

void EdgeCutEditor::selectEdgesByIndices(const std::vector<int>& edges, bool additive,
                                         const std::vector<int>& preferred) {
    if (!isShown() || edges.empty()) {
        return;
    }
    if (!additive) {
        _selectedEdges.clear();
    }
    for (const int edge : edges) {
        if (getBoxEdge(edge) && !containsEdge(_selectedEdges, edge)) {
            _selectedEdges.push_back(edge);
        }
    }
    // The primary edge is the first candidate with a stored cut, so its values are taken over;
    // otherwise it is the first candidate. With edges {2, 5, 7}, no preferred ones and a cut only
    // on 5, edge 5 is chosen.
    const std::vector<int>& from = preferred.empty() ? edges : preferred;
    int primary = from.front();
    for (const int edge : from) {
        if (storedCut(edge)) {
            primary = edge;
            break;
        }
    }
    const EdgeCut* cut = storedCut(primary);
    selectPrimary(primary, cut);
    applyFallbackMode();
}

// Removing the primary edge hands its role, and the values of its stored cut, to the first edge
// left. The listener is not told.
void EdgeCutEditor::deselectEdge(int edge) {
    _selectedEdges.erase(std::remove(_selectedEdges.begin(), _selectedEdges.end(), edge),
                         _selectedEdges.end());
    if (edge == _selectedEdge && !_selectedEdges.empty()) {
        const int next = _selectedEdges.front();
        selectPrimary(next, storedCut(next));
    }
    rebuildHighlights();
    refreshPanel();
}

// ---------------------------------------------------------------- remote edges

void EdgeCutEditor::addRemoteEdges(const std::string& objectId, const std::vector<int>& edges,
                                   const Vec3& size, const Vec3& position,
                                   const Quat& quaternion) {
    if (!isShown() || edges.empty()) {
        return;
    }
    // The size and pose are stored only when the part gets its first edge; later calls for the
    // same part add edges and leave them as they were.
    auto [it, created] = _remoteSelections.try_emplace(objectId);
    RemoteEdgeSelection& entry = it->second;
    if (created) {
        entry.objectId = objectId;
        entry.size = size;
        entry.position = position;
        entry.quaternion = quaternion;
    }
    for (const int edge : edges) {
        if (getBoxEdge(edge) && !containsEdge(entry.edgeIndices, edge)) {
            entry.edgeIndices.push_back(edge);
        }
    }
    std::sort(entry.edgeIndices.begin(), entry.edgeIndices.end());
    // This happens only for a part just added whose indices were all invalid. No part without
    // edges stays in the map, and there are no lines to drop yet.
    if (entry.edgeIndices.empty()) {
        _remoteSelections.erase(it);
        return;
    }
    rebuildRemoteLines(entry);
    refreshPanel();
    applyFallbackMode();
}

void EdgeCutEditor::toggleRemoteEdge(const std::string& objectId, int edge, const Vec3& size,
                                     const Vec3& position, const Quat& quaternion) {
    if (!isShown()) {
        return;
    }
    const auto it = _remoteSelections.find(objectId);
    if (it != _remoteSelections.end() && containsEdge(it->second.edgeIndices, edge)) {
        RemoteEdgeSelection& entry = it->second;
        entry.edgeIndices.erase(
            std::remove(entry.edgeIndices.begin(), entry.edgeIndices.end(), edge),
            entry.edgeIndices.end());
        if (entry.edgeIndices.empty()) {
            // The lines go before the map entry, because erasing it ends the life of entry and of
            // the list that finds them.
            dropDrawables(entry.lines);
            _remoteSelections.erase(it);
        } else {
            rebuildRemoteLines(entry);
        }
        refreshPanel();
        return;
    }
    addRemoteEdges(objectId, {edge}, size, position, quaternion);
}

void EdgeCutEditor::clearRemoteSelections() {
    for (auto& [id, entry] : _remoteSelections) {
        dropDrawables(entry.lines);
    }
    _remoteSelections.clear();
    refreshPanel();
}

void EdgeCutEditor::rebuildRemoteLines(RemoteEdgeSelection& entry) {
    dropDrawables(entry.lines);
    for (const int edge : entry.edgeIndices) {
        const auto ends = getBoxEdgeEndpoints(edge, entry.size);
        if (!ends) {
            continue;
        }
        // The pose is worked into the points, rotation first and then the shift: an end at (1, 0,
        // 0) of an unrotated part at (0, 0, 5) is drawn at (1, 0, 5).
        auto line = edgeHighlightLine(rotate(entry.quaternion, ends->first) + entry.position,
                                      rotate(entry.quaternion, ends->second) + entry.position);
        remoteGroup->add(line);
        entry.lines.push_back(line);
    }
}

// ---------------------------------------------------------------- drawing

void EdgeCutEditor::rebuildHighlights() {
    clearHighlights();
    for (const int edge : _selectedEdges) {
        if (const auto ends = getBoxEdgeEndpoints(edge, _objectSize)) {
            auto line = edgeHighlightLine(ends->first, ends->second);
            group->add(line);
            _highlightLines.push_back(line);
        }
    }
}

void EdgeCutEditor::clearHighlights() {
    dropDrawables(_highlightLines);
}

// Also called by the base class through the override, so it has to cope with no valid edge and
// with cones not built yet.
void EdgeCutEditor::placeCones() {
    const BoxEdge* edge = getBoxEdge(_selectedEdge);
    if (!edge || !_coneA) {
        return;
    }
    const Vec3 mid = edgeMidpoint(_selectedEdge, _objectSize);
    // Each cone sits inward from the middle of the edge, against its face's normal. With the
    // middle at (0, 0.5, 0.5), face A facing (0, 1, 0) and distA 0.1, cone A is at (0, 0.4, 0.5).
    _coneAGroup->position = qv(mid - edge->faceANormal * _values.distA);
    _coneAGroup->quaternion = carrierTurnOnto(-edge->faceANormal);
    _coneBGroup->position = qv(mid - edge->faceBNormal * _values.distB);
    _coneBGroup->quaternion = carrierTurnOnto(-edge->faceBNormal);
    refreshPanel();
}

bool EdgeCutEditor::panelHasEdge() const {
    return getBoxEdge(_selectedEdge) != nullptr;
}

std::optional<Vec3> EdgeCutEditor::panelAnchor() const {
    if (!getBoxEdge(_selectedEdge)) {
        return std::nullopt;
    }
    return edgeMidpoint(_selectedEdge, _objectSize);
}

// ---------------------------------------------------------------- pointer

bool EdgeCutEditor::onMouseMove(const render::Raycaster& raycaster) {
    return hoverHandles(raycaster, _pickCylinders);
}

bool EdgeCutEditor::onMouseDown(const render::Raycaster& raycaster, QPointF pointerPx,
                                QSizeF viewSize, const std::vector<EdgeCut>& edgeCuts) {
    if (!isShown()) {
        return false;
    }
    const std::vector<render::Intersection> hits = intersectShown(raycaster, *group);
    // Cones come before edges, so a press that starts a cone drag never changes the selection,
    // even with a tube on the same ray.
    if (startConeDrag(hits, pointerPx, viewSize)) {
        return true;
    }
    for (const render::Intersection& hit : hits) {
        for (std::size_t i = 0; i < _pickCylinders.size(); ++i) {
            if (hit.object != _pickCylinders[i].get()) {
                continue;
            }
            const int edge = int(i);
            const auto cut = std::find_if(edgeCuts.begin(), edgeCuts.end(),
                                          [edge](const EdgeCut& c) { return c.edgeIndex == edge; });
            // A plain press replaces this part's selection. The cut is looked up in the caller's
            // list, not in _edgeCutsRef, and is null for an edge without one.
            selectEdgeByIndex(edge, cut == edgeCuts.end() ? nullptr : &*cut, false);
            return true;
        }
    }
    return false;
}

// This is the direction in which placeCones moves the cone as its distance grows; without a valid
// edge there is none.
std::optional<Vec3> EdgeCutEditor::coneDragDirection(EdgeCone cone) const {
    const BoxEdge* edge = getBoxEdge(_selectedEdge);
    if (!edge) {
        return std::nullopt;
    }
    return -(cone == 'A' ? edge->faceANormal : edge->faceBNormal);
}

// ---------------------------------------------------------------- values

void EdgeCutEditor::applyFallbackMode() {
    if (const auto next = fallbackEdgeCutMode(_values, edgeCount(), limits())) {
        setValues(*next);
        notifyChange();
    }
}

void EdgeCutEditor::onPanelMode(std::string_view mode) {
    if (!isShown() || _selectedEdge < 0) {
        return;
    }
    setValues(switchEdgeCutMode(_values, mode, limits()));
    notifyChange();
}

// Builds the report from the current values. Cuts for this part are fitted first, because the
// outcome for the primary edge can change _values, which the remote parts and the summary fields
// then use.
void EdgeCutEditor::notifyChange() {
    if (!onEdgeCutChange) {
        return;
    }
    EdgeCutChange change;
    change.edges = fittedEdgeCuts(_selectedEdges, _values, _objectSize);
    for (const EdgeCut& cut : change.edges) {
        // Cones and panel must show what is reported: if 0.2 was asked for and the fitted cut has
        // 0.15, _values becomes 0.15 and the cones move there.
        if (cut.edgeIndex == _selectedEdge &&
            (cut.faceADist != _values.distA || cut.faceBDist != _values.distB)) {
            _values.distA = cut.faceADist;
            _values.distB = cut.faceBDist;
            placeCones();
        }
    }
    // Remote edges are fitted against the size of their own part, so the same values can give
    // different distances there.
    for (const auto& [id, entry] : _remoteSelections) {
        change.remoteEdges.push_back({id, fittedEdgeCuts(entry.edgeIndices, _values, entry.size)});
    }
    change.edgeIndex = _selectedEdge;
    change.faceADist = _values.distA;
    change.faceBDist = _values.distB;
    change.mode = _values.mode;
    // The listener may hide this editor: it gets its own copy.
    const auto listener = onEdgeCutChange;
    listener(change);
}

}  // namespace tevro::manipulators
