// The view's colours are sRGB values; glTF factors and USD inputs are linear.
#pragma once

#include "core/records/ValueRecords.h"

#include <cmath>

namespace tevro {

inline double srgbToLinear(double c) {
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

inline ColorRgb linearColor(const ColorRgb& c) {
    return {srgbToLinear(c.r), srgbToLinear(c.g), srgbToLinear(c.b)};
}

}  // namespace tevro
