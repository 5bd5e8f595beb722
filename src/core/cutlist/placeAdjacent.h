// The greedy "adjacent" rule: where a stock piece takes one more part, if at
// all. Lengths take parts one after another; sheets try beside, then after,
// each part already there. The stock piece of the cut-list view applies it when
// a part is offered to it; `packAdjacent` offers a list of parts to pieces of one
// stock kind the same way.
#pragma once

#include "core/cutlist/stockPacking.h"

#include <optional>
#include <vector>

namespace tevro {

// Comparisons of this rule allow this much (it predates the packers' tolerance).
inline constexpr double ADJACENT_TOLERANCE = 0.000000001;

// A part on a stock piece: its size x by size z at its place on the piece.
struct PlacedRect {
    double x = 0;
    double z = 0;
    double width = 0;
    double length = 0;
};

struct AdjacentPiece {
    bool oneDimensional = false;
    double width = 0;   // W
    double length = 0;  // current length: custom or standard
    double kerf = 0;
    std::vector<PlacedRect> parts;  // in list order
};

struct AdjacentFit {
    bool added = false;
    // Where the part goes; none when it keeps its own place (a sheet, unchecked).
    std::optional<PointXZ> location;
};

// With check off every part is taken. With check on, a piece that is empty
// takes any part; a part larger than the stock (beyond the packers' tolerance)
// then has the piece to itself.
AdjacentFit placeAdjacent(const AdjacentPiece& piece, double partWidth, double partLength,
                          bool check);

// The parts in the order given onto pieces of width W and length L with kerf k:
// each goes onto the first piece that takes it, else onto a new one.
PackResult packAdjacent(const std::vector<PackPart>& parts, double W, double L, double k,
                        bool oneDimensional);

}  // namespace tevro
