/*
 * Scales both sides by one factor, rounding down but never below 1 pixel, and then lists the
 * sample counts for that size. With a limit of 4096, 8192 x 4096 becomes 4096 x 2048, and the
 * optional last attempt 2048 x 1024.
 */
#include "core/cutlist/offscreenAttempts.h"

#include <algorithm>
#include <cmath>

namespace tevro {

std::vector<OffscreenAttempt> offscreenAttempts(int width, int height, int maxTextureSize,
                                                bool halfSizeLast) {
    const double longest = std::max({width, height, 1});
    const double scale = std::min(1.0, double(std::max(1, maxTextureSize)) / longest);
    const int w = std::max(1, int(std::floor(width * scale)));
    const int h = std::max(1, int(std::floor(height * scale)));
    std::vector<OffscreenAttempt> out;
    for (int samples : {8, 4, 2, 0}) {
        out.push_back({w, h, samples});
    }
    if (halfSizeLast) {
        out.push_back({std::max(1, w / 2), std::max(1, h / 2), 0});
    }
    return out;
}

}  // namespace tevro
