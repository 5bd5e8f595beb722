/*
 * Builds the lines, dots and labels of a distance measurement once, all hidden, and afterwards
 * only moves them and switches their visibility. A start point has to be set before an end has any
 * effect; each new end then rewrites the main line, the three axis legs and their texts. Lines and
 * dots live under one scene group, while the labels are plain data that the caller fetches through
 * visibleLabels(). The group pointer doubles as the sign of life: once dispose() has cleared it,
 * showing, hiding and setting points do nothing.
 */
#include "app/manipulators/MeasureRenderer.h"

#include <cmath>

#include "app/render/Texture.h"
#include "core/records/poseMath.h"
#include "core/records/units.h"
#include "core/records/vectorMath.h"

namespace tevro::manipulators {

namespace {

// Depth testing is off for lines and dots, so these orders settle the overlap: the dots at 1002
// come after the lines at 1001.
constexpr int MEASURE_GROUP_ORDER = 1000;
constexpr int MEASURE_LINE_ORDER = 1001;
constexpr int MEASURE_DOT_ORDER = 1002;

std::shared_ptr<render::Drawable> makeMeasureSegment(std::uint32_t rgb, float widthPx,
                                                     float opacity, bool dashed) {
    MeshData data;
    // Six zeros are two points of x, y and z, a placeholder until setSegment() writes the real
    // ends.
    data.positions.assign(6, 0.0f);
    auto material = std::make_shared<render::Material>(render::Shading::Unlit,
                                                       render::colorFromHex(rgb));
    material->lineWidth = widthPx;
    material->transparent = true;
    material->opacity = opacity;
    // Without the depth test the line stays visible behind parts, and without depth writes it does
    // not block what is drawn after it.
    material->depthTest = false;
    material->depthWrite = false;
    if (dashed) {
        material->dashed = true;
        material->dashSize = 8;
        material->gapSize = 4;
        material->dashScale = 1;
    }
    auto line = render::makeFatLines(std::make_shared<render::Geometry>(std::move(data)), material);
    line->renderOrder = MEASURE_LINE_ORDER;
    // The ends move all the time, so the line is kept out of the culling test rather than judged
    // by its bounds.
    line->frustumCulled = false;
    line->visible = false;
    return line;
}

std::shared_ptr<render::Drawable> makeMeasureDot(std::uint32_t rgb,
                                                 const std::shared_ptr<render::Texture>& texture) {
    MeshData data;
    data.positions.assign(3, 0.0f);
    auto material = std::make_shared<render::Material>(render::Shading::Unlit,
                                                       render::colorFromHex(rgb));
    material->pointSize = MEASURE_DOT_SIZE_PX;
    material->map = texture;
    material->transparent = true;
    material->depthTest = false;
    material->depthWrite = false;
    auto dot = render::makePoints(std::make_shared<render::Geometry>(std::move(data)), material);
    dot->renderOrder = MEASURE_DOT_ORDER;
    dot->frustumCulled = false;
    dot->visible = false;
    return dot;
}

// Replaces both ends in the existing geometry; changed() has to follow the write so that the new
// positions are taken up.
void setSegment(render::Drawable& line, const Vec3& a, const Vec3& b) {
    std::vector<float>& p = line.geometry->mutableData().positions;
    p = {float(a.x), float(a.y), float(a.z), float(b.x), float(b.y), float(b.z)};
    line.geometry->changed();
}

void setPoint(render::Drawable& dot, const Vec3& at) {
    dot.geometry->mutableData().positions = {float(at.x), float(at.y), float(at.z)};
    dot.geometry->changed();
}

AnchoredLabelStyle measureLabelStyle(std::uint32_t borderRgb, bool bold) {
    AnchoredLabelStyle style;
    style.backgroundAlpha = 0.92;
    style.borderRgb = borderRgb;
    style.borderPx = 2;
    style.fontPx = 12;
    style.monospace = true;
    style.bold = bold;
    return style;
}

}  // namespace

std::string formatMeasureLength(double metres) {
    return formatLength(metres, DEFAULT_LENGTH_FORMAT);
}

// Only the plus is added here; a minus comes with the formatted value. Exactly zero also gets a
// plus.
std::string formatMeasureAxisLabel(char axis, double metres) {
    const std::string value = formatMeasureLength(metres);
    return std::string(1, axis) + ": " + (metres >= 0 ? "+" : "") + value;
}

MeasureRenderer::MeasureRenderer(render::Node& scene, std::shared_ptr<render::Texture> dotTexture)
    : _dotTexture(std::move(dotTexture)) {
    _group = std::make_shared<render::Node>();
    _group->name = "MeasureRenderer";
    _group->renderOrder = MEASURE_GROUP_ORDER;
    _group->visible = false;
    _mainLine = makeMeasureSegment(MEASURE_MAIN_COLOR, MEASURE_MAIN_WIDTH_PX, 0.95f, false);
    _group->add(_mainLine);
    // Index 0, 1 and 2 stand for X, Y and Z in the colours, lines and labels alike, and
    // updateEnd() relies on the same order.
    for (std::size_t i = 0; i < 3; ++i) {
        _axisLines[i] = makeMeasureSegment(MEASURE_AXIS_COLORS[i], MEASURE_AXIS_WIDTH_PX, 0.85f, true);
        _group->add(_axisLines[i]);
        _axisLabels[i].style = measureLabelStyle(MEASURE_AXIS_COLORS[i], false);
    }
    _mainLabel.style = measureLabelStyle(MEASURE_MAIN_COLOR, true);
    _snapDot = makeMeasureDot(MEASURE_SNAP_DOT_COLOR, _dotTexture);
    _startDot = makeMeasureDot(MEASURE_START_DOT_COLOR, _dotTexture);
    _group->add(_snapDot);
    _group->add(_startDot);
    scene.add(_group);
}

// Safe to run after an explicit dispose(), which returns at once when the group is already gone.
MeasureRenderer::~MeasureRenderer() {
    dispose();
}

void MeasureRenderer::show() {
    if (_group) {
        _group->visible = true;
    }
}

void MeasureRenderer::hide() {
    if (!_group) {
        return;
    }
    _group->visible = false;
    // The dots are switched off one by one as well, otherwise the next show() would bring back
    // their old places along with the group.
    _snapDot->visible = false;
    _startDot->visible = false;
    hideMeasurement();
    _start.reset();
}

// Leaves the start point alone, so the next updateEnd() can draw again from the same place.
void MeasureRenderer::hideMeasurement() {
    _mainLine->visible = false;
    _mainLabel.visible = false;
    for (std::size_t i = 0; i < 3; ++i) {
        _axisLines[i]->visible = false;
        _axisLabels[i].visible = false;
    }
    _end.reset();
}

void MeasureRenderer::setSnapHover(const std::optional<Vec3>& point) {
    if (!_group) {
        return;
    }
    if (point) {
        setPoint(*_snapDot, *point);
    }
    _snapDot->visible = point.has_value();
}

// A new start moves only the dot; lines and labels follow with the next updateEnd().
void MeasureRenderer::setStartPoint(const std::optional<Vec3>& point) {
    if (!_group) {
        return;
    }
    if (!point) {
        _start.reset();
        _startDot->visible = false;
        hideMeasurement();
        return;
    }
    _start = *point;
    setPoint(*_startDot, *point);
    _startDot->visible = true;
}

void MeasureRenderer::updateEnd(const std::optional<Vec3>& point) {
    if (!_group || !_start) {
        return;
    }
    if (!point) {
        hideMeasurement();
        return;
    }
    const Vec3 start = *_start;
    const Vec3 end = *point;
    _end = end;
    setSegment(*_mainLine, start, end);
    _mainLine->visible = true;

    // The limit depends on the display unit: a leg of 0.0002 m is shown in metric, where the limit
    // is 0.00005 m, but hidden in imperial, where it is about 0.0004 m.
    const double threshold = resolveLengthUnit() == UnitSystem::Imperial
                                 ? MEASURE_LEG_MIN_IMPERIAL_M
                                 : MEASURE_LEG_MIN_METRIC_M;
    const Vec3 delta = end - start;
    // Corner points of the walk along the axes. From (0, 0, 0) to (2, 3, 4) it passes (2, 0, 0)
    // and (2, 3, 0), so leg i joins path[i] to path[i + 1] and changes coordinate i alone.
    const std::array<Vec3, 4> path{start, Vec3{end.x, start.y, start.z},
                                   Vec3{end.x, end.y, start.z}, end};
    static constexpr char AXIS_LETTERS[3] = {'X', 'Y', 'Z'};
    for (std::size_t i = 0; i < 3; ++i) {
        const double component = delta[int(i)];
        // The size is compared without its sign, so legs in the negative direction show too. A leg
        // that is too short still gets its new position and text and is merely hidden.
        const bool shown = std::abs(component) >= threshold;
        setSegment(*_axisLines[i], path[i], path[i + 1]);
        _axisLines[i]->visible = shown;
        AnchoredLabel& label = _axisLabels[i];
        label.position = (path[i] + path[i + 1]) * 0.5;
        label.text = formatMeasureAxisLabel(AXIS_LETTERS[i], component);
        label.visible = shown;
    }
    _mainLabel.position = (start + end) * 0.5;
    // The straight distance, not the sum of the legs: a delta of (2, 3, 4) gives about 5.385 m.
    // This label shows even when start and end coincide.
    _mainLabel.text = formatMeasureLength(length(delta));
    _mainLabel.visible = true;
}

void MeasureRenderer::updateScale(const render::Camera&, int, int) {
    // The fat lines take their pixel width against the viewport they are drawn
    // into, so nothing follows the canvas size here.
}

// The group has to be checked first, since updateEnd() marks labels visible even while the overlay
// is hidden. The result holds copies, axis labels before the main one.
std::vector<AnchoredLabel> MeasureRenderer::visibleLabels() const {
    std::vector<AnchoredLabel> out;
    if (!isShown()) {
        return out;
    }
    for (const AnchoredLabel& label : _axisLabels) {
        if (label.visible) {
            out.push_back(label);
        }
    }
    if (_mainLabel.visible) {
        out.push_back(_mainLabel);
    }
    return out;
}

void MeasureRenderer::dispose() {
    if (!_group) {
        return;
    }
    // Needs the group, so it runs before the reset; it also clears the stored points and label
    // flags.
    hide();
    _group->removeFromParent();
    render::disposeSubtree(*_group);
    _group.reset();
    _dotTexture.reset();
}

}  // namespace tevro::manipulators
