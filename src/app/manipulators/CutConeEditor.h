// What the two cut editors of the edge tool share: the pose of the part, the
// two cone handles with their carriers, hover and drag of a cone, the wheel,
// and the mode and value panel over the view with the typed values it sends.
// The editors say where the cones stand and which way they pull, what the
// limits are and what a change reports.
#pragma once

#include <QPointF>
#include <QPointer>
#include <QSizeF>

#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "app/manipulators/EdgeCutPanel.h"
#include "app/manipulators/edgeCutRules.h"
#include "app/render/Drawable.h"
#include "app/render/Raycaster.h"
#include "core/records/ValueRecords.h"

class QWidget;

namespace tevro::render {
class Camera;
}  // namespace tevro::render

namespace tevro::manipulators {

class CutConeEditor {
  public:
    virtual ~CutConeEditor();
    CutConeEditor(const CutConeEditor&) = delete;
    CutConeEditor& operator=(const CutConeEditor&) = delete;

    std::shared_ptr<render::Node> group;

    bool isShown() const { return group->visible; }
    bool isDragging() const { return _dragCone.has_value(); }
    int selectedEdge() const { return _selectedEdge; }
    int hoveredEdge() const { return _hoveredEdge; }
    std::optional<EdgeCone> hoveredCone() const { return _hoveredCone; }
    const EdgeCutValues& values() const { return _values; }

    // Every frame: screen-constant cones and the panel over its anchor in the
    // panel's container (the view).
    void updateScale(const render::Camera& camera);
    void onDrag(QPointF pointerPx, const render::Camera& camera);
    void onMouseUp();
    bool applyWheelAdjustment(EdgeCone cone, int steps);

    // A typed character opens the hovered cone's field, cone A's when none is hovered.
    bool beginHoveredValueInputWithChar(const QString& character);
    bool beginValueInputForCone(EdgeCone cone, const std::optional<QString>& initial = {});
    // The panel lives in the view's container from the first call on.
    void attachPanelTo(QWidget* container);
    EdgeCutPanel* panel() const { return _panel.data(); }

    // Parts of the drawing, for tests and pictures.
    const render::Node* coneCarrier(EdgeCone cone) const;

  protected:
    // `panelCaptions` is the text prefix of the panel's mode captions.
    CutConeEditor(std::string_view panelCaptions, EdgeCutValues initial);

    virtual EdgeCutLimits limits() const = 0;
    virtual void placeCones() = 0;
    virtual void notifyChange() = 0;
    virtual void onPanelMode(std::string_view mode) = 0;
    // Whether an edge is selected that the panel can show, and how many edges it edits.
    virtual bool panelHasEdge() const = 0;
    virtual std::size_t panelEdgeCount() const = 0;
    // In the part's own frame: the point the panel stands over, and the way a cone pulls.
    virtual std::optional<Vec3> panelAnchor() const = 0;
    virtual std::optional<Vec3> coneDragDirection(EdgeCone cone) const = 0;

    void setPose(const Vec3& position, const Quat& quaternion);
    // The cones (with stems when asked) afresh, shown and coloured.
    void buildCones(bool withStems);
    void clearCones();
    void recolourCones();
    void refreshPanel();
    void setValues(const EdgeCutValues& values);
    void commitDistance(EdgeCone cone, double metres);
    void onPanelCommit(EdgeField field, const QString& text);
    // Hovering: true when a cone or a pick shape is under the pointer.
    bool hoverHandles(const render::Raycaster& raycaster,
                      const std::vector<std::shared_ptr<render::Drawable>>& picks);
    // Starts a cone drag when a cone of the selected edge is among the hits.
    bool startConeDrag(const std::vector<render::Intersection>& hits, QPointF pointerPx,
                       QSizeF viewSize);
    void resetPointer();

    std::shared_ptr<render::Node> _coneAGroup, _coneBGroup;
    std::shared_ptr<render::Drawable> _coneA, _coneB, _lineA, _lineB;
    int _selectedEdge = -1;
    int _hoveredEdge = -1;
    std::optional<EdgeCone> _hoveredCone;
    std::optional<EdgeCone> _dragCone;
    EdgeCutValues _values;
    Quat _quaternion;
    QPointer<EdgeCutPanel> _panel;
    QPointer<QWidget> _container;

  private:
    std::string_view _panelCaptions;
    double _dragStartDist = 0;
    QPointF _dragStartPx;
    QSizeF _dragViewSize;
};

// Takes a drawing out of its parent and frees its resources.
void dropDrawable(std::shared_ptr<render::Drawable>& drawable);

}  // namespace tevro::manipulators
