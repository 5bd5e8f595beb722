// Triangles that fill a polygon with holes: caps of extruded profiles, outline
// text and imported outlines.
#pragma once

#include <cstdint>
#include <vector>

namespace tevro {

struct Point2 {
    double x = 0;
    double y = 0;
};

using Loop2 = std::vector<Point2>;  // open: the first point is not repeated

struct Triangulation {
    // The input points (outer first, then the holes in order), followed by any
    // points made where edges cross.
    std::vector<Point2> points;
    std::vector<std::uint32_t> indices;  // three per triangle, counter-clockwise
    bool ok = false;
};

// Inside is where an odd number of loops wind around a point, so holes may be
// given in either direction. Loops with fewer than 3 points are ignored;
// nothing to fill gives an empty result that is still ok.
Triangulation triangulatePolygon(const Loop2& outer, const std::vector<Loop2>& holes = {});

// Twice the signed area of a loop (positive when counter-clockwise).
double doubledSignedArea(const Loop2& loop);

}  // namespace tevro
