/*
 * Holds the state that cone handles, wheel and value panel work on: the selected edge, the hovered
 * and dragged cone, and the cut values. Drag and wheel go through commitDistance and typed text
 * through onPanelCommit; both check against limits(), store the result with setValues and then
 * call notifyChange. A refused value changes nothing and only refreshes the panel. Most entry
 * points do nothing while the group is hidden or no edge is selected.
 */
#include "app/manipulators/CutConeEditor.h"

#include <QWidget>

#include <algorithm>

#include "app/manipulators/cutHandles.h"
#include "app/manipulators/gizmoParts.h"
#include "app/render/Camera.h"
#include "core/records/poseMath.h"

namespace tevro::manipulators {

// Leaves the caller's pointer null, so dropping the same drawable twice does no harm.
void dropDrawable(std::shared_ptr<render::Drawable>& drawable) {
    if (drawable) {
        drawable->removeFromParent();
        drawable->disposeResources();
        drawable.reset();
    }
}

// Everything starts hidden, and isShown reads the group's own flag. The captions are kept as a
// view until attachPanelTo creates the panel, so their characters must live at least that long.
CutConeEditor::CutConeEditor(std::string_view panelCaptions, EdgeCutValues initial)
    : group(std::make_shared<render::Node>()),
      _coneAGroup(std::make_shared<render::Node>()),
      _coneBGroup(std::make_shared<render::Node>()),
      _values(std::move(initial)),
      _panelCaptions(panelCaptions) {
    group->visible = false;
    _coneAGroup->visible = false;
    _coneBGroup->visible = false;
    group->add(_coneAGroup);
    group->add(_coneBGroup);
}

CutConeEditor::~CutConeEditor() {
    // The panel is a child of the view's container and may have died with it; the QPointer is then
    // null and the delete does nothing.
    delete _panel.data();
}

const render::Node* CutConeEditor::coneCarrier(EdgeCone cone) const {
    return cone == 'A' ? _coneAGroup.get() : _coneBGroup.get();
}

void CutConeEditor::setPose(const Vec3& position, const Quat& quaternion) {
    group->position = qv(position);
    group->quaternion = qq(quaternion);
    // A second copy in the core type is kept for onDrag, which rotates the pull direction with it.
    _quaternion = quaternion;
}

// Only the state is cleared. The colours follow at the next recolourCones, which buildCones runs
// itself.
void CutConeEditor::resetPointer() {
    _selectedEdge = -1;
    _hoveredEdge = -1;
    _hoveredCone.reset();
    _dragCone.reset();
}

// ---------------------------------------------------------------- cones

void CutConeEditor::buildCones(bool withStems) {
    // Old cones go first, or a second build would leave them in the carriers beside the new ones.
    clearCones();
    _coneA = makeCutCone(EDGE_CONE_A_COLOR);
    _coneB = makeCutCone(EDGE_CONE_B_COLOR);
    _coneAGroup->add(_coneA);
    if (withStems) {
        _lineA = makeCutConeStem(EDGE_CONE_A_COLOR);
        _coneAGroup->add(_lineA);
    }
    _coneBGroup->add(_coneB);
    if (withStems) {
        _lineB = makeCutConeStem(EDGE_CONE_B_COLOR);
        _coneBGroup->add(_lineB);
    }
    _coneAGroup->visible = true;
    _coneBGroup->visible = true;
    recolourCones();
}

void CutConeEditor::clearCones() {
    dropDrawable(_coneA);
    dropDrawable(_coneB);
    dropDrawable(_lineA);
    dropDrawable(_lineB);
    _coneAGroup->visible = false;
    _coneBGroup->visible = false;
    if (_panel) {
        _panel->hide();
    }
}

void CutConeEditor::recolourCones() {
    const auto colour = [this](EdgeCone cone, std::uint32_t base) {
        // The dragged cone stays highlighted even when the pointer has slipped off it.
        return _hoveredCone == cone || _dragCone == cone ? GIZMO_HIGHLIGHT_COLOR : base;
    };
    // Stems exist only when buildCones was asked for them, and after clearCones the cones are null
    // too, hence the check on each part.
    for (auto* part : {&_coneA, &_lineA}) {
        if (*part) {
            setMaterialColor(**part, colour('A', EDGE_CONE_A_COLOR));
        }
    }
    for (auto* part : {&_coneB, &_lineB}) {
        if (*part) {
            setMaterialColor(**part, colour('B', EDGE_CONE_B_COLOR));
        }
    }
}

void CutConeEditor::updateScale(const render::Camera& camera) {
    if (!isShown()) {
        return;
    }
    // Without a container the size is invalid, with a width of -1, so the test below skips placing
    // the panel while the cones are still scaled.
    const QSizeF viewSize = _container ? QSizeF(_container->size()) : QSizeF();
    // The world position read next comes from this matrix, so it has to be brought up to date
    // after a setPose.
    group->updateWorldMatrix(true, false);
    const float scale = float(gizmoScaleFactor(camera, group->worldPosition()));
    _coneAGroup->scale = QVector3D(scale, scale, scale);
    _coneBGroup->scale = QVector3D(scale, scale, scale);
    placeCones();
    const std::optional<Vec3> anchor = panelAnchor();
    if (_panel && !_panel->isHidden() && anchor && viewSize.width() > 0 && viewSize.height() > 0) {
        const QVector2D px = projectToPixels(camera, group->worldMatrix().map(qv(*anchor)),
                                             viewSize.width(), viewSize.height());
        _panel->placeAbove(QPointF(px.x(), px.y()));
    }
}

// ---------------------------------------------------------------- panel

void CutConeEditor::attachPanelTo(QWidget* container) {
    if (!container) {
        return;
    }
    if (!_panel) {
        _panel = new EdgeCutPanel(container, _panelCaptions);
        _panel->onModeClick = [this](std::string_view mode) { onPanelMode(mode); };
        _panel->onCommit = [this](EdgeField field, const QString& text) {
            onPanelCommit(field, text);
        };
        _panel->hide();
    } else if (_panel->parentWidget() != container) {
        // setParent hides a widget, so the refreshPanel below is what brings the panel back in its
        // new container.
        _panel->setParent(container);
    }
    _container = container;
    refreshPanel();
}

void CutConeEditor::refreshPanel() {
    if (!_panel) {
        return;
    }
    if (!isShown() || !panelHasEdge()) {
        _panel->hide();
        return;
    }
    _panel->showValues(_values, panelEdgeCount());
    // Show and raise run only on the change from hidden, so refreshing an open panel does not
    // restack it.
    if (_panel->isHidden()) {
        _panel->show();
        _panel->raise();
    }
}

bool CutConeEditor::beginHoveredValueInputWithChar(const QString& character) {
    return beginValueInputForCone(_hoveredCone.value_or('A'), character);
}

bool CutConeEditor::beginValueInputForCone(EdgeCone cone, const std::optional<QString>& initial) {
    if (!isShown() || _selectedEdge < 0 || !_panel) {
        return false;
    }
    // The refresh comes first so that the field is on screen with the current values before
    // editing starts in it.
    refreshPanel();
    return _panel->beginEdit(cone == 'A' ? EdgeField::A : EdgeField::B, initial);
}

// ---------------------------------------------------------------- pointer

bool CutConeEditor::hoverHandles(const render::Raycaster& raycaster,
                                 const std::vector<std::shared_ptr<render::Drawable>>& picks) {
    if (!isShown()) {
        return false;
    }
    const CutHandleHits hit =
        hitCutHandles(intersectShown(raycaster, *group), _coneA.get(), _coneB.get(), picks);
    // Cones react only while an edge is selected; otherwise the hit falls through to the pick
    // shapes.
    const std::optional<EdgeCone> cone = _selectedEdge >= 0 ? hit.cone : std::nullopt;
    if (cone != _hoveredCone) {
        _hoveredCone = cone;
        recolourCones();
    }
    // A cone takes precedence over the edges, and _hoveredEdge keeps its former value meanwhile.
    if (cone) {
        return true;
    }
    _hoveredEdge = hit.pick;
    return hit.pick >= 0;
}

bool CutConeEditor::startConeDrag(const std::vector<render::Intersection>& hits, QPointF pointerPx,
                                  QSizeF viewSize) {
    if (_selectedEdge < 0) {
        return false;
    }
    const auto hitOn = [&hits](const render::Drawable* part) {
        return part && std::any_of(hits.begin(), hits.end(),
                                   [part](const render::Intersection& h) { return h.object == part; });
    };
    std::optional<EdgeCone> cone;
    // Cone A wins when both are among the hits, whichever is nearer.
    if (hitOn(_coneA.get())) {
        cone = 'A';
    } else if (hitOn(_coneB.get())) {
        cone = 'B';
    }
    if (!cone) {
        return false;
    }
    _dragCone = cone;
    // Distance and pointer are frozen at the start, and onDrag measures each move from them, so
    // rounding or a limit reached on the way does not add up. If the press was at x 100 and the
    // pointer goes to 130 and back to 120, the offsets are 30 and then 20, not -10.
    _dragStartDist = *cone == 'A' ? _values.distA : _values.distB;
    _dragStartPx = pointerPx;
    _dragViewSize = viewSize;
    recolourCones();
    return true;
}

void CutConeEditor::onDrag(QPointF pointerPx, const render::Camera& camera) {
    if (!_dragCone) {
        return;
    }
    const EdgeCone cone = *_dragCone;
    const std::optional<Vec3> direction = coneDragDirection(cone);
    if (!direction) {
        return;
    }
    group->updateWorldMatrix(true, false);
    // The direction is given in the part's frame and must be turned into world space before the
    // pixel offset is converted to metres along it.
    const double travel = coneDragMetres(camera, group->worldPosition(), rotate(_quaternion, *direction),
                                         pointerPx - _dragStartPx, _dragViewSize);
    commitDistance(cone, draggedCutDistance(_dragStartDist, travel, cone, limits()));
}

void CutConeEditor::onMouseUp() {
    _dragCone.reset();
    // The hovered cone is kept, so a cone still marked as hovered stays highlighted after the
    // release.
    recolourCones();
}

bool CutConeEditor::applyWheelAdjustment(EdgeCone cone, int steps) {
    if (!isShown() || _selectedEdge < 0 || steps == 0) {
        return false;
    }
    const double current = cone == 'A' ? _values.distA : _values.distB;
    commitDistance(cone, wheelCutDistance(current, steps));
    // True means the wheel was used for the cone, even if the limits refused the new distance.
    return true;
}

// ---------------------------------------------------------------- values

void CutConeEditor::setValues(const EdgeCutValues& values) {
    // Neither reports the change nor refreshes the panel; callers that need this do it themselves.
    _values = values;
    placeCones();
}

void CutConeEditor::commitDistance(EdgeCone cone, double metres) {
    const std::optional<EdgeCutValues> next = commitEdgeCutDistance(_values, cone, metres, limits());
    if (!next) {
        refreshPanel();
        return;
    }
    // The values are stored before the notice, so an override of notifyChange already reads the
    // new ones.
    setValues(*next);
    notifyChange();
}

void CutConeEditor::onPanelCommit(EdgeField field, const QString& text) {
    if (!isShown() || _selectedEdge < 0) {
        return;
    }
    const auto next = commitTypedEdgeValue(_values, int(field), text.toStdString(), limits());
    if (!next) {
        // Text that gives no valid cut is discarded, and the refresh hands the panel the values
        // still held.
        refreshPanel();
        return;
    }
    setValues(*next);
    notifyChange();
}

}  // namespace tevro::manipulators
