// What the pointer picks in the 3D view: the pick ray and the parts it hits,
// the hover marks under the pointer, the box drawn for an area selection with
// its live selection, and the edge tool's picks of edges, faces and slanted
// ends. The selection itself lives in the editor store; the pointer dispatch
// (SceneControllerPointer.cpp) decides when each of these runs.
#pragma once

#include <QPointF>
#include <QPointer>
#include <QRect>

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/manipulators/snapping.h"
#include "app/render/Raycaster.h"
#include "app/scene/MeshRegistry.h"
#include "app/scene/PickCandidates.h"
#include "app/scene/SceneStores.h"
#include "app/scene/areaSelection.h"
#include "app/scene/edgePicking.h"

class QWidget;

namespace tevro::render {
class Drawable;
class Node;
}  // namespace tevro::render

namespace tevro::manipulators {
class HoverRenderer;
}

namespace tevro::scene {

class SceneController;

class SelectionInput {
  public:
    explicit SelectionInput(SceneController& view);
    ~SelectionInput();
    SelectionInput(const SelectionInput&) = delete;
    SelectionInput& operator=(const SelectionInput&) = delete;

    // The hover marks come with the view's first mount; dispose drops them.
    void createHoverRenderer();
    void dispose();

    // The pick ray through a point of the canvas (pixels).
    void setPickRay(QPointF canvasPx);
    const render::Raycaster& pickRaycaster() const { return _raycaster; }
    PickCandidates collectPickCandidates();
    render::Node* findCommentOrRegisteredContainer(render::Node* hit) const;

    // The hover target from the pointer in device coordinates; `gizmoHovered`
    // when a gizmo part lies under it.
    void updateHoverHighlight(QPointF ndc, double width, double height, bool gizmoHovered);
    // Hides the hover marks and paint previews, forgets the hover target.
    void clearHoverVisuals();
    // Forgets the hover target and hides its marks (a radial menu opened).
    void hideHover();
    const manipulators::HoverTarget* hoverTarget() const { return _hoverTarget.get(); }
    manipulators::HoverRenderer* hoverRenderer() const { return _hoverRenderer.get(); }
    // The pointer's last hover position, device coordinates.
    QPointF lastMouseNdc() const { return _lastMouseNdc; }
    bool isPointerOverCanvas() const { return _pointerOverCanvas; }
    void setPointerOverCanvas(bool over) { _pointerOverCanvas = over; }

    // The box gesture from the press to the release; the dispatch arms and ends it.
    AreaSelection& area() { return _areaSelect; }
    bool isAreaSelecting() const { return _areaSelect.selecting; }
    void createSelectionBox();
    void removeSelectionBox();
    // The rectangle on screen while one is drawn (canvas pixels).
    std::optional<QRect> selectionBoxRect() const;
    void updateSelectionBoxGeometry(QPointF canvasPx);
    // The box selection for the rectangle from the press to this canvas point.
    void updateAreaSelectionPreview(QPointF canvasPx, bool shift);
    void endAreaSelection(QPointF canvasPx, bool shift, bool select);

    // The edge tool: edge and face picks for the edge-cut editor and the box's edge branch.
    void updateEdgeToolHover(QPointF ndc, double width, double height);
    // True when the press picked edges (Shift: other parts' edges, Ctrl: all twelve).
    bool handleEdgeToolPress(QPointF canvasPx, bool shift, bool ctrl);
    void updateAreaEdgeSelectionPreview(QPointF canvasPx);
    void performAreaEdgeSelection(QPointF canvasPx, bool shift);
    // Slanted ends: the end of a part under the pick ray, and the press that picks one.
    std::optional<int> slantEndUnderPickRay(const std::string& id);
    bool tryHandleSlantEndMouseDown(QPointF canvasPx);
    void setSlantHoverOverlay(const std::string& id = {}, std::optional<int> end = {});
    // Lumber and boards: the parts whose twelve box edges the tool picks.
    bool isBoxEdgeObject(const std::string& id) const;

  private:
    bool areaSelectionUnchanged(const std::vector<std::string>& next) const;
    // The four edges of a hovered box face.
    std::optional<std::vector<int>> faceEdgeTarget(const manipulators::HoverTarget& target);
    // Selects the part unless it is the selected one; true when it already was.
    bool selectForEdgePick(const std::string& id, bool shift);
    void selectEdgeFromHoverTarget(const manipulators::HoverTarget& target, bool additive);
    std::vector<BoxEdgeHit> collectBoxEdgesInRect(QPointF canvasPx);
    void requestRender();

    SceneController& _view;
    // The view's stores, meshes and selected mesh, read in place.
    const SceneStores& _stores;
    MeshRegistry& _meshes;
    const std::optional<std::string>& _selectedMeshId;
    render::Raycaster _raycaster;
    QPointF _mouse;  // the pick ray's pointer, device coordinates
    AreaSelection _areaSelect;
    QPointer<QWidget> _selectionBox;  // its parent may take it along
    std::unique_ptr<manipulators::HoverTarget> _hoverTarget;
    std::pair<std::string, std::shared_ptr<render::Drawable>> _slantHoverOverlay;  // "id:end"
    std::unique_ptr<manipulators::HoverRenderer> _hoverRenderer;
    QPointF _lastMouseNdc;
    bool _pointerOverCanvas = false;
};

}  // namespace tevro::scene
