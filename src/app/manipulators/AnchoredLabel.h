// A small boxed text pinned to a world point (measure read-outs, the value that
// follows a dimension being placed). The scene projects it each frame and the
// label overlay paints it; nothing here needs a widget.
#pragma once

#include <cstdint>
#include <string>

#include "core/records/ValueRecords.h"

namespace tevro::manipulators {

struct AnchoredLabelStyle {
    double backgroundAlpha = 0.92;  // over white
    std::uint32_t borderRgb = 0x666666;
    int borderPx = 1;
    int fontPx = 12;
    bool monospace = false;
    bool bold = false;
};

struct AnchoredLabel {
    Vec3 position;  // world
    std::string text;
    AnchoredLabelStyle style;
    bool visible = false;
};

}  // namespace tevro::manipulators
