// The gizmo of the edge tool for parts whose ends can be cut at a slant (tubes,
// steel profiles, wave boards and wire mesh): the selected end outlined, cones
// that turn its cut about either axis, guide lines, and a panel of the two
// angles. One end is always selected; every change goes to onSlantCutChange,
// and the document is never written here.
#pragma once

#include <QPointer>
#include <QVector2D>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/manipulators/EdgeCutPanel.h"
#include "app/manipulators/slantCutRules.h"
#include "app/render/Drawable.h"
#include "app/render/Raycaster.h"
#include "core/records/ObjectRecord.h"

class QWidget;

namespace tevro::render {
class Camera;
}  // namespace tevro::render

namespace tevro::manipulators {

inline constexpr float SLANT_OUTLINE_WIDTH_PX = 6;
inline constexpr std::uint32_t SLANT_HOVER_COLOR = 0xFFFF00;
inline constexpr float SLANT_HOVER_OPACITY = 0.3f;
inline constexpr int SLANT_HOVER_ORDER = 997;

// The face of an end as a flat translucent fill in the part's frame: the cap on
// the end's cut for tubes and profiles, the band along the end for sheets.
// `cuts` are the part's cuts as they are to be shown.
std::shared_ptr<render::Drawable> slantEndFill(const Vec3& size, std::string_view crossSection,
                                               const std::vector<SlantCut>& cuts, int end,
                                               std::uint32_t colour, float opacity, int order);

class SlantCutEditor {
  public:
    SlantCutEditor();
    ~SlantCutEditor();
    SlantCutEditor(const SlantCutEditor&) = delete;
    SlantCutEditor& operator=(const SlantCutEditor&) = delete;

    std::shared_ptr<render::Node> group;
    std::function<void(const SlantCut&)> onSlantCutChange;

    bool isShown() const { return group->visible; }
    bool isDragging() const { return _drag.has_value(); }
    int selectedEnd() const { return _selectedEnd; }
    int hoveredEnd() const { return _hoveredEnd; }
    // 'A' (about y) or 'B' (about the lateral axis) under the pointer.
    std::optional<char> hoveredCone() const;
    double angleY() const { return _angleY; }
    double angleXZ() const { return _angleXZ; }

    void show(const Vec3& position, const Quat& quaternion, const Vec3& size,
              const std::vector<SlantCut>& cuts, std::string_view crossSection);
    void update(const Vec3& position, const Quat& quaternion, const Vec3& size,
                const std::vector<SlantCut>& cuts);
    void hide();
    // Every frame: screen-constant cones and the panel over the end's centre.
    void updateScale(const render::Camera& camera);

    bool onMouseMove(const render::Raycaster& raycaster);
    bool onMouseDown(const render::Raycaster& raycaster);
    void onDrag(QVector2D pointerNdc, const render::Camera& camera, bool shiftHeld = false);
    void onMouseUp();
    void selectEndByIndex(int end);
    void setHoveredEnd(std::optional<int> end);
    bool applyWheelAdjustment(char cone, int steps);

    // A typed character opens the hovered cone's field (A's when none is hovered).
    bool beginHoveredValueInputWithChar(const QString& character);
    bool beginValueInputForCone(char cone, const std::optional<QString>& initial = {},
                                std::optional<int> sideHint = {});
    void attachPanelTo(QWidget* container);
    EdgeCutPanel* panel() const { return _panel.data(); }

    // Parts of the drawing, for tests and pictures.
    struct Cone {
        SlantConePlace place;
        std::shared_ptr<render::Drawable> mesh;
    };
    const std::vector<Cone>& cones() const { return _cones; }
    const render::Drawable* selectOutline() const { return _selectOutline.get(); }
    const render::Drawable* selectFill() const { return _selectFill.get(); }
    const render::Drawable* hoverFill() const { return _hoverFill.get(); }

  private:
    struct Drag {
        char cone;
        int side;
    };

    bool isSheet() const { return isSheetSection(_crossSection); }
    void selectEnd(int end);
    void syncCurrentFromRef();
    std::optional<SlantCut> cutForOverlay(int end) const;
    std::vector<SlantCut> sheetOverlayCuts() const;
    std::shared_ptr<render::Drawable> buildFill(int end, std::uint32_t colour, float opacity,
                                                int order) const;
    std::shared_ptr<render::Drawable> buildOutline(int end) const;
    void refreshSelectOverlay();
    void buildCones();
    void placeCones();
    void rebuildGuides();
    void recolourCones();
    void applyAngle(int end, std::string_view axis, double angle);
    void refreshPanel();
    void makePanel();
    void commitValue(char cone, const QString& text);
    void clearOverlays();
    void clearCones();
    const Cone* coneHit(const render::Raycaster& raycaster);

    std::shared_ptr<render::Drawable> _selectFill, _selectOutline, _hoverFill;
    std::vector<Cone> _cones;
    std::vector<std::shared_ptr<render::Drawable>> _guides;
    double _handleScale = 1;
    QPointer<EdgeCutPanel> _panel;
    QPointer<QWidget> _container;
    bool _panelWithB = true;
    int _selectedEnd = -1;
    int _hoveredEnd = -1;
    const Cone* _hovered = nullptr;
    std::optional<Drag> _drag;
    int _inputSide = 1;
    double _angleY = 0;
    double _angleXZ = 0;
    Vec3 _size;
    Quat _quaternion;
    std::vector<SlantCut> _cutsRef;
    std::string _crossSection = "rect";
};

}  // namespace tevro::manipulators
