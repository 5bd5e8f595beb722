// An 8-bit RGBA picture in memory, top row first: what the texture generators
// make and the renderer or an image encoder takes.
#pragma once

#include <cstdint>
#include <vector>

namespace tevro {

struct PixelImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;  // width * height * 4 bytes, R G B A

    PixelImage() = default;
    PixelImage(int w, int h)
        : width(w), height(h), pixels(std::size_t(w) * std::size_t(h) * 4, 0) {}

    bool empty() const { return width <= 0 || height <= 0; }
    std::uint8_t* at(int x, int y) { return pixels.data() + (std::size_t(y) * width + x) * 4; }
    const std::uint8_t* at(int x, int y) const {
        return pixels.data() + (std::size_t(y) * width + x) * 4;
    }
    void set(int x, int y, std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a = 255) {
        std::uint8_t* p = at(x, y);
        p[0] = r;
        p[1] = g;
        p[2] = b;
        p[3] = a;
    }
};

}  // namespace tevro
