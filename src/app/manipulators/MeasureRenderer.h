// The measure tool's overlay: a solid line from the start to the pointed end
// with the distance, three dashed legs walking X, then Y, then Z with their
// signed components, a yellow dot where the pointer would take a point and a
// red dot on the start. Drawn over everything; it never touches the document.
#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/manipulators/AnchoredLabel.h"
#include "app/render/Drawable.h"

namespace tevro::render {
class Camera;
class Texture;
}  // namespace tevro::render

namespace tevro::manipulators {

inline constexpr std::uint32_t MEASURE_MAIN_COLOR = 0x16A34A;
inline constexpr std::array<std::uint32_t, 3> MEASURE_AXIS_COLORS{0xDC2626, 0x16A34A, 0x2563EB};
inline constexpr std::uint32_t MEASURE_SNAP_DOT_COLOR = 0xFACC15;
inline constexpr std::uint32_t MEASURE_START_DOT_COLOR = 0xDC2626;
inline constexpr float MEASURE_MAIN_WIDTH_PX = 3;
inline constexpr float MEASURE_AXIS_WIDTH_PX = 2;
inline constexpr float MEASURE_DOT_SIZE_PX = 14;
// Half the smallest step a label shows: a shorter leg would read as zero.
inline constexpr double MEASURE_LEG_MIN_METRIC_M = 0.00005;
inline constexpr double MEASURE_LEG_MIN_IMPERIAL_M = 0.0254 / 64;

// Millimetres to one decimal (trailing zeros dropped) or inch fractions.
std::string formatMeasureLength(double metres);
// "X: +250 mm"; a negative value keeps its minus sign.
std::string formatMeasureAxisLabel(char axis, double metres);

class MeasureRenderer {
  public:
    // `dotTexture` tints the dots (none draws plain squares).
    explicit MeasureRenderer(render::Node& scene,
                             std::shared_ptr<render::Texture> dotTexture = nullptr);
    ~MeasureRenderer();
    MeasureRenderer(const MeasureRenderer&) = delete;
    MeasureRenderer& operator=(const MeasureRenderer&) = delete;

    void show();
    // Hides everything and forgets start and end.
    void hide();
    void setSnapHover(const std::optional<Vec3>& point);
    // None forgets start and end and hides the start dot, the lines and the labels.
    void setStartPoint(const std::optional<Vec3>& point);
    // Without a start, nothing; none hides the lines and labels.
    void updateEnd(const std::optional<Vec3>& point);
    // Called every frame; line widths are already in pixels of the viewport
    // drawn into, so a resize keeps them without work here.
    void updateScale(const render::Camera& camera, int canvasWidth, int canvasHeight);
    void dispose();

    bool isShown() const { return _group && _group->visible; }
    const std::optional<Vec3>& start() const { return _start; }
    const std::optional<Vec3>& end() const { return _end; }
    const render::Node& group() const { return *_group; }
    const render::Drawable& mainLine() const { return *_mainLine; }
    const render::Drawable& axisLine(int axis) const { return *_axisLines[std::size_t(axis)]; }
    const render::Drawable& snapDot() const { return *_snapDot; }
    const render::Drawable& startDot() const { return *_startDot; }
    const AnchoredLabel& mainLabel() const { return _mainLabel; }
    const AnchoredLabel& axisLabel(int axis) const { return _axisLabels[std::size_t(axis)]; }
    // The labels to paint this frame (none while hidden).
    std::vector<AnchoredLabel> visibleLabels() const;

  private:
    void hideMeasurement();

    std::shared_ptr<render::Node> _group;
    std::shared_ptr<render::Drawable> _mainLine;
    std::array<std::shared_ptr<render::Drawable>, 3> _axisLines;
    std::shared_ptr<render::Drawable> _snapDot, _startDot;
    std::shared_ptr<render::Texture> _dotTexture;
    AnchoredLabel _mainLabel;
    std::array<AnchoredLabel, 3> _axisLabels;
    std::optional<Vec3> _start, _end;
};

}  // namespace tevro::manipulators
