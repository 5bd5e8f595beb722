// The gizmo of the edge tool for round parts (cylinders and round boards): the
// two end rings as invisible pick rings, a red highlight of the selected ring,
// cones for the radial depth A and the axial depth B, and the mode and value
// panel. One ring is always selected; every change goes to onEdgeCutChange.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "app/manipulators/CutConeEditor.h"
#include "core/records/ObjectRecord.h"

namespace tevro::manipulators {

inline constexpr float ROUND_EDGE_HIGHLIGHT_WIDTH_PX = 6;
inline constexpr int ROUND_EDGE_HIGHLIGHT_PIECES = 64;

class RoundEdgeEditor : public CutConeEditor {
  public:
    RoundEdgeEditor();
    ~RoundEdgeEditor() override;

    std::function<void(const RoundEdgeCut&)> onEdgeCutChange;

    void show(const Vec3& position, const Quat& quaternion, const Vec3& size,
              const std::vector<RoundEdgeCut>& cuts);
    void update(const Vec3& position, const Quat& quaternion, const Vec3& size,
                const std::vector<RoundEdgeCut>& cuts);
    void hide();
    bool onMouseMove(const render::Raycaster& raycaster);
    bool onMouseDown(const render::Raycaster& raycaster, QPointF pointerPx, QSizeF viewSize);
    void selectEdgeByIndex(int end, const RoundEdgeCut* cut);

    // Parts of the drawing, for tests and pictures.
    std::size_t pickRingCount() const { return _pickRings.size(); }
    const render::Drawable* highlightRing() const { return _highlight.get(); }

  private:
    EdgeCutLimits limits() const override;
    void placeCones() override;
    void notifyChange() override;
    void onPanelMode(std::string_view mode) override;
    bool panelHasEdge() const override { return _selectedEdge >= 0; }
    std::size_t panelEdgeCount() const override { return 1; }
    std::optional<Vec3> panelAnchor() const override;
    std::optional<Vec3> coneDragDirection(EdgeCone cone) const override;

    double otherEndDepthB() const;
    void buildPickRings();
    void selectEnd(int end, const RoundEdgeCut* cut);
    void clearDrawing();

    std::vector<std::shared_ptr<render::Drawable>> _pickRings;
    std::shared_ptr<render::Drawable> _highlight;
    double _radius = 0;
    double _length = 0;
    std::vector<RoundEdgeCut> _cutsRef;
};

}  // namespace tevro::manipulators
