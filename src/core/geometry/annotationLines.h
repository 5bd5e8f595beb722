// The lines of annotations: screen-width line sets in a solid, dashed or chain
// pattern, the chain pieces cut along the segments, and the per-frame rescale
// that keeps patterns a constant size on screen.
#pragma once

#include "core/geometry/SceneObject.h"

#include <array>
#include <cstdint>
#include <vector>

namespace tevro {

// The build-time length of one pattern unit, also the unit of text offsets.
inline constexpr double DIMENSION_PATTERN_UNIT = 0.00075;
inline constexpr double DASH_UNITS = 7;
inline constexpr double DASH_GAP_UNITS = 4;
// Long dash, gap, dot, gap.
inline constexpr std::array<double, 4> CHAIN_PATTERN_UNITS{16, 4, 2, 4};
// Arrow and marker groups are built at 4 pattern units per arrow unit.
inline constexpr double ANNOTATION_MARK_SCALE = 0.003;
// Lines and marks lie just above the local x-z plane, texts a little higher.
inline constexpr double ANNOTATION_LINE_Y = 1e-4;
inline constexpr double ANNOTATION_TEXT_LIFT = 5e-4;
// A chain keeps its pieces while the pixel size stays within this factor.
inline constexpr double CHAIN_REBUILD_FACTOR = 1.5;

enum LinePattern : int { LINE_SOLID = 0, LINE_DASHED = 1, LINE_CHAIN = 2 };

// The colour as the 24-bit number texts take (each channel x 255, rounded).
std::uint32_t colorToHex(const ColorRgb& color);

// A line set of screen-space width `widthPx` in the colour: the points come
// in pairs, one pair per segment. No pattern tag.
SceneObject buildFatLine(const std::vector<Vec3>& points, const ColorRgb& color, double widthPx);

// The pieces of the chain pattern along the segments (pairs of points), the
// phase carried over where a segment starts where the last one ended.
std::vector<Vec3> buildChainSegments(const std::vector<Vec3>& points, double unit);

// An annotation line in a pattern (0 solid, 1 dashed, 2 chain), tagged so that
// the frame pass can rescale it.
SceneObject buildAnnotationLine(const std::vector<Vec3>& points, const ColorRgb& color,
                                double widthPx, int pattern,
                                double unit = DIMENSION_PATTERN_UNIT);

// Rescales every patterned line in the tree to `pixelSize` world metres per
// pattern unit; chains are cut again only when the size drifted by 1.5x.
void applyDimensionLinePatternScale(SceneObject& object, double pixelSize);

}  // namespace tevro
