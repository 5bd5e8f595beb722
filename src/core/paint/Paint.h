// A paint as the program knows it: its name and maker, its finish and colour,
// and the can sizes it is sold in.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/records/ValueRecords.h"

// The finishes a paint may carry are the rows of PAINT_FINISHES there.
#include "core/geometry/paintedMaterial.h"

namespace tevro {

// One can size.
struct PaintSpec {
    double capacity = 0;  // millilitres
    double area = 0;      // square metres one can covers
    double price = 0;     // in the active region's currency; 0: no price given
    friend bool operator==(const PaintSpec&, const PaintSpec&) = default;
};

struct Paint {
    std::string id;
    std::string name;
    std::optional<std::string> maker;
    std::optional<std::string> url;
    std::optional<std::string> notes;
    std::string finish = "flat";
    ColorRgb color;
    std::vector<PaintSpec> specs;
    friend bool operator==(const Paint&, const Paint&) = default;
};

}  // namespace tevro
