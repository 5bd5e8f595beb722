// Clean closed outlines from raw loops: union under a fill rule on an integer
// grid of 0.001 drawing units, slivers dropped, holes given to the outer that
// holds them; and simplification of outlines with a distance tolerance.
#pragma once

#include "core/geometry/triangulatePolygon.h"

#include <cstddef>
#include <vector>

namespace tevro {

// An outer loop, counter-clockwise (positive signed area), with its holes,
// clockwise. Loops are open: the first point is not repeated at the end.
struct Outline {
    Loop2 outer;
    std::vector<Loop2> holes;
};

struct ShapesBounds {
    double minX = 0, minY = 0, maxX = 0, maxY = 0, width = 0, height = 0;
};

enum class FillRule { nonZero, evenOdd };

// Grid steps per drawing unit for all clipping work.
inline constexpr double OUTLINE_GRID_SCALE = 1000.0;

// All zero when there is no point.
ShapesBounds computeShapesBounds(const std::vector<Outline>& outlines);

// Every point of every outer and hole.
std::size_t outlineVertexCount(const std::vector<Outline>& outlines);

// Edge crossings a union resolves at most: its cost grows with their square.
inline constexpr std::size_t OUTLINE_MAX_CROSSINGS = 20000;

// True when the loops' edges cross one another more often than a union takes
// (or too many edges crowd together to tell).
bool outlineLoopsTooTangled(const std::vector<Loop2>& loops);

// Loops with fewer than 3 points are ignored; the result lists, per outer in
// the order the union produced them, the outer and the holes it contains.
// Loops too tangled to unite give nothing.
std::vector<Outline> normalizeOutlineLoops(const std::vector<Loop2>& loops,
                                           FillRule rule = FillRule::nonZero);

// Drops vertices closer than `epsilon` to the line through their neighbours,
// then normalises again; epsilon <= 0 gives a copy.
std::vector<Outline> simplifyOutlines(const std::vector<Outline>& outlines, double epsilon);
// The vertices simplifyOutlines would keep before it normalises, without the union.
std::size_t simplifiedVertexCount(const std::vector<Outline>& outlines, double epsilon);

}  // namespace tevro
