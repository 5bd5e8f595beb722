// Arbitrary contours (as a glyph outline from a broken font could give them)
// sorted into shapes: must answer, never crash, and keep the orientation rules.
#include <cstring>

#include "core/geometry/OutlineFont.h"

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
    std::vector<tevro::Loop2> contours;
    std::size_t at = 0;
    while (at < size && contours.size() < 32) {
        const std::size_t count = data[at++] % 24;
        tevro::Loop2 loop;
        for (std::size_t i = 0; i < count && at + 2 <= size; ++i, at += 2) {
            loop.push_back({double(std::int8_t(data[at])), double(std::int8_t(data[at + 1]))});
        }
        contours.push_back(std::move(loop));
    }
    std::size_t kept = 0;
    for (const tevro::GlyphShape& shape : tevro::shapesFromContours(contours)) {
        if (tevro::doubledSignedArea(shape.outer) < 0) {
            __builtin_trap();
        }
        for (const tevro::Loop2& hole : shape.holes) {
            if (tevro::doubledSignedArea(hole) > 0) {
                __builtin_trap();
            }
        }
        kept += 1 + shape.holes.size();
    }
    if (kept > contours.size()) {
        __builtin_trap();  // no contour is used twice
    }
    return 0;
}
