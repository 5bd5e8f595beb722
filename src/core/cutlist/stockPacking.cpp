// Cleaning of packer input and the shared stable sort.
#include "core/cutlist/stockPacking.h"

#include <cmath>

#include "core/cutlist/CutListSettingsStore.h"

namespace tevro {

const char* partPoseText(PartPose pose) {
    switch (pose) {
        case PartPose::None:
            return "none";
        case PartPose::TB:
            return "tb";
        case PartPose::LR:
            return "lr";
        case PartPose::TBLR:
            return "tblr";
    }
    // Reached only by a value outside the enum.
    return "none";
}

// Infinity becomes 0 as well, not only NaN and negative sizes.
double packingSize(double metres) {
    return std::isfinite(metres) && metres > 0 ? metres : 0;
}

double packingKerf(double metres) {
    // Infinite values take the default too. The default is kept in millimetres, while the packers
    // work in metres.
    if (!std::isfinite(metres)) {
        return DEFAULT_CUT_WIDTH_MM / 1000.0;
    }
    return metres > 0 ? metres : 0;
}

PackPart packingPart(const PackPart& part) {
    PackPart clean;
    clean.id = part.id;
    clean.width = packingSize(part.width);
    clean.length = packingSize(part.length);
    clean.footprint = convexHullXZ(part.footprint);
    if (clean.footprint.size() < 3) {
        // Built from the cleaned sizes, so a part of 0.6 by 2 gets the corners (0, 0), (0.6, 0),
        // (0.6, 2) and (0, 2).
        clean.footprint = {
            {0, 0}, {clean.width, 0}, {clean.width, clean.length}, {0, clean.length}};
    }
    return clean;
}

std::vector<PackPart> packingParts(const std::vector<PackPart>& parts) {
    std::vector<PackPart> clean;
    clean.reserve(parts.size());
    for (const PackPart& part : parts) {
        clean.push_back(packingPart(part));
    }
    return clean;
}

// Merges runs of 1, 2, 4 and so on from parts into buffer and swaps the two after each pass; 5
// parts take 3 passes. The indices are bounded by mid and hi alone, so even contradictory answers
// from `before` only affect the order: no part is lost or doubled. std::stable_sort gives no such
// promise without a strict weak ordering.
std::vector<PackPart> stableSorted(
    std::vector<PackPart> parts,
    const std::function<bool(const PackPart&, const PackPart&)>& before) {
    std::vector<PackPart> buffer(parts.size());
    for (std::size_t width = 1; width < parts.size(); width *= 2) {
        for (std::size_t lo = 0; lo < parts.size(); lo += 2 * width) {
            const std::size_t mid = std::min(lo + width, parts.size());
            const std::size_t hi = std::min(lo + 2 * width, parts.size());
            std::size_t i = lo;
            std::size_t j = mid;
            std::size_t out = lo;
            while (i < mid && j < hi) {
                // Take from the right only when it must come first: equal parts keep order.
                buffer[out++] =
                    before(parts[j], parts[i]) ? std::move(parts[j++]) : std::move(parts[i++]);
            }
            // Whatever is left of either run must be moved as well, even a run without a partner,
            // because the swap makes buffer the whole list.
            while (i < mid) {
                buffer[out++] = std::move(parts[i++]);
            }
            while (j < hi) {
                buffer[out++] = std::move(parts[j++]);
            }
        }
        parts.swap(buffer);
    }
    return parts;
}

}  // namespace tevro
