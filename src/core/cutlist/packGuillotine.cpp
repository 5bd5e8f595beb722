// Best short-side fit into free rectangles, split by straight cuts.
#include "core/cutlist/packGuillotine.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

namespace tevro {
namespace {

// Squared because it is compared with a difference of areas, not of lengths.
constexpr double AREA_TOLERANCE = PACK_TOLERANCE * PACK_TOLERANCE;

// Areas within the tolerance count as equal, and then the part with the longer side goes first.
// Parts equal in both keep their given order, since the sort is stable.
bool largerFirst(const PackPart& a, const PackPart& b) {
    const double areaA = a.width * a.length;
    const double areaB = b.width * b.length;
    if (std::abs(areaA - areaB) > AREA_TOLERANCE) {
        return areaA > areaB;
    }
    return std::max(a.width, a.length) > std::max(b.width, b.length);
}

bool contains(const FreeRect& outer, const FreeRect& inner) {
    return inner.x >= outer.x - PACK_TOLERANCE && inner.z >= outer.z - PACK_TOLERANCE &&
           inner.x + inner.width <= outer.x + outer.width + PACK_TOLERANCE &&
           inner.z + inner.length <= outer.z + outer.length + PACK_TOLERANCE;
}

struct Fit {
    std::size_t sheet = 0;
    std::size_t rect = 0;
};

}  // namespace

// The two pieces never overlap: the strip along the rectangle's shorter side runs its full width
// or length, and the other is only as long as the part. A 1 x 2 rectangle with a 0.4 x 0.5 part
// and no kerf leaves 0.6 x 0.5 beside the part and 1 x 1.5 beyond it. Strips no wider than the
// tolerance are dropped.
std::vector<FreeRect> splitFreeRect(const FreeRect& r, double w, double l, double k) {
    const double right = r.width - w - k;
    const double lower = r.length - l - k;
    std::vector<FreeRect> pieces;
    if (r.width <= r.length) {
        if (right > PACK_TOLERANCE) {
            pieces.push_back({r.x + w + k, r.z, right, l});
        }
        if (lower > PACK_TOLERANCE) {
            pieces.push_back({r.x, r.z + l + k, r.width, lower});
        }
    } else {
        if (lower > PACK_TOLERANCE) {
            pieces.push_back({r.x, r.z + l + k, w, lower});
        }
        if (right > PACK_TOLERANCE) {
            pieces.push_back({r.x + w + k, r.z, right, r.length});
        }
    }
    return pieces;
}

void pruneFreeRects(std::vector<FreeRect>& rects) {
    for (std::size_t i = 0; i < rects.size(); ++i) {
        for (std::size_t j = i + 1; j < rects.size();) {
            if (contains(rects[i], rects[j])) {
                rects.erase(rects.begin() + static_cast<std::ptrdiff_t>(j));
            } else if (contains(rects[j], rects[i])) {
                // Restarting at i + 1 is enough, because the rectangle now at i was already
                // compared with all those before it.
                rects.erase(rects.begin() + static_cast<std::ptrdiff_t>(i));
                j = i + 1;  // the next rectangle moved into place i
            } else {
                ++j;
            }
        }
    }
}

PackResult packGuillotine(const std::vector<PackPart>& parts, double W, double L, double k) {
    W = packingSize(W);
    L = packingSize(L);
    k = packingKerf(k);
    PackResult result;
    std::vector<std::vector<FreeRect>> sheets;
    for (const PackPart& part : stableSorted(packingParts(parts), largerFirst)) {
        if (part.width > W + PACK_TOLERANCE || part.length > L + PACK_TOLERANCE) {
            sheets.emplace_back();  // nothing else goes on this sheet
            result.placements.push_back(
                {part.id, static_cast<int>(sheets.size()) - 1, 0, 0, PartPose::None});
            continue;
        }
        std::optional<Fit> best;
        double bestScore = std::numeric_limits<double>::infinity();
        for (std::size_t s = 0; s < sheets.size(); ++s) {
            for (std::size_t i = 0; i < sheets[s].size(); ++i) {
                const FreeRect& r = sheets[s][i];
                if (part.width > r.width + PACK_TOLERANCE ||
                    part.length > r.length + PACK_TOLERANCE) {
                    continue;
                }
                // The score is the smaller leftover of the two directions: a 0.9 x 0.5 part in a 1
                // x 2 rectangle leaves 0.1 and 1.5 and scores 0.1.
                const double score = std::min(r.width - part.width, r.length - part.length);
                // A later rectangle must win by more than the tolerance, so near ties stay with
                // the earliest sheet and rectangle.
                if (score < bestScore - PACK_TOLERANCE) {
                    bestScore = score;
                    best = Fit{s, i};
                }
            }
        }
        if (!best) {
            // The whole sheet is one free rectangle, and the part is sure to fit it because
            // oversize parts were dealt with above.
            sheets.push_back({FreeRect{0, 0, W, L}});
            best = Fit{sheets.size() - 1, 0};
        }
        std::vector<FreeRect>& free = sheets[best->sheet];
        // Copied, not referenced: the erase and the push_backs below change the list, while the
        // corner is still needed for the placement.
        const FreeRect taken = free[best->rect];
        free.erase(free.begin() + static_cast<std::ptrdiff_t>(best->rect));
        for (const FreeRect& piece : splitFreeRect(taken, part.width, part.length, k)) {
            free.push_back(piece);
        }
        pruneFreeRects(free);
        result.placements.push_back(
            {part.id, static_cast<int>(best->sheet), taken.x, taken.z, PartPose::None});
    }
    result.baseCount = static_cast<int>(sheets.size());
    return result;
}

}  // namespace tevro
