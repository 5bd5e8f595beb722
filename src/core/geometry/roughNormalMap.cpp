/*
 * Fills an RGBA image with randomly tilted unit normals, drawn row by row from one fixed-seed
 * generator. Each run therefore gives the same pixels, and swapping the loops or the two draws per
 * pixel would change the picture.
 */
#include "core/geometry/roughNormalMap.h"

#include <algorithm>
#include <cmath>

namespace tevro {

double Mulberry32::next() {
    _state += 0x6D2B79F5u;
    std::uint32_t t = _state;
    t = (t ^ (t >> 15)) * (t | 1u);
    t ^= t + (t ^ (t >> 7)) * (t | 61u);
    return double(t ^ (t >> 14)) / 4294967296.0;
}

namespace {

// Maps -1..1 onto 0..255; a zero component gives 127.5, which rounds to 128.
std::uint8_t toByte(double c) {
    return std::uint8_t(std::lround((c * 0.5 + 0.5) * 255));
}

}  // namespace

PixelImage generateRoughNormalMap() {
    PixelImage image(ROUGH_NORMAL_SIZE, ROUGH_NORMAL_SIZE);
    Mulberry32 random(ROUGH_NORMAL_SEED);
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            const double nx = (random.next() * 2 - 1) * ROUGH_NORMAL_SPREAD;
            const double ny = (random.next() * 2 - 1) * ROUGH_NORMAL_SPREAD;
            const double nz = std::sqrt(std::max(0.0, 1 - nx * nx - ny * ny));
            image.set(x, y, toByte(nx), toByte(ny), toByte(nz), 255);
        }
    }
    return image;
}

}  // namespace tevro
