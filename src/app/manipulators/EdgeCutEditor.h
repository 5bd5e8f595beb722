// The gizmo of the edge tool for box parts: twelve invisible pick cylinders
// along the box edges, red highlights of the selected edges (also on other
// parts, the remote edges), two cones that set how deep the cut reaches below
// each face, and the panel with the modes and typed values. It reports every
// change through onEdgeCutChange and never writes the document itself.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/manipulators/CutConeEditor.h"
#include "app/manipulators/cutHandles.h"
#include "core/records/ObjectRecord.h"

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

class EdgeCutEditor : public CutConeEditor {
  public:
    EdgeCutEditor();
    ~EdgeCutEditor() override;

    std::shared_ptr<render::Node> remoteGroup;
    std::function<void(const EdgeCutChange&)> onEdgeCutChange;

    std::vector<int> selectedEdges() const { return _selectedEdges; }
    const std::map<std::string, RemoteEdgeSelection>& remoteSelections() const {
        return _remoteSelections;
    }

    void show(const Vec3& position, const Quat& quaternion, const Vec3& size,
              const std::vector<EdgeCut>& edgeCuts);
    void update(const Vec3& position, const Quat& quaternion, const Vec3& size,
                const std::vector<EdgeCut>& edgeCuts);
    void hide();

    bool onMouseMove(const render::Raycaster& raycaster);
    // The view's size is what a later drag measures the pointer against.
    bool onMouseDown(const render::Raycaster& raycaster, QPointF pointerPx, QSizeF viewSize,
                     const std::vector<EdgeCut>& edgeCuts);

    void selectEdgeByIndex(int edge, const EdgeCut* cut, bool additive = false);
    void selectEdgesByIndices(const std::vector<int>& edges, bool additive = false,
                              const std::vector<int>& preferred = {});
    void addRemoteEdges(const std::string& objectId, const std::vector<int>& edges,
                        const Vec3& size, const Vec3& position, const Quat& quaternion);
    void toggleRemoteEdge(const std::string& objectId, int edge, const Vec3& size,
                          const Vec3& position, const Quat& quaternion);
    void clearRemoteSelections();

    // Parts of the drawing, for tests and pictures.
    std::size_t pickCylinderCount() const { return _pickCylinders.size(); }
    std::size_t highlightLineCount() const;
    bool hasCones() const { return _coneA != nullptr; }

  private:
    EdgeCutLimits limits() const override;
    void placeCones() override;
    void notifyChange() override;
    void onPanelMode(std::string_view mode) override;
    bool panelHasEdge() const override;
    std::size_t panelEdgeCount() const override { return edgeCount(); }
    std::optional<Vec3> panelAnchor() const override;
    std::optional<Vec3> coneDragDirection(EdgeCone cone) const override;

    std::size_t edgeCount() const;
    void buildPickCylinders();
    void clearPickCylinders();
    void selectPrimary(int edge, const EdgeCut* cut);
    void deselectEdge(int edge);
    void rebuildHighlights();
    void clearHighlights();
    void rebuildRemoteLines(RemoteEdgeSelection& entry);
    void applyFallbackMode();
    const EdgeCut* storedCut(int edge) const;

    std::vector<std::shared_ptr<render::Drawable>> _pickCylinders;
    std::vector<std::shared_ptr<render::Drawable>> _highlightLines;
    std::map<std::string, RemoteEdgeSelection> _remoteSelections;
    std::vector<int> _selectedEdges;
    Vec3 _objectSize;
    std::vector<EdgeCut> _edgeCutsRef;
};

}  // namespace tevro::manipulators
