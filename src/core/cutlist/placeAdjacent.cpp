// The greedy placement of one part on a stock piece.
#include "core/cutlist/placeAdjacent.h"

#include <algorithm>

namespace tevro {
namespace {

// Gap between two intervals; negative when they overlap.
double gap(double aStart, double aSize, double bStart, double bSize) {
    // The larger difference is the distance, whichever interval comes first: 0 to 3 and 5 to 6
    // give max(2, -6) = 2, while 0 to 3 and 2 to 6 give max(-1, -6) = -1.
    return std::max(bStart - (aStart + aSize), aStart - (bStart + bSize));
}

// Nearer than the kerf both across and along: the saw cannot pass between.
bool tooClose(const PlacedRect& a, const PlacedRect& b, double kerf) {
    // The tolerance is taken off so that parts set exactly one kerf apart are not refused over
    // rounding.
    const double limit = kerf - ADJACENT_TOLERANCE;
    return gap(a.x, a.width, b.x, b.width) < limit && gap(a.z, a.length, b.z, b.length) < limit;
}

// The piece's numbers as the rule reads them (its parts stay where they are).
struct Stock {
    double width = 0;
    double length = 0;
    double kerf = 0;
};

// The position is the sum of all lengths already there plus a kerf for each; where those parts
// actually lie is not read. Parts of 0.5 and 0.7 with kerf 0.003 put the next at 1.206. Without
// the check, the part may run past the end of the stock.
AdjacentFit placeAlongLength(const AdjacentPiece& piece, const Stock& stock, double partLength,
                             bool check) {
    double z = 0;
    for (const PlacedRect& p : piece.parts) {
        z += p.length + stock.kerf;
    }
    if (check && !piece.parts.empty() && z + partLength > stock.length + ADJACENT_TOLERANCE) {
        return {};
    }
    return {true, PointXZ{0, z}};
}

// Tries the spot beside each part across the width, then the spot beyond each along the length,
// and takes the first that is free, not the one nearest the corner. An empty piece takes the part
// at its corner whatever its size.
AdjacentFit placeOnSheet(const AdjacentPiece& piece, const Stock& stock, double partWidth,
                         double partLength) {
    if (piece.parts.empty()) {
        return {true, PointXZ{0, 0}};
    }
    std::vector<PointXZ> candidates;
    for (const PlacedRect& p : piece.parts) {
        candidates.push_back({p.x + p.width + stock.kerf, p.z});
    }
    for (const PlacedRect& p : piece.parts) {
        candidates.push_back({p.x, p.z + p.length + stock.kerf});
    }
    for (const PointXZ& c : candidates) {
        const PlacedRect rect{c.x, c.z, partWidth, partLength};
        if (c.x + partWidth > stock.width + ADJACENT_TOLERANCE ||
            c.z + partLength > stock.length + ADJACENT_TOLERANCE) {
            continue;
        }
        // Every part keeps the kerf from this one, not only the one it is set against.
        const bool blocked =
            std::any_of(piece.parts.begin(), piece.parts.end(),
                        [&](const PlacedRect& p) { return tooClose(p, rect, stock.kerf); });
        if (!blocked) {
            return {true, c};
        }
    }
    return {};
}

bool largerThanStock(double width, double length, const Stock& stock) {
    return width > stock.width + PACK_TOLERANCE || length > stock.length + PACK_TOLERANCE;
}

}  // namespace

AdjacentFit placeAdjacent(const AdjacentPiece& piece, double partWidth, double partLength,
                          bool check) {
    const Stock stock{packingSize(piece.width), packingSize(piece.length), packingKerf(piece.kerf)};
    partWidth = packingSize(partWidth);
    partLength = packingSize(partLength);
    // An empty piece skips this test, which is how an oversize part gets onto a piece of its own.
    if (check && !piece.parts.empty()) {
        // A part larger than the stock lies alone on a piece of its own.
        const bool holdsOversize = std::any_of(
            piece.parts.begin(), piece.parts.end(),
            [&](const PlacedRect& p) { return largerThanStock(p.width, p.length, stock); });
        if (holdsOversize || largerThanStock(partWidth, partLength, stock)) {
            return {};
        }
    }
    if (piece.oneDimensional) {
        return placeAlongLength(piece, stock, partLength, check);
    }
    // On a sheet, an unchecked part counts as added but gets no location, so the caller must cope
    // with an empty one.
    if (!check) {
        return {true, std::nullopt};
    }
    return placeOnSheet(piece, stock, partWidth, partLength);
}

// Parts are taken in the order given, without sorting, and each goes onto the first piece that
// accepts it, even if a later one would suit it better.
PackResult packAdjacent(const std::vector<PackPart>& parts, double W, double L, double k,
                        bool oneDimensional) {
    PackResult result;
    std::vector<AdjacentPiece> pieces;
    for (const PackPart& offered : parts) {
        const PackPart part = packingPart(offered);
        std::size_t index = 0;
        AdjacentFit fit;
        for (; index < pieces.size(); ++index) {
            fit = placeAdjacent(pieces[index], part.width, part.length, true);
            if (fit.added) {
                break;
            }
        }
        // The new piece lands at position index, so the lines below address it unchanged. Being
        // empty, it accepts the part even when that is larger than the stock.
        if (index == pieces.size()) {
            pieces.push_back({oneDimensional, W, L, k, {}});
            fit = placeAdjacent(pieces.back(), part.width, part.length, true);
        }
        const PointXZ at = fit.location.value_or(PointXZ{});
        pieces[index].parts.push_back({at.x, at.z, part.width, part.length});
        result.placements.push_back({part.id, static_cast<int>(index), at.x, at.z, PartPose::None});
    }
    result.baseCount = static_cast<int>(pieces.size());
    return result;
}

}  // namespace tevro
