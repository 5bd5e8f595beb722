/*
 * Checks the generated 256 x 256 normal map byte for byte, first against four fixed pixels and
 * then against a second generator that recomputes the whole image. The reference draws two numbers
 * per pixel and carries its state on through the image, so both sides must start from the same
 * seed and visit the pixels row by row.
 */
#include "core/geometry/roughNormalMap.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>

namespace tevro {
namespace {

// mulberry32 written again with 64-bit arithmetic masked to 32 bits, so that a
// slip in the generator's unsigned wrap-around would show.
struct ReferenceMulberry {
    // Below 2^32 after each step, so the products further down fit in 64 bits before they are
    // masked.
    std::uint64_t a;
    double operator()() {
        a = (a + 0x6D2B79F5ull) & 0xFFFFFFFFull;
        std::uint64_t t = a;
        t = ((t ^ (t >> 15)) * (t | 1)) & 0xFFFFFFFFull;
        t = (t ^ (t + (((t ^ (t >> 7)) * (t | 61)) & 0xFFFFFFFFull))) & 0xFFFFFFFFull;
        return double((t ^ (t >> 14)) & 0xFFFFFFFFull) / 4294967296.0;
    }
};

TEST(RoughNormalMap, FirstPixelsMatchTheGeneratorComputedIndependently) {
    const PixelImage map = generateRoughNormalMap();
    ASSERT_EQ(map.width, 256);
    ASSERT_EQ(map.height, 256);
    // Worked out by hand from the generator's definition in a separate script.
    const std::array<std::array<int, 4>, 4> expected = {
        {{106, 67, 238, 255}, {154, 191, 234, 255}, {67, 97, 235, 255}, {55, 122, 232, 255}}};
    for (int x = 0; x < 4; ++x) {
        for (int c = 0; c < 4; ++c) {
            EXPECT_EQ(map.at(x, 0)[c], expected[x][c]) << "pixel " << x << " channel " << c;
        }
    }
}

TEST(RoughNormalMap, EveryPixelFollowsTheReferenceInRowOrder) {
    const PixelImage map = generateRoughNormalMap();
    ReferenceMulberry random{0x9E3779B9u};
    // Maps -1..1 to 0..255 and rounds halves up: 0 gives 127.5 + 0.5, so 128.
    auto byte = [](double c) { return int(std::floor((c * 0.5 + 0.5) * 255 + 0.5)); };
    for (int y = 0; y < 256; ++y) {
        for (int x = 0; x < 256; ++x) {
            // The x draw must come before the y draw. The factor 0.6 keeps nx * nx + ny * ny
            // within 0.72, so nz stays above 0.52.
            const double nx = (random() * 2 - 1) * 0.6;
            const double ny = (random() * 2 - 1) * 0.6;
            const double nz = std::sqrt(std::max(0.0, 1 - nx * nx - ny * ny));
            const std::uint8_t* p = map.at(x, y);
            ASSERT_EQ(p[0], byte(nx)) << x << "," << y;
            ASSERT_EQ(p[1], byte(ny)) << x << "," << y;
            ASSERT_EQ(p[2], byte(nz)) << x << "," << y;
            ASSERT_EQ(p[3], 255);
        }
    }
}

}  // namespace
}  // namespace tevro
