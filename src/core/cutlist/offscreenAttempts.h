// The sizes and multisampling an offscreen picture is tried at, best first:
// capped to the largest texture the graphics card takes, then fewer samples,
// then, for print views, half the size without samples.
#pragma once

#include <vector>

namespace tevro {

struct OffscreenAttempt {
    int width = 1;
    int height = 1;
    int samples = 0;
};

std::vector<OffscreenAttempt> offscreenAttempts(int width, int height, int maxTextureSize,
                                                bool halfSizeLast);

}  // namespace tevro
