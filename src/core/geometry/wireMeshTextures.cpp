/*
 * Draws pictures pixel by pixel from distance formulas. For a wire mesh, generateWireMeshPicture
 * picks the distance function of the kind and drawWire turns its result into shade and alpha. The
 * cell counts are whole numbers, so the patterns continue across the picture's edges. The snap dot
 * uses the same idea with the distance from the centre.
 */
#include "core/geometry/wireMeshTextures.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

namespace tevro {

namespace {

double clamp01(double v) {
    return std::clamp(v, 0.0, 1.0);
}
double frac(double x) {
    return x - std::floor(x);
}
std::uint8_t toByte(double v) {
    return std::uint8_t(std::lround(clamp01(v) * 255));
}

// Distance (in picture units, 0..1) from a point to the nearest wire.
using WireDistance = std::function<double(double u, double v)>;

double squareWire(double u, double v, int cells) {
    // Distance to the nearest whole grid line, in cells; dividing by cells at the end brings it
    // back to picture units. With 20 cells, u = 0.26 is 5.2 cells, so 0.2 cells or 0.01 of the
    // picture.
    const double a = std::min(frac(u * cells), 1 - frac(u * cells));
    const double b = std::min(frac(v * cells), 1 - frac(v * cells));
    return std::min(a, b) / cells;
}

double diamondWire(double u, double v, int cells) {
    // Two families of diagonals; u + v and u - v change by whole cells across the tile.
    const double p = (u + v) * cells;
    const double q = (u - v) * cells;
    const double a = std::min(frac(p), 1 - frac(p));
    const double b = std::min(frac(q), 1 - frac(q));
    // p and q grow by cells times the square root of 2 per unit walked straight across a wire,
    // hence the factor.
    return std::min(a, b) / cells * std::sqrt(0.5);
}

// Hexagonal netting: the wire is the edge between neighbouring cell centres
// (staggered rows), measured as the Voronoi edge distance.
double hexWire(double u, double v, int cells) {
    const int rows = cells * 2;  // stretched a little so it tiles in a square
    const double cw = 1.0 / cells;
    const double rh = 1.0 / rows;
    const int row0 = int(std::floor(v / rh));
    double best = 1e9;
    double second = 1e9;
    double bx = 0, by = 0, sx = 0, sy = 0;
    for (int r = row0 - 1; r <= row0 + 2; ++r) {
        const double cy = (r + 0.5) * rh;
        // Odd rows move by half a cell. The row count is even, so the stagger still matches at the
        // top and bottom edges, and row -1 counts as odd because its remainder is -1, not 0.
        const double shift = (r % 2 == 0) ? 0 : 0.5;
        const int col0 = int(std::floor(u / cw - shift));
        for (int c = col0 - 1; c <= col0 + 2; ++c) {
            const double cx = (c + 0.5 + shift) * cw;
            // Rows are compressed so the cells come out as hexagons, not diamonds.
            const double dx = u - cx;
            const double dy = (v - cy) * 1.6;
            const double d = dx * dx + dy * dy;
            // Keeps the two nearest centres; the old nearest one becomes second when it is beaten.
            if (d < best) {
                second = best;
                sx = bx;
                sy = by;
                best = d;
                bx = cx;
                by = cy;
            } else if (d < second) {
                second = d;
                sx = cx;
                sy = cy;
            }
        }
    }
    const double ex = sx - bx;
    const double ey = (sy - by) * 1.6;
    const double gap = std::sqrt(ex * ex + ey * ey);
    // The difference of the squared distances over twice the gap is the distance to the line
    // midway between the centres. For centres 1 apart and a point 0.3 from one, (0.49 - 0.09) / 2
    // = 0.2.
    return gap > 0 ? (second - best) / (2 * gap) : 0;
}

PixelImage drawWire(int size, const WireDistance& distance, double halfThickness) {
    PixelImage image(size, size);
    const double pixel = 1.0 / size;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const double d = distance((x + 0.5) * pixel, (y + 0.5) * pixel);
            // Alpha is one half where the distance equals the half thickness and ramps over one
            // pixel, which smooths the edge. The holes keep the wire's dark side colour, so
            // filtering doesn't bleed in another one.
            const double coverage = clamp01((halfThickness - d) / pixel + 0.5);
            // A round wire: bright along its middle, darker at its sides.
            const double across = clamp01(d / halfThickness);
            const double shade = 0.62 + 0.38 * std::sqrt(std::max(0.0, 1 - across * across));
            image.set(x, y, toByte(shade * 0.92), toByte(shade * 0.93), toByte(shade * 0.95),
                      toByte(coverage));
        }
    }
    return image;
}

}  // namespace

PixelImage generateWireMeshPicture(std::string_view subType, int size) {
    for (const WireMeshPicture& picture : WIRE_MESH_PICTURES) {
        if (subType != picture.subType) {
            continue;
        }
        const int cells = picture.cellsPerImage;
        if (subType == "square") {
            return drawWire(
                size, [cells](double u, double v) { return squareWire(u, v, cells); },
                0.06 / cells);
        }
        if (subType == "diamond") {
            return drawWire(
                size, [cells](double u, double v) { return diamondWire(u, v, cells); },
                0.045 / cells);
        }
        // The remaining table row is the hexagonal one; a new kind would also land here unless it
        // gets its own branch.
        return drawWire(
            size, [cells](double u, double v) { return hexWire(u, v, cells); }, 0.035 / cells);
    }
    return {};
}

PixelImage generateSnapDot(int size) {
    PixelImage image(size, size);
    const double centre = size / 2.0;
    const double radius = size * 0.44;
    const double rim = std::max(1.0, size * 0.06);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const double d = std::hypot(x + 0.5 - centre, y + 0.5 - centre);
            // At size 64 the radius is 28.16 and the rim 3.84, so alpha reaches 0 about 30.1
            // pixels out, inside the picture.
            image.set(x, y, 255, 255, 255, toByte((radius - d) / rim + 0.5));
        }
    }
    return image;
}

}  // namespace tevro
