// A paint as the program knows it: its name and maker, its finish and colour,
// and the can sizes it is sold in.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/records/ValueRecords.h"

namespace tevro {

inline constexpr std::array<std::string_view, 5> PAINT_FINISHES{"flat", "smooth", "rough", "wood",
                                                                "transparent"};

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
