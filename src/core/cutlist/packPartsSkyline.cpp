// The skyline packer for lengths and the sequential stacker used after edits.
#include "core/cutlist/packPartsSkyline.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace tevro {
namespace {

struct StockLength {
    int index = 0;
    bool closed = false;  // holds an oversize part and takes nothing more
    // Outlines at their final x and z on this length, so a new part can be measured against them
    // directly.
    std::vector<Footprint> placed;
};

struct Candidate {
    int piece = 0;  // position in the list of lengths
    double x = 0;
    double z = 0;
    PartPose pose = PartPose::None;
    Footprint footprint;  // moved by x
};

// Offers the left edge, the position flush with the right edge, and one kerf past the right side
// of each outline laid so far, on whichever length it lies. With W 0.1, a part 0.04 wide, kerf
// 0.003 and one outline ending at 0.04, the result is 0, 0.043 and 0.06.
std::vector<double> candidateXs(const PackPart& part, double W, double k,
                                const std::vector<double>& placedMaxX) {
    std::vector<double> xs{0};
    if (W - part.width > PACK_TOLERANCE) {
        xs.push_back(W - part.width);
    }
    for (const double maxX : placedMaxX) {
        if (maxX + k + part.width <= W + PACK_TOLERANCE) {
            xs.push_back(maxX + k);
        }
    }
    std::sort(xs.begin(), xs.end());
    xs.erase(std::unique(xs.begin(), xs.end()), xs.end());
    return xs;
}

// Lower z wins; within the tolerance, lower x does. On a full tie the earlier candidate stays, so
// the order in which lengths and poses are tried matters.
bool betterThan(const Candidate& c, const std::optional<Candidate>& best) {
    if (!best) {
        return true;
    }
    if (c.z < best->z - PACK_TOLERANCE) {
        return true;
    }
    return std::abs(c.z - best->z) <= PACK_TOLERANCE && c.x < best->x - PACK_TOLERANCE;
}

}  // namespace

// Each flip is about the middle of the part's box, so z 0.3 on a part of length 2 becomes 1.7. A
// single flip also reverses the direction in which the points run round the outline; flipping both
// ways restores it.
Footprint mirrorFootprint(const Footprint& footprint, PartPose pose, double width, double length) {
    const bool acrossWidth = pose == PartPose::TB || pose == PartPose::TBLR;
    const bool alongLength = pose == PartPose::LR || pose == PartPose::TBLR;
    Footprint mirrored = footprint;
    for (PointXZ& p : mirrored) {
        if (acrossWidth) {
            p.x = width - p.x;
        }
        if (alongLength) {
            p.z = length - p.z;
        }
    }
    return mirrored;
}

PackResult packPartsSkyline(const std::vector<PackPart>& parts, double W, double L, double k) {
    W = packingSize(W);
    L = packingSize(L);
    k = packingKerf(k);
    PackResult result;
    std::vector<StockLength> lengths;
    std::vector<double> placedMaxX;  // of every footprint on any length
    // The reference returned is good only until the next length is opened, as the vector may then
    // move its elements.
    const auto openLength = [&](bool closed) -> StockLength& {
        lengths.push_back({static_cast<int>(lengths.size()), closed, {}});
        return lengths.back();
    };

    for (const PackPart& offered : parts) {
        const PackPart part = packingPart(offered);
        if (part.width > W + PACK_TOLERANCE || part.length > L + PACK_TOLERANCE) {
            StockLength& own = openLength(true);
            result.placements.push_back({part.id, own.index, 0, 0, PartPose::None});
            own.placed.push_back(part.footprint);
            placedMaxX.push_back(footprintBounds(part.footprint).maxX);
            continue;
        }
        const std::vector<double> xs = candidateXs(part, W, k, placedMaxX);
        std::optional<Candidate> best;
        // All open lengths are searched before choosing, so a part may go onto a later length if
        // it can lie at a lower z there.
        for (std::size_t i = 0; i < lengths.size(); ++i) {
            if (lengths[i].closed) {
                continue;
            }
            for (const double x : xs) {
                for (const PartPose pose : PART_POSES) {
                    Candidate c{
                        static_cast<int>(i), x, 0, pose,
                        translatedFootprint(
                            mirrorFootprint(part.footprint, pose, part.width, part.length), x, 0)};
                    // The outline already carries its mirroring and its x, so the offset found
                    // holds for exactly this position and pose.
                    c.z = kerfClearOffsetZ(lengths[i].placed, c.footprint, k, PACK_TOLERANCE);
                    if (c.z + part.length > L + PACK_TOLERANCE) {
                        continue;
                    }
                    if (betterThan(c, best)) {
                        best = std::move(c);
                    }
                }
            }
        }
        // Oversize parts were handled above, so the part fits a fresh length at its start,
        // unmirrored.
        if (!best) {
            openLength(false);
            best = Candidate{static_cast<int>(lengths.size()) - 1, 0, 0, PartPose::None,
                             part.footprint};
        }
        StockLength& chosen = lengths[static_cast<std::size_t>(best->piece)];
        result.placements.push_back({part.id, chosen.index, best->x, best->z, best->pose});
        // The candidate's outline was moved by x when it was made; only z is still to be added.
        Footprint laid = translatedFootprint(best->footprint, 0, best->z);
        placedMaxX.push_back(footprintBounds(laid).maxX);
        chosen.placed.push_back(std::move(laid));
    }
    result.baseCount = static_cast<int>(lengths.size());
    return result;
}

// Each outline is measured against all those before it, not just its neighbour, since an earlier
// one may reach further at some x. No stock length is given, so the stack may run past the end and
// the caller has to check that.
std::vector<double> stackPartsSequential(const std::vector<Footprint>& footprints, double k) {
    k = packingKerf(k);
    std::vector<double> offsets;
    std::vector<Footprint> stacked;
    for (const Footprint& offered : footprints) {
        const Footprint usable = convexHullXZ(offered);
        const double z = kerfClearOffsetZ(stacked, usable, k, PACK_TOLERANCE);
        offsets.push_back(z);
        stacked.push_back(translatedFootprint(usable, 0, z));
    }
    return offsets;
}

}  // namespace tevro
