// Seamless value noise for the texture generators: every lattice wraps after a
// whole number of cells, so the pictures tile without a seam.
#pragma once

#include <cstdint>

namespace tevro {

class TilingNoise {
  public:
    explicit TilingNoise(std::uint32_t seed) : _seed(seed) {}

    // A number in [0, 1) fixed by the lattice point (wrapped) and the seed.
    double lattice(int ix, int iy, int periodX, int periodY) const;
    // Smoothly interpolated lattice values, x and y in cells; about [0, 1).
    double value(double x, double y, int periodX, int periodY) const;
    // Octaves of value noise over the unit tile (u, v in [0, 1)), starting
    // with cellsX x cellsY cells; about [-1, 1].
    double fbm(double u, double v, int cellsX, int cellsY, int octaves, double gain = 0.5) const;

  private:
    std::uint32_t _seed;
};

// A stateless 32-bit integer hash, for per-feature random numbers.
std::uint32_t hash32(std::uint32_t a, std::uint32_t b = 0, std::uint32_t c = 0);
// hash32 as a number in [0, 1).
double hashUnit(std::uint32_t a, std::uint32_t b = 0, std::uint32_t c = 0);

}  // namespace tevro
