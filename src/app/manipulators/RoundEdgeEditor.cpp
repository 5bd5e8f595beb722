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

void dropRingDrawable(std::shared_ptr<render::Drawable>& drawable) {
    if (drawable) {
        drawable->removeFromParent();
        drawable->disposeResources();
        drawable.reset();
    }
}

}  // namespace

RoundEdgeEditor::RoundEdgeEditor()
    : group(std::make_shared<render::Node>()),
      _coneAGroup(std::make_shared<render::Node>()),
      _coneBGroup(std::make_shared<render::Node>()) {
    group->visible = false;
    _coneAGroup->visible = false;
    _coneBGroup->visible = false;
    group->add(_coneAGroup);
    group->add(_coneBGroup);
}

RoundEdgeEditor::~RoundEdgeEditor() {
    hide();
    delete _panel.data();
}

const render::Node* RoundEdgeEditor::coneCarrier(EdgeCone cone) const {
    return cone == 'A' ? _coneAGroup.get() : _coneBGroup.get();
}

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
    hide();
    group->visible = true;
    group->position = qv(position);
    group->quaternion = qq(quaternion);
    _quaternion = quaternion;
    _radius = size.x / 2;
    _length = size.z;
    _cutsRef = cuts;
    buildPickRings();
    if (!_cutsRef.empty()) {
        const RoundEdgeCut first = _cutsRef.front();
        selectEnd(first.edgeIndex, &first);
    } else {
        selectEnd(0, nullptr);
    }
}

void RoundEdgeEditor::update(const Vec3& position, const Quat& quaternion, const Vec3& size,
                             const std::vector<RoundEdgeCut>& cuts) {
    group->position = qv(position);
    group->quaternion = qq(quaternion);
    _quaternion = quaternion;
    _cutsRef = cuts;
    if (size.x / 2 != _radius || size.z != _length) {
        _radius = size.x / 2;
        _length = size.z;
        buildPickRings();
        dropRingDrawable(_highlight);
        if (const std::optional<double> z = roundEndZ(_selectedEdge, _length)) {
            _highlight = ringHighlight(float(_radius), float(*z));
            group->add(_highlight);
        }
    }
    if (_selectedEdge >= 0) {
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
    _selectedEdge = -1;
    _hoveredEdge = -1;
    _hoveredCone.reset();
    _dragCone.reset();
    for (auto& ring : _pickRings) {
        dropRingDrawable(ring);
    }
    _pickRings.clear();
    clearDrawing();
}

void RoundEdgeEditor::buildPickRings() {
    for (auto& ring : _pickRings) {
        dropRingDrawable(ring);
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
    dropRingDrawable(_highlight);
    dropRingDrawable(_coneA);
    dropRingDrawable(_coneB);
    _coneAGroup->visible = false;
    _coneBGroup->visible = false;
    if (_panel) {
        _panel->hide();
    }
}

void RoundEdgeEditor::selectEdgeByIndex(int end, const RoundEdgeCut* cut) {
    if (isShown()) {
        const std::optional<RoundEdgeCut> held = cut ? std::optional(*cut) : std::nullopt;
        selectEnd(end, held ? &*held : nullptr);
    }
}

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
        _values = valuesFromStoredCut(cut, _values.angleDeg);
    } else {
        _values = {std::string(EDGE_MODE_ROUND), 0, 0, DEFAULT_CHAMFER_DEG};
    }
    _coneA = makeCutCone(EDGE_CONE_A_COLOR);
    _coneB = makeCutCone(EDGE_CONE_B_COLOR);
    _coneAGroup->add(_coneA);
    _coneBGroup->add(_coneB);
    _coneAGroup->visible = true;
    _coneBGroup->visible = true;
    recolourCones();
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

void RoundEdgeEditor::recolourCones() {
    const auto colour = [this](EdgeCone cone, std::uint32_t base) {
        return _hoveredCone == cone || _dragCone == cone ? GIZMO_HIGHLIGHT_COLOR : base;
    };
    if (_coneA) {
        setMaterialColor(*_coneA, colour('A', EDGE_CONE_A_COLOR));
        setMaterialColor(*_coneB, colour('B', EDGE_CONE_B_COLOR));
    }
}

void RoundEdgeEditor::refreshPanel() {
    if (!_panel) {
        return;
    }
    if (!isShown() || _selectedEdge < 0) {
        _panel->hide();
        return;
    }
    _panel->showValues(_values, 1);
    if (_panel->isHidden()) {
        _panel->show();
        _panel->raise();
    }
}

void RoundEdgeEditor::attachPanelTo(QWidget* container) {
    if (!container) {
        return;
    }
    if (!_panel) {
        _panel = new EdgeCutPanel(container, "panel.property.roundEdgeMode");
        _panel->onModeClick = [this](std::string_view mode) { onPanelMode(mode); };
        _panel->onCommit = [this](EdgeField field, const QString& text) {
            onPanelCommit(field, text);
        };
        _panel->hide();
    } else if (_panel->parentWidget() != container) {
        _panel->setParent(container);
    }
    _container = container;
    refreshPanel();
}

void RoundEdgeEditor::updateScale(const render::Camera& camera) {
    if (!isShown()) {
        return;
    }
    group->updateWorldMatrix(true, false);
    const float scale = float(gizmoScaleFactor(camera, group->worldPosition()));
    _coneAGroup->scale = QVector3D(scale, scale, scale);
    _coneBGroup->scale = QVector3D(scale, scale, scale);
    placeCones();
    const std::optional<double> z = roundEndZ(_selectedEdge, _length);
    if (_panel && !_panel->isHidden() && z && _container && _container->width() > 0 &&
        _container->height() > 0) {
        const QVector3D anchor = group->worldMatrix().map(qv(Vec3{_radius, 0, *z}));
        const QVector2D px = projectToPixels(camera, anchor, _container->width(), _container->height());
        _panel->placeAbove(QPointF(px.x(), px.y()));
    }
}

// ---------------------------------------------------------------- pointer

bool RoundEdgeEditor::onMouseMove(const render::Raycaster& raycaster) {
    if (!isShown()) {
        return false;
    }
    const CutHandleHits hit =
        hitCutHandles(intersectShown(raycaster, *group), _coneA.get(), _coneB.get(), _pickRings);
    const std::optional<EdgeCone> cone = hit.cone;
    const int ringHit = hit.pick;
    if (cone != _hoveredCone) {
        _hoveredCone = cone;
        recolourCones();
    }
    if (cone) {
        return true;
    }
    _hoveredEdge = ringHit;
    return ringHit >= 0;
}

bool RoundEdgeEditor::onMouseDown(const render::Raycaster& raycaster, QPointF pointerPx,
                                  QSizeF viewSize) {
    if (!isShown()) {
        return false;
    }
    const std::vector<render::Intersection> hits = intersectShown(raycaster, *group);
    const auto hitOn = [&hits](const render::Drawable* part) {
        return part && std::any_of(hits.begin(), hits.end(),
                                   [part](const render::Intersection& h) { return h.object == part; });
    };
    std::optional<EdgeCone> cone;
    if (hitOn(_coneA.get())) {
        cone = 'A';
    } else if (hitOn(_coneB.get())) {
        cone = 'B';
    }
    if (cone && _selectedEdge >= 0) {
        _dragCone = cone;
        _dragStartDist = *cone == 'A' ? _values.distA : _values.distB;
        _dragStartPx = pointerPx;
        _dragViewSize = viewSize;
        recolourCones();
        return true;
    }
    for (std::size_t i = 0; i < _pickRings.size(); ++i) {
        if (hitOn(_pickRings[i].get())) {
            selectEnd(int(i), findEdgeCut(_cutsRef, int(i)));
            return true;
        }
    }
    return false;
}

void RoundEdgeEditor::onDrag(QPointF pointerPx, const render::Camera& camera) {
    const std::optional<int> s = roundEndSign(_selectedEdge);
    if (!_dragCone || !s) {
        return;
    }
    const EdgeCone cone = *_dragCone;
    const Vec3 direction = rotate(_quaternion, cone == 'A' ? Vec3{-1, 0, 0} : Vec3{0, 0, -double(*s)});
    group->updateWorldMatrix(true, false);
    const double travel = coneDragMetres(camera, group->worldPosition(), direction,
                                         pointerPx - _dragStartPx, _dragViewSize);
    commitDistance(cone, draggedCutDistance(_dragStartDist, travel, cone, limits()));
}

void RoundEdgeEditor::onMouseUp() {
    _dragCone.reset();
    recolourCones();
}

bool RoundEdgeEditor::applyWheelAdjustment(EdgeCone cone, int steps) {
    if (!isShown() || _selectedEdge < 0 || steps == 0) {
        return false;
    }
    const double current = cone == 'A' ? _values.distA : _values.distB;
    commitDistance(cone, wheelCutDistance(current, steps));
    return true;
}

// ---------------------------------------------------------------- values

void RoundEdgeEditor::commitDistance(EdgeCone cone, double metres) {
    const auto next = commitEdgeCutDistance(_values, cone, metres, limits());
    if (!next) {
        refreshPanel();
        return;
    }
    _values = *next;
    placeCones();
    notifyChange();
}

void RoundEdgeEditor::onPanelMode(std::string_view mode) {
    if (!isShown() || _selectedEdge < 0) {
        return;
    }
    _values = switchRoundEdgeMode(_values, mode, _radius, _length, otherEndDepthB());
    placeCones();
    notifyChange();
}

void RoundEdgeEditor::onPanelCommit(EdgeField field, const QString& text) {
    if (!isShown() || _selectedEdge < 0) {
        return;
    }
    const auto next = commitTypedEdgeValue(_values, int(field), text.toStdString(), limits());
    if (!next) {
        refreshPanel();
        return;
    }
    _values = *next;
    placeCones();
    notifyChange();
}

bool RoundEdgeEditor::beginHoveredValueInputWithChar(const QString& character) {
    return beginValueInputForCone(_hoveredCone.value_or('A'), character);
}

bool RoundEdgeEditor::beginValueInputForCone(EdgeCone cone, const std::optional<QString>& initial) {
    if (!isShown() || _selectedEdge < 0 || !_panel) {
        return false;
    }
    refreshPanel();
    return _panel->beginEdit(cone == 'A' ? EdgeField::A : EdgeField::B, initial);
}

void RoundEdgeEditor::notifyChange() {
    if (!onEdgeCutChange || _selectedEdge < 0) {
        return;
    }
    const auto listener = onEdgeCutChange;
    listener(RoundEdgeCut{_selectedEdge, _values.mode, _values.distA, _values.distB});
}

}  // namespace tevro::manipulators
