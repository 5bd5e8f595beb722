// The procedural normal map of the "rough" paint finish, and the small seeded
// generator it is drawn from. Generated once; every rough material shares it.
#pragma once

#include <cstdint>

#include "core/geometry/PixelImage.h"

namespace tevro {

// mulberry32: a 32-bit state advanced by a fixed odd step, mixed into [0, 1).
class Mulberry32 {
  public:
    explicit Mulberry32(std::uint32_t seed) : _state(seed) {}
    double next();

  private:
    std::uint32_t _state;
};

constexpr std::uint32_t ROUGH_NORMAL_SEED = 0x9E3779B9u;
constexpr int ROUGH_NORMAL_SIZE = 256;
constexpr double ROUGH_NORMAL_SPREAD = 0.6;
constexpr double ROUGH_NORMAL_REPEAT = 16;  // per unit of texture coordinate
constexpr double ROUGH_NORMAL_SCALE = 0.4;

// 256 x 256 RGBA; each pixel a random tilt of the surface normal.
PixelImage generateRoughNormalMap();

}  // namespace tevro
