// The gizmo of the edge tool for round parts (cylinders and round boards): the
// two end rings as invisible pick rings, a red highlight of the selected ring,
// cones for the radial depth A and the axial depth B, and the mode and value
// panel. One ring is always selected; every change goes to onEdgeCutChange.
#pragma once

#include <QPointF>
#include <QPointer>
#include <QSizeF>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "app/manipulators/EdgeCutPanel.h"
#include "app/manipulators/edgeCutRules.h"
#include "app/render/Drawable.h"
#include "core/records/ObjectRecord.h"

class QWidget;

namespace tevro::render {
class Camera;
class Raycaster;
}  // namespace tevro::render

namespace tevro::manipulators {

inline constexpr float ROUND_EDGE_HIGHLIGHT_WIDTH_PX = 6;
inline constexpr int ROUND_EDGE_HIGHLIGHT_PIECES = 64;

class RoundEdgeEditor {
  public:
    RoundEdgeEditor();
    ~RoundEdgeEditor();
    RoundEdgeEditor(const RoundEdgeEditor&) = delete;
    RoundEdgeEditor& operator=(const RoundEdgeEditor&) = delete;

    std::shared_ptr<render::Node> group;
    std::function<void(const RoundEdgeCut&)> onEdgeCutChange;

    bool isShown() const { return group->visible; }
    bool isDragging() const { return _dragCone.has_value(); }
    int selectedEdge() const { return _selectedEdge; }
    int hoveredEdge() const { return _hoveredEdge; }
    std::optional<EdgeCone> hoveredCone() const { return _hoveredCone; }
    const EdgeCutValues& values() const { return _values; }

    void show(const Vec3& position, const Quat& quaternion, const Vec3& size,
              const std::vector<RoundEdgeCut>& cuts);
    void update(const Vec3& position, const Quat& quaternion, const Vec3& size,
                const std::vector<RoundEdgeCut>& cuts);
    void hide();
    void updateScale(const render::Camera& camera);
    bool onMouseMove(const render::Raycaster& raycaster);
    bool onMouseDown(const render::Raycaster& raycaster, QPointF pointerPx, QSizeF viewSize);
    void onDrag(QPointF pointerPx, const render::Camera& camera);
    void onMouseUp();
    bool applyWheelAdjustment(EdgeCone cone, int steps);
    void selectEdgeByIndex(int end, const RoundEdgeCut* cut);

    bool beginHoveredValueInputWithChar(const QString& character);
    bool beginValueInputForCone(EdgeCone cone, const std::optional<QString>& initial = {});
    void attachPanelTo(QWidget* container);
    EdgeCutPanel* panel() const { return _panel.data(); }

    // Parts of the drawing, for tests and pictures.
    const render::Node* coneCarrier(EdgeCone cone) const;
    std::size_t pickRingCount() const { return _pickRings.size(); }
    const render::Drawable* highlightRing() const { return _highlight.get(); }

  private:
    EdgeCutLimits limits() const;
    double otherEndDepthB() const;
    void buildPickRings();
    void selectEnd(int end, const RoundEdgeCut* cut);
    void clearDrawing();
    void placeCones();
    void recolourCones();
    void refreshPanel();
    void commitDistance(EdgeCone cone, double metres);
    void notifyChange();
    void onPanelMode(std::string_view mode);
    void onPanelCommit(EdgeField field, const QString& text);

    std::vector<std::shared_ptr<render::Drawable>> _pickRings;
    std::shared_ptr<render::Drawable> _highlight;
    std::shared_ptr<render::Node> _coneAGroup, _coneBGroup;
    std::shared_ptr<render::Drawable> _coneA, _coneB;
    int _selectedEdge = -1;
    int _hoveredEdge = -1;
    std::optional<EdgeCone> _hoveredCone;
    std::optional<EdgeCone> _dragCone;
    double _dragStartDist = 0;
    QPointF _dragStartPx;
    QSizeF _dragViewSize;
    EdgeCutValues _values{std::string(EDGE_MODE_ROUND), 0, 0, DEFAULT_CHAMFER_DEG};
    double _radius = 0;
    double _length = 0;
    Quat _quaternion;
    std::vector<RoundEdgeCut> _cutsRef;
    QPointer<EdgeCutPanel> _panel;
    QPointer<QWidget> _container;
};

}  // namespace tevro::manipulators
