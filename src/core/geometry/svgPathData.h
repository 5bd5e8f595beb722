// SVG path data ("d" attributes): every command, absolute and relative, read
// into sub-paths of lines, Bézier curves and elliptical arcs, which can be
// mapped by an affine transform and sampled into points.
#pragma once

#include "core/geometry/svgTransform.h"
#include "core/geometry/triangulatePolygon.h"

#include <cstddef>
#include <string_view>
#include <vector>

namespace tevro {

enum class SvgSegmentKind { line, quadratic, cubic, arc };

// One curve of a sub-path; it starts where the previous one ended.
struct SvgSegment {
    SvgSegmentKind kind = SvgSegmentKind::line;
    Point2 control1;  // quadratic and cubic
    Point2 control2;  // cubic
    Point2 end;
    // Arc: centre + axisU cos t + axisV sin t for t from startAngle over
    // sweepAngle. Kept as axes rather than radii so that any affine map,
    // skews included, maps the arc exactly.
    Point2 centre;
    Point2 axisU;
    Point2 axisV;
    double startAngle = 0;
    double sweepAngle = 0;
};

struct SvgSubpath {
    Point2 start;
    std::vector<SvgSegment> segments;
};

struct SvgPathData {
    std::vector<SvgSubpath> subpaths;
    // The text broke the grammar: what came before the fault is kept, as SVG
    // renderers do.
    bool hadError = false;
    // More segments than the reader was allowed to keep; the rest was dropped.
    bool overLimit = false;
    std::size_t segmentCount = 0;
};

std::size_t constexpr SVG_PATH_UNLIMITED = static_cast<std::size_t>(-1);

SvgPathData parseSvgPathData(std::string_view text, std::size_t maxSegments = SVG_PATH_UNLIMITED);

SvgSubpath transformSubpath(const SvgSubpath& subpath, const Affine2& transform);

// The point at t in [0, 1] of a segment that starts at `from`.
Point2 segmentPoint(const SvgSegment& segment, const Point2& from, double t);

// The sub-path as points: its start, then the end of each line and
// `curveSegments` points along each curve (the last being the curve's end).
Loop2 sampleSubpath(const SvgSubpath& subpath, int curveSegments);

}  // namespace tevro
