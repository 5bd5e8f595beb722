/*
 * Makes repeatable noise by hashing wrapped lattice points with the seed, blending the four
 * corners around a position, and summing such layers at doubling frequency. Nothing is stored
 * besides the seed, so equal arguments give equal results in any call order.
 */
#include "core/geometry/tilingNoise.h"

#include <cmath>

namespace tevro {

namespace {

// The % operator keeps the sign of i, so with period 4 an i of -1 gives -1 and is moved up to 3.
// The period must not be 0.
int wrap(int i, int period) {
    const int m = i % period;
    return m < 0 ? m + period : m;
}

// The slope is 0 at t = 0 and t = 1, which hides the cell borders in the blended result.
double fade(double t) {
    return t * t * t * (t * (t * 6 - 15) + 10);
}

}  // namespace

std::uint32_t hash32(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
    std::uint32_t h =
        a * 0x9E3779B1u ^ (b + 0x7F4A7C15u) * 0x85EBCA77u ^ (c + 0x165667B1u) * 0xC2B2AE3Du;
    h ^= h >> 16;
    h *= 0x7FEB352Du;
    h ^= h >> 15;
    h *= 0x846CA68Bu;
    h ^= h >> 16;
    return h;
}

double hashUnit(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
    return double(hash32(a, b, c)) / 4294967296.0;
}

double TilingNoise::lattice(int ix, int iy, int periodX, int periodY) const {
    return hashUnit(std::uint32_t(wrap(ix, periodX)), std::uint32_t(wrap(iy, periodY)), _seed);
}

double TilingNoise::value(double x, double y, int periodX, int periodY) const {
    const double fx = std::floor(x);
    const double fy = std::floor(y);
    const int ix = int(fx);
    const int iy = int(fy);
    const double tx = fade(x - fx);
    const double ty = fade(y - fy);
    const double a = lattice(ix, iy, periodX, periodY);
    const double b = lattice(ix + 1, iy, periodX, periodY);
    const double c = lattice(ix, iy + 1, periodX, periodY);
    const double d = lattice(ix + 1, iy + 1, periodX, periodY);
    const double top = a + (b - a) * tx;
    const double bottom = c + (d - c) * tx;
    return top + (bottom - top) * ty;
}

double TilingNoise::fbm(double u, double v, int cellsX, int cellsY, int octaves,
                        double gain) const {
    double sum = 0;
    double amplitude = 1;
    double norm = 0;
    int cx = cellsX < 1 ? 1 : cellsX;
    int cy = cellsY < 1 ? 1 : cellsY;
    // The period doubles along with the frequency, so every octave still repeats over the unit
    // tile, even with its shift.
    for (int k = 0; k < octaves; ++k) {
        // Each octave gets its own lattice offset so that the octaves do not line up.
        const double shift = 17.31 * k;
        sum += amplitude * (value(u * cx + shift, v * cy + shift, cx, cy) * 2 - 1);
        norm += amplitude;
        amplitude *= gain;
        cx *= 2;
        cy *= 2;
    }
    // Dividing by the summed amplitudes keeps the range whatever the octave count: two octaves at
    // gain 0.5 are divided by 1.5. No octaves gives 0.
    return norm > 0 ? sum / norm : 0;
}

}  // namespace tevro
