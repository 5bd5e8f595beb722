// What the stock packers share: the parts offered to them, where they put each
// one, and how bad numbers are cleaned before any packing rule sees them.
// Lengths are metres; x runs across the stock's width, z along its length.
#pragma once

#include "core/cutlist/footprintXZ.h"

#include <array>
#include <functional>
#include <string>
#include <vector>

namespace tevro {

// Every length comparison of the packers allows this much.
inline constexpr double PACK_TOLERANCE = 0.0005;

// Mirror states the length packer tries, in this order.
enum class PartPose {
    None,
    TB,    // mirrored top to bottom, across the width
    LR,    // mirrored left to right, along the length
    TBLR,  // both
};
inline constexpr std::array<PartPose, 4> PART_POSES = {PartPose::None, PartPose::TB, PartPose::LR,
                                                       PartPose::TBLR};

// "none", "tb", "lr" or "tblr".
const char* partPoseText(PartPose pose);

struct PackPart {
    std::string id;
    double width = 0;   // across the stock
    double length = 0;  // along the stock
    // Outline from above for the length packer, smallest x and z at 0; a part
    // without one packs as its width by length rectangle.
    Footprint footprint;
};

struct PackPlacement {
    std::string id;
    int baseIndex = 0;  // which stock piece of this packing, from 0
    double x = 0;       // the part's corner with the smallest x and z
    double z = 0;
    PartPose pose = PartPose::None;
    friend bool operator==(const PackPlacement&, const PackPlacement&) = default;
};

struct PackResult {
    std::vector<PackPlacement> placements;  // in the order the parts were placed
    int baseCount = 0;
    friend bool operator==(const PackResult&, const PackResult&) = default;
};

// A size that is not a finite number of at least 0 packs as 0.
double packingSize(double metres);

// Not a number: the kerf the program starts with; below 0: no kerf.
double packingKerf(double metres);

// The part with its sizes cleaned and its footprint reduced to the hull of its
// finite points; with fewer than three of those, its rectangle is its footprint.
PackPart packingPart(const PackPart& part);
std::vector<PackPart> packingParts(const std::vector<PackPart>& parts);

// A stable merge sort: parts that `before` does not order keep their order. It
// never relies on `before` being a strict ordering (tolerant comparisons are not).
std::vector<PackPart> stableSorted(
    std::vector<PackPart> parts,
    const std::function<bool(const PackPart&, const PackPart&)>& before);

}  // namespace tevro
