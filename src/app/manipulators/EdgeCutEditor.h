// The gizmo of the edge tool for box parts: twelve invisible pick cylinders
// along the box edges, red highlights of the selected edges (also on other
// parts, the remote edges), two cones that set how deep the cut reaches below
// each face, and the panel with the modes and typed values. It reports every
// change through onEdgeCutChange and never writes the document itself.
#pragma once

#include <QPointF>
#include <QPointer>
#include <QSizeF>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/manipulators/EdgeCutPanel.h"
#include "app/manipulators/cutHandles.h"
#include "app/manipulators/edgeCutRules.h"
#include "app/render/Drawable.h"
#include "core/records/ObjectRecord.h"

class QWidget;

namespace tevro::render {
class Camera;
class Raycaster;
}  // namespace tevro::render

namespace tevro::manipulators {

inline constexpr float EDGE_PICK_RADIUS = 0.008f;
inline constexpr float EDGE_HIGHLIGHT_WIDTH_PX = 4;

struct RemoteEdgeCuts {
    std::string objectId;
    std::vector<EdgeCut> edges;
    friend bool operator==(const RemoteEdgeCuts&, const RemoteEdgeCuts&) = default;
};

struct EdgeCutChange {
    int edgeIndex = -1;
    double faceADist = 0;
    double faceBDist = 0;
    std::string mode;
    std::vector<EdgeCut> edges;
    std::vector<RemoteEdgeCuts> remoteEdges;
};

// Edges of another part edited together with the selected part's.
struct RemoteEdgeSelection {
    std::string objectId;
    std::vector<int> edgeIndices;  // ascending
    Vec3 size;
    Vec3 position;
    Quat quaternion;
    std::vector<std::shared_ptr<render::Drawable>> lines;
};

class EdgeCutEditor {
  public:
    EdgeCutEditor();
    ~EdgeCutEditor();
    EdgeCutEditor(const EdgeCutEditor&) = delete;
    EdgeCutEditor& operator=(const EdgeCutEditor&) = delete;

    std::shared_ptr<render::Node> group;
    std::shared_ptr<render::Node> remoteGroup;
    std::function<void(const EdgeCutChange&)> onEdgeCutChange;

    bool isShown() const { return group->visible; }
    bool isDragging() const { return _dragCone.has_value(); }
    int selectedEdge() const { return _selectedEdge; }
    std::vector<int> selectedEdges() const { return _selectedEdges; }
    int hoveredEdge() const { return _hoveredEdge; }
    std::optional<EdgeCone> hoveredCone() const { return _hoveredCone; }
    const EdgeCutValues& values() const { return _values; }
    const std::map<std::string, RemoteEdgeSelection>& remoteSelections() const {
        return _remoteSelections;
    }

    void show(const Vec3& position, const Quat& quaternion, const Vec3& size,
              const std::vector<EdgeCut>& edgeCuts);
    void update(const Vec3& position, const Quat& quaternion, const Vec3& size,
                const std::vector<EdgeCut>& edgeCuts);
    void hide();

    // Every frame: screen-constant cones and the panel over the edge of the
    // panel's container (the view).
    void updateScale(const render::Camera& camera);
    bool onMouseMove(const render::Raycaster& raycaster);
    // The view's size is what a later drag measures the pointer against.
    bool onMouseDown(const render::Raycaster& raycaster, QPointF pointerPx, QSizeF viewSize,
                     const std::vector<EdgeCut>& edgeCuts);
    void onDrag(QPointF pointerPx, const render::Camera& camera);
    void onMouseUp();
    bool applyWheelAdjustment(EdgeCone cone, int steps);

    void selectEdgeByIndex(int edge, const EdgeCut* cut, bool additive = false);
    void selectEdgesByIndices(const std::vector<int>& edges, bool additive = false,
                              const std::vector<int>& preferred = {});
    void addRemoteEdges(const std::string& objectId, const std::vector<int>& edges,
                        const Vec3& size, const Vec3& position, const Quat& quaternion);
    void toggleRemoteEdge(const std::string& objectId, int edge, const Vec3& size,
                          const Vec3& position, const Quat& quaternion);
    void clearRemoteSelections();

    // A typed character opens the hovered cone's field, cone A's when none is hovered.
    bool beginHoveredValueInputWithChar(const QString& character);
    bool beginValueInputForCone(EdgeCone cone, const std::optional<QString>& initial = {});
    // The panel lives in the view's container from the first call on.
    void attachPanelTo(QWidget* container);
    EdgeCutPanel* panel() const { return _panel.data(); }

    // Parts of the drawing, for tests and pictures.
    std::size_t pickCylinderCount() const { return _pickCylinders.size(); }
    std::size_t highlightLineCount() const;
    const render::Node* coneCarrier(EdgeCone cone) const;
    bool hasCones() const { return _coneA != nullptr; }

  private:
    std::size_t edgeCount() const;
    EdgeCutLimits limits() const;
    void buildPickCylinders();
    void clearPickCylinders();
    void selectPrimary(int edge, const EdgeCut* cut);
    void deselectEdge(int edge);
    void rebuildHighlights();
    void clearHighlights();
    void rebuildRemoteLines(RemoteEdgeSelection& entry);
    void buildCones();
    void clearCones();
    void placeCones();
    void recolourCones();
    void refreshPanel();
    void setValues(const EdgeCutValues& values);
    void commitDistance(EdgeCone cone, double metres);
    void applyFallbackMode();
    void notifyChange();
    void onPanelMode(std::string_view mode);
    void onPanelCommit(EdgeField field, const QString& text);
    const EdgeCut* storedCut(int edge) const;

    std::vector<std::shared_ptr<render::Drawable>> _pickCylinders;
    std::vector<std::shared_ptr<render::Drawable>> _highlightLines;
    std::shared_ptr<render::Node> _coneAGroup, _coneBGroup;
    std::shared_ptr<render::Drawable> _coneA, _coneB, _lineA, _lineB;
    std::map<std::string, RemoteEdgeSelection> _remoteSelections;
    int _selectedEdge = -1;
    std::vector<int> _selectedEdges;
    int _hoveredEdge = -1;
    std::optional<EdgeCone> _hoveredCone;
    std::optional<EdgeCone> _dragCone;
    double _dragStartDist = 0;
    QPointF _dragStartPx;
    QSizeF _dragViewSize;
    EdgeCutValues _values;
    Vec3 _objectSize;
    Quat _quaternion;
    std::vector<EdgeCut> _edgeCutsRef;
    QPointer<EdgeCutPanel> _panel;
    QPointer<QWidget> _container;
};

}  // namespace tevro::manipulators
